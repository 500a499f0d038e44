// Particle throughput: the per-frame update of full particle systems (aging, motion, colour and
// size over life), with and without staging their instance records and drawing on a backend that
// draws nothing, and the emission of full bursts.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/runtime/Engine.h"
#include "engine/graphics/particles/ParticleSS.h"
#include "engine/graphics/particles/ParticleSystem.h"
#include "tests/support/FakeGraphicsBackend.h"

namespace {

// `systems` emitters of 300 particles each, kept full: long lives, a full burst every frame.
struct BenchParticles {
    SceneMgr scene;
    TransformSystem transforms;
    ParticleSS particles;
    bool graphics = false;

    BenchParticles(int systems, bool draw)
    {
        ComponentTypeRegistry::RegisterAllProperties();
        InstallLoaders();  // the built-in shaders, as the engine's start-up installs them
        SetSceneMgr(&scene);
        if (draw)
            graphics = GraphicsMgr::Instance().Init(std::make_unique<FakeGraphicsBackend>(), nullptr, 1280, 720);
        for (int i = 0; i < systems; ++i) {
            GameObject* o = scene.CreateObject("Emitter");
            o->GetTransform()->SetPosition({static_cast<float>(i), 0.0f, 0.0f});
            ParticleSystem* p = o->AddEngineComponent<ParticleSystem>();
            p->SetMaxParticles(kMaxParticlesLimit);
            p->SetParticlesPerEmit(kMaxParticlesLimit);
            p->m_emitShape = kEmitCone;
            p->m_minLifeTime = 1.0e6f;
            p->m_maxLifeTime = 2.0e6f;
            p->m_midColorPercentage = 0.4f;
            p->m_midColor = Color{1.0f, 0.5f, 0.2f, 0.8f};
            p->m_endColor = Color{0.2f, 0.2f, 0.2f, 0.0f};
            p->m_drag = 0.3f;
            p->m_worldForce = Vector3{0.0f, -9.8f, 0.0f};
            p->m_angularVelocity = 1.0f;
            p->m_emitTimer = 1.0f;
        }
        transforms.Update();
        particles.UpdateAndDraw(0.016f);
    }
    ~BenchParticles()
    {
        scene.Clear();
        particles.Clear();
        transforms.Clear();
        if (graphics)
            GraphicsMgr::Instance().Shutdown();
        SetSceneMgr(nullptr);
    }
};

void BM_ParticleUpdate(benchmark::State& state)
{
    const int systems = static_cast<int>(state.range(0));
    BenchParticles bench(systems, state.range(1) != 0);
    for (auto _ : state)
        bench.particles.UpdateAndDraw(0.016f);
    state.SetItemsProcessed(state.iterations() * systems * static_cast<int64_t>(kMaxParticlesLimit));
    state.SetLabel(state.range(1) ? "staged and drawn" : "no device");
}
BENCHMARK(BM_ParticleUpdate)->Args({10, 0})->Args({10, 1})->Args({40, 1});

// A full burst of 300 (cone directions, lives and speeds drawn) and its deaths.
void BM_ParticleBurst(benchmark::State& state)
{
    BenchParticles bench(1, false);
    ParticleSystem* p = bench.particles.Get(0);
    for (auto _ : state) {
        p->KillAll();
        p->Emit();
        benchmark::DoNotOptimize(p->Particles());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMaxParticlesLimit));
}
BENCHMARK(BM_ParticleBurst);

}  // namespace
