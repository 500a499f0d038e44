// The engine's whole running frame over a field of 500, 2,000 and 8,000 objects, each with a
// Transform, a Renderer, a collider and a rigid body: a third circle slowly (a velocity with a
// slight turn, so the field keeps its density however long the benchmark runs), a third spin in
// place and a third rest. Run without graphics and over a backend that records the draws and
// draws nothing; the collision pass of the same scene is measured alone beside it. Then the
// hazard of many colliders appearing at one point: 8,192 of them spawned overlapping in one
// frame, all on one layer, and 8,192 debris colliders over a handful of hulls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "engine/runtime/Engine.h"
#include "engine/core/FrameTimer.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputMgr.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/models/Primitives.h"
#include "engine/graphics/render/Renderer.h"
#include "engine/physics/Collision3D.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/FakeGraphicsBackend.h"
#include "tests/support/ScriptedDevices.h"

namespace {

constexpr float kFrameDt = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 120;

// The engine started headless (no window), with the recording backend when graphics is asked for,
// and its first level started.
class FrameEngine {
public:
    explicit FrameEngine(bool graphics)
    {
        if (graphics)
            m_ok = GraphicsMgr::Instance().Init(std::make_unique<FakeGraphicsBackend>(&m_counters), nullptr, 1280, 720);
        else
            m_ok = true;
        m_ok = m_ok && Engine::Instance().Init(nullptr, 1280, 720, std::make_unique<ScriptedDevices>());
        if (m_ok)
            Step();  // level start
    }
    ~FrameEngine() { Engine::Shutdown(); }
    FrameEngine(const FrameEngine&) = delete;
    FrameEngine& operator=(const FrameEngine&) = delete;

    bool Ok() const { return m_ok; }
    Engine& engine() { return Engine::Instance(); }
    const FakeGraphicsBackend::Counters& counters() const { return m_counters; }

