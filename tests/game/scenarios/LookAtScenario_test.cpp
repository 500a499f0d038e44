// The look-at step: the smooth turn toward its target and its exact end, tracking a moving target,
// the deactivation name, and a target that is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "game/scenarios/LookAtScenario.h"

namespace {

class LookAtScenarioTest : public ScenarioFixture {
protected:
    static Vector3 Forward(const char* name) { return FindGameObject(name)->GetTransform()->GetRotation().ForwardAxis(); }
};

// The watcher at the origin looks along +Z; the buoy stands 10 units to its right.
constexpr const char* kScene = R"(
object "Watcher"
object "Buoy"
    position 10 0 0
object "Turn"
    component LookAtScenario
        SourceName = Watcher
        TargetName = Buoy
        Duration = 0.25
        ScenarioTriggerId = Go
        ScenarioStringId = Turn
        DeactivationId = Stop
)";

TEST_F(LookAtScenarioTest, TheTurnEndsOnTheTargetAtItsDurationThenFollowsItUntilStopped)
{
    Load(kScene);
    auto* step = Get<LookAtScenario>("Turn");
    RunTo(0);
    Say(LEVEL_EVENT_END, "Go");
    const int go = Frame() + kEventDelay;
    RunTo(go);
    // The first frame: from straight ahead at the buoy's distance, (0, 0, 10), a sixteenth of the
    // way (the frame's share of the time left) toward the buoy.
    ExpectNear(Forward("Watcher"), (Vector3{0.625f, 0.0f, 9.375f}).Normalized());
    RunTo(go + 14);
    EXPECT_GT(Forward("Watcher").z, 0.001f) << "still turning";
    RunTo(go + 15);
    EXPECT_EQ(step->m_timer, 0.25f);
    ExpectNear(Forward("Watcher"), Vector3{1.0f, 0.0f, 0.0f});
    // Tracking: the buoy moves and the watcher keeps facing it.
    FindGameObject("Buoy")->GetTransform()->SetPosition(Vector3{0.0f, 0.0f, -10.0f});
    RunTo(go + 17);
    ExpectNear(Forward("Watcher"), Vector3{0.0f, 0.0f, -1.0f});
    Say(LEVEL_EVENT_END, "Stop");
    RunTo(Frame() + kEventDelay);
    EXPECT_FALSE(step->IsActive());
    FindGameObject("Buoy")->GetTransform()->SetPosition(Vector3{10.0f, 0.0f, 0.0f});
    RunTo(Frame() + 3);
    ExpectNear(Forward("Watcher"), Vector3{0.0f, 0.0f, -1.0f});
    // Nothing is announced but the start.
    EXPECT_EQ(Trace(), (std::vector<std::string>{
                           Line(go, kEnd, "Go"),
                           Line(go + 1, kStart, "Turn"),
                           Line(Frame() - 3, kEnd, "Stop"),
                       }));
}

TEST_F(LookAtScenarioTest, WithoutDurationItFacesAtOnceAndAGoneTargetIsLookedUpAgain)
{
    Load(std::string(kScene) + R"(
object "Snap"
    component LookAtScenario
        IsTriggered = 1
        TargetName = Buoy
        ScenarioStringId = Snap
)");
    auto* snap = Get<LookAtScenario>("Snap");
    RunTo(1);
    // Armed in the scene: no start; the step's own object faces the buoy from its first update, and
    // its timer is never touched.
    ExpectNear(Forward("Snap"), Vector3{1.0f, 0.0f, 0.0f});
    EXPECT_EQ(snap->m_timer, 0.0f);
    // A buoy that is gone is replaced by a newer one of that name...
    FindGameObject("Buoy")->Destroy();
    RunTo(2);
    ObjectHandle second = CreateObjectAtPosition(Vector3{0.0f, 0.0f, 10.0f}, "Buoy");
    RunTo(4);
    ExpectNear(Forward("Snap"), Vector3{0.0f, 0.0f, 1.0f});
    // ...and without one the step switches itself off.
    second.Resolve()->Destroy();
    RunTo(6);
    EXPECT_FALSE(snap->IsActive());
    EXPECT_TRUE(Trace().empty());
}

}  // namespace
