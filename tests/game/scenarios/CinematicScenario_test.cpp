// The cinematic glide between two cameras: the fly-in and the fly-out frame by frame (position,
// rotation, which camera renders, the events in their order), the look point sliding between two
// look-at objects, a camera under a moved parent, the glides that end on their first update, and
// the steps that cannot start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "game/scenarios/CinematicScenario.h"

namespace {

// Two cameras: the main one at the origin looking along +Z (current), the cinematic one 10 units
// along +X, turned to look along +X (switched off).
constexpr const char* kCameras = R"(
object "Main Camera"
    component Camera
object "Cine Camera"
    position 10 0 0
    rotation 0.7071068 0 0.7071068 0
    component Camera
        Active = 0
)";

// A glide of 0.25 s (16 frames) from "Main Camera" to "Cine Camera" on "Go", and back on "In".
constexpr const char* kGlides = R"(
object "Fly in"
    component CinematicScenario
        ToCinematic = 1
        TransitionTime = 0.75
        CameraName = "Cine Camera"
        SourceCameraName = "Main Camera"
        CameraTransitionTime = 0.25
        ScenarioTriggerId = Go
        ScenarioStringId = In
object "Fly out"
    component CinematicScenario
        CameraName = "Cine Camera"
        SourceCameraName = "Main Camera"
        CameraTransitionTime = 0.25
        ScenarioTriggerId = In
        ScenarioStringId = Out
)";

// Reads the float a cinematic begin or end carries.
struct FloatListener {
    std::vector<float> values;
    void OnEvent(const EventType& event)
    {
        const auto* data = dynamic_cast<const LevelEventData*>(event.GetData());
        values.push_back(data && data->GetData() ? *data->DataAs<float>() : -100.0f);
    }
};

class CinematicScenarioTest : public ScenarioFixture {
protected:
    static Transform* T(const char* name)
    {
        GameObject* o = FindGameObject(name);
        return o ? o->GetTransform() : nullptr;
    }
    static Camera* Cam(const char* name)
    {
        GameObject* o = FindGameObject(name);
        return o ? o->GetCamera() : nullptr;
    }
    static int Current() { return CameraSystem::Instance()->GetCurrentCameraIndex(); }
};

TEST_F(CinematicScenarioTest, TheFlyInAndTheFlyOutGlideFrameByFrameAndHandTheViewOver)
{
    Load(std::string(kCameras) + kGlides);
    FloatListener floats;
    const EventKey begin = LevelEventType::MakeKey(kCinematicBeginEvent);
    const EventKey end = LevelEventType::MakeKey(kCinematicEndEvent);
    harness.engine().Events().AddObserver(begin, MethodCallback<FloatListener>(&floats, &FloatListener::OnEvent));
    harness.engine().Events().AddObserver(end, MethodCallback<FloatListener>(&floats, &FloatListener::OnEvent));
    Transform* cine = T("Cine Camera");
    RunTo(0);
    EXPECT_EQ(Current(), Cam("Main Camera")->m_index);
    Say(LEVEL_EVENT_END, "Go");
    const int go = Frame() + kEventDelay;
    // The fly-in: put at the main camera, it glides back to its own place, one sixteenth of the way
    // each frame, and turns from the main camera's heading to its own.
    for (int k = 0; k < 16; ++k) {
        RunTo(go + k);
        SCOPED_TRACE(k);
        const float t = (k + 1) / 16.0f;
        EXPECT_EQ(cine->GetPosition(), (Vector3{10.0f * t, 0.0f, 0.0f}));
        const float yaw = t * kHalfPi;
        ExpectNear(cine->GetRotation().ForwardAxis(), Vector3{std::sin(yaw), 0.0f, std::cos(yaw)});
        EXPECT_EQ(Current(), Cam("Cine Camera")->m_index);
        EXPECT_TRUE(Cam("Cine Camera")->IsActive());
        EXPECT_FALSE(Cam("Main Camera")->IsActive());
    }
    const int in = go + 15 + kEventDelay;
    // The fly-out starts on the fly-in's end: back from its own place to the main camera's, which
    // renders again once the glide is over.
    for (int k = 0; k < 15; ++k) {
        RunTo(in + k);
        SCOPED_TRACE(k);
        const float t = (k + 1) / 16.0f;
        EXPECT_EQ(cine->GetPosition(), (Vector3{10.0f - 10.0f * t, 0.0f, 0.0f}));
        const float yaw = (1.0f - t) * kHalfPi;
        ExpectNear(cine->GetRotation().ForwardAxis(), Vector3{std::sin(yaw), 0.0f, std::cos(yaw)});
        EXPECT_EQ(Current(), Cam("Cine Camera")->m_index);
    }
    RunTo(in + 15);
    EXPECT_EQ(Current(), Cam("Main Camera")->m_index);
    EXPECT_TRUE(Cam("Main Camera")->IsActive());
    EXPECT_FALSE(Cam("Cine Camera")->IsActive());
    RunTo(in + 15 + kEventDelay);
    EXPECT_EQ(Trace(), (std::vector<std::string>{
                           Line(go, kEnd, "Go"),
                           Line(go + 1, kStart, "In"),
                           Line(go + 1, "4", ""),
                           Line(in, kEnd, "In"),
                           Line(in + 1, kStart, "Out"),
                           Line(in + 15 + kEventDelay, "5", ""),
                           Line(in + 15 + kEventDelay, kEnd, "Out"),
                       }));
    EXPECT_EQ(floats.values, (std::vector<float>{0.75f, -1.0f}));
    EXPECT_FALSE(Get<CinematicScenario>("Fly in")->IsActive());
    EXPECT_FALSE(Get<CinematicScenario>("Fly out")->IsActive());
    harness.engine().Events().RemoveObserver(begin, MethodCallback<FloatListener>(&floats, &FloatListener::OnEvent));
    harness.engine().Events().RemoveObserver(end, MethodCallback<FloatListener>(&floats, &FloatListener::OnEvent));
}

