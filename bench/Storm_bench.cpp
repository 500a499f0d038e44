// The running frame of the shipped Storm scene, the busiest of the effects: 210 rain drops kept
// round the camera (each a body, a renderer and its recycling; 30 leave a ripple, so a ripple is
// made and one cleared away most frames), the ship rig with its bow splash, wake and foam patches
// drawn into the water projector, leaping fish, lightning, the lens flare, the lanterns that watch
// the camera's distance, a boat sailing circles. Loaded headless in the game's working folder over
// the backend that records the draws and draws nothing, two seconds of play to settle, then one
// frame per iteration: once with the ship at rest, once with the crew rowing it through the storm
// (the coins flying, the lanterns switching as the camera passes). The counters give the heap
// allocations and the draws of a frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>

#include "engine/core/FrameTimer.h"
#include "engine/core/InputMgr.h"
#include "engine/core/SceneMgr.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/runtime/Engine.h"
#include "tests/support/FakeGraphicsBackend.h"
#include "tests/support/ScriptedDevices.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {

constexpr float kFrameDt = 1.0f / 60.0f;
constexpr int kSettleFrames = 120;
constexpr int kMaxLoadPasses = 16;
constexpr int kUpArrow = 0xC8;

void Step()
{
    GetFrameTimer().scaledDelta = kFrameDt;
    InputMgr::Instance().Update();
    Engine::Instance().Frame();
}

// Storm.scn loaded and settled over the recording backend; false when the engine did not start or
// the scene never reached a running frame. The devices stay the input manager's.
bool StartStorm(FakeGraphicsBackend::Counters& counters, ScriptedDevices*& devices)
{
    if (::chdir(TW_RUN_DIR) != 0)
        return false;
    if (!GraphicsMgr::Instance().Init(std::make_unique<FakeGraphicsBackend>(&counters), nullptr, 1280, 720))
        return false;
    auto input = std::make_unique<ScriptedDevices>();
    devices = input.get();
    if (!Engine::Instance().Init(nullptr, 1280, 720, std::move(input)))
        return false;
    Step();  // level start
    RequestSceneLoad("Assets\\Scenes\\Storm.scn", false);
    Step();
    for (int i = 0; i < kMaxLoadPasses && Engine::Instance().CurrentState() != Engine::FrameState::Running; ++i)
        Step();
    if (Engine::Instance().CurrentState() != Engine::FrameState::Running)
        return false;
    for (int i = 0; i < kSettleFrames && Engine::Instance().IsRunning(); ++i)
        Step();
    return Engine::Instance().IsRunning();
}

void RunStorm(benchmark::State& state, bool rowing)
{
    FakeGraphicsBackend::Counters counters;
    ScriptedDevices* devices = nullptr;
    if (!StartStorm(counters, devices)) {
        Engine::Shutdown();
        state.SkipWithError("Storm.scn did not load and run");
        return;
    }
    if (rowing)
        devices->Key(kUpArrow, true);
    const int64_t drawsBefore = counters.draws;
    const uint64_t allocationsBefore = AllocationCount();
    const uint64_t createdBefore = GetSceneMgr()->ObjectsCreated();
    for (auto _ : state)
        Step();
    const double frames = static_cast<double>(state.iterations());
    state.counters["draws/frame"] = static_cast<double>(counters.draws - drawsBefore) / frames;
    state.counters["allocs/frame"] = static_cast<double>(AllocationCount() - allocationsBefore) / frames;
    state.counters["objects/frame"] = static_cast<double>(GetSceneMgr()->ObjectsCreated() - createdBefore) / frames;
    Engine::Shutdown();
}

void BM_StormFrame(benchmark::State& state)
{
    RunStorm(state, false);
}
BENCHMARK(BM_StormFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_StormFrameRowing(benchmark::State& state)
{
    RunStorm(state, true);
}
// Rowing runs the ship out of the storm's lanterns after some 15 s of frames: a bounded count.
BENCHMARK(BM_StormFrameRowing)->Unit(benchmark::kMicrosecond)->Iterations(900);

}  // namespace
