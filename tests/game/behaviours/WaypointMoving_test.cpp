// The waypoint shuttle: which children are waypoints and in what order, the legs and rests of a
// mover without a body (also under a turned parent), the velocities a turned body is given, and
// a single waypoint or none.
#include "game/behaviours/WaypointMoving.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BehaviourFixture.h"

namespace {

class WaypointMovingTest : public BehaviourFixture {
protected:
    // A mover with children at local positions, their world positions noted before it starts.
    WaypointMoving* MakeMover(const Vector3& at, float yawDeg, GameObject* parent,
                              const std::vector<std::pair<const char*, Vector3>>& children)
    {
        mover = Make("Platform", at, yawDeg, parent);
        for (const auto& [name, local] : children) {
            GameObject* child = Make(name, local, 0.0f, mover);
            world[name] = WorldPosition(child);
            objects[name] = child;
        }
        auto* moving = mover->AddComponent<WaypointMoving>();
        moving->m_startToEndInterval = 1.0f;
        moving->m_restInterval = 0.5f;
        return moving;
    }

    GameObject* mover = nullptr;
    std::map<std::string, Vector3> world;
    std::map<std::string, GameObject*> objects;
};

TEST_F(WaypointMovingTest, WaypointsAreThePrefixedChildrenInNameOrderLeftWhereTheyStood)
{
    WaypointMoving* moving = MakeMover({10, 0, 0}, 90.0f, nullptr,
                                       {{"point10", {0, 0, 2}}, {"point2", {0, 0, 4}}, {"point1", {0, 0, 0}},
                                        {"apoint", {1, 1, 1}}, {"Point3", {2, 0, 0}}});
    Step();
    const std::vector<Vector3>& points = moving->Waypoints();
    ASSERT_EQ(points.size(), 3u);
    ExpectNear(points[0], world["point1"], 1e-5f, "point1");
    ExpectNear(points[1], world["point10"], 1e-5f, "point10");
    ExpectNear(points[2], world["point2"], 1e-5f, "point2");
    for (const char* name : {"point1", "point10", "point2"}) {
        EXPECT_EQ(objects[name]->GetTransform()->GetParent(), nullptr) << name;
        ExpectNear(WorldPosition(objects[name]), world[name], 1e-5f, name);
    }
    for (const char* name : {"apoint", "Point3"})
        EXPECT_EQ(objects[name]->GetTransform()->GetParent(), mover->GetTransform()) << name;
}

TEST_F(WaypointMovingTest, WithoutABodyItTravelsEachLegThenRests)
{
    // Legs of 1 s (16 frames) and rests of 0.5 s (8 frames). Under a parent turned a quarter, the
    // positions are still the waypoints' world positions.
    GameObject* dock = Make("Dock", {5, 0, 5}, 90.0f);
    MakeMover({}, 0.0f, dock, {{"point1", {0, 0, 0}}, {"point2", {8, 0, 0}}, {"point3", {8, 4, 8}}});
    const Vector3 a = world["point1"], b = world["point2"], c = world["point3"];
    auto along = [](const Vector3& from, const Vector3& to, float f) { return from + (to - from) * f; };
    struct Stop {
        int frame;
        Vector3 position;
        bool resting;
    } stops[] = {
        {1, along(a, b, 1.0f / 16), false},
        {8, along(a, b, 0.5f), false},
        {16, along(a, b, 15.0f / 16), true},  // the leg's last frame starts the rest
        {24, along(a, b, 15.0f / 16), false}, // the rest's last frame starts the next leg
        {25, along(b, c, 1.0f / 16), false},
        {32, along(b, c, 0.5f), false},
        {56, along(c, a, 0.5f), false},       // the third leg runs back to the first waypoint
        {80, along(a, b, 0.5f), false},
    };
    auto* moving = mover->GetComponent<WaypointMoving>();
    int frame = 0;
    for (const Stop& s : stops) {
        Step(s.frame - frame);
        frame = s.frame;
        const std::string what = "frame " + std::to_string(frame);
        ExpectNear(WorldPosition(mover), s.position, 1e-4f, what);
        EXPECT_EQ(moving->IsResting(), s.resting) << what;
    }
}

TEST_F(WaypointMovingTest, ATurnedBodyIsGivenEachLegsWorldVelocityAfterTheRest)
{
    // The body carries the mover: the first leg does not move, and each rest ends by giving it
    // the coming leg's velocity, which it keeps through the next rest.
    MakeMover({}, 90.0f, nullptr, {{"point1", {0, 0, 0}}, {"point2", {0, 0, 4}}, {"point3", {4, 0, 4}}});
    RigidBody* body = AddBody(mover);
    const Vector3 a = world["point1"], b = world["point2"], c = world["point3"];
    Step(16);
    ExpectNear(WorldPosition(mover), a, 1e-5f, "first leg");
    Step(8);
    ExpectNear(body->GetRelativeVelocity(), c - b, 1e-4f, "second leg's velocity");
    Step(16);
    ExpectNear(WorldPosition(mover), a + (c - b), 1e-4f, "after the second leg");
    Step(8);
    ExpectNear(WorldPosition(mover), a + (c - b) * 1.5f, 1e-4f, "after its rest");
    ExpectNear(body->GetRelativeVelocity(), a - c, 1e-4f, "third leg's velocity");
}

TEST_F(WaypointMovingTest, OneWaypointHoldsTheMoverAndNoneIsReported)
{
    MakeMover({3, 0, 0}, 0.0f, nullptr, {{"point1", {0, 0, 2}}});
    Step(60);
    ExpectNear(WorldPosition(mover), {3, 0, 2}, 1e-5f, "one waypoint");

    GameObject* lone = Make("Lone", {-3, 0, 0});
    Make("apoint", {1, 0, 0}, 0.0f, lone);
    lone->AddComponent<WaypointMoving>();
    testing::internal::CaptureStderr();
    Step(60);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "WaypointMoving on \"Lone\": no child whose name begins with \"point\"\n");
    ExpectNear(WorldPosition(lone), {-3, 0, 0}, 1e-5f, "no waypoint");
}

}  // namespace
