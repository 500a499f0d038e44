// The running frame of the open sea (level2.scn) at its busiest, and how it grows with the number
// of enemies and effects. The shipped level is loaded headless over the backend that records the
// draws and draws nothing and played for twenty seconds: the tour is over, the rain falls round
// the camera, the lightning strikes now and then, the gunboat off the canyon's mouth fires and the
// rocks fall in the channel. Then its busiest stretch as shipped is set up round the ship: the
// three raiders waiting beyond the canyon (with their wakes), the harvest's guards (two patrol
// ships, a shield ship, a gunboat) and a pair of kamikaze boats astern, with a fire grill. The
// argument scales it: N such waves in all on rings round the ship (1x, 4x, 16x). One frame per
// iteration over the same five seconds, while the enemies close in.
#include <benchmark/benchmark.h>


#include "bench/ShippedScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Engine.h"

namespace {

constexpr int kSettleFrames = 20 * 60;
constexpr int kMeasuredFrames = 5 * 60;

void BM_OpenSeaFrame(benchmark::State& state)
{
    FakeGraphicsBackend::Counters counters;
    if (!bench::StartShippedScene("level2.scn", counters, kSettleFrames)) {
        Engine::Shutdown();
        state.SkipWithError("level2.scn did not load and run");
        return;
    }
    GameObject* ship = Engine::Instance().Scene().FindObject("PlayerShip");
    const Vector3 at = ship ? ship->GetTransform()->GetWorldPosition() : Vector3{};
    const int waves = static_cast<int>(state.range(0));
    for (int i = 0; i < waves; ++i) {
        const float angle = 6.2831855f * static_cast<float>(i) / static_cast<float>(waves);
        for (int r = 0; r < 3; ++r)
            bench::PlaceOnRing("SeaRaider.pf", at, 45.0f, angle + 0.15f * static_cast<float>(r));
        bench::PlaceOnRing("PatrolShip.pf", at, 60.0f, angle + 0.5f);
        bench::PlaceOnRing("PatrolShip.pf", at, 65.0f, angle - 0.5f);
        bench::PlaceOnRing("ShieldShip.pf", at, 50.0f, angle + 1.0f);
        bench::PlaceOnRing("Gunboat.pf", at, 50.0f, angle - 1.0f);
        bench::PlaceOnRing("Kamikaze.pf", at, 55.0f, angle + 3.0f);
        bench::PlaceOnRing("Kamikaze.pf", at, 60.0f, angle + 3.1f);
        bench::PlaceOnRing("FireTrap.pf", at, 30.0f, angle + 2.0f);
    }
    bench::StepFrame();  // the new objects start
    bench::MeasureFrames(state, counters);
}
BENCHMARK(BM_OpenSeaFrame)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);

}  // namespace
