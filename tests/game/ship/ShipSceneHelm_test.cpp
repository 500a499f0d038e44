// The shipped Ship scene at the helm, driven by the keyboard as the only player: Up arrow rows
// the ship over the waves (the hull riding their height and lying on their slope) until the ram
// arms, rams the red block ahead (which takes the hit and dies) and bumps off it; the right arrow
// then turns the ship, which sails on along its new heading. The buoys ride the swell.
#include <gtest/gtest.h>

#include <cmath>

#include "ShipScene.h"
#include "game/debug/TargetDummy.h"
#include "game/ship/GenericHealth.h"
#include "game/ship/ShipDriver.h"

namespace {

using namespace shipkeys;

class ShipSceneHelmTest : public ShipScene {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        harness.LoadScene("Assets\\Scenes\\Ship.scn");
        // The cannons' target dummies and crates stand in the helm's lane short of the ram block:
        // clear them so that the ship meets the block first.
        for (const char* dummy : {"Missile Dummy", "Gun Dummy Port", "Gun Dummy Starboard", "Range Dummy 1",
                                  "Range Dummy 2", "Range Dummy 3", "Range Dummy 4", "Range Crate 1", "Range Crate 2"})
            if (GameObject* object = Find(dummy))
                object->Destroy();
        Step(kEventDelay + 2);
        driver = Get<ShipDriver>("PlayerShipWavePivot");
        ASSERT_NE(driver, nullptr);
        ASSERT_EQ(driver->CaptainMask(), 1u) << "the keyboard player starts at the helm";
        root = Find("PlayerShip")->GetTransform();
        wavePivot = Find("PlayerShipWavePivot")->GetTransform();
    }
    static float Wave(const Vector3& p) { return WaterSurface::Instance()->GetWaveHeight(p.x, p.z); }

    ShipDriver* driver = nullptr;
    Transform* root = nullptr;
    Transform* wavePivot = nullptr;
};

TEST_F(ShipSceneHelmTest, TheKeyboardPlayerSailsRamsBumpsAndTurns)
{
    GenericHealth* block = Get<GenericHealth>("Ram Block");
    ASSERT_NE(block, nullptr);
    Collision3D* ram = Get<Collision3D>("PlayerBatteringRam");
    ASSERT_NE(ram, nullptr);
    EXPECT_EQ(Count("ShipColSphere"), 20);

    // Row: the hull rides the waves all the way, tilted by their slope.
    harness.input().Key(kUp, true);
    float tilted = 0.0f;
    int armedAt = -1, hitAt = -1;
    float topSpeed = 0.0f;
    for (int frame = 0; frame < 16 * 8 && hitAt < 0; ++frame) {
        // Each update sets the hull on the sea where the frame found it.
        const float sea = Wave(root->GetWorldPositionCached());
        Step();
        EXPECT_NEAR(root->GetPosition().y, sea, 1e-5f) << frame;
        tilted = std::max(tilted, std::fabs(wavePivot->GetRotation().x) + std::fabs(wavePivot->GetRotation().z));
        topSpeed = std::max(topSpeed, driver->m_velocity);
        if (armedAt < 0 && ram->IsActive())
            armedAt = frame;
        if (block->GetHealth() < 25.0f)
            hitAt = frame;
    }
    EXPECT_GT(tilted, 0.005f) << "the hull pitches and rolls on the swell";
    ASSERT_GE(armedAt, 0) << "the ram never armed (top speed " << topSpeed << ")";
    ASSERT_GE(hitAt, 0) << "the ram never reached the block";
    EXPECT_EQ(block->GetHealth(), 0.0f);
    EXPECT_TRUE(Get<TargetDummy>("Ram Block")->IsDying());
    EXPECT_GE(topSpeed, 36.0f);

    // Running on into the block, the collision spheres brake the ship and push it back.
    harness.input().Key(kUp, false);
    const float zAtHit = root->GetPosition().z;
    float slowest = driver->m_velocity;
    for (int frame = 0; frame < 16; ++frame) {
        Step();
        slowest = std::min(slowest, driver->m_velocity);
    }
    EXPECT_LE(slowest, 5.0f);
    EXPECT_FALSE(ram->IsActive());
    EXPECT_LT(root->GetPosition().z, zAtHit + 16.0f) << "held off the block";

    // Turn right while rowing on: the heading swings and the ship sails along it.
    Step(16 * 3);  // the block is gone
    harness.input().Key(kUp, true);
    harness.input().Key(kRight, true);
    Step(16 * 4);
    const Vector3 heading = root->GetRotation().ForwardAxis();
    EXPECT_GT(heading.x, 0.1f) << "turned toward +x";
    // Each update moves the ship along its heading, then turns it.
    const Vector3 before = root->GetPosition();
    Step();
    const Vector3 moved = root->GetPosition() - before;
    EXPECT_GT(moved.x * heading.x + moved.z * heading.z, 0.0f);
    EXPECT_NEAR(std::atan2(moved.x, moved.z), std::atan2(heading.x, heading.z), 1e-3f);
    harness.input().Key(kRight, false);
    harness.input().Key(kUp, false);
}

TEST_F(ShipSceneHelmTest, TheBuoysRideTheSwell)
{
    Step(8);
    // Each update sets them on the sea as the frame found it.
    float sea[3];
    const char* names[3] = {"Swell Buoy 1", "Swell Buoy 2", "Swell Buoy 3"};
    for (int i = 0; i < 3; ++i)
        sea[i] = Wave(Find(names[i])->GetTransform()->GetPosition());
    Step();
    EXPECT_NEAR(Find(names[0])->GetTransform()->GetPosition().y, sea[0], 1e-5f);
    EXPECT_NEAR(Find(names[1])->GetTransform()->GetPosition().y, sea[1], 1e-5f);
    EXPECT_NEAR(Find(names[2])->GetTransform()->GetPosition().y, 0.2f + sea[2], 1e-5f);
    EXPECT_GT(std::fabs(Find("Swell Buoy 1 Body")->GetTransform()->GetRotation().x) +
                  std::fabs(Find("Swell Buoy 1 Body")->GetTransform()->GetRotation().z),
              0.001f)
        << "the buoy leans with the slope";
    const float lamp = Find("Swell Buoy 2 Lamp")->GetTransform()->GetPosition().y;
    Step(8);
    EXPECT_NE(Find("Swell Buoy 2 Lamp")->GetTransform()->GetPosition().y, lamp) << "the lamp bobs";
}

}  // namespace
