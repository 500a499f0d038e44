// The shipped Combat scene does what its header says, driven by its keys: SPACE flashes the red
// dummy and blows it up on the third hit, S slows the blue one, T stuns the green one, K knocks the yellow one
// away along the world's depth, and M mashed five times frees the purple one from the trap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ShipScene.h"
#include "game/debug/TargetDummy.h"

namespace {

constexpr int kKeySpace = 0x39;
constexpr int kKeyS = 0x1F;
constexpr int kKeyT = 0x14;
constexpr int kKeyK = 0x25;
constexpr int kKeyM = 0x32;

class CombatSceneTest : public ShipScene {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        harness.LoadScene("Assets\\Scenes\\Combat.scn");
    }
    static float Speed(const char* name) { return Get<RigidBody>(name)->GetVelocity().Length(); }
};

TEST_F(CombatSceneTest, SpaceDestroysTheRedDummyOnTheThirdHitAndTheLevelHearsItOnce)
{
    EventRecorder level(harness);
    ASSERT_TRUE(level.ListenLevel());
    ASSERT_NE(Find("Red Dummy"), nullptr);
    Press(kKeySpace);
    ASSERT_EQ(Count("Hit Flash"), 1) << "each hit flashes";
    EXPECT_EQ(Find("Hit Flash")->GetTransform()->GetParentObject(), Find("Red Dummy"));
    Step(8);  // the flash lasts 0.3 s
    EXPECT_EQ(Count("Hit Flash"), 0);
    Press(kKeySpace);
    EXPECT_FLOAT_EQ(Get<GenericHealth>("Red Dummy")->m_health, 10.0f);
    Press(kKeySpace);
    ASSERT_NE(Find("Red Dummy"), nullptr) << "it goes in the big explosion";
    EXPECT_TRUE(Get<TargetDummy>("Red Dummy")->IsDying());
    Press(kKeySpace);  // a hit on a dying dummy changes nothing
    int blasts = 0;
    for (int i = 0; i < kStepsPerSecond * 2; ++i) {
        Step();
        blasts = std::max(blasts, Count("SmallExplosion"));
    }
    EXPECT_GT(blasts, 0);
    EXPECT_EQ(Find("Red Dummy"), nullptr);
    Step(kEventDelay + 2);
    int downs = 0;
    for (const auto& e : level.Entries())
        downs += e.name == "Dummy down";
    EXPECT_EQ(downs, 1) << ::testing::PrintToString(level.Lines());
}

TEST_F(CombatSceneTest, SlowStunAndKnockKeysActOnTheirDummies)
{
    Step(4);
    EXPECT_FLOAT_EQ(Speed("Blue Dummy"), 3.0f);
    Press(kKeyS);
    EXPECT_FLOAT_EQ(Speed("Blue Dummy"), 1.5f);
    Step(kStepsPerSecond * 3);
    EXPECT_FLOAT_EQ(Speed("Blue Dummy"), 3.0f) << "the slow ran out";

    Press(kKeyT);
    EXPECT_TRUE(Get<GenericEffectStatus>("Green Dummy")->Holds(kEffectStun));
    EXPECT_EQ(Speed("Green Dummy"), 0.0f);

    GameObject* yellow = Find("Yellow Dummy");
    const Vector3 before = yellow->GetTransform()->GetWorldPosition();
    Press(kKeyK);
    Step(16);
    const Vector3 moved = yellow->GetTransform()->GetWorldPosition() - before;
    EXPECT_GT(moved.z, 1.0f) << "away from the camera, though the dummy faces along x";
    EXPECT_NEAR(moved.x, 0.0f, 1e-3f);
}

TEST_F(CombatSceneTest, TheTrapHoldsThePurpleDummyUntilMIsMashedFiveTimes)
{
    auto* status = Get<GenericEffectStatus>("Purple Dummy");
    ASSERT_NE(status, nullptr);
    int caught = 0;
    for (int i = 0; i < kStepsPerSecond * 3 && caught == 0; ++i) {
        Step();
        if (status->Holds(kEffectEntangle))
            caught = i + 1;
    }
    ASSERT_GT(caught, 0) << "the trap springs two seconds in";
    EXPECT_EQ(Speed("Purple Dummy"), 0.0f);
    for (int i = 0; i < 4; ++i)
        Press(kKeyM);
    Step();
    EXPECT_TRUE(status->Holds(kEffectEntangle)) << "four presses are not enough";
    Press(kKeyM);
    EXPECT_FALSE(status->Holds(kEffectEntangle));
    EXPECT_FLOAT_EQ(Speed("Purple Dummy"), 2.0f) << "it circles on as before";
}

}  // namespace
