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

#include "bench/ShippedScene.h"
#include "engine/runtime/Engine.h"
#include "tests/support/ScriptedDevices.h"

namespace {

constexpr int kSettleFrames = 120;
constexpr int kUpArrow = 0xC8;

void RunStorm(benchmark::State& state, bool rowing)
{
    FakeGraphicsBackend::Counters counters;
    ScriptedDevices* devices = nullptr;
    if (!bench::StartShippedScene("Storm.scn", counters, kSettleFrames, &devices)) {
        Engine::Shutdown();
        state.SkipWithError("Storm.scn did not load and run");
        return;
    }
    if (rowing)
        devices->Key(kUpArrow, true);
    bench::MeasureFrames(state, counters);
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
