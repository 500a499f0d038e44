// The colour effects: Effect_Flash's and Effect_SparksOnCollide's run of five keys over four
// segments, SpawnEffect's change of a particle system's colours and back, and
// SetAllRenderSameColor recolouring what lies below a named object.
#include <gtest/gtest.h>

#include <string>

#include "EffectTest.h"
#include "game/behaviours/BehaviourFixture.h"
#include "game/effects/Effect_Flash.h"
#include "game/effects/Effect_SparksOnCollide.h"
#include "game/effects/SetAllRenderSameColor.h"
#include "game/effects/SpawnEffect.h"

namespace {

// 1/64 s: a quarter of the default 0.5 s run is exactly 8 updates.

const Color kStart{1.0f, 0.0f, 0.0f, 1.0f};
// Alpha falls from 1 through 0.5 to 0 over the three keys, so the samples also prove that alpha is
// blended along with the colour.
const Color kMid{0.0f, 1.0f, 0.0f, 0.5f};
const Color kEnd{0.0f, 0.0f, 1.0f, 0.0f};
// Differs from all three keys, so a renderer still showing it has not been written to by an
// effect.
const Color kAuthored{0.2f, 0.2f, 0.2f, 1.0f};

// The extra text lands directly after the last property of Effect_Flash. It needs eight spaces of
// indent and a closing line break to be read as one more property of that component.
std::string FlashScene(const std::string& extra)
{
    return R"(
object "Flash"
    component Renderer
        Color = 0.2 0.2 0.2 1
    component Effect_Flash
        NewStartColor = 1 0 0 1
        NewMidColor = 0 1 0 0.5
        NewEndColor = 0 0 1 0
)" + extra;
}

class FlashTest : public BehaviourScene {
protected:
    // Steps the harness directly so that a test can choose the length of a single frame.
    void Frames(int n, float dt = kFrameDt) { harness.Step(n, dt); }
};

// The 32 updates split into four segments of 8. Update 4 is half way from start to mid, (0.5, 0.5,
// 0, 0.75), and update 12 half way from mid to end, (0, 0.5, 0.5, 0.25).
TEST_F(FlashTest, TheRunPassesMidEndMidAndTheObjectGoesAtTheEndOfItsThirtySecondUpdate)
{
    Load(FlashScene(""));
    struct Sample {
        int update;
        Color colour;
    };
    // Each segment's first update (8, 16, 24) shows exactly its from-colour; the last update
    // writes nothing, so the Renderer keeps the value of the 31st, just short of the start colour.
    const Sample samples[] = {
        {1, Between(kStart, kMid, 1.0f / 8.0f)}, {4, Between(kStart, kMid, 0.5f)},  {7, Between(kStart, kMid, 7.0f / 8.0f)},
        {8, kMid},                           {12, Between(kMid, kEnd, 0.5f)},   {16, kEnd},
        {20, Between(kEnd, kMid, 0.5f)},         {24, kMid},                    {31, Between(kMid, kStart, 7.0f / 8.0f)},
    };
    int done = 0;
    for (const Sample& s : samples) {
        // The table holds update numbers counted from the load, so only the difference is stepped:
        // from 8 to 12 is 4 updates. The rows must therefore stay in ascending order.
        Frames(s.update - done);
        done = s.update;
        // An ASSERT, because the next line dereferences the renderer, and an object destroyed too
        // early would leave none.
        ASSERT_NE(RendererOf("Flash"), nullptr) << "update " << s.update;
        ExpectColour(RendererOf("Flash")->GetColor(), s.colour, "update " + std::to_string(s.update));
    }
    EXPECT_TRUE(Get<Effect_Flash>("Flash")->IsPlaying());
    Frames(1);  // the 32nd update ends the run; the object goes at the end of that frame
    EXPECT_EQ(Find("Flash"), nullptr);
}

