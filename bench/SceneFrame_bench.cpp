// The running frame of shipped scenes, as the game plays them: the compiled scene of the working
// folder (build/run) loaded headless over the backend that records the draws and draws nothing,
// ten seconds of play to settle (the load's after-effects, such as the first writes to pages the
// FBX reader's child process shared, are over by then), then one frame per iteration, over the
// same next ten seconds each run. The frame holds the logic, the collision pass and the rigid
// bodies, the transforms, animation and sound, and the renderer's walk that culls, sorts and
// batches every draw, so a scene's meshes show in it as draws and instances handed over.
#include <benchmark/benchmark.h>

#include "bench/ShippedScene.h"
#include "engine/runtime/Engine.h"

namespace {

constexpr int kSettleFrames = 600;
// Ten seconds of play: the same frames in every run, so two runs (of two contents, say) are timed
// over the same stretch of the scene.
constexpr int kMeasuredFrames = 600;

void RunScene(benchmark::State& state, const char* scene)
{
    FakeGraphicsBackend::Counters counters;
    if (!bench::StartShippedScene(scene, counters, kSettleFrames)) {
        Engine::Shutdown();
        state.SkipWithError("the scene did not load and run");
        return;
    }
    const int64_t drawsBefore = counters.draws;
    for (auto _ : state)
        bench::StepFrame();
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
