// The health controller: regeneration ticks and the heal event they add up to, the low-health
// smoke and the health bar following the health fraction, the death feedback and removal (and
// the tick that comes first and saves the object), the hit sound for the ship's shots only, and
// the line when there is no health to control. Frames step at a sixteenth of a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../ship/ShipScene.h"
#include "BehaviourFixture.h"
#include "game/behaviours/HealthController.h"

namespace {

// An enemy of 10 health with its health bar, in front of a camera; its controller gets the lines
// given. Colliders on layers 2 and 3 stand far away, to hit it with.
std::string Enemy(const std::string& controller)
{
    return R"(
object "Eye"
    component Camera
object "Shot"
    position 0 -500 0
    component Collision3D
        Type = 0
        MaskLayer = 2
object "Rammer"
    position 0 -500 100
    component Collision3D
        Type = 0
        MaskLayer = 3
object "Enemy"
    position 5 0 20
    component Event
    component Audio
        PlayOnAwake = 0
    component GenericHealth
        Health = 10
    component HealthController
)" + controller + R"(
    object "UIHealthBar"
        position 0 3 0
        component GenericProgressBar
        object "UIBackground"
            component GUIImageComp
                Texture = notexture.dds
        object "UIBar"
            component GUIImageComp
                Texture = notexture.dds
)";
}

class HealthControllerTest : public ShipScene {
protected:
    void LoadEnemy(const std::string& controller)
    {
        Start(Enemy(controller), "Enemy");
        ASSERT_FALSE(HasFatalFailure());
        controller_ = target->GetComponent<HealthController>();
        ASSERT_NE(controller_, nullptr);
        level.Clear();
        ASSERT_TRUE(level.ListenLevel());
    }
    // The level events named name heard so far.
    int Heard(const std::string& name) const
    {
        const auto& entries = level.Entries();
        return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const EventRecorder::Entry& e) {
            return e.id == LEVEL_EVENT_END && e.name == name;
        }));
    }
    // Steps n updates and gives the health after each.
    std::vector<float> HealthAfter(int n)
    {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            Step();
            out.push_back(health->GetHealth());
        }
        return out;
    }

    HealthController* controller_ = nullptr;
    EventRecorder level{harness};
};

