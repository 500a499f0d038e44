// The ring of collision spheres round the ship: its layout, and a sphere touching the blocking
// layers braking the driver and pushing the ship's root away from it from the second frame of
// the contact, for both headings; other layers change nothing.
#include "game/ship/ShipColSphereReaction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ShipHelm.h"
#include "support/Colliders.h"
#include "game/ship/ShipColSphereSpawner.h"

namespace {

using namespace shiphelm;

class ShipColSphereTest : public HelmScene {};

TEST_F(ShipColSphereTest, TwentySpheresOnTheSevenByFifteenEllipseAtHeightEight)
{
    Start(HelmRig("", "", "        component ShipColSphereSpawner\n            ColSpherePrefab = ShipColSphere.pf\n"), {}, 0);
    const std::vector<GameObject*> spheres = All("ShipColSphere");
    ASSERT_EQ(spheres.size(), 20u);
    Transform* pivot = Find("PlayerShipWavePivot")->GetTransform();
    std::vector<Vector3> positions;
    for (GameObject* s : spheres) {
        EXPECT_EQ(s->GetTransform()->GetParent(), pivot);
        EXPECT_EQ(s->GetTransform()->GetScale(), (Vector3{5.0f, 5.0f, 5.0f}));
        positions.push_back(s->GetTransform()->GetPosition());
    }
    for (int i = 0; i < 20; ++i) {
        const float a = i * kTwoPi / 20.0f;
        const Vector3 want{std::cos(a) * 7.0f, 8.0f, std::sin(a) * 15.0f};
        bool found = false;
        for (const Vector3& p : positions)
            found = found || (std::fabs(p.x - want.x) < 1e-4f && p.y == 8.0f && std::fabs(p.z - want.z) < 1e-4f);
        EXPECT_TRUE(found) << "no sphere at " << i * 18 << " degrees";
    }
}

// The collision layers never pair the spheres with most layers; a contact reported from one
// anyway (a projectile's, the hull's) is ignored, and a slow ship is pushed but not braked.
TEST_F(ShipColSphereTest, OtherLayersAreIgnoredAndASlowShipIsOnlyPushed)
{
    Start(HelmRig("", "            FwdDecel = 0\n",
                  "        component ShipColSphereSpawner\n            NoOfSpheres = 1\n            CirHeight = 0\n"
                  "            ColSpherePrefab = ShipColSphere.pf\n") +
              "object \"Other\"\n    position 0 -50 0\n",
          {}, 0);
    ShipColSphereReaction* reaction = Get<ShipColSphereReaction>("ShipColSphere");
    ASSERT_NE(reaction, nullptr);
    Collision3D* other = AddSphereCollider(Find("Other"), 1.0f);
    for (int layer : {0, 1, 2, 4, 11}) {
        other->SetMaskLayer(layer);
        driver->m_velocity = 30.0f;
        reaction->OnCollisionStay(other);
        EXPECT_EQ(driver->m_velocity, 30.0f) << layer;
        EXPECT_EQ(root->GetPosition().x, 0.0f) << layer;
    }
    other->SetMaskLayer(3);
    driver->m_velocity = 4.0f;
    reaction->OnCollisionStay(other);
    EXPECT_EQ(driver->m_velocity, 4.0f);
    EXPECT_FLOAT_EQ(root->GetPosition().x, -0.5f) << "pushed away from the sphere on its +x side";
}

struct BumpCase {
    int layer;
    float heading;  // degrees
};

class BumpTest : public HelmScene, public testing::WithParamInterface<BumpCase> {};

// One sphere of radius 3 on the ship's right (its local +x, 7 out); a long wall along the ship
// overlaps it. The driver neither rows nor brakes by itself (FwdDecel 0).
TEST_P(BumpTest, ASphereTouchingABlockingLayerBrakesAndPushesTheShipAway)
{
    const BumpCase& c = GetParam();
    const float half = c.heading * kDegToRad / 2.0f;
    const Quaternion turn{std::cos(half), 0.0f, std::sin(half), 0.0f};
    const Vector3 right = turn.RightAxis();
    const Vector3 wall = right * 7.5f;
    const std::string wallText = "object \"Wall\"\n    position 0 100 0\n    rotation " + std::to_string(turn.w) + " 0 " +
                                 std::to_string(turn.y) + " 0\n    component Collision3D\n        Type = 1\n"
                                 "        Dimensions = 1 1 200\n        MaskLayer = " + std::to_string(c.layer) + "\n";
    Start(HelmRig("    rotation " + std::to_string(turn.w) + " 0 " + std::to_string(turn.y) + " 0\n",
                  "            FwdDecel = 0\n",
                  "        component ShipColSphereSpawner\n            NoOfSpheres = 1\n            CirScale = 3\n"
                  "            CirHeight = 0\n            ColSpherePrefab = ShipColSphere.pf\n") +
              wallText,
          {}, 0);
    Collision3D* sphere = Get<Collision3D>("ShipColSphere");
    ASSERT_NE(sphere, nullptr);

    // The wall comes up beside the running ship.
    driver->m_velocity = 30.0f;
    Find("Wall")->GetTransform()->SetPosition(wall);
    std::vector<float> speeds;
    std::vector<float> outward;  // the root's position along the ship's right axis
    bool touching = false;
    for (int frame = 0; frame < 8; ++frame) {
        Step();
        if (!touching && sphere->GetContactObjects().empty())
            continue;
        touching = true;
        speeds.push_back(driver->m_velocity);
        outward.push_back(Vector3::Dot(root->GetPosition(), right));
    }
    ASSERT_GE(speeds.size(), 5u) << "the sphere never touched the wall";
    // The first frame of the contact does nothing; then 15, 7.5 and 5, held at ColMinSpd, and a
    // push of half a unit away from the sphere every frame.
    const float want[] = {30.0f, 15.0f, 7.5f, 5.0f, 5.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(speeds[i], want[i]) << i;
        EXPECT_NEAR(outward[i], -0.5f * i, 1e-4f) << i;  // the ship started at the origin
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, BumpTest,
                         testing::Values(BumpCase{3, 0.0f}, BumpCase{10, 0.0f}, BumpCase{14, 0.0f}, BumpCase{3, 90.0f}),
                         [](const testing::TestParamInfo<BumpCase>& info) {
                             return "Layer" + std::to_string(info.param.layer) + "Heading" +
                                    std::to_string(int(info.param.heading));
                         });

}  // namespace