TEST_F(CinematicScenarioTest, ACameraRenamedDuringTheFlyOutTakesOverFromItsOwnPlace)
{
    Load(std::string(kCameras) + R"(
object "Other Camera"
    position 0 0 20
    component Camera
        Active = 0
)" + kGlides);
    RunTo(0);
    Say(LEVEL_EVENT_END, "In");
    const int in = Frame() + kEventDelay;
    RunTo(in + 7);
    Get<CinematicScenario>("Fly out")->SetCameraName("Other Camera");
    EXPECT_EQ(Current(), Cam("Other Camera")->m_index);
    RunTo(in + 8);
    EXPECT_EQ(T("Other Camera")->GetPosition(), (Vector3{0.0f, 0.0f, 20.0f - 20.0f * 9.0f / 16.0f}));
    RunTo(in + 15);
    EXPECT_FALSE(Cam("Other Camera")->IsActive());
    EXPECT_EQ(Current(), Cam("Main Camera")->m_index);
}

TEST_F(CinematicScenarioTest, TheLookPointSlidesFromTheSourceLookAtToTheTargetOne)
{
    // The fly-in camera looks at "From" (ahead of the main camera) at the start and at "To" at the
    // end; halfway it looks at the point between them, wherever its parent has taken it.
    Load(std::string(kCameras) + R"(
object "From"
    position 0 0 20
object "To"
    position 20 0 20
object "Rig"
    position 0 0 -5
    object "Rigged Camera"
        position 0 0 0
        component Camera
            Active = 0
object "Fly in"
    component CinematicScenario
        IsTriggered = 1
        ToCinematic = 1
        CameraName = "Rigged Camera"
        LookAtName = To
        GlobalTarget = 1
        SourceCameraName = "Main Camera"
        SourceLookAtName = From
        GlobalSource = 1
        CameraTransitionTime = 0.25
)");
    Transform* camera = T("Rigged Camera");
    RunTo(0);
    // The camera's own place is the world point (0, 0, -5); the main camera's, the origin.
    RunTo(7);
    const float t = 0.5f;
    ExpectNear(camera->GetPosition(), Vector3{0.0f, 0.0f, 5.0f - 5.0f * t});
    const Vector3 look = Vector3{10.0f, 0.0f, 20.0f} - Vector3{0.0f, 0.0f, -5.0f * t};
    ExpectNear(camera->GetRotation().ForwardAxis(), look.Normalized());
    RunTo(15);
    ExpectNear(camera->GetWorldPosition(), Vector3{0.0f, 0.0f, -5.0f});
    ExpectNear(camera->GetRotation().ForwardAxis(), (Vector3{20.0f, 0.0f, 25.0f}).Normalized());
    RunTo(15 + kEventDelay);
    // Armed in the scene, it announces no start, but the cinematic begin all the same.
    EXPECT_EQ(Trace(), (std::vector<std::string>{Line(kEventDelay, "4", ""), Line(15 + kEventDelay, kEnd, "default")}));
}