TEST_F(FlashTest, ALongFirstFrameShowsTheMidColourAndARunOfNoLengthStepsEveryUpdate)
{
    Load(FlashScene(""));
    // A segment lasts 0.125 s, so this frame overshoots by 0.075 s. The excess is not blended in:
    // the colour is plain kMid, not 60% of the way to kEnd.
    Frames(1, 0.2f);  // longer than a quarter of the run: straight into the second segment
    ExpectColour(RendererOf("Flash")->GetColor(), kMid);
    // The index is that of the key being approached: 0 is start, 1 is mid and 2 is end, so 2 means
    // the second segment.
    EXPECT_EQ(Get<Effect_Flash>("Flash")->KeyIndex(), 2u);

    // With no length to divide by, the run still takes four updates rather than ending in the
    // first. The start colour is never seen.
    Load(FlashScene("        InterpolationTime = 0\n"));
    // Each update steps and shows its new segment's from-colour, as a very short segment would.
    const Color shown[] = {kMid, kEnd, kMid};
    for (const Color& c : shown) {
        Frames(1);
        ExpectColour(RendererOf("Flash")->GetColor(), c);
    }
    Frames(1);
    EXPECT_EQ(Find("Flash"), nullptr) << "the fourth update ends the run";
}

TEST_F(FlashTest, WithoutStartOnAwakeNothingPlaysAndWithoutDestroyTheObjectStaysIdle)
{
    Load(FlashScene("        StartOnAwake = 0\n"));
    // Longer than the 32 updates of a full run, so a run that had started would have finished and
    // taken the object with it.
    Frames(40);
    ASSERT_NE(Find("Flash"), nullptr);
    EXPECT_FALSE(Get<Effect_Flash>("Flash")->IsPlaying());
    ExpectColour(RendererOf("Flash")->GetColor(), kAuthored);

    Load(FlashScene("        DestroyOnComplete = 0\n"));
    Frames(32);
    ASSERT_NE(Find("Flash"), nullptr);
    EXPECT_FALSE(Get<Effect_Flash>("Flash")->IsPlaying());
    // Read back rather than computed: the ending update writes no colour, so the renderer holds
    // whatever the update before it left.
    const Color last = RendererOf("Flash")->GetColor();
    Frames(40);
    ExpectColour(RendererOf("Flash")->GetColor(), last, "idle for good");
}

TEST_F(FlashTest, WithoutARendererTheRunStillEndsOnTime)
{
    // No properties are given, so this also relies on the defaults: start on awake, 0.5 s, and
    // destroy on completion.
    Load(R"(
object "Bare"
    component Effect_Flash
)");
    Frames(31);
    EXPECT_NE(Find("Bare"), nullptr);
    Frames(1);
    EXPECT_EQ(Find("Bare"), nullptr);
}

class SparksTest : public BehaviourFixture {
protected:
    void SetUp() override
    {
        Load("object \"Game\"\n    component GameManager\n");  // the game's layer pairs: 10-2 and 10-4
        Step();
        wall = Make("Wall");
        wall->AddRenderer()->SetColor(kAuthored);
        AddBox(wall, {0.5f, 2.0f, 2.0f}, 10);
        sparks = wall->AddComponent<Effect_SparksOnCollide>();
        sparks->m_collisionLayer = 2;
        sparks->m_newStartColor = kStart;
        sparks->m_newMidColor = kMid;
        sparks->m_newEndColor = kEnd;
        sparks->m_interpolationTime = 2.0f;  // 8 updates a segment at 1/16 s
        ball = Make("Ball", kAway);
        // The ball's layer is the one the effect listens for. The stray's layer 4 also collides
        // with the wall's layer 10, so a stray that starts nothing has been turned away by the
        // effect, not by the collision layers.
        AddSphere(ball, 0.5f, 2);
        // Ten units from the ball along z, so that the two spheres cannot touch each other while
        // both are parked.
        stray = Make("Stray", kAway + Vector3{0.0f, 0.0f, 10.0f});
        AddSphere(stray, 0.5f, 4);
        Step();
    }
    const Vector3 kAway{5.0f, 0.0f, 0.0f};
    GameObject* wall = nullptr;
    GameObject* ball = nullptr;
    GameObject* stray = nullptr;
    Effect_SparksOnCollide* sparks = nullptr;
};

