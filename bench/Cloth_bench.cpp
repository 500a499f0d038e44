// One simulated cloth step: the component's default 1000 x 1000 grid (which a start refuses as
// too large for one mesh; its step runs only the constraint passes the step's work bound allows),
// the largest grid a start accepts (likewise bounded), the showcase flag's grid with its mesh
// write-back, and the self-intersection step on a small sheet.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/physics/CubicSolver.h"
#include "engine/graphics/models/Model.h"
#include "engine/physics/ClothObject.h"

namespace {

// A sheet of rows x columns blown by a steady wind, pinned at its top corners, stepped a little
// so that the constraints have work to do.
void MakeSheet(ClothObject& cloth, MeshPart& part, uint32_t rows, uint32_t columns, bool selfIntersect)
{
    cloth.Rows = rows;
    cloth.Columns = columns;
    cloth.Width = static_cast<float>(columns - 1) * 0.1f;
    cloth.Height = static_cast<float>(rows - 1) * 0.1f;
    cloth.WindForce = {20.0f, 0.0f, 30.0f};
    cloth.SelfIntersect = selfIntersect ? 1 : 0;
    cloth.BuildGrid(part);
    cloth.Particles()[0].weight = 0.0f;
    cloth.Particles()[columns - 1].weight = 0.0f;
    for (int i = 0; i < 3; ++i)
        cloth.Simulate(1.0f / 60.0f, Quaternion{}, Vector3{});
}

void BM_ClothStep(benchmark::State& state)
{
    const auto rows = static_cast<uint32_t>(state.range(0));
    const auto columns = static_cast<uint32_t>(state.range(1));
    ClothObject cloth;
    MeshPart part;
    MakeSheet(cloth, part, rows, columns, false);
    for (auto _ : state) {
        cloth.Simulate(1.0f / 60.0f, Quaternion{}, Vector3{});
        benchmark::DoNotOptimize(cloth.Particles().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows) * columns);
    state.counters["constraints"] = static_cast<double>(cloth.Constraints().size());
}
BENCHMARK(BM_ClothStep)
    ->Args({1000, 1000})  // the component's defaults
    ->Args({256, 256})    // the largest sheet a start accepts with colour vertices
    ->Args({12, 18})      // the showcase flag
    ->Unit(benchmark::kMicrosecond);

void BM_ClothStepWithMeshWriteBack(benchmark::State& state)
{
    ClothObject cloth;
    MeshPart part;
    MakeSheet(cloth, part, 12, 18, false);
    for (auto _ : state) {
        cloth.Simulate(1.0f / 60.0f, Quaternion{}, Vector3{});
        cloth.WriteMesh(part);
        benchmark::DoNotOptimize(part.normals.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClothStepWithMeshWriteBack)->Unit(benchmark::kMicrosecond);

void BM_ClothStepSelfIntersect(benchmark::State& state)
{
    const auto side = static_cast<uint32_t>(state.range(0));
    ClothObject cloth;
    MeshPart part;
    MakeSheet(cloth, part, side, side, true);
    for (auto _ : state) {
        cloth.Simulate(1.0f / 60.0f, Quaternion{}, Vector3{});
        benchmark::DoNotOptimize(cloth.Particles().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClothStepSelfIntersect)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_SolveCubic(benchmark::State& state)
{
    float d = -6.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SolveCubic(1.0f, -6.0f, 11.0f, d));
        d = d < -5.0f ? d + 1e-6f : -6.0f;
    }
}
BENCHMARK(BM_SolveCubic);

}  // namespace
