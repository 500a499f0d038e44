// A headless run of the shipped Hazards scene: the player ship, carried along its route, meets
// each hazard in turn, and each acts on it as the scene's header says.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../ship/ShipScene.h"

namespace {

// The first pass down the lane takes about 46 s.
constexpr int kFrames = 16 * 50;

class HazardsSceneTest : public ShipScene {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        harness.LoadScene("Assets\\Scenes\\Hazards.scn");
        Step();
        ship = Find("PlayerShip");
        ASSERT_NE(ship, nullptr);
        status = ship->GetComponent<GenericEffectStatus>();
        health = ship->GetComponent<GenericHealth>();
        ASSERT_NE(status, nullptr);
        ASSERT_NE(health, nullptr);
    }
    // The hazard a happening at the ship's z belongs to.
    static std::string Where(float z)
    {
        if (z < 80)
            return "mines";
        if (z < 155)
            return "grill";
        if (z < 180)
            return "post";
        if (z < 215)
            return "buoy";
        if (z < 270)
            return "zone";
        return "beyond";
    }
    static std::vector<GameObject*> All(const char* name)
    {
        std::vector<GameObject*> found;
        GetSceneMgr()->FindObjects(name, found);
        return found;
    }

    GameObject* ship = nullptr;
};

TEST_F(HazardsSceneTest, TheShipSailsThroughEveryHazardAndEachActsOnIt)
{
    std::vector<std::string> knocked, stunned, hurt;
    int blasts = 0;
    int lastFx = 0;
    int cratesAtStart = Count("BreakCrate");
    std::vector<int> crates;
    float highest = 0.0f;
    float lowestAfterLanding = 100.0f;
    bool wasKnocked = false, wasStunned = false, barrelStunned = false;
    float lastHealth = health->m_health;
    std::vector<float> mineAlpha;
    for (int i = 0; i < kFrames; ++i) {
        Step();
        const Vector3 at = ship->GetTransform()->GetWorldPosition();
        if (at.z > 270)
            break;
        const bool k = status->Holds(kEffectKnockback);
        const bool s = status->Holds(kEffectStun);
        if (k && !wasKnocked)
            knocked.push_back(Where(at.z));
        if (s && !wasStunned)
            stunned.push_back(Where(at.z));
        wasKnocked = k;
        wasStunned = s;
        if (health->m_health < lastHealth)
            hurt.push_back(Where(at.z));
        lastHealth = health->m_health;
        const int fx = Count("MineFx");
        blasts += fx > lastFx;
        lastFx = fx;
        const int c = Count("BreakCrate");
        if (crates.empty() || crates.back() != c)
            crates.push_back(c);
        if (Where(at.z) == "grill")
            highest = std::max(highest, at.y);
        if (Where(at.z) == "post")
            lowestAfterLanding = std::min(lowestAfterLanding, at.y);
        barrelStunned = barrelStunned || Get<GenericEffectStatus>("Drift Barrel")->Holds(kEffectStun);
        if (i == 16 * 12) {  // past the mine field
            for (GameObject* mine : All("NavalMine"))
                mineAlpha.push_back(mine->GetComponent<Renderer>()->GetColor().a);
        }
    }
    EXPECT_GT(ship->GetTransform()->GetWorldPosition().z, 270.0f) << "the ship got past every hazard";

    // The mine ahead went off once and hurt the ship; the crate beside it and the two on the
    // grill broke once each; the mines beside the lane faded in part and are still there.
    EXPECT_EQ(blasts, 1);
    EXPECT_EQ(cratesAtStart, 3);
    EXPECT_EQ(crates, (std::vector<int>{3, 1, 0})) << "the grill's first burst, then the mine's blast";
    ASSERT_EQ(mineAlpha.size(), 3u) << "three left of four, with the one dropped from the sky";
    for (const float a : mineAlpha) {
        EXPECT_GT(a, 0.3f);
        EXPECT_LT(a, 1.0f);
    }

    // The grill threw the ship up and it came back down onto the water, where it stopped falling.
    EXPECT_GT(highest, 3.0f);
    EXPECT_GT(lowestAfterLanding, -0.5f);
    EXPECT_LT(lowestAfterLanding, 1.0f);
    EXPECT_FALSE(Get<RigidBody>("PlayerShip")->IsGravityEnabled());

    EXPECT_EQ(hurt, (std::vector<std::string>{"mines", "grill", "post"}));
    EXPECT_EQ(knocked, (std::vector<std::string>{"grill", "buoy"}));
    ASSERT_GE(stunned.size(), 2u);
    EXPECT_EQ(stunned[0], "post");
    EXPECT_EQ(stunned[1], "zone");

    // The barrel stopped where the patch first met it, and was never stunned.
    EXPECT_FALSE(barrelStunned);
    EXPECT_EQ(Get<RigidBody>("Drift Barrel")->GetVelocity(), (Vector3{}));
    EXPECT_GT(Find("Drift Barrel")->GetTransform()->GetWorldPosition().x, 20.0f);
}

TEST_F(HazardsSceneTest, TheShipRunsDownTheBoomAtTheEndOfTheLane)
{
    for (int i = 0; i < kFrames && Find("Boom"); ++i)
        Step();
    EXPECT_EQ(Find("Boom"), nullptr);
    const Vector3 at = ship->GetTransform()->GetWorldPosition();
    EXPECT_GT(at.z, 270.0f);
    EXPECT_NEAR(at.x, 0.0f, 5.0f) << "still in the lane";
}

}  // namespace
