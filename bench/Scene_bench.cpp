// Scene throughput: object creation and end-of-frame destruction, the per-frame world-matrix
// refresh of wide and deep hierarchies, the on-demand refresh of one chain, and the logic passes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LogicSystem.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"

namespace {

struct BenchScene {
    LogicSystem logic;
    TransformSystem transforms;
    SceneMgr scene;

    BenchScene() { SetSceneMgr(&scene); }
    ~BenchScene()
    {
        scene.Clear();
        transforms.Clear();
        logic.Clear();
        SetSceneMgr(nullptr);
    }

    // One root with `count` children (wide) or a chain of `count` below the root (deep).
    Transform* Build(int count, bool deep)
    {
        GameObject* root = scene.CreateObject("root");
        Transform* parent = root->GetTransform();
        for (int i = 0; i < count; ++i) {
            Transform* t = scene.CreateObject("node")->GetTransform();
            t->SetPosition({0.0f, 1.0f, 0.5f});
            t->SetEulerAngles(0.01f, 0.02f, 0.03f);
            transforms.SetParent(t->m_index, parent->m_index);
            if (deep)
                parent = t;
        }
        transforms.Update();
        return deep ? parent : root->GetTransform();
    }
};

class Spinner : public LogicComponent {
public:
    void EarlyUpdate(float dt) override { m_angle += dt; }
    void Update(float dt) override { m_angle -= dt * 0.5f; }
    float m_angle = 0.0f;
};

void BM_CreateAndDestroyObjects(benchmark::State& state)
{
    BenchScene s;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            benchmark::DoNotOptimize(s.scene.CreateObject("object"));
        for (int i = 0; i < count; ++i)
            s.scene.DestroyObject(i);
        s.scene.PostUpdate();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CreateAndDestroyObjects)->Arg(1000)->Arg(8192);

void BM_DestroyHierarchy(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<BenchScene>();
        s->Build(count, state.range(1) != 0);
        state.ResumeTiming();
        s->scene.DestroyObject(0);
        s->scene.PostUpdate();
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DestroyHierarchy)->Args({4096, 0})->Args({4096, 1});

// The per-frame refresh with the root moved every frame, so the whole hierarchy is recomputed.
void BM_TransformUpdateDirty(benchmark::State& state)
{
    BenchScene s;
    const int count = static_cast<int>(state.range(0));
    s.Build(count, state.range(1) != 0);
    Transform* root = s.transforms.Get(0);
    float x = 0.0f;
    for (auto _ : state) {
        x += 0.001f;
        root->SetPosition({x, 0.0f, 0.0f});
        s.transforms.Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (count + 1));
}
BENCHMARK(BM_TransformUpdateDirty)->Args({5000, 0})->Args({5000, 1})->Args({8000, 0})->Args({8000, 1});

// The per-frame refresh of a hierarchy where nothing moved: only the walk.
void BM_TransformUpdateClean(benchmark::State& state)
{
    BenchScene s;
    const int count = static_cast<int>(state.range(0));
    s.Build(count, state.range(1) != 0);
    for (auto _ : state) {
        s.transforms.Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (count + 1));
}
BENCHMARK(BM_TransformUpdateClean)->Args({5000, 0})->Args({5000, 1});

// GetWorldPosition of a moved leaf at the bottom of a chain refreshes the chain alone.
void BM_WorldPositionOnDemand(benchmark::State& state)
{
    BenchScene s;
    Transform* leaf = s.Build(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        leaf->MarkDirty();
        benchmark::DoNotOptimize(leaf->GetWorldPosition());
    }
}
BENCHMARK(BM_WorldPositionOnDemand)->Arg(8)->Arg(64)->Arg(1000);

void BM_LogicPasses(benchmark::State& state)
{
    BenchScene s;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        s.logic.AddComponent(new Spinner());
    s.logic.StartAndEarlyUpdate(0.016f);
    for (auto _ : state) {
        s.logic.StartAndEarlyUpdate(0.016f);
        s.logic.Update(0.016f);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LogicPasses)->Arg(1000)->Arg(5000);

}  // namespace
