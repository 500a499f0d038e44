// The spawner's intro tour: the intro objects a scene made, prepared when the spawner starts (the
// intro camera's clip planes, the opening and closing blends and their names); those it lacks,
// made when the tour starts; the camera path placed relative to the events; and the whole chain
// played from the opening blend to the view handed back to the player's camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelEventsFixture.h"
#include "game/scenarios/CinematicScenario.h"
#include "game/scenarios/TimerScenario.h"
#include "game/scenarios/TransformScenario.h"

namespace {

// The player's camera and what it looks at, standing in for the ship's.
constexpr const char* kPlayerCamera = R"(
object "PlayerCam"
    position 0 10 -20
    component Camera
object "PlayerLook"
    position 0 0 5
)";

class IntroCameraTourTest : public LevelEventsFixture {
protected:
    // A spawner that generates in Start over three events, brings in WanderPoint as the ship two
    // updates later and starts the tour one update after that (frame 2).
    void LoadTour(const std::string& before, const std::string& properties, int events = 3)
    {
        std::string templates;
        for (int i = 0; i < events; ++i)
            templates += Template(static_cast<float>(3 - i));
        Load(before + kPlayerCamera +
             "object \"EventSpawner\"\n"
             "    component YelkEventSpawner\n"
             "        SpawnOnCompile = 1\n"
             "        PlayerShipName = WanderPoint\n"
             "        PlayerShipCameraName = PlayerCam\n" +
             properties + templates);
    }
    static CinematicScenario* Blend(const char* object) { return Get<CinematicScenario>(object); }
};

constexpr const char* kHandMadeIntro = R"(
object "IntroCine"
    object "IntroLookAt"
        position 0 0 30
    object "IntroCam"
        position 0 40 -40
    object "CineStart"
    object "CineEnd"
)";

TEST_F(IntroCameraTourTest, HandMadeIntroObjectsArePreparedWhenTheSpawnerStarts)
{
    LoadTour(kHandMadeIntro,
             "        PlayerShipCameraLookAt = PlayerLook\n"
             "        IntroDefaultCamPlanes = 0 9000\n"
             "        IntroTransitInterval = 1.5\n"
             "        IntroEventInterval = 0.25\n");
    RunTo(0);
    Camera* camera = Find("IntroCam")->GetCamera();
    ASSERT_NE(camera, nullptr) << "given a camera";
    EXPECT_FLOAT_EQ(camera->GetNearClip(), 0.001f);
    EXPECT_FLOAT_EQ(camera->GetFarClip(), 4000.0f);

    CinematicScenario* opening = Blend("CineStart");
    ASSERT_NE(opening, nullptr);
    EXPECT_FALSE(opening->IsActive());
    EXPECT_TRUE(opening->IsTriggered());
    EXPECT_TRUE(opening->m_toCinematic);
    EXPECT_TRUE(opening->m_globalTarget && opening->m_globalSource);
    EXPECT_EQ(std::string(opening->GetCameraName()), "IntroCam");
    EXPECT_EQ(opening->m_lookAtName, "IntroLookAt");
    EXPECT_EQ(opening->m_sourceCameraName, "PlayerCam");
    EXPECT_EQ(opening->m_sourceLookAtName, "WanderPoint");
    EXPECT_EQ(opening->GetCameraTransitionTime(), 0.0f);
    EXPECT_EQ(std::string(opening->GetScenarioStringId()), "IntroCineEvtStart");
    TimerScenario* wait = Get<TimerScenario>("CineStart");
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->GetDuration(), 0.25f);
    EXPECT_EQ(std::string(wait->GetScenarioTriggerId()), "IntroCineEvtStart");
    EXPECT_EQ(std::string(wait->GetScenarioStringId()), "IntroCineEvtStartDelay");

    CinematicScenario* closing = Blend("CineEnd");
    ASSERT_NE(closing, nullptr);
    EXPECT_FALSE(closing->IsActive());
    EXPECT_FALSE(closing->m_toCinematic);
    EXPECT_EQ(closing->GetCameraTransitionTime(), 1.5f);
    EXPECT_EQ(std::string(closing->GetScenarioStringId()), "IntroCineEvtEnd");

    // The tour starts two updates after the ship: the closing blend waits for the last stop.
    RunTo(2);
    EXPECT_EQ(closing->m_lookAtName, "IntroCineEvt3LookAt");
    EXPECT_EQ(std::string(closing->GetScenarioTriggerId()), "IntroCineEvt3Delay");
    EXPECT_TRUE(opening->IsActive()) << "woken with the rest below IntroCine";
    EXPECT_TRUE(closing->IsActive());
    RunTo(64 * 12);
    const std::vector<std::string> ends = recorder.Ends();
    ASSERT_EQ(ends.size(), 9u);
    EXPECT_EQ(ends.front(), "IntroCineEvtStart");
    EXPECT_EQ(ends.back(), "IntroCineEvtEnd");
}

