// What scene and prefab files see of the behaviours: each registered under its class name, with
// its published properties in order after the base's Active and Pausable, and their defaults.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "BehaviourFixture.h"
#include "game/PublishedDefaults.h"

namespace {

// Uses the fixture's empty level as it stands: SetUp loads it once, and the test needs only
// objects to hang components on.
class BehaviourRegistrationTest : public BehaviourFixture {};

using Defaults = PublishedDefaults;

// One table drives the whole check, and no frame is stepped, so the values are looked at before
// any behaviour has had an update.
TEST_F(BehaviourRegistrationTest, EachClassPublishesItsPropertiesInOrderWithTheirDefaults)
{
    // Values are written as text, and the order within a row counts. An empty list stands for a
    // class that adds nothing to the base's properties. 4294967295 is 2^32 - 1, all 32 bits set in
    // an unsigned value; the signed BitMask has the same bits as -1.
    const std::pair<const char*, Defaults> classes[] = {
        {"LockOntoTarget",
         {{"RotateXAxis", "1"}, {"TurnSpeedXAxis", "1"}, {"RotateYAxis", "1"}, {"TurnSpeedYAxis", "1"},
          {"TurnObj", ""}, {"Offset", "0 0 0"}, {"ClampXAxis", "0"}, {"ClampYAxis", "0"},
          {"ClampXAxisAmt", "1"}, {"ClampYAxisAmt", "1"}}},
        {"LookAtPosition", {{"UpVector", "0 1 0"}, {"DirVector", "0 0 0"}}},
        {"LookAtTarget", {{"UpVector", "0 1 0"}}},
        {"FollowTarget", {{"Speed", "10"}, {"UseChaseLimit", "1"}, {"ChaseLimit", "5"}}},
        {"TargetPosition", {}},
        {"WaypointMoving", {{"StartToEndInterval", "1"}, {"RestInterval", "0.5"}, {"BaseWaypointName", "point"}}},
        {"GateOpenTrigger", {{"EndAngle", "90"}, {"RotationTime", "1"}, {"UpVector", "0 1 0"}}},
        {"MountOnCollide", {{"HitLayer", "0"}}},
        {"KidnapFollower", {{"InvulDuration", "2"}}},
        {"MountToTile", {}},
        {"DisableEffectOnHitLayer", {{"Gravity", "0"}, {"Velocity", "0"}, {"HitLayer", "4294967295"}}},
        {"DisableGravityOnHitLayer", {{"HitLayer", "4294967295"}}},
        {"DisableVelocityOnHitLayer", {{"HitLayer", "4294967295"}}},
        {"DestroyOnCollide", {{"CollisionLayer", "4294967295"}}},
        {"KnockbackOnTrigger", {{"VerticalForce", "1"}, {"HorizontalForce", "1"}, {"BitMask", "-1"}}},
        {"ObjectBreakable", {{"OnBreakFeedback", ""}}},
    };
    // Each class gets a new root object named after it, so a mismatch in one row leaves the others
    // their own object.
    for (const auto& [type, expected] : classes)
        ExpectPublishedDefaults(Make(type), type, expected);
}

}  // namespace
