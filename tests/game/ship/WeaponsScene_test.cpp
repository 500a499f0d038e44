// The shipped Weapons scene does what its header says: the turret's gun fires a magazine of five
// bolts at the dummy, pauses to reload, fires five more, and the tenth hit blows the dummy up.
#include <gtest/gtest.h>

#include "ShipScene.h"
#include "game/debug/TargetDummy.h"

namespace {

class WeaponsSceneTest : public ShipScene {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        harness.LoadScene("Assets\\Scenes\\Weapons.scn");
    }
};

TEST_F(WeaponsSceneTest, TheTurretShootsTheDummyDownAMagazineAtATime)
{
    Step(48);  // 3 s: one magazine fired and landed, the reload under way
    ASSERT_NE(Find("Target Dummy"), nullptr);
    EXPECT_EQ(Get<GenericHealth>("Target Dummy")->GetHealth(), 5.0f);
    Step(16);
    EXPECT_EQ(Get<GenericHealth>("Target Dummy")->GetHealth(), 5.0f) << "reloading";
    // The second magazine follows the 1.5 s reload; its last bolt lands before 7 s.
    int frames = 64;
    while (frames < 112 && !Get<TargetDummy>("Target Dummy")->IsDying()) {
        Step();
        ++frames;
    }
    EXPECT_GT(frames, 80);
    EXPECT_LT(frames, 112);
    Step(32);
    EXPECT_EQ(Find("Target Dummy"), nullptr) << "gone in its big explosion";
    EXPECT_GT(Count("Basic_Projectile"), 0) << "the gun fires on";
}

}  // namespace
