// A headless run of the shipped Hazards scene with the keyboard player as the crew: at the camera
// station a scan shows the mines ahead; back at the helm, Up rows the ship down the lane, where
// each hazard acts on it as the scene's header says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../ship/ShipScene.h"
#include "game/enemies/NavalMine.h"
#include "game/ship/ShipCore.h"
#include "game/ship/ShipDriver.h"

namespace {

using namespace shipkeys;

class HazardsSceneTest : public ShipScene {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        harness.LoadScene("Assets\\Scenes\\Hazards.scn");
        ship = Find("PlayerShip");
        ASSERT_NE(ship, nullptr);
        status = ship->GetComponent<GenericEffectStatus>();
        health = ship->GetComponent<GenericHealth>();
        body = ship->GetComponent<RigidBody>();
        core = ship->GetComponent<ShipCore>();
        ASSERT_NE(status, nullptr);
        ASSERT_NE(health, nullptr);
        ASSERT_NE(body, nullptr);
        ASSERT_NE(core, nullptr);
        Step(kEventDelay + 2);
        driver = Get<ShipDriver>("PlayerShipWavePivot");
        ASSERT_NE(driver, nullptr);
        ASSERT_EQ(driver->CaptainMask(), 1u) << "the keyboard player starts at the helm";
    }
    // Walks to the camera station, scans once and lets the scan run out.
    void Scan()
    {
        Walk(kD);
        ASSERT_EQ(core->CurrentCompartment(0), 3);
        Press(kSpace);
        Step(16);
    }
    // The object named name within a unit of (x, z) across the water, or null.
    static GameObject* Near(const char* name, float x, float z)
    {
        for (GameObject* object : All(name)) {
            const Vector3 p = object->GetTransform()->GetWorldPosition();
            if (std::fabs(p.x - x) < 1.0f && std::fabs(p.z - z) < 1.0f)
                return object;
        }
        return nullptr;
    }
    static GameObject* MineAt(float x, float z) { return Near("NavalMine", x, z); }
    static float Alpha(GameObject* mine) { return mine->GetComponent<Renderer>()->GetColor().a; }
    // The hazard a happening at the ship's z belongs to.
    static std::string Where(float z)
    {
        if (z < 100)
            return "mines";
        if (z < 175)
            return "grill";
        if (z < 205)
            return "post";
        if (z < 240)
            return "buoy";
        if (z < 290)
            return "zone";
        return "beyond";
    }

    GameObject* ship = nullptr;
    RigidBody* body = nullptr;
    ShipCore* core = nullptr;
    ShipDriver* driver = nullptr;
};

TEST_F(HazardsSceneTest, AScanAtTheCameraStationShowsTheMinesInReach)
{
    GameObject* port = MineAt(-14, 35);
    GameObject* ahead = MineAt(0, 45);
    GameObject* starboard = MineAt(15, 80);
    ASSERT_TRUE(port && ahead && starboard);
    for (GameObject* mine : {port, ahead, starboard})
        EXPECT_EQ(Alpha(mine), 0.0f) << "unseen from the start";

    Scan();
    EXPECT_EQ(Alpha(port), 1.0f);
    EXPECT_EQ(Alpha(ahead), 1.0f);
    EXPECT_TRUE(port->GetComponent<Renderer>()->IsActive());
    EXPECT_EQ(Count("Scanned Mark"), 2) << "a yellow ring on each mine shown";
    EXPECT_EQ(Alpha(starboard), 0.0f) << "out of the scan's reach";
    EXPECT_EQ(ahead->GetComponent<NavalMine>()->HasExploded(), false) << "shown, still armed";

    Walk(kA);
    EXPECT_EQ(driver->CaptainMask(), 1u) << "back at the helm";
}