// Nothing made in the scene: the intro camera is made at the player's camera, the two blends
// below IntroCine, and the tour runs from the opening blend through the three stops back to the
// player's camera.
TEST_F(IntroCameraTourTest, TheTourPlaysOverTheEventsAndHandsTheViewBack)
{
    LoadTour("", "");
    RunTo(1);
    EXPECT_EQ(Find("IntroCam"), nullptr) << "not before the tour starts";
    ASSERT_NE(Find("IntroCine"), nullptr) << "made empty by the spawner's start";
    RunTo(2);
    GameObject* introCam = Find("IntroCam");
    ASSERT_NE(introCam, nullptr);
    ExpectNear(WorldPosition(introCam), {0.0f, 10.0f, -20.0f});
    ASSERT_NE(introCam->GetCamera(), nullptr);
    EXPECT_FLOAT_EQ(introCam->GetCamera()->GetNearClip(), 0.85f);
    EXPECT_FLOAT_EQ(introCam->GetCamera()->GetFarClip(), 3000.0f);
    YelkEventSpawner* spawner = Spawner();
    EXPECT_EQ(spawner->m_playerShipCameraLookAt, "WanderPoint") << "the ship's name when empty";
    EXPECT_EQ(spawner->m_introLookAtName, "WanderPoint");
    for (const char* name : {"CineStart", "CineEnd"}) {
        GameObject* object = Find(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->GetTransform()->GetParentObject(), Find("IntroCine"));
    }
    EXPECT_EQ(Blend("CineEnd")->m_sourceLookAtName, "WanderPoint");
    EXPECT_EQ(std::string(Blend("CineEnd")->GetScenarioTriggerId()), "IntroCineEvt3Delay");
    EXPECT_EQ(Blend("CineStart")->m_transitionTime, 0.0f);

    CameraSystem* cameras = GameplayComponent::Cameras();
    ASSERT_NE(cameras, nullptr);
    const int32_t player = Find("PlayerCam")->GetCamera()->m_index;
    bool introShown = false;
    auto ended = [&] {
        const std::vector<std::string> ends = recorder.Ends();
        return !ends.empty() && ends.back() == "IntroCineEvtEnd";
    };
    for (int frame = 3; frame < 64 * 20 && !ended(); ++frame) {
        RunTo(frame);
        introShown = introShown || cameras->GetCurrentCameraIndex() == introCam->GetCamera()->m_index;
    }
    EXPECT_TRUE(introShown);
    EXPECT_EQ(recorder.Ends(), (std::vector<std::string>{"IntroCineEvtStart", "IntroCineEvtStartDelay", "IntroCineEvt1",
                                                         "IntroCineEvt1Delay", "IntroCineEvt2", "IntroCineEvt2Delay",
                                                         "IntroCineEvt3", "IntroCineEvt3Delay", "IntroCineEvtEnd"}));
    RunTo(Frame() + 2);
    EXPECT_EQ(cameras->GetCurrentCameraIndex(), player) << "the player's camera has the view again";
    EXPECT_TRUE(Find("PlayerCam")->GetCamera()->IsActive());
}

TEST_F(IntroCameraTourTest, AZeroWaitMakesTheOpeningTimerRunAtOnce)
{
    LoadTour("", "        IntroEventInterval = 0\n", 1);
    RunTo(2);
    TimerScenario* wait = Get<TimerScenario>("CineStart");
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->IsTriggered());
    EXPECT_EQ(std::string(wait->GetScenarioTriggerId()), "");
    EXPECT_EQ(std::string(wait->GetScenarioStringId()), "IntroCineEvtStartDelay");
}

// One event: its camera point lies on the horizontal line from the intro look-at point through
// the event's look-at point, the stop's distance beyond it and its height above it.
TEST_F(IntroCameraTourTest, TheRelativeCameraPointLiesBeyondTheEventSeenFromThePlayer)
{
    LoadTour("", "        PlayerShipCameraLookAt = PlayerLook\n        IntroRelativeOffset = 40 15\n", 1);
    RunTo(2);
    YelkEventSpawner* spawner = Spawner();
    EXPECT_TRUE(spawner->IntroPath().empty()) << "used up";
    TransformScenario* move = Get<TransformScenario>("IntroCineEvt1");
    ASSERT_NE(move, nullptr);
    const Vector3 p = WorldPosition(Find("PlayerLook"));
    const Vector3 c = WorldPosition(Find("IntroCineEvt1LookAt"));
    Vector3 along = c - p;
    along.y = 0.0f;
    along = along.Normalized();
    ExpectNear(move->m_endPosition, c + along * 40.0f + Vector3{0.0f, 15.0f, 0.0f}, 1e-3f);
    ExpectNear(move->m_startPosition, WorldPosition(Find("IntroCam")));
}

TEST_F(IntroCameraTourTest, WithoutThePlayersCameraTheTourNeverStarts)
{
    Load(std::string("object \"EventSpawner\"\n"
                     "    component YelkEventSpawner\n"
                     "        SpawnOnCompile = 1\n"
                     "        PlayerShipName = WanderPoint\n"
                     "        PlayerShipCameraName = NoCamera\n") +
         Template(2.0f));
    RunTo(40);
    EXPECT_EQ(Find("IntroCam"), nullptr);
    EXPECT_EQ(Find("CineStart"), nullptr);
    EXPECT_TRUE(recorder.Ends().empty());
}

}  // namespace
