// The destructible buoy: a hit from the collision spheres' layer throws its pieces away from the
// hitter and upward, however the buoy and its pieces are turned, with pushes of Force give or take
// ForceSpread; other layers do nothing.
#include "game/levels/BouyDestructible.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "LevelEventsFixture.h"
#include "game/behaviours/DestroyOnWater.h"
#include "game/behaviours/TimedDestroy.h"

namespace {

// Loads a buoy with loose pieces and checks what a hit does to them: which parts wake, and how
// hard and in which direction each piece is pushed. Most tests build the scene with LoadBuoy, call
// the collision handler directly through Hit and read the force with Push before another update
// runs, so the physics step has no say in the numbers. The last test instead lets a real contact
// start the burst and follows it until the buoy is removed.
class BouyDestructibleTest : public LevelEventsFixture {
protected:
    // The buoy at the origin turned yawDeg about Y, two pieces (the second turned a further 90
    // degrees) and hitters on layers 11 and 2 at (hx, 0, hz).
    void LoadBuoy(float yawDeg, float hx, float hz, const std::string& buoyLines = "")
    {
        // A turn about Y as a quaternion, written w x y z from half the angle: 90 degrees gives
        // 0.7071 0 0.7071 0, the same numbers as the rotation of Piece2.
        const float h = yawDeg * kDegToRad * 0.5f;
        // Both hitters stand at the same point with the same shape, so the layer is the only
        // difference between a hit by Ram and one by Shot.
        auto hitter = [&](const char* name, int layer) {
            return std::string("object \"") + name + "\"\n"
                   "    position " + std::to_string(hx) + " 0 " + std::to_string(hz) + "\n"
                   "    component Collision3D\n"
                   "        Type = 0\n"
                   "        Dimensions = 1 1 1\n"
                   "        MaskLayer = " + std::to_string(layer) + "\n";
        };
        // buoyLines must directly follow BouyDestructible to become its properties. The bodies,
        // DestroyOnWater and TimedDestroy start inactive, so finding them active later shows that
        // the hit woke them. Piece2 has no DestroyOnWater, which a burst has to cope with.
        Load(hitter("Ram", 11) + hitter("Shot", 2) +
             "object \"Buoy\"\n"
             "    rotation " + std::to_string(std::cos(h)) + " 0 " + std::to_string(std::sin(h)) + " 0\n"
             "    component Collision3D\n"
             "        Type = 0\n"
             "        Dimensions = 1 1 1\n"
             "        MaskLayer = 10\n"
             "    component BouyDestructible\n" + buoyLines +
             "    component TimedDestroy\n"
             "        Active = 0\n"
             "        KillTime = 3\n"
             "    object \"Piece1\"\n"
             "        position 0 1 0\n"
             "        component RigidBody\n"
             "            Active = 0\n"
             "        component DestroyOnWater\n"
             "            Active = 0\n"
             "    object \"Piece2\"\n"
             "        position 0 2 0\n"
             "        rotation 0.7071068 0 0.7071068 0\n"
             "        component RigidBody\n"
             "            Active = 0\n");
        Step();
        buoy = Get<BouyDestructible>("Buoy");
        ASSERT_NE(buoy, nullptr);
    }
    void Hit(const char* hitter) { buoy->OnCollisionEnter(Find(hitter)->GetCollision3D()); }
    // The push waiting on a piece, as a world vector.
    static Vector3 Push(const char* piece) { return Get<RigidBody>(piece)->GetRelativeForce(); }

