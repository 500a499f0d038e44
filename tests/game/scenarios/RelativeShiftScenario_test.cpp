// The relative shift step: a point in the target's own frame, the world point scaled, turning
// toward the target with some angles kept, a rotation offset past 180 degrees, and the step
// that ends without its objects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "game/scenarios/RelativeShiftScenario.h"

namespace {

using RelativeShiftScenarioTest = ScenarioFixture;

TEST_F(RelativeShiftScenarioTest, EachStepPlacesOrTurnsItsObjectInTheTargetsFrame)
{
    // The ship stands 3 units up, turned to face +X.
    Load(R"(
object "Ship"
    position 0 3 0
    rotation 0.7071068 0 0.7071068 0
object "Marker"
object "Holder"
    position 5 0 5
    object "Flat marker"
object "Watcher"
    position -10 8 -10
object "Vane"
    rotation 0.0871557 0 0.9961947 0
object "Ahead"
    component RelativeShiftScenario
        MoveObject = Marker
        TargetObject = Ship
        PositionOffset = 0 0 2
        ScenarioTriggerId = Go
        ScenarioStringId = Ahead
object "Flat"
    component RelativeShiftScenario
        MoveObject = "Flat marker"
        TargetObject = Ship
        PositionOffset = 0 0 2
        PositionMultiplier = 1 0 1
        ScenarioTriggerId = Go
        ScenarioStringId = Flat
object "Face"
    component RelativeShiftScenario
        MoveObject = Watcher
        TargetObject = Ship
        FaceTarget = 1
        MoveToTarget = 0
        RotationMultiplier = 0 1 0
        ScenarioTriggerId = Go
        ScenarioStringId = Face
object "Wrap"
    component RelativeShiftScenario
        MoveObject = Vane
        TargetObject = Ship
        MoveToTarget = 0
        MoveRotationOffset = 0 20 0
        ScenarioTriggerId = Go
        ScenarioStringId = Wrap
object "Missing"
    component RelativeShiftScenario
        TargetObject = Nobody
        ScenarioTriggerId = Go
        ScenarioStringId = Missing
)");
    RunTo(0);
    Say(LEVEL_EVENT_END, "Go");
    const int go = Frame() + kEventDelay;
    RunTo(go + kEventDelay);
    auto world = [](const char* name) { return FindGameObject(name)->GetTransform()->GetWorldPosition(); };
    // 2 ahead of the ship is 2 along +X, in world space.
    ExpectNear(world("Marker"), Vector3{2.0f, 3.0f, 0.0f});
    // The multiplier scales the world point: height 0, whatever the ship's; below a parent.
    ExpectNear(world("Flat marker"), Vector3{2.0f, 0.0f, 0.0f});
    ExpectNear(FindGameObject("Flat marker")->GetTransform()->GetPosition(), Vector3{-3.0f, 0.0f, -5.0f});
    // Turned toward the ship (down and to the right), then only the angle about Y kept: level, at 45.
    const Vector3 h{std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)};
    ExpectNear(FindGameObject("Watcher")->GetTransform()->GetRotation().ForwardAxis(), h);
    ExpectNear(world("Watcher"), Vector3{-10.0f, 8.0f, -10.0f});
    // 170 + 20 = 190 degrees reads back as -170.
    ExpectNear(FindGameObject("Vane")->GetTransform()->GetEulerAnglesDeg(), Vector3{0.0f, -170.0f, 0.0f});
    // Every step ends in its first update, the one without a target too.
    std::vector<std::string> expected = {Line(go, kEnd, "Go")};
    const char* steps[] = {"Missing", "Wrap", "Face", "Flat", "Ahead"};
    for (const char* name : steps)
        expected.push_back(Line(go + 1, kStart, name));
    for (const char* name : steps)
        expected.push_back(Line(go + kEventDelay, kEnd, name));
    EXPECT_EQ(ByFrame(Trace()), ByFrame(expected));
}

}  // namespace
