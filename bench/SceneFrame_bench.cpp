// The running frame of shipped scenes, as the game plays them: the compiled scene of the working
// folder (build/run) loaded headless over the backend that records the draws and draws nothing,
// ten seconds of play to settle (the load's after-effects, such as the first writes to pages the
// FBX reader's child process shared, are over by then), then one frame per iteration, over the
// same next ten seconds each run. The frame holds the logic, the collision pass and the rigid
// bodies, the transforms, animation and sound, and the renderer's walk that culls, sorts and
// batches every draw, so a scene's meshes show in it as draws and instances handed over.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>
#include <string>

#include "engine/core/FrameTimer.h"
#include "engine/core/InputMgr.h"
#include "engine/core/SceneMgr.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/runtime/Engine.h"
#include "tests/support/FakeGraphicsBackend.h"
#include "tests/support/ScriptedDevices.h"

namespace {

constexpr float kFrameDt = 1.0f / 60.0f;
constexpr int kSettleFrames = 600;
constexpr int kMaxLoadPasses = 16;
// Ten seconds of play: the same frames in every run, so two runs (of two contents, say) are timed
// over the same stretch of the scene.
constexpr int kMeasuredFrames = 600;

void Step()
{
    GetFrameTimer().scaledDelta = kFrameDt;
    InputMgr::Instance().Update();
    Engine::Instance().Frame();
}

// The scene (a file under Assets\Scenes of the working folder) loaded and settled; false when the
// engine did not start or the scene never reached a running frame.
bool StartScene(const char* scene, FakeGraphicsBackend::Counters& counters)
{
    if (::chdir(TW_RUN_DIR) != 0)
        return false;
    if (!GraphicsMgr::Instance().Init(std::make_unique<FakeGraphicsBackend>(&counters), nullptr, 1280, 720))
        return false;
    if (!Engine::Instance().Init(nullptr, 1280, 720, std::make_unique<ScriptedDevices>()))
        return false;
    Step();  // level start
    RequestSceneLoad((std::string("Assets\\Scenes\\") + scene).c_str(), false);
    Step();
    for (int i = 0; i < kMaxLoadPasses && Engine::Instance().CurrentState() != Engine::FrameState::Running; ++i)
        Step();
    if (Engine::Instance().CurrentState() != Engine::FrameState::Running)
        return false;
    for (int i = 0; i < kSettleFrames && Engine::Instance().IsRunning(); ++i)
        Step();
    return Engine::Instance().IsRunning();
}

void RunScene(benchmark::State& state, const char* scene)
{
    FakeGraphicsBackend::Counters counters;
    if (!StartScene(scene, counters)) {
        Engine::Shutdown();
        state.SkipWithError("the scene did not load and run");
        return;
    }
    const int64_t drawsBefore = counters.draws;
    for (auto _ : state)
        Step();
    state.counters["draws/frame"] =
        benchmark::Counter(static_cast<double>(counters.draws - drawsBefore), benchmark::Counter::kAvgIterations);
    Engine::Shutdown();
}

void BM_SceneFrame_Ship(benchmark::State& state)
{
    RunScene(state, "Ship.scn");
}
BENCHMARK(BM_SceneFrame_Ship)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);

void BM_SceneFrame_Boss(benchmark::State& state)
{
    RunScene(state, "Boss.scn");
}
BENCHMARK(BM_SceneFrame_Boss)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);

}  // namespace