    void Step()
    {
        GetFrameTimer().scaledDelta = kFrameDt;
        InputMgr::Instance().Update();
        Engine::Instance().Frame();
    }
    // Unloads the level (every system cleared) and starts the next, empty one.
    void NextLevel()
    {
        Engine::Instance().LevelUnloadFrame();
        Step();
    }

private:
    FakeGraphicsBackend::Counters m_counters;
    bool m_ok = false;
};

// count objects at one per 16 square units of a flat field, half spheres and half boxes of sizes
// 0.3 to 1.5 on the built-in meshes, every one with a rigid body.
void BuildField(Engine& engine, int count)
{
    std::mt19937 rng(2024u);
    const float half = 2.0f * std::sqrt(static_cast<float>(count));
    std::uniform_real_distribution<float> position(-half, half);
    std::uniform_real_distribution<float> height(-2.0f, 2.0f);
    std::uniform_real_distribution<float> size(0.3f, 1.5f);
    std::uniform_real_distribution<float> turn(0.0f, 6.2831853f);
    std::uniform_real_distribution<float> speed(1.0f, 3.0f);
    std::uniform_real_distribution<float> spin(-90.0f, 90.0f);
    const bool meshes = GraphicsMgr::Instance().resources != nullptr;
    for (int i = 0; i < count; ++i) {
        GameObject* o = engine.Scene().CreateObject("thing");
        Transform* t = o->GetTransform();
        t->SetPosition({position(rng), height(rng), position(rng)});
        t->SetEulerAngles(0.0f, turn(rng), 0.0f);
        const bool sphere = (i % 2) == 0;
        Renderer* r = o->AddRenderer();
        if (meshes)
            r->m_mesh = BuiltInMeshHandle(sphere ? BuiltInMesh::Sphere : BuiltInMesh::Box);
        Collision3D* c = o->AddEngineComponent<Collision3D>();
        if (sphere) {
            c->SetType(kColliderSphere);
            c->SetDimensions(size(rng), 0.0f, 0.0f);
        } else {
            c->SetBox({size(rng), size(rng), size(rng)}, {});
        }
        RigidBody* b = o->AddEngineComponent<RigidBody>();
        b->SetGravityEnabled(false);
        switch (i % 3) {
        case 0:  // circles: forward speed with a slight turn
            b->SetVelocity({0.0f, 0.0f, speed(rng)});
            b->SetAngularVelocityDeg({0.0f, 20.0f, 0.0f});
            break;
        case 1:  // spins in place
            b->SetAngularVelocityDeg({0.0f, spin(rng), spin(rng) * 0.5f});
            break;
        default:  // rests
            break;
        }
    }
}

void RunFrames(benchmark::State& state, bool graphics, bool collisionOnly)
{
    FrameEngine fe(graphics);
    if (!fe.Ok()) {
        state.SkipWithError("the engine did not start");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    BuildField(fe.engine(), count);
    fe.engine().Transforms().Update();  // as a level start leaves them
    for (int i = 0; i < kWarmUpFrames; ++i)
        fe.Step();
    Collision3DSystem& collisions = fe.engine().Collisions();
    for (auto _ : state) {
        if (collisionOnly)
            collisions.Update(kFrameDt);
        else
            fe.Step();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["pair_tests"] = static_cast<double>(collisions.PairTestsLastFrame());
    if (graphics && !collisionOnly)
        state.counters["draws/frame"] =
            benchmark::Counter(static_cast<double>(fe.counters().draws), benchmark::Counter::kAvgIterations);
}

void BM_Frame(benchmark::State& state)
{
    RunFrames(state, false, false);
}
BENCHMARK(BM_Frame)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_FrameRecordingBackend(benchmark::State& state)
{
    RunFrames(state, true, false);
}
BENCHMARK(BM_FrameRecordingBackend)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// The collision pass of the frame above on its own (its share of the frame).
void BM_FrameCollisionPass(benchmark::State& state)
{
    RunFrames(state, false, true);
}
BENCHMARK(BM_FrameCollisionPass)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// One iteration: spawn() places the colliders, then the transforms and one collision pass see
// them. The level is unloaded and started again between iterations, untimed.
template <class Spawn>
void RunSpawnFrames(benchmark::State& state, Spawn&& spawn)
{
    FrameEngine fe(false);
    if (!fe.Ok()) {
        state.SkipWithError("the engine did not start");
        return;
    }
    Engine& engine = fe.engine();
    for (auto _ : state) {
        spawn(engine);
        engine.Transforms().Update();
        engine.Collisions().Update(kFrameDt);
        state.PauseTiming();
        fe.NextLevel();
        state.ResumeTiming();
    }
    state.counters["pair_tests"] = static_cast<double>(engine.Collisions().PairTestsLastFrame());
}

// count colliders at one point, half spheres, half boxes, on layer 0.
void SpawnAtOnePoint(Engine& engine, int count)
{
    for (int i = 0; i < count; ++i) {
        Collision3D* c = engine.Scene().CreateObject("debris")->AddEngineComponent<Collision3D>();
        if (i % 2 == 0) {
            c->SetType(kColliderSphere);
            c->SetDimensions(0.5f, 0.0f, 0.0f);
        }
    }
}

// 8,192 colliders spawned at one point in one frame (half spheres, half boxes), on layer 0, which
// tests against itself: every collider touches every other, 33.5 million pairs and 67 million
// contacts; the pass finds every contact and tells each object of each.
void BM_SpawnBurstAtOnePoint(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    RunSpawnFrames(state, [count](Engine& engine) { SpawnAtOnePoint(engine, count); });
}
BENCHMARK(BM_SpawnBurstAtOnePoint)->Arg(1024)->Arg(8192)->Unit(benchmark::kMillisecond)->Iterations(2);

// The frame after the burst above, the colliders still at their point: every contact goes on.
// The burst's own frame is left out of the time.
void BM_BurstAtOnePointNextFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    RunSpawnFrames(state, [&state, count](Engine& engine) {
        state.PauseTiming();
        SpawnAtOnePoint(engine, count);
        engine.Transforms().Update();
        engine.Collisions().Update(kFrameDt);
        state.ResumeTiming();
    });
}
BENCHMARK(BM_BurstAtOnePointNextFrame)->Arg(8192)->Unit(benchmark::kMillisecond)->Iterations(2);

// 8,192 debris colliders on layer 1, spawned at one point among 8 hulls on layer 0; only the pair
// (0, 1) is enabled (debris does not meet debris), so each hull gets 8,192 contacts in one frame.
void BM_SpawnDebrisOverHulls(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    RunSpawnFrames(state, [count](Engine& engine) {
        engine.Collisions().EnableLayerPair(0, 1);
        for (int h = 0; h < 8; ++h) {
            GameObject* hull = engine.Scene().CreateObject("hull");
            hull->GetTransform()->SetPosition({static_cast<float>(h) * 0.5f, 0.0f, 0.0f});
            hull->AddEngineComponent<Collision3D>()->SetBox({4.0f, 1.0f, 2.0f}, {});
        }
        for (int i = 0; i < count; ++i) {
            Collision3D* c = engine.Scene().CreateObject("debris")->AddEngineComponent<Collision3D>();
            c->SetType(kColliderSphere);
            c->SetDimensions(0.25f, 0.0f, 0.0f);
            c->SetMaskLayer(1);
        }
    });
}
BENCHMARK(BM_SpawnDebrisOverHulls)->Arg(8192)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