TEST_F(SparksTest, OnlyTheChosenLayerStartsARunAndContactsDuringARunAreIgnored)
{
    Place(stray, {0.5f, 0.0f, 0.0f});
    Step(2);
    EXPECT_FALSE(sparks->IsPlaying()) << "a layer-4 collider does nothing";
    ExpectColour(wall->GetRenderer()->GetColor(), kAuthored);
    // Taken off again before the ball arrives, so that only the ball can account for the run that
    // follows.
    Place(stray, kAway + Vector3{0.0f, 0.0f, 10.0f});

    Place(ball, {0.5f, 0.0f, 0.0f});
    Step();
    EXPECT_TRUE(sparks->IsPlaying());
    // Already an eighth of the way after one step: the contact and the run's first advance fall in
    // the same frame.
    ExpectColour(wall->GetRenderer()->GetColor(), Between(kStart, kMid, 1.0f / 8.0f));
    Step(3);
    Place(ball, kAway);  // off and back on again during the run
    Step(2);
    Place(ball, {0.5f, 0.0f, 0.0f});
    Step(2);
    // Eight updates have passed since the first contact (1 + 3 + 2 + 2), which is where the second
    // segment begins. Had the renewed contact restarted the run, the index would be back at 1.
    EXPECT_EQ(sparks->KeyIndex(), 2u) << "still the first run's second segment";
    Step(32 - 8);
    EXPECT_FALSE(sparks->IsPlaying()) << "one run of 32 updates";

    // The ball has to leave first, and is given two updates to do so: what starts the second run
    // is a new contact, not one that has lasted since the first.
    Place(ball, kAway);
    Step(2);
    Place(ball, {0.5f, 0.0f, 0.0f});
    Step();
    EXPECT_TRUE(sparks->IsPlaying()) << "the next contact plays again";
    ExpectColour(wall->GetRenderer()->GetColor(), Between(kStart, kMid, 1.0f / 8.0f));
}

class SpawnEffectTest : public BehaviourScene {
protected:
    void SetUp() override
    {
        Load(R"(
object "Rift"
    component ParticleSystem
        StartColor = 1 1 1 1
        MidColor = 0.5 0.5 0.5 0.5
        EndColor = 0 0 0 0
    component SpawnEffect
        NewStartColor = 1 0 0 1
        NewMidColor = 0 1 0 1
        NewEndColor = 0 0 1 1
        InterpolationTime = 1
)");
        Step();  // Start saves the authored colours
        rift = Get<SpawnEffect>("Rift");
        particles = Find("Rift")->GetParticleSystem();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use both
        // pointers without checking them.
        ASSERT_NE(rift, nullptr);
        ASSERT_NE(particles, nullptr);
    }
    void ExpectColours(const Color& start, const Color& mid, const Color& end, const std::string& what)
    {
        ExpectColour(particles->m_startColor, start, what + " start");
        ExpectColour(particles->m_midColor, mid, what + " mid");
        ExpectColour(particles->m_endColor, end, what + " end");
    }
    // These repeat the colours written in the scene text above; change both together.
    const Color savedStart{1, 1, 1, 1}, savedMid{0.5f, 0.5f, 0.5f, 0.5f}, savedEnd{0, 0, 0, 0};
    const Color newStart{1, 0, 0, 1}, newMid{0, 1, 0, 1}, newEnd{0, 0, 1, 1};
    SpawnEffect* rift = nullptr;
    ParticleSystem* particles = nullptr;
};

TEST_F(SpawnEffectTest, PlayOneReachesTheNewColoursAndPlayTwoTheSavedOnes)
{
    Step(4);
    ExpectColours(savedStart, savedMid, savedEnd, "idle until told");
    rift->Play(SpawnEffect::kToNewColours);
    Step(8);  // half of 1 s at 1/16 s
    // For example, the start colour goes from (1, 1, 1, 1) to (1, 0, 0, 1) and stands at (1, 0.5,
    // 0.5, 1) here.
    ExpectColours(Between(savedStart, newStart, 0.5f), Between(savedMid, newMid, 0.5f), Between(savedEnd, newEnd, 0.5f), "half way");
    Step(8);
    ExpectColours(newStart, newMid, newEnd, "at the end");
    EXPECT_EQ(rift->GetMode(), SpawnEffect::kIdle);
    Step(4);
    ExpectColours(newStart, newMid, newEnd, "kept");

    rift->Play(SpawnEffect::kToSavedColours);
    Step(4);
    // Four of 16 updates: the mid colour has gone from (0, 1, 0, 1) to (0.125, 0.875, 0.125,
    // 0.875).
    ExpectColours(Between(newStart, savedStart, 0.25f), Between(newMid, savedMid, 0.25f), Between(newEnd, savedEnd, 0.25f), "a quarter back");
    rift->Play(SpawnEffect::kToNewColours);  // a Play during a change restarts it in the new mode
    Step();
    // The restart does not blend on from the colours on show. They jump to the saved set, and one
    // update then moves them a sixteenth towards the new one.
    ExpectColours(Between(savedStart, newStart, 1.0f / 16.0f), Between(savedMid, newMid, 1.0f / 16.0f),
                  Between(savedEnd, newEnd, 1.0f / 16.0f), "restarted from the saved colours");
}

