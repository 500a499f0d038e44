// Timed status effects on a moving target: slows stacking and turning into a stun, the order of
// the applied and removed events, the timing of each kind, the velocity they leave behind, the
// knockback in the world frame with the body turned, and the burning.
#include "game/ship/GenericEffectStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShipScene.h"
#include "engine/core/SceneMgr.h"

namespace {

// Ids() is compared with whole lists of these two, so the tests pin the order of the events as
// well as their number.
constexpr int kApplied = kEffectAppliedEvent;
constexpr int kRemoved = kEffectRemovedEvent;

class GenericEffectStatusTest : public ShipScene {
protected:
    // Each test begins with a target already moving at 10 along z.
    // EachSlowRunsOutOnItsOwnAndTheLastRestoresTheVelocity counts on that speed without setting
    // it.
    void SetUp() override { Start(TargetObject("Target")); }
    float Speed() const { return body->GetVelocity().z; }
};

TEST_F(GenericEffectStatusTest, SlowsStackAndTurnIntoAStunAtAHundredPercent)
{
    struct Row {
        std::vector<float> amounts;
        bool stunned;
        float speed;  // of the 10 the target had
        // When slows add up to a stun, the slow's own applied event still comes first, then the
        // removal of the slow, then the stun's applied event.
        std::vector<int> events;
    };
    // Slows add up instead of multiplying: 30 and 50 leave 10 x (1 - 0.8) = 2, where multiplying
    // would leave 3.5. The 99.9 row stays just under the threshold, while 60 + 50 = 110 passes it.
    const Row rows[] = {
        {{30}, false, 7.0f, {kApplied}},
        {{30, 50}, false, 2.0f, {kApplied, kApplied}},
        {{99.9f}, false, 0.01f, {kApplied}},
        {{60, 50}, true, 0.0f, {kApplied, kApplied, kRemoved, kApplied}},
        {{100}, true, 0.0f, {kApplied, kRemoved, kApplied}},
    };
    for (const Row& row : rows) {
        const std::string what = ::testing::PrintToString(row.amounts);
        // All rows share one target. The removals raise events even for a kind that is not held,
        // and an ending effect can write the velocity, so the speed is set and the trace cleared
        // only afterwards.
        status->RemoveEffect(kEffectSlow);
        status->RemoveEffect(kEffectStun);
        body->SetVelocity({0, 0, 10});
        trace.Clear();
        for (float amount : row.amounts)
            status->ApplyEffect(kEffectSlow, SlowEffect(5.0f, amount));
        EXPECT_NEAR(Speed(), row.speed, 1e-4f) << what;
        EXPECT_EQ(status->Holds(kEffectStun), row.stunned) << what;
        EXPECT_EQ(status->Holds(kEffectSlow), !row.stunned) << what;
        // Turning into a stun empties the list of slows: {60, 50} leaves none, while {30, 50}
        // leaves two separate records.
        EXPECT_EQ(status->m_slows.size(), row.stunned ? 0u : row.amounts.size()) << what;
        // The stun takes its length from the component's own setting, not from the 5 s of the slow
        // that tipped it over.
        if (row.stunned) {
            EXPECT_EQ(status->m_stun.m_duration, status->m_stunDurationFromSlow) << what;
        }
        EXPECT_EQ(Ids(), row.events) << what;
    }
}

TEST_F(GenericEffectStatusTest, EachSlowRunsOutOnItsOwnAndTheLastRestoresTheVelocity)
{
    // The longer slow goes in first, so the one that runs out first is not the first in the list.
    // Together they take 50 percent, which makes 10 into 5.
    status->ApplyEffect(kEffectSlow, SlowEffect(3.0f, 30));
    status->ApplyEffect(kEffectSlow, SlowEffect(1.0f, 20));
    EXPECT_FLOAT_EQ(Speed(), 5.0f);
    // 15 updates are 0.9375 s, one short of the end of the 1 s slow, so the next single step pins
    // the exact frame.
    Step(kStepsPerSecond - 1);
    EXPECT_FLOAT_EQ(Speed(), 5.0f);
    Step();
    EXPECT_FLOAT_EQ(Speed(), 7.0f) << "the 20 percent ran out after 1 s";
    // This brings the total to 47 updates. The 3 s slow ends in the 48th.
    Step(2 * kStepsPerSecond - 1);
    EXPECT_TRUE(status->Holds(kEffectSlow));
    // Clearing here limits the check to the frame in which the last slow ends, whatever the
    // earlier expiry raised.
    trace.Clear();
    Step();
    EXPECT_FALSE(status->Holds(kEffectSlow));
    EXPECT_EQ(Ids(), std::vector<int>{kRemoved});
    EXPECT_FLOAT_EQ(Speed(), 10.0f) << "back to the velocity from before the slows";
}

TEST_F(GenericEffectStatusTest, TheTimingOfEachKind)
{
    // Frames of 1/16 s from the application until the kind's bit is clear (0: still held after
    // ten seconds).
    struct Row {
        const char* what;
        unsigned kind;
        // Zero does not mean the same for every kind: a stun or damage over time then holds until
        // it is removed, while a knockback ends at the next update.
        float duration;
        // A stun's time does not run while a slow is held. Behind a slow of 0.5 s, a stun of 1 s
        // takes 8 + 16 = 24 frames.
        float slowFirst;  // seconds of a 10 percent slow held before, 0 none
        int frames;
    };
    const Row rows[] = {
        {"stun 1 s", kEffectStun, 1.0f, 0.0f, 16},
        {"stun 1 s behind a slow of 0.5 s", kEffectStun, 1.0f, 0.5f, 24},
        {"stun 0 s: until removed", kEffectStun, 0.0f, 0.0f, 0},
        {"knockback 0.5 s", kEffectKnockback, 0.5f, 0.0f, 8},
        {"knockback 0 s: the next update", kEffectKnockback, 0.0f, 0.0f, 1},
        {"entangle 0.5 s", kEffectEntangle, 0.5f, 0.0f, 8},
        {"invulnerable 0.25 s", kEffectInvulnerable, 0.25f, 0.0f, 4},
        {"damage over time 0.5 s", kEffectDamageOverTime, 0.5f, 0.0f, 8},
        {"damage over time 0 s: until removed", kEffectDamageOverTime, 0.0f, 0.0f, 0},
    };
    for (const Row& row : rows) {
        if (row.slowFirst > 0.0f)
            status->ApplyEffect(kEffectSlow, SlowEffect(row.slowFirst, 10));
        // Each kind needs its own record type. A kind given with another kind's record raises the
        // applied event but sets no flag, so the row would measure nothing.
        switch (row.kind) {
        case kEffectStun: status->ApplyEffect(row.kind, StunEffect(row.duration)); break;
        case kEffectKnockback: status->ApplyEffect(row.kind, KnockbackEffect(row.duration)); break;
        case kEffectEntangle: status->ApplyEffect(row.kind, EntangleEffect(row.duration, 5)); break;
        case kEffectInvulnerable: status->ApplyEffect(row.kind, InvulEffect(row.duration, 0)); break;
        case kEffectDamageOverTime: status->ApplyEffect(row.kind, DamageOverTimeEffect(row.duration, 0)); break;
        }
        // Zero serves both as "not ended yet", which keeps the loop going, and as the expected
        // result of the rows that never run out.
        int frames = 0;
        for (int i = 1; i <= 10 * kStepsPerSecond && frames == 0; ++i) {
            Step();
            if (!status->Holds(row.kind))
                frames = i;
        }
        EXPECT_EQ(frames, row.frames) << row.what;
        // The rows of zero duration can still be held here and would carry over into the rows
        // after them.
        status->RemoveEffect(row.kind);
    }
}

TEST_F(GenericEffectStatusTest, EntanglementEndsByMashingOrByTimeAndGivesTheVelocityBack)
{
    struct Row {
        int32_t mashCount;
        std::vector<int> pressFrames;  // frames after whose update one press is made
        // A frame listed several times means that many presses, all made between the same two
        // updates.
        int endFrame;                  // the update that ends it
    };
    // Presses only count down; the next update ends the entanglement. The third press after frame
    // 3 therefore ends it in frame 4, and a mash count of 0 ends it in the first update.
    const Row rows[] = {
        {0, {}, 1},
        {3, {1, 2, 3}, 4},
        {3, {2, 2, 2}, 3},  // three presses between two frames
        {3, {1, 2}, 16},    // two presses are not enough: the second runs out
        {20, {}, 16},
    };
    for (const Row& row : rows) {
        // The velocity is remembered when the entanglement is applied, so it has to be set before
        // that in every row.
        body->SetVelocity({0, 0, 10});
        status->ApplyEffect(kEffectEntangle, EntangleEffect(1.0f, row.mashCount));
        EXPECT_EQ(Speed(), 0.0f);
        int end = 0;
        for (int frame = 1; frame <= 40 && end == 0; ++frame) {
            Step();
            // This check comes before the presses, so a press made in this frame can show its
            // effect in the next one at the earliest.
            if (!status->Holds(kEffectEntangle)) {
                end = frame;
                break;
            }
            for (int press : row.pressFrames)
                if (press == frame) {
                    // The call reports whether there is an entanglement to press against. It is
                    // still true for the last press needed, since the entanglement is held until
                    // the next update.
                    EXPECT_TRUE(status->PressToBreakFree());
                }
        }
        const std::string what = "mash " + std::to_string(row.mashCount) + " presses " +
                                 ::testing::PrintToString(row.pressFrames);
        EXPECT_EQ(end, row.endFrame) << what;
        EXPECT_EQ(Speed(), 10.0f) << what << ": the velocity from before the entanglement";
        EXPECT_FALSE(status->PressToBreakFree()) << "nothing to break free from";
    }
}

TEST_F(GenericEffectStatusTest, AKnockbackEndsAStunAndAStunOrKnockbackLeavesTheBodyAtRest)
{
    status->ApplyEffect(kEffectStun, StunEffect(5.0f));
    EXPECT_EQ(Speed(), 0.0f);
    trace.Clear();
    status->ApplyEffect(kEffectKnockback, KnockbackEffect(0.5f, {0, 0, 4}));
    // The knockback announces itself before the stun it ends, the reverse of a slow turning into a
    // stun, where the removal comes first.
    EXPECT_EQ(Ids(), (std::vector<int>{kApplied, kRemoved}));
    EXPECT_FALSE(status->Holds(kEffectStun));
    EXPECT_TRUE(status->Holds(kEffectKnockback));
    // 0.5 s is 8 updates of 1/16 s.
    Step(8);
    EXPECT_FALSE(status->Holds(kEffectKnockback));
    EXPECT_EQ(body->GetVelocity(), Vector3{}) << "the halt zeroed the remembered velocity";

    // A knockback on a target that is not stunned still says a stun was removed.
    trace.Clear();
    status->ApplyEffect(kEffectKnockback, KnockbackEffect(0.5f, {}));
    EXPECT_EQ(Ids(), (std::vector<int>{kApplied, kRemoved}));
}

TEST_F(GenericEffectStatusTest, RemovalsOfKindsNotHeldAndUnknownKindsStillRaiseTheirEvent)
{
    status->RemoveEffect(kEffectStun);
    // The kinds are single bits, and 3 has two bits set, so it matches none of them.
    status->ApplyEffect(3, StunEffect(1.0f));              // not a kind
    status->ApplyEffect(kEffectStun, SlowEffect(1.0f, 5));  // a record of another kind
    EXPECT_EQ(Ids(), (std::vector<int>{kRemoved, kApplied, kApplied}));
    EXPECT_EQ(status->m_flags, 0);
    // An inactive component refuses before it raises anything, unlike the mismatched calls above,
    // which still raise the applied event.
    status->SetActive(false);
    trace.Clear();
    status->ApplyEffect(kEffectStun, StunEffect(1.0f));
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(status->m_flags, 0);
}

// This has no SetUp because its test must edit the target's text before the scene starts.
class BurningTest : public ShipScene {};

TEST_F(BurningTest, DamageOverTimeBurnsUntilItEndsAndNotWhileInvulnerable)
{
    std::string text = TargetObject("Target");
    const std::string line = "    component GenericEffectStatus\n";
    // A property belongs to the component line above it, so the new line goes directly after that
    // one.
    text.insert(text.find(line) + line.size(), "        Burning prefab = Flag.pf\n");
    Start(text);
    ASSERT_GE(status->m_burningPrefab, 0);
    status->ApplyEffect(kEffectDamageOverTime, DamageOverTimeEffect(0.0f, 4.0f));
    status->ApplyEffect(kEffectDamageOverTime, DamageOverTimeEffect(0.0f, 4.0f));
    EXPECT_EQ(Count("Flag"), 1) << "burning again makes no second burning object";
    const GameObject* burning = Find("Flag");
    ASSERT_NE(burning, nullptr);
    EXPECT_EQ(burning->GetTransform()->GetParentObject(), target);
    harness.Step(1, 0.25f);
    // 4 a second over a frame of 0.25 s costs 1 health. The second application does not double the
    // rate.
    EXPECT_FLOAT_EQ(health->m_health, 29.0f);
    // A duration of 0 keeps the invulnerability until it is removed. The burning stays on but its
    // damage is refused.
    status->ApplyEffect(kEffectInvulnerable, InvulEffect(0.0f, 1));
    harness.Step(1, 0.25f);
    EXPECT_FLOAT_EQ(health->m_health, 29.0f);
    // Both effects go before the next step, so an unchanged health now shows that the burning
    // itself has ended and not that the damage was refused.
    status->RemoveEffect(kEffectInvulnerable);
    status->RemoveEffect(kEffectDamageOverTime);
    harness.Step(1, 0.25f);
    EXPECT_FLOAT_EQ(health->m_health, 29.0f);
    EXPECT_EQ(Count("Flag"), 0);
}

// The knockback's impulse is a world vector: with the body turned a quarter turn it still pushes
// the target along the world axis it names.
class KnockbackFrameTest : public ShipScene, public ::testing::WithParamInterface<float> {};

TEST_P(KnockbackFrameTest, TheImpulseIsAWorldVectorWhateverTheBodysTurn)
{
    const float yaw = GetParam();
    // The parameter only picks between two fixed quaternions, written w first: the identity for 0
    // and a quarter turn about y for anything else. Another angle in the instantiation would need
    // its own quaternion here.
    Start(TargetObject("Target", "    rotation " + std::string(yaw == 0.0f ? "1 0 0 0" : "0.7071068 0 0.7071068 0") + "\n"));
    harness.engine().Transforms().Update();
    const Vector3 before = target->GetTransform()->GetWorldPosition();
    status->ApplyEffect(kEffectKnockback, KnockbackEffect(0.5f, {16, 0, 0}));
    // 4 frames are 0.25 s, half of the knockback. The target's own 10 along z would carry it 2.5
    // in that time, so a z near 0 also shows that the knockback replaces the velocity.
    Step(4);
    const Vector3 moved = target->GetTransform()->GetWorldPosition() - before;
    EXPECT_GT(moved.x, 2.0f) << "yaw " << yaw;
    EXPECT_NEAR(moved.y, 0.0f, 1e-3f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-3f) << "yaw " << yaw;
    EXPECT_FALSE(body->IsGravityEnabled());
    Step(8);
    EXPECT_FALSE(status->Holds(kEffectKnockback));
    const Vector3 rest = target->GetTransform()->GetWorldPosition();
    Step(4);
    EXPECT_EQ(target->GetTransform()->GetWorldPosition(), rest) << "at rest once it ends";

    // Gravity stayed off for the level impulse above; an impulse with a positive y turns it on.
    status->ApplyEffect(kEffectKnockback, KnockbackEffect(0.5f, {0, 5, 0}));
    EXPECT_TRUE(body->IsGravityEnabled()) << "an upward knock lets the body fall back";
}

INSTANTIATE_TEST_SUITE_P(Turns, KnockbackFrameTest, ::testing::Values(0.0f, 90.0f));

TEST_F(GenericEffectStatusTest, StatsChangeOnABodyChildDrivesTheParentAndBurnsItsOwnHealth)
{
    // Both children name their parent as the main object, but only the first child is itself
    // called Body, and only that one finds a body to drive.
    Load(R"(
object "Hull"
    component RigidBody
        GravityEnabled = 0
        Velocity = 0 0 10
    object "Body"
        component Event
        component GenericHealth
            Health = 10
        component GenericEffectStatus
        component GenericStatsChange
            Main Object Name = Hull
object "Deck"
    component RigidBody
        GravityEnabled = 0
        Velocity = 0 0 10
    object "Mast"
        component GenericEffectStatus
        component GenericStatsChange
            Main Object Name = Deck
)");
    Step();
    auto* inner = Get<GenericEffectStatus>("Body");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(Get<GenericStatsChange>("Body")->GetBody(), Find("Hull"));
    // The child has no RigidBody of its own; the slow halves the parent's 10.
    inner->ApplyEffect(kEffectSlow, SlowEffect(1.0f, 50));
    EXPECT_FLOAT_EQ(Get<RigidBody>("Hull")->GetVelocity().z, 5.0f);
    inner->ApplyEffect(kEffectDamageOverTime, DamageOverTimeEffect(0.0f, 4.0f));
    harness.Step(1, 0.25f);
    EXPECT_FLOAT_EQ(Get<GenericHealth>("Body")->m_health, 9.0f);

    // Under another name there is no body to drive.
    EXPECT_EQ(Get<GenericStatsChange>("Mast")->GetBody(), nullptr);
    Get<GenericEffectStatus>("Mast")->ApplyEffect(kEffectStun, StunEffect(1.0f));
    EXPECT_FLOAT_EQ(Get<RigidBody>("Deck")->GetVelocity().z, 10.0f);
}

}  // namespace
