#pragma once
// The base of the gameplay test fixtures: the headless engine (EngineHarness), scenes written in
// the source form inside the test (SceneSource) or shipped, frames stepped at the fixture's frame
// time, and look-ups of objects and components by name. Subsystem fixtures derive from it and
// add only what is their own:
//
//     class GateTest : public GameTest {};
//     TEST_F(GateTest, Opens)
//     {
//         Load(R"(
//     object "Gate"
//         component GateOpenTrigger
//     )");
//         Step();  // the scene's first running frame starts its components
//         EXPECT_NE(Get<GateOpenTrigger>("Gate"), nullptr);
//     }
//
// Frame times are binary fractions, so timers sum without rounding and end on the frame their
// arithmetic says. Frame counts that wait for a queued event use kEventDelay (EventRecorder.h).
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "support/EngineHarness.h"
#include "support/SceneSource.h"

// The frame time of the gameplay tests.
inline constexpr float kFrameDt = 1.0f / 64.0f;
// The coarser step of the behaviour, effect, enemy and ship tests (BehaviourScene), whose timings
// are whole sixteenths of a second: one engine frame as long as four of kFrameDt.
inline constexpr float kStepDt = 4 * kFrameDt;
inline constexpr int kStepsPerSecond = 16;
static_assert(kStepDt * kStepsPerSecond == 1.0f);

// Look-ups for code outside a fixture (helpers, TEST bodies with a harness of their own).
// The component of class T on the newest object named object; null when either is missing.
template <class T>
T* ComponentOf(const char* object)
{
    GameObject* o = FindGameObject(object);
    return o ? o->GetComponent<T>() : nullptr;
}
// Every object named name, from the highest pool index down (SceneMgr::FindObjects).
inline std::vector<GameObject*> ObjectsNamed(const char* name)
{
    std::vector<GameObject*> found;
    if (SceneMgr* scene = GetSceneMgr())
        scene->FindObjects(name, found);
    return found;
}
// A scene text with each placeholder ("%YAW%") replaced by its value, wherever it stands:
//     Load(Filled(kScene, {{"%YAW%", "0.7071068 0 0.7071068 0"}}));
inline std::string Filled(std::string text, std::initializer_list<std::pair<std::string_view, std::string_view>> values)
{
    for (const auto& [key, value] : values)
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    return text;
}
// The distance from a to b on the water's plane (x and z only).
inline float Horizontal(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
// The scene change asked for since the last load ("" when none).
inline std::string RequestedScene()
{
    const SceneMgr* scene = GetSceneMgr();
    return scene && scene->IsSceneChangeRequested() ? scene->PendingScenePath() : std::string();
}

class GameTest : public ::testing::Test {
protected:
    explicit GameTest(float frameDt = kFrameDt, const EngineHarness::Options& options = {})
        : harness(options), m_frameDt(frameDt)
    {
    }
    void TearDown() override
    {
        if (m_quiet) {
            m_quiet = false;
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing is written on stderr";
        }
    }

    // Compiles a scene written in the source form and loads it; its components start in the
    // first Step. Fails the test when the text is refused.
    void Load(const std::string& text)
    {
        ASSERT_TRUE(harness.Ok());
        ASSERT_TRUE(source.Load(harness, text)) << source.Error();
    }
    // Loads a scene file (a shipped one, "Assets\\Scenes\\Ship.scn", or one Compile wrote).
    void LoadFile(const std::string& path)
    {
        ASSERT_TRUE(harness.Ok());
        harness.LoadScene(path);
    }
    // Compiles a scene written in the source form into a file, for a test that loads it later
    // or more than once.
    void Compile(const std::string& text, std::string& path)
    {
        ASSERT_TRUE(source.Compile(text, path)) << source.Error();
    }

    // Runs n frames at the fixture's frame time.
    void Step(int n = 1) { harness.Step(n, m_frameDt); }
    // Steps until done() holds, within the budget of frames; false when it ran out. (A fixture
    // with a Step of its own keeps a StepUntil of its own beside it: this one runs GameTest's.)
    template <class F>
    bool StepUntil(F done, int budget)
    {
        for (int i = 0; i < budget && !done(); ++i)
            Step();
        return done();
    }
    float FrameDt() const { return m_frameDt; }
    // One key press: down for a frame, then up for a frame.
    void Press(int key)
    {
        harness.input().Key(key, true);
        Step();
        harness.input().Key(key, false);
        Step();
    }

    // From here to TearDown, a line written on stderr fails the test.
    void ExpectQuietStderr()
    {
        if (!m_quiet)
            testing::internal::CaptureStderr();
        m_quiet = true;
    }

    // The newest object named name; null when there is none.
    static GameObject* Find(const char* name) { return FindGameObject(name); }
    // The named object's component of class T; null when either is missing.
    template <class T>
    static T* Get(const char* name)
    {
        return ComponentOf<T>(name);
    }
    static std::vector<GameObject*> All(const char* name) { return ObjectsNamed(name); }
    static int Count(const char* name) { return static_cast<int>(ObjectsNamed(name).size()); }

    EngineHarness harness;
    SceneSource source;

private:
    float m_frameDt;
    bool m_quiet = false;
};
