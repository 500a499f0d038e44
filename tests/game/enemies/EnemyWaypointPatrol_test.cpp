// The waypoint patrol: which children are waypoints and the order they are visited in, a ship
// sailing its loop under its own steering (also turned a quarter), and the reach test.
#include "game/enemies/EnemyWaypointPatrol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EnemyFixture.h"

namespace {

class EnemyWaypointPatrolTest : public EnemyFixture {
protected:
    // A ship at the origin with children at local positions (a "MoveTarget" child is made by
    // MakeShip unless the names list one).
    EnemyWaypointPatrol* MakePatrol(float yawDeg, const std::vector<std::pair<std::string, Vector3>>& children,
                                    float speed = 0.0f)
    {
        ship = MakeShip("Ship", {0, 0, 0}, yawDeg, speed);
        for (const auto& [name, local] : children)
            Make(name.c_str(), local, 0.0f, ship);
        return ship->AddComponent<EnemyWaypointPatrol>();
    }
    std::vector<std::string> Names(const EnemyWaypointPatrol& patrol) const
    {
        std::vector<std::string> out;
        for (const CompHandle<Transform>& h : patrol.Waypoints())
            out.push_back(h.Get() ? h.Get()->GetGameObject()->GetName() : "?");
        return out;
    }
    GameObject* ship = nullptr;
};

TEST_F(EnemyWaypointPatrolTest, WaypointsAreTheDirectChildrenWithThePrefixInByteOrder)
{
    struct Case {
        std::string prefix;
        std::vector<std::string> children;
        std::vector<std::string> waypoints;
    };
    const std::vector<Case> cases = {
        {"point", {"point3", "point1", "point2"}, {"point1", "point2", "point3"}},
        {"point", {"point2", "point10", "point1"}, {"point1", "point10", "point2"}},
        {"point", {"mypoint", "points", "point", "Point4"}, {"point", "points"}},
        {"", {"b", "a"}, {"MoveTarget", "a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("prefix \"" + c.prefix + "\", first child " + c.children.front());
        SetUp();
        std::vector<std::pair<std::string, Vector3>> children;
        float x = 3.0f;
        for (const std::string& name : c.children)
            children.push_back({name, {x++, 0, 4}});
        EnemyWaypointPatrol* patrol = MakePatrol(90.0f, children);
        patrol->m_baseWaypointName = c.prefix;
        std::vector<Vector3> world;
        for (const std::string& name : c.waypoints)
            world.push_back(WorldPosition(FindGameObject(name.c_str())));
        Step();
        EXPECT_EQ(Names(*patrol), c.waypoints);
        for (std::size_t i = 0; i < c.waypoints.size(); ++i) {
            GameObject* w = FindGameObject(c.waypoints[i].c_str());
            EXPECT_EQ(w->GetTransform()->GetParent(), nullptr) << c.waypoints[i] << " detached";
            ExpectNear(WorldPosition(w), world[i], 1e-4f, c.waypoints[i] + " where it stood");
        }
    }
    // With every child a waypoint the move target went too, so nothing is steered.
    EXPECT_EQ(lock->m_target.Get(), nullptr);
}

TEST_F(EnemyWaypointPatrolTest, OnlyDirectChildrenCountAndNoneLeavesTheShipAlone)
{
    EnemyWaypointPatrol* patrol = MakePatrol(0.0f, {{"deck", {0, 1, 0}}});
    Make("point1", {4, 0, 0}, 0.0f, FindGameObject("deck"));
    Step(3);
    EXPECT_TRUE(patrol->Waypoints().empty());
    EXPECT_EQ(FindGameObject("point1")->GetTransform()->GetParentObject(), FindGameObject("deck"));
    ExpectNear(WorldPosition(moveTarget), {0, 0, 5}, 1e-5f, "untouched");
}

TEST_F(EnemyWaypointPatrolTest, VisitsTheSecondFirstThenAdvancesWithinAllowance)
{
    // The ship stands still; it is put on (or next to) the waypoint it is steering to.
    EnemyWaypointPatrol* patrol = MakePatrol(90.0f, {{"point1", {0, 0, 10}}, {"point2", {0, 0, 20}}, {"point3", {0, 0, 30}}});
    patrol->m_allowance = 2.0f;
    Step();
    const Vector3 p[] = {WorldPosition(FindGameObject("point1")), WorldPosition(FindGameObject("point2")),
                         WorldPosition(FindGameObject("point3"))};
    ExpectNear(WorldPosition(moveTarget), p[1], 1e-4f, "point2 first");
    std::vector<std::size_t> visited;
    for (int leg = 0; leg < 4; ++leg) {
        const std::size_t current = patrol->CurrentIndex();
        visited.push_back(current);
        // Exactly Allowance away counts as reached.
        Place(ship, p[current] + Vector3{0, 2, 0});
        Step();
        EXPECT_EQ(patrol->CurrentIndex(), (current + 1) % 3) << "leg " << leg;
    }
    EXPECT_EQ(visited, (std::vector<std::size_t>{1, 2, 0, 1}));

    Place(ship, p[patrol->CurrentIndex()] + Vector3{0, 2.01f, 0});
    const std::size_t held = patrol->CurrentIndex();
    Step();
    EXPECT_EQ(patrol->CurrentIndex(), held) << "just outside";
    ExpectNear(WorldPosition(moveTarget), p[held], 1e-4f);
}

TEST_F(EnemyWaypointPatrolTest, AShipSailsItsLoopUnderItsOwnSteering)
{
    for (const float yaw : {0.0f, 90.0f}) {
        SCOPED_TRACE(testing::Message() << "yaw " << yaw);
        SetUp();
        // A square of 20 units a side ahead and to the ship's right, whichever way it faces.
        EnemyWaypointPatrol* patrol = MakePatrol(
            yaw, {{"point1", {0, 0, 0}}, {"point2", {0, 0, 20}}, {"point3", {20, 0, 20}}, {"point4", {20, 0, 0}}}, 8.0f);
        patrol->m_allowance = 3.0f;
        std::vector<std::size_t> visited;
        float farthest = 0.0f;
        for (int frame = 0; frame < kStepsPerSecond * 40 && visited.size() < 6; ++frame) {
            Step();
            if (visited.empty() || visited.back() != patrol->CurrentIndex())
                visited.push_back(patrol->CurrentIndex());
            const Vector3 at = WorldPosition(ship);
            farthest = std::max(farthest, std::max(std::fabs(at.x), std::fabs(at.z)));
        }
        EXPECT_EQ(visited, (std::vector<std::size_t>{1, 2, 3, 0, 1, 2}));
        EXPECT_LT(farthest, 30.0f) << "it keeps to the loop";
    }
}

}  // namespace