TEST_F(SpawnEffectTest, PlayTwoWithoutPlayOneStillRunsFromTheNewColoursAndNoLengthLandsAtOnce)
{
    // The particles still show the saved colours here, so the change begins with a jump to the new
    // ones and then runs back.
    rift->Play(SpawnEffect::kToSavedColours);
    Step();
    ExpectColours(Between(newStart, savedStart, 1.0f / 16.0f), Between(newMid, savedMid, 1.0f / 16.0f),
                  Between(newEnd, savedEnd, 1.0f / 16.0f), "from the new colours");
    Step(15);
    ExpectColours(savedStart, savedMid, savedEnd, "back on the saved ones");

    rift->m_interpolationTime = 0.0f;
    rift->Play(SpawnEffect::kToNewColours);
    Step();
    ExpectColours(newStart, newMid, newEnd, "a change of no length");
    EXPECT_EQ(rift->GetMode(), SpawnEffect::kIdle);
}

class SameColourTest : public BehaviourScene {};

// Rigging has no Renderer, so reaching Pennant proves that the walk passes through objects without
// one. The 0.9 alpha of SameColor appears in no expected value, since each renderer keeps its own.
TEST_F(SameColourTest, EveryRendererBelowTheNamedObjectTakesTheColourAndKeepsItsAlpha)
{
    Load(R"(
object "Paint"
    component SetAllRenderSameColor
        SameColor = 0.1 0.2 0.3 0.9
        ParentName = Ship
object "Ship"
    component Renderer
        Color = 1 1 1 1
    object "Hull"
        component Renderer
            Color = 1 1 1 0.5
        object "Mast"
            component Renderer
                Color = 1 1 1 0.25
            object "Rigging"
                object "Pennant"
                    component Renderer
                        Color = 1 1 1 0.75
    object "Deck"
        component Renderer
            Color = 1 1 1 1
object "Dinghy"
    component Renderer
        Color = 1 1 1 1
)");
    auto* paint = Get<SetAllRenderSameColor>("Paint");
    ASSERT_NE(paint, nullptr);
    paint->ApplyColor();  // before the component's Start: it needs nothing from it
    const std::pair<const char*, Color> expected[] = {
        {"Ship", {1, 1, 1, 1}},            // the named object itself is left alone
        {"Hull", {0.1f, 0.2f, 0.3f, 0.5f}},  {"Mast", {0.1f, 0.2f, 0.3f, 0.25f}},
        {"Pennant", {0.1f, 0.2f, 0.3f, 0.75f}}, {"Deck", {0.1f, 0.2f, 0.3f, 1}},
        {"Dinghy", {1, 1, 1, 1}},          // not below it
    };
    for (const auto& [name, colour] : expected)
        ExpectColour(RendererOf(name)->GetColor(), colour, name);

    Step(3);
    ExpectColour(RendererOf("Hull")->GetColor(), {0.1f, 0.2f, 0.3f, 0.5f}, "nothing of its own each frame");
    // Both fields are changed after the component has started, and ApplyColor reads them when
    // called. Black is set so that any renderer painted by mistake would show it.
    paint->m_parentName = "No Such Ship";
    paint->m_sameColor = {0, 0, 0, 0};
    paint->ApplyColor();
    ExpectColour(RendererOf("Hull")->GetColor(), {0.1f, 0.2f, 0.3f, 0.5f}, "no object of that name");
}

}  // namespace
