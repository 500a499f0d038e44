// The camera switch and the camera shake steps: which camera renders after each switch, the rig
// object the shake step puts above its camera, and a repeating shake against a one-shot one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "game/behaviours/CameraShake.h"
#include "game/scenarios/CameraScenario.h"
#include "game/scenarios/CameraShakeScenario.h"

namespace {

class CameraScenarioTest : public ScenarioFixture {
protected:
    static int Current() { return CameraSystem::Instance()->GetCurrentCameraIndex(); }
    static int IndexOf(const char* name) { return FindGameObject(name)->GetCamera()->m_index; }
};

TEST_F(CameraScenarioTest, EachSwitchLeavesTheViewWithTheCameraItNames)
{
    Load(R"(
object "A"
    component Camera
object "B"
    component Camera
object "C"
    component Camera
        Active = 0
object "Rig"
    component CameraScenario
        CameraName = D
        ScenarioTriggerId = "D on"
        ScenarioStringId = "D on"
    object "D"
        component Camera
            Active = 0
object "C on"
    component CameraScenario
        CameraName = C
        GlobalCamera = 1
        ScenarioTriggerId = "C on"
        ScenarioStringId = "C on"
object "C off"
    component CameraScenario
        CameraName = C
        GlobalCamera = 1
        ActivityState = 0
        ScenarioTriggerId = "C off"
        ScenarioStringId = "C off"
object "Not below"
    component CameraScenario
        CameraName = A
        ActivityState = 0
        ScenarioTriggerId = "Not below"
        ScenarioStringId = "Not below"
object "Nobody"
    component CameraScenario
        CameraName = Nobody
        GlobalCamera = 1
        ScenarioTriggerId = Nobody
        ScenarioStringId = Nobody
object "B off"
    component CameraScenario
        CameraName = B
        GlobalCamera = 1
        ActivityState = 0
        ScenarioTriggerId = "B off"
        ScenarioStringId = "B off"
object "A off"
    component CameraScenario
        CameraName = A
        GlobalCamera = 1
        ActivityState = 0
        ScenarioTriggerId = "A off"
        ScenarioStringId = "A off"
object "Armed"
    component CameraScenario
        IsTriggered = 1
        CameraName = B
        GlobalCamera = 1
        ScenarioStringId = Armed
)");
    RunTo(0);
    // Armed in the scene, the switch happens at its start, with an end and no start of its own.
    EXPECT_EQ(Current(), IndexOf("B"));
    struct Case {
        const char* trigger;  // also the step's name, which its object has unless given
        const char* current;
        const char* object = nullptr;
    };
    const Case cases[] = {
        {"C on", "C"},
        {"D on", "D", "Rig"},  // found below the step's own object
        {"C off", "D"},      // the other Active camera of the highest index
        {"Not below", "D"},  // A is not in the step's subtree: nothing changes
        {"Nobody", "D"},
        {"B off", "D"},
        {"A off", "D"},
    };
    std::vector<std::string> expected = {Line(kEventDelay, kEnd, "Armed")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        Say(LEVEL_EVENT_END, c.trigger);
        const int heard = Frame() + kEventDelay;
        RunTo(heard);
        EXPECT_EQ(Current(), IndexOf(c.current));
        EXPECT_FALSE(Get<CameraScenario>(c.object ? c.object : c.trigger)->IsActive());
        RunTo(heard + 2);
        expected.push_back(Line(heard, kEnd, c.trigger));
        expected.push_back(Line(heard + 1, kStart, c.trigger));
        expected.push_back(Line(heard + 1, kEnd, c.trigger));  // ended in the handler
    }
    // Switching off the last camera that renders leaves none.
    Get<CameraScenario>("Rig")->m_activityState = false;
    Get<CameraScenario>("Rig")->SwitchCamera();
    EXPECT_EQ(Current(), -1);
    EXPECT_EQ(Trace(), expected);
}

TEST_F(CameraScenarioTest, TheShakeStepPutsARigAboveItsCameraAndShakesThroughIt)
{
    Load(R"(
object "Ship"
    position 3 0 0
    object "Ship Camera"
        position 0 2 -5
        rotation 0.9238795 0.3826834 0 0
        component Camera
object "Every"
    component CameraShakeScenario
        CameraName = "Ship Camera"
        Duration = 0.25
        Radius = 0.5
        ScenarioRepeatable = 1
        ScenarioStringId = Every
object "Once"
    component CameraShakeScenario
        CameraName = Nobody
        ScenarioStringId = Once
)");
    GameObject* camera = FindGameObject("Ship Camera");
    const Vector3 world = camera->GetTransform()->GetWorldPosition();
    // The first LEVEL_START comes the frame after the set-up, before the new CameraShake has
    // started: it shakes nothing. The second shakes.
    RunTo(1 - kEventDelay);
    Say(LEVEL_START, "");
    RunTo(0);
    GameObject* rig = FindGameObject("Ship CameraParent");
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(camera->GetTransform()->GetParentObject(), rig);
    EXPECT_EQ(rig->GetTransform()->GetParentObject(), FindGameObject("Ship"));
    EXPECT_EQ(rig->GetTransform()->GetPosition(), Vector3{});
    EXPECT_EQ(camera->GetTransform()->GetPosition(), (Vector3{0.0f, 2.0f, -5.0f}));
    RunTo(1);
    const Vector3 after = camera->GetTransform()->GetWorldPosition();
    EXPECT_NEAR(after.x, world.x, 1e-6f);
    EXPECT_NEAR(after.y, world.y, 1e-6f);
    EXPECT_NEAR(after.z, world.z, 1e-6f);
    CameraShake* shake = Get<CameraShakeScenario>("Every")->Shaker();
    ASSERT_EQ(shake, camera->GetComponent<CameraShake>());
    EXPECT_FALSE(shake->IsShaking());
    Say(LEVEL_START, "");
    RunTo(1 + kEventDelay);
    EXPECT_TRUE(shake->IsShaking());
    EXPECT_EQ(shake->m_duration, 0.25f);
    EXPECT_EQ(shake->m_radius, 0.5f);
    RunTo(1 + kEventDelay + 4);
    EXPECT_NE(rig->GetTransform()->GetPosition(), Vector3{}) << "the rig moves, not the camera";
    EXPECT_EQ(camera->GetTransform()->GetPosition(), (Vector3{0.0f, 2.0f, -5.0f}));
    RunTo(60);
    EXPECT_EQ(rig->GetTransform()->GetPosition(), Vector3{});
    // The repeating step announces each trigger as an update and never ends, nor is it triggered;
    // the one-shot step without a camera announces its start once.
    EXPECT_TRUE(Get<CameraShakeScenario>("Every")->IsWaiting());
    EXPECT_FALSE(Get<CameraShakeScenario>("Every")->IsTriggered());
    EXPECT_TRUE(Get<CameraShakeScenario>("Once")->IsTriggered());
    EXPECT_EQ(Get<CameraShakeScenario>("Once")->Shaker(), nullptr);
    EXPECT_EQ(Trace(), (std::vector<std::string>{
                           Line(1, "LEVEL_START", ""),
                           Line(2, kStart, "Once"),
                           Line(2, kUpdate, "Every"),
                           Line(1 + kEventDelay, "LEVEL_START", ""),
                           Line(2 + kEventDelay, kUpdate, "Every"),
                       }));
}

}  // namespace