TEST_F(HealthControllerTest, HealthComesBackInTicks)
{
    struct Row {
        const char* what;
        std::string lines;
        float damage;
        std::vector<float> expected;
    };
    const std::vector<Row> rows = {
        // A tick every quarter second, every fourth update (the start frame was the first).
        {"every 0.25 s", "        HealthRegen = 1.5\n        RegenInv = 0.25\n", 6,
         {4, 4, 5.5f, 5.5f, 5.5f, 5.5f, 7, 7, 7, 7, 8.5f, 8.5f, 8.5f, 8.5f, 10, 10}},
        // With RegenInv 0 every update ticks; the heal stops at the maximum.
        {"every update", "        HealthRegen = 2\n", 5, {7, 9, 10, 10}},
        // A negative regeneration still goes to the health (as a heal that takes away).
        {"negative", "        HealthRegen = -1\n", 2, {7, 6, 5}},
        {"full health", "        HealthRegen = 2\n", 0, {10, 10, 10}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LoadEnemy(row.lines);
        ASSERT_FALSE(HasFatalFailure());
        health->TakeDamage(row.damage);
        EXPECT_EQ(HealthAfter(static_cast<int>(row.expected.size())), row.expected);
    }
}

TEST_F(HealthControllerTest, TheHealEventAddsUpWhatTheTicksGiveBack)
{
    struct Row {
        const char* what;
        std::string lines;
        float damage;
        int updates;
        int events;
        bool armedAfter;
    };
    const std::string patched = "        DispatchEventOnHeal = 1\n        DispatchEventStr = Patched\n";
    const std::vector<Row> rows = {
        // 8 missing, 1 a tick, an event every 2: four events.
        {"repeatable", patched + "        HealthRegen = 1\n        DispatchEventOnRegenAmt = 2\n"
                                 "        DispatchEventRepeatable = 1\n",
         8, 12, 4, true},
        {"once", patched + "        HealthRegen = 1\n        DispatchEventOnRegenAmt = 2\n", 8, 12, 1, false},
        // A tick of 5 with 1 missing counts 1 toward the 2 asked for.
        {"held to the missing health", patched + "        HealthRegen = 5\n        DispatchEventOnRegenAmt = 2\n",
         1, 6, 0, true},
        // A negative tick counts nothing, though it goes on taking health away.
        {"negative", patched + "        HealthRegen = -1\n        DispatchEventOnRegenAmt = 0.5\n", 2, 4, 0, true},
        // With 0 to reach, the first tick below the maximum fires it.
        {"nothing to reach", patched + "        HealthRegen = 1\n", 3, 1, 1, false},
        {"at full health", patched + "        HealthRegen = 1\n", 0, 6, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LoadEnemy(row.lines);
        ASSERT_FALSE(HasFatalFailure());
        health->TakeDamage(row.damage);
        Step(row.updates);
        Step(kEventDelay);
        EXPECT_EQ(Heard("Patched"), row.events);
        EXPECT_EQ(controller_->m_dispatchEventOnHeal, row.armedAfter);
    }
    // The regenerated amount starts again from nothing after each repeatable event, and a tick
    // of 5 that brought 1 back left 1 counted.
    LoadEnemy(patched + "        HealthRegen = 5\n        DispatchEventOnRegenAmt = 2\n");
    health->TakeDamage(1);
    Step();
    EXPECT_EQ(controller_->RegeneratedAmount(), 1.0f);
    health->TakeDamage(4);
    Step();
    EXPECT_EQ(controller_->RegeneratedAmount(), 5.0f) << "4 more missing this time";
    Step(kEventDelay);
    EXPECT_EQ(Heard("Patched"), 1);
}

TEST_F(HealthControllerTest, TheSmokeAndTheBarFollowTheHealth)
{
    LoadEnemy("        OnHealthLowFeedback = SmokeColumn.pf\n        HealthLowPerc = 0.3\n");
    GameObject* smoke = Find("Smoke Column");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->GetTransform()->GetParentObject(), target) << "it rides with the enemy";
    ParticleSystem* particles = controller_->LowHealthParticles();
    ASSERT_EQ(particles, smoke->GetParticleSystem());
    auto* bar = Get<GenericProgressBar>("UIHealthBar");
    ASSERT_NE(bar, nullptr);

    struct Row {
        float health;
        bool smoking;
    };
    for (const Row& row : {Row{10, false}, Row{3.5f, false}, Row{3, true}, Row{0.5f, true}, Row{8, false}}) {
        SCOPED_TRACE(row.health);
        health->m_health = row.health;
        Step();
        EXPECT_EQ(particles->IsActive(), row.smoking);
        EXPECT_FLOAT_EQ(bar->progress, row.health / 10.0f);
        EXPECT_TRUE(bar->BarImage()->IsActive()) << "shown in every update";
        EXPECT_TRUE(bar->BackgroundImage()->IsActive());
    }
}

TEST_F(HealthControllerTest, AtNoHealthTheFeedbackComesOnceAndTheObjectGoes)
{
    LoadEnemy("        OnDeathFeedback = SmallExplosion.pf\n");
    target->GetTransform()->SetPosition({-4, 1, 12});
    health->TakeDamage(10);
    Step();  // the object goes at the end of this frame
    EXPECT_EQ(Find("Enemy"), nullptr);
    Step(2);
    ASSERT_EQ(Count("SmallExplosion"), 1) << "placed once";
    ExpectNear(Find("SmallExplosion")->GetTransform()->GetWorldPosition(), {-4, 1, 12});
}

TEST_F(HealthControllerTest, WithoutDestroyOnDeathTheFeedbackComesOncePerDeath)
{
    LoadEnemy("        DestroyOnDeath = 0\n        OnDeathFeedback = Buoy.pf\n");
    health->TakeDamage(10);
    Step(8);
    EXPECT_NE(Find("Enemy"), nullptr);
    EXPECT_EQ(Count("Buoy"), 1) << "once, not in every update at no health";
    health->Heal(2);
    Step();
    health->TakeDamage(5);
    Step(4);
    EXPECT_EQ(Count("Buoy"), 2) << "a second death";
}

TEST_F(HealthControllerTest, ATickInTheSameUpdateComesBeforeDeath)
{
    LoadEnemy("        HealthRegen = 1\n        RegenInv = 0.25\n        OnDeathFeedback = Buoy.pf\n");
    Step();  // the start frame and this: the next tick is two updates away
    health->TakeDamage(10);
    Step();  // the object goes at the end of this frame
    EXPECT_EQ(Find("Enemy"), nullptr) << "no tick this update: it died";
    EXPECT_EQ(Count("Buoy"), 1);

    LoadEnemy("        HealthRegen = 1\n        RegenInv = 0.25\n        OnDeathFeedback = Buoy.pf\n");
    Step(2);  // the next tick is due in the next update
    health->TakeDamage(10);
    Step();
    EXPECT_EQ(health->GetHealth(), 1.0f);
    EXPECT_FALSE(target->IsDestroyQueued()) << "healed first, it lives";
    EXPECT_EQ(Count("Buoy"), 0);
}

TEST_F(HealthControllerTest, OnlyTheShipsShotsSoundAHit)
{
    LoadEnemy("        OnHitSound = RamHit.wav\n");
    auto* audio = target->GetComponent<Audio>();
    controller_->OnCollisionEnter(Get<Collision3D>("Rammer"));
    controller_->OnCollisionStay(Get<Collision3D>("Shot"));
    controller_->OnCollisionEnter(nullptr);
    EXPECT_FALSE(audio->IsPlaying()) << "layer 3, a continuing contact and no collider: silent";
    controller_->OnCollisionEnter(Get<Collision3D>("Shot"));
    EXPECT_TRUE(audio->IsPlaying());
}

TEST_F(HealthControllerTest, WithoutAHealthItSaysSoAndDoesNothing)
{
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    Load(R"(
object "Lost"
    component HealthController
        OnDeathFeedback = Buoy.pf
)");
    Step(3);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "HealthController on \"Lost\": no GenericHealth on its object\n");
    std::string lines;
    for (int i = 0; i < 3; ++i)
        lines += "Generic Health Component missing!!\n";
    EXPECT_EQ(out, lines) << "in every update";
    EXPECT_EQ(Count("Buoy"), 0);
    EXPECT_NE(Find("Lost"), nullptr);
}

}  // namespace
