// The running frame of the campaign's boss fight (level3.scn), the busiest moment of the last
// level, and how it grows with the number of enemies and effects. The shipped level is loaded
// headless over the backend that records the draws and draws nothing and played for twenty
// seconds: the entrance is over and the fortress turns its guns on the ship, the escort gunboat
// firing. Then the fight's busiest stretch as shipped is set up: besides the fortress and the
// gunboat, one wave of its enrage spawner (two kamikaze boats and a patrol ship, 60 to 90 units
// out) and a smoke column. The argument scales it: N waves with N smoke columns and N gunboats in
// all, on rings round the arena (1x, 4x, 16x). One frame per iteration over the same five seconds,
// while the boats close in. The counters give the draws, the heap allocations and the objects
// made per frame.
#include <benchmark/benchmark.h>


#include "bench/ShippedScene.h"
#include "engine/runtime/Engine.h"

namespace {

constexpr int kSettleFrames = 20 * 60;
constexpr int kMeasuredFrames = 5 * 60;
constexpr Vector3 kArenaCentre{0.0f, 0.0f, 0.0f};

void BM_BossFightFrame(benchmark::State& state)
{
    FakeGraphicsBackend::Counters counters;
    if (!bench::StartShippedScene("level3.scn", counters, kSettleFrames)) {
        Engine::Shutdown();
        state.SkipWithError("level3.scn did not load and run");
        return;
    }
    const int waves = static_cast<int>(state.range(0));
    for (int i = 0; i < waves; ++i) {
        const float angle = 6.2831855f * static_cast<float>(i) / static_cast<float>(waves);
        bench::PlaceOnRing("Kamikaze.pf", kArenaCentre, 60.0f, angle);
        bench::PlaceOnRing("Kamikaze.pf", kArenaCentre, 75.0f, angle + 0.2f);
        bench::PlaceOnRing("PatrolShip.pf", kArenaCentre, 90.0f, angle + 0.1f);
        bench::PlaceOnRing("SmokeColumn.pf", kArenaCentre, 30.0f, angle + 0.3f);
        if (i > 0)  // the level's own gunboat is the first
            bench::PlaceOnRing("Gunboat.pf", kArenaCentre, 45.0f, angle + 0.15f);
    }
    bench::StepFrame();  // the new objects start
    bench::MeasureFrames(state, counters);
}
BENCHMARK(BM_BossFightFrame)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);

}  // namespace
