// The engine object and its frame function: level start, running frames, scene changes, pause and
// shutdown, run headless through the test harness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/runtime/Engine.h"
#include "engine/core/EventSystem.h"
#include "engine/core/EventType.h"
#include "engine/core/SceneMgr.h"
#include "support/AttachLogic.h"
#include "support/EngineHarness.h"

namespace {

std::vector<std::string>& LoadedScenes()
{
    static std::vector<std::string> loaded;
    return loaded;
}

bool RecordingLoader(const std::string& path)
{
    LoadedScenes().push_back(path);
    return true;
}

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

class CountingLogic : public LogicComponent {
public:
    explicit CountingLogic(std::string name, bool pausable = true) : m_name(std::move(name)) { SetPausable(pausable); }
    void Start() override { Calls().push_back(m_name + ".Start"); }
    void EarlyUpdate(float) override { Calls().push_back(m_name + ".EarlyUpdate"); }
    void Update(float) override { Calls().push_back(m_name + ".Update"); }
    void OnDestroy() override { Calls().push_back(m_name + ".OnDestroy"); }
    const char* TypeName() const override { return "CountingLogic"; }

private:
    std::string m_name;
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : m_previousLoader(SceneMgr::GetSceneLoader())
    {
        SceneMgr::SetSceneLoader(&RecordingLoader);
        LoadedScenes().clear();
        Calls().clear();
    }
    ~EngineTest() override { SceneMgr::SetSceneLoader(m_previousLoader); }

    CountingLogic* AddLogic(const char* objectName, const std::string& name, bool pausable = true)
    {
        GameObject* object = harness.engine().Scene().CreateObject(objectName);
        return AttachLogic(harness.engine().Logic(), object, new CountingLogic(name, pausable));
    }

    SceneMgr::SceneLoader m_previousLoader;
    EngineHarness harness;
};

TEST_F(EngineTest, FrameFunctionCyclesThroughASceneChange)
{
    ASSERT_TRUE(harness.Ok());
    Engine& e = harness.engine();
    EXPECT_EQ(e.CurrentState(), Engine::FrameState::LevelStart);

    RequestSceneLoad("first.scn", true);
    harness.Step();  // level start reads the queued scene
    EXPECT_EQ(e.CurrentState(), Engine::FrameState::Running);
    ASSERT_EQ(LoadedScenes().size(), 1u);
    EXPECT_EQ(LoadedScenes()[0], "Assets\\Scenes\\first.scn");

    AddLogic("old", "old");
    harness.Step();  // a running frame
    EXPECT_EQ(Calls(), (std::vector<std::string>{"old.Start", "old.EarlyUpdate", "old.Update"}));

    RequestSceneLoad("second.scn", true);
    Calls().clear();
    harness.Step();  // the running frame in which the change was requested still runs whole
    EXPECT_EQ(Calls(), (std::vector<std::string>{"old.EarlyUpdate", "old.Update"}));
    EXPECT_EQ(e.CurrentState(), Engine::FrameState::LevelUnload);

    Calls().clear();
    harness.Step();  // one idle pass unloads: gameplay components go without OnDestroy
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(e.CurrentState(), Engine::FrameState::LevelStart);
    EXPECT_EQ(e.Scene().FindObject("old"), nullptr);
    EXPECT_EQ(LoadedScenes().size(), 1u);

    harness.Step();  // the next starts the new level and reads its scene
    EXPECT_EQ(e.CurrentState(), Engine::FrameState::Running);
    ASSERT_EQ(LoadedScenes().size(), 2u);
    EXPECT_EQ(LoadedScenes()[1], "Assets\\Scenes\\second.scn");
}

TEST_F(EngineTest, TwoRequestsInOneFrameLoadTheLast)
{
    ASSERT_TRUE(harness.Ok());
    harness.Step();
    RequestSceneLoad("a.scn", true);
    RequestSceneLoad("b.scn", true);
    harness.Step(3);
    ASSERT_EQ(LoadedScenes().size(), 1u);
    EXPECT_EQ(LoadedScenes()[0], "Assets\\Scenes\\b.scn");
    EXPECT_EQ(harness.engine().CurrentState(), Engine::FrameState::Running);
}

TEST_F(EngineTest, PauseRunsOnlyNonPausableLogicAndNewComponentsStillStart)
{
    ASSERT_TRUE(harness.Ok());
    harness.Step();
    AddLogic("p", "pausable", true);
    AddLogic("n", "steady", false);
    SetSystemsPaused(true);
    harness.Step();
    // Both start (last added first); only the non-pausable one is updated.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"steady.Start", "pausable.Start", "steady.EarlyUpdate",
                                                 "steady.Update"}));
    Calls().clear();
    SetSystemsPaused(false);
    harness.Step();
    EXPECT_EQ(Calls().size(), 4u);
}

// Counts the level events it hears.
struct LevelListener {
    int heard = 0;
    void OnEvent(const EventType&) { ++heard; }
};

TEST_F(EngineTest, QueuedGlobalEventsArriveAfterTheDelayAndWaitWhilePaused)
{
    ASSERT_TRUE(harness.Ok());
    harness.Step();  // level start
    LevelListener listener;
    const EventKey key = LevelEventType::MakeKey(LEVEL_END);
    ASSERT_TRUE(harness.engine().Events().AddObserver(key, MethodCallback<LevelListener>(&listener, &LevelListener::OnEvent)));

    // Queued during the logic of frame N: dispatched at the start of frame N + delay.
    harness.engine().Events().Queue(new LevelEventType(LEVEL_END));
    for (int frame = 1; frame < kQueuedEventDelayFrames; ++frame) {
        harness.Step();
        EXPECT_EQ(listener.heard, 0) << "frame " << frame;
    }
    harness.Step();
    EXPECT_EQ(listener.heard, 1);

    // While paused the queue waits; the first frame after the pause dispatches what was due.
    harness.engine().Events().Queue(new LevelEventType(LEVEL_END));
    SetSystemsPaused(true);
    harness.Step(kQueuedEventDelayFrames + 3);
    EXPECT_EQ(listener.heard, 1);
    SetSystemsPaused(false);
    harness.Step(kQueuedEventDelayFrames);
    EXPECT_EQ(listener.heard, 2);
    harness.engine().Events().RemoveObserver(key, MethodCallback<LevelListener>(&listener, &LevelListener::OnEvent));
}

TEST(EngineLifetime, ShutdownDeletesTheEngineAndInstanceMakesANewOne)
{
    {
        EngineHarness harness;
        ASSERT_TRUE(harness.Ok());
        EXPECT_NE(Engine::Existing(), nullptr);
        EXPECT_EQ(GetSceneMgr(), &harness.engine().Scene());
    }
    EXPECT_EQ(Engine::Existing(), nullptr);
    EXPECT_EQ(GetSceneMgr(), nullptr);
    Engine::Shutdown();  // a second shutdown does nothing
    EXPECT_EQ(Engine::Existing(), nullptr);
}

TEST(EngineLifetime, GameplayCanStopTheLoop)
{
    EngineHarness harness;
    ASSERT_TRUE(harness.Ok());
    harness.Step();
    harness.engine().Quit();
    EXPECT_FALSE(harness.engine().IsRunning());
    const auto state = harness.engine().CurrentState();
    harness.Step(5);  // the loop does not call the frame function once the flag is clear
    EXPECT_EQ(harness.engine().CurrentState(), state);
}

}  // namespace