TEST_F(HazardsSceneTest, TheRowedShipMeetsEveryHazardAndEachActsOnIt)
{
    EXPECT_EQ(Count("BreakCrate"), 3);
    Scan();
    Walk(kA);
    ASSERT_EQ(driver->CaptainMask(), 1u);
    GameObject* starboard = MineAt(15, 80);
    ASSERT_NE(starboard, nullptr);
    ASSERT_NE(Near("BreakCrate", 9, 49), nullptr) << "the crate beside the mine ahead";

    std::vector<std::string> knocked, stunned, hurt;
    int blasts = 0, lastFx = 0;
    float lift = 0.0f, shove = 0.0f, topSpeed = 0.0f;
    std::string crateBrokenAt;
    int cratesAtGrill = -1;
    bool wasKnocked = false, wasStunned = false, barrelStunned = false, haltedInZone = false;
    float lastHealth = health->m_health;
    harness.input().Key(kUp, true);
    for (int i = 0; i < kStepsPerSecond * 12 && ship->GetTransform()->GetWorldPosition().z < 320; ++i) {
        Step();
        const Vector3 at = ship->GetTransform()->GetWorldPosition();
        const std::string where = Where(at.z);
        topSpeed = std::max(topSpeed, driver->m_velocity);
        const bool k = status->Holds(kEffectKnockback);
        const bool s = status->Holds(kEffectStun);
        if (k && !wasKnocked)
            knocked.push_back(where);
        if (s && !wasStunned)
            stunned.push_back(where);
        wasKnocked = k;
        wasStunned = s;
        if (health->m_health < lastHealth)
            hurt.push_back(where);
        lastHealth = health->m_health;
        const int fx = Count("MineFx");
        blasts += fx > lastFx;
        lastFx = fx;
        if (crateBrokenAt.empty() && !Near("BreakCrate", 9, 49))
            crateBrokenAt = where;
        if (cratesAtGrill < 0 && where == "grill")
            cratesAtGrill = Count("BreakCrate");
        if (where == "grill")
            lift = std::max(lift, body->GetVelocity().y);
        if (where == "post")
            shove = std::min(shove, at.x);
        if (where == "zone" && s)
            haltedInZone = haltedInZone || body->GetVelocity() == Vector3{};
        barrelStunned = barrelStunned || Get<GenericEffectStatus>("Drift Barrel")->Holds(kEffectStun);
    }
    harness.input().Key(kUp, false);
    const Vector3 end = ship->GetTransform()->GetWorldPosition();
    EXPECT_GE(end.z, 320.0f) << "the ship got down the lane";
    EXPECT_GE(topSpeed, 36.0f) << "at the helm's full speed";

    // The mine ahead went off once, and its blast broke the crate beside it; the grill's first
    // burst had broken the two on it before the ship came. The mine off the starboard bow, which
    // the scan did not reach, faded in part as the hull passed it.
    EXPECT_EQ(blasts, 1);
    EXPECT_EQ(crateBrokenAt, "mines");
    EXPECT_EQ(cratesAtGrill, 0);
    EXPECT_GT(Alpha(starboard), 0.3f);
    EXPECT_LT(Alpha(starboard), 1.0f);

    // Damage: the mine 10, the grill 5, the post 5.
    EXPECT_EQ(hurt, (std::vector<std::string>{"mines", "grill", "post"}));
    EXPECT_EQ(health->m_health, 80.0f);
    EXPECT_EQ(knocked, (std::vector<std::string>{"grill", "buoy"}));
    EXPECT_EQ(stunned, (std::vector<std::string>{"post", "zone"}));
    EXPECT_GT(lift, 3.0f) << "the grill's burst threw the hull's body upward";
    EXPECT_LT(shove, -1.0f) << "the post on the starboard bow shoved the ship to port";
    EXPECT_TRUE(haltedInZone) << "the stun stopped the body's drift";

    // The boom is run down, with the ship still in the lane; the barrel stopped where the patch
    // met it and was never stunned.
    EXPECT_EQ(Find("Boom"), nullptr);
    EXPECT_NEAR(end.x, 0.0f, 5.0f);
    EXPECT_FALSE(barrelStunned);
    EXPECT_EQ(Get<RigidBody>("Drift Barrel")->GetVelocity(), (Vector3{}));
    EXPECT_GT(Find("Drift Barrel")->GetTransform()->GetWorldPosition().x, 9.0f);
}

}  // namespace