TEST_F(CinematicScenarioTest, GlidesWithNothingToBlendEndOnTheirFirstUpdate)
{
    // The events of one case: frames after the trigger's ("d" adds the queue's delay) and id.
    struct Heard {
        int frames;
        bool delayed;
        const char* id;
    };
    struct Case {
        const char* what;
        const char* properties;
        std::vector<Heard> heard;  // in the order queued
        Vector3 cinePosition;      // after the first update
        Vector3 cineForward;
        bool cineRenders;
    };
    const Vector3 alongX{1.0f, 0.0f, 0.0f};
    const Vector3 alongZ{0.0f, 0.0f, 1.0f};
    const Case cases[] = {
        {"a fly-in of no time is at its end pose at once",
         "        ToCinematic = 1\n        SourceCameraName = \"Main Camera\"\n        CameraTransitionTime = 0\n",
         {{1, false, kStart}, {1, false, "4"}, {0, true, kEnd}}, {10.0f, 0.0f, 0.0f}, alongX, true},
        {"a negative time is no time",
         "        ToCinematic = 1\n        SourceCameraName = \"Main Camera\"\n        CameraTransitionTime = -3\n",
         {{1, false, kStart}, {1, false, "4"}, {0, true, kEnd}}, {10.0f, 0.0f, 0.0f}, alongX, true},
        {"a fly-out of no time switches back at once",
         "        SourceCameraName = \"Main Camera\"\n        CameraTransitionTime = 0\n",
         {{1, false, kStart}, {0, true, "5"}, {0, true, kEnd}}, {10.0f, 0.0f, 0.0f}, alongX, false},
        {"a duplicate takes the main camera's pose and keeps it",
         "        ToCinematic = 1\n        SourceCameraName = \"Main Camera\"\n        DuplicateSource = 1\n"
         "        CameraTransitionTime = 0.03125\n",
         {{1, false, kStart}, {1, false, "4"}, {1, true, kEnd}}, {0.0f, 0.0f, 0.0f}, alongZ, true},
        {"a camera gliding to itself is there at once",
         "        ToCinematic = 1\n        SourceCameraName = \"Cine Camera\"\n        CameraTransitionTime = 0.25\n",
         {{1, false, kStart}, {1, false, "4"}, {0, true, kEnd}}, {10.0f, 0.0f, 0.0f}, alongX, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(std::string(kCameras) + "object \"Glide\"\n    component CinematicScenario\n"
             "        CameraName = \"Cine Camera\"\n        ScenarioTriggerId = Go\n        ScenarioStringId = Glide\n" +
             c.properties);
        const std::size_t before = Trace().size();
        RunTo(0);
        Say(LEVEL_EVENT_END, "Go");
        const int go = Frame() + kEventDelay;
        RunTo(go);
        ExpectNear(T("Cine Camera")->GetPosition(), c.cinePosition);
        ExpectNear(T("Cine Camera")->GetRotation().ForwardAxis(), c.cineForward);
        EXPECT_EQ(Cam("Cine Camera")->IsActive(), c.cineRenders);
        EXPECT_EQ(Current(), Cam(c.cineRenders ? "Cine Camera" : "Main Camera")->m_index);
        RunTo(go + 2 + kEventDelay);
        std::vector<std::pair<int, std::string>> expected;
        expected.emplace_back(go, Line(go, kEnd, "Go"));
        for (const Heard& h : c.heard) {
            const int frame = go + h.frames + (h.delayed ? kEventDelay : 0);
            expected.emplace_back(frame, Line(frame, h.id, std::string(h.id)[0] == 'L' ? "Glide" : ""));
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> lines;
        for (const auto& e : expected)
            lines.push_back(e.second);
        const std::vector<std::string> trace = Trace();
        EXPECT_EQ(std::vector<std::string>(trace.begin() + static_cast<std::ptrdiff_t>(before), trace.end()), lines);
        if (std::string(c.properties).find("-3") != std::string::npos) {
            EXPECT_EQ(Get<CinematicScenario>("Glide")->GetCameraTransitionTime(), 0.0f);
        }
    }
}

TEST_F(CinematicScenarioTest, AStepAtTheRootFindsRootCamerasOnlyAndLookAtObjectsAnywhere)
{
    Load(std::string(kCameras) + R"(
object "Rig"
    position 0 0 -5
    object "Rigged Camera"
        component Camera
            Active = 0
    object "Deep"
        position 0 0 10
object "Nested"
    component CinematicScenario
        ToCinematic = 1
        CameraName = "Rigged Camera"
        SourceCameraName = "Main Camera"
        ScenarioTriggerId = Go
        ScenarioStringId = Nested
object "Sourceless"
    component CinematicScenario
        CameraName = "Cine Camera"
        LookAtName = Deep
        CameraTransitionTime = 1
        ScenarioTriggerId = Go
        ScenarioStringId = Sourceless
object "Switched off"
    component CinematicScenario
        ToCinematic = 1
        CameraName = "Cine Camera"
        ScenarioTriggerId = Go
        ScenarioStringId = "Switched off"
)");
    RunTo(0);
    Get<CinematicScenario>("Switched off")->SetActive(false);
    Say(LEVEL_EVENT_END, "Go");
    const int go = Frame() + kEventDelay;
    RunTo(go + 1 + kEventDelay);
    // The nested camera is not found: that step stops after its start. The other finds the nested
    // look-at object and turns toward it, then stops for want of a source, announcing nothing; the
    // step switched off hears nothing and keeps waiting.
    EXPECT_EQ(ByFrame(Trace()), ByFrame({
                                    Line(go, kEnd, "Go"),
                                    Line(go + 1, kStart, "Sourceless"),
                                    Line(go + 1, kStart, "Nested"),
                                }));
    EXPECT_FALSE(Get<CinematicScenario>("Nested")->IsActive());
    EXPECT_FALSE(Get<CinematicScenario>("Sourceless")->IsActive());
    EXPECT_FALSE(Cam("Rigged Camera")->IsActive());
    ExpectNear(T("Cine Camera")->GetRotation().ForwardAxis(), (Vector3{-10.0f, 0.0f, 5.0f}).Normalized());
    EXPECT_TRUE(Get<CinematicScenario>("Switched off")->IsWaiting());
}

}  // namespace