    // Set again by each LoadBuoy, so a test that loads a second scene must not keep the earlier
    // pointer.
    BouyDestructible* buoy = nullptr;
};

TEST_F(BouyDestructibleTest, ThrowsEachPieceAwayFromTheHitterAndUp)
{
    struct Case {
        float yaw, hx, hz;
    };
    // The first two cases differ only in the buoy's yaw and expect the same world direction; a
    // push left in local axes would fail the second.
    for (const Case c : {Case{0, -5, 0}, Case{90, -5, 0}, Case{90, 0, 5}, Case{-135, 3, 3}}) {
        SCOPED_TRACE(testing::Message() << "buoy turned " << c.yaw << ", hitter at " << c.hx << ", " << c.hz);
        LoadBuoy(c.yaw, c.hx, c.hz, "        AngleSpread = 0\n");
        Hit("Ram");
        const float d = std::hypot(c.hx, c.hz);
        // The level direction away from the hitter has length 1 and gets 0.5 of lift before
        // normalizing. For a hitter at (-5, 0) that is (1, 0.5, 0), or about (0.894, 0.447, 0).
        // AngleSpread = 0 in the scene makes the direction exact, while the size may still vary.
        const Vector3 expected = Vector3{-c.hx / d, 0.5f, -c.hz / d}.Normalized();
        for (const char* piece : {"Piece1", "Piece2"}) {
            SCOPED_TRACE(piece);
            EXPECT_TRUE(Get<RigidBody>(piece)->IsActive());
            const Vector3 push = Push(piece);
            const float size = push.Length();
            EXPECT_GE(size, 60.0f - 1e-3f);
            EXPECT_LE(size, 80.0f + 1e-3f);
            ExpectNear(push * (1.0f / size), expected, 1e-4f);
        }
        EXPECT_TRUE(Get<DestroyOnWater>("Piece1")->IsActive());
        EXPECT_TRUE(Get<TimedDestroy>("Buoy")->IsActive());
    }
}

TEST_F(BouyDestructibleTest, PushesVaryWithinTheSpreadAndLevelHitsGoStraightUp)
{
    LoadBuoy(0.0f, -5.0f, 0.0f);
    float smallest = 1e9f, largest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        // Cleared before each hit so that the reading holds one push only.
        Get<RigidBody>("Piece1")->SetForce({0.0f, 0.0f, 0.0f});
        Hit("Ram");
        const float size = Push("Piece1").Length();
        smallest = std::min(smallest, size);
        largest = std::max(largest, size);
    }
    // The sizes are random, so the outer bounds hold for each hit while the two checks after them
    // rely on the number of tries. If sizes are spread evenly over 60 to 80, the chance that 200
    // hits all miss the lowest quarter is about 1e-25.
    EXPECT_GE(smallest, 60.0f - 1e-3f);
    EXPECT_LE(largest, 80.0f + 1e-3f);
    EXPECT_LT(smallest, 65.0f) << "the spread is used";
    EXPECT_GT(largest, 75.0f);

    // The hitter right below: no horizontal direction, so straight up.
    LoadBuoy(30.0f, 0.0f, 0.0f, "        AngleSpread = 0\n");
    // Hitter and buoy share the same x and z, so the level part has zero length and cannot be
    // normalized; only the lift may remain.
    Hit("Ram");
    const Vector3 push = Push("Piece2");
    ExpectNear(push * (1.0f / push.Length()), {0.0f, 1.0f, 0.0f}, 1e-4f);
}

// Shot stands exactly where Ram does, so the same hit from layer 2 must leave the piece, its push
// and both timed parts untouched.
TEST_F(BouyDestructibleTest, OtherLayersDoNothing)
{
    LoadBuoy(90.0f, -5.0f, 0.0f);
    Hit("Shot");
    EXPECT_FALSE(Get<RigidBody>("Piece1")->IsActive());
    ExpectNear(Push("Piece1"), {0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(Get<DestroyOnWater>("Piece1")->IsActive());
    EXPECT_FALSE(Get<TimedDestroy>("Buoy")->IsActive());
}

// Spare has no components at all, so the burst also has to pass over a child without a RigidBody.
TEST_F(BouyDestructibleTest, RammedInPlayItBurstsAndIsClearedAway)
{
    Load(R"(
object "GameManager"
    component GameManager
object "Ram"
    position -20 0 0
    component Collision3D
        Type = 0
        Dimensions = 1 1 1
        MaskLayer = 11
)" + std::string(R"(object "Buoy"
    component Collision3D
        Type = 0
        Dimensions = 1 1 1
        MaskLayer = 10
    component BouyDestructible
    component TimedDestroy
        Active = 0
        KillTime = 2
    object "Cap"
        position 0 1 0
        component RigidBody
            Active = 0
            Mass = 6
        component DestroyOnWater
            Active = 0
            MinY = -1
    object "Spare"
)"));
    Step();
    // The first update runs with the ram 20 units away; moving it to 1.5 units makes the contact
    // begin during play.
    Find("Ram")->GetTransform()->SetPosition({-1.5f, 0.0f, 0.0f});
    Step(8);
    ASSERT_NE(Find("Cap"), nullptr);
    EXPECT_GT(WorldPosition(Find("Cap")).x, 0.3f) << "thrown away from the ram";
    EXPECT_GT(WorldPosition(Find("Cap")).y, 1.0f) << "and up";
    // With the 8 steps before, 136 updates at 64 a second are 2.125 s, a little more than the
    // KillTime of 2 s that starts with the hit.
    Step(2 * 64);
    EXPECT_EQ(Find("Buoy"), nullptr) << "cleared away";
}

}  // namespace
