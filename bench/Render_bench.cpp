// Render submission and queue drawing: a few thousand renderers queued by render style with the
// transparent quarter sorted farthest first, and the queues drawn in instanced batches, over a
// backend that draws nothing (the cost measured is the engine's own).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/graphics/render/CameraSystem.h"
#include "engine/graphics/render/DrawQueues.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/runtime/Engine.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/graphics/models/ModelCache.h"
#include "engine/graphics/render/RenderSystem.h"
#include "tests/support/FakeGraphicsBackend.h"

namespace {

// count renderers spread over a 200-unit cube, drawing one of four meshes in two shader types in
// runs of 25 (as objects made from one prefab lie together in the pool); every fourth one
// double-sided and every fourth transparent. A camera in the middle.
struct RenderScene {
    SceneMgr scene;
    TransformSystem transforms;
    CameraSystem cameras;
    RenderSystem renderers;
    FakeGraphicsBackend* backend = nullptr;
    bool ok = false;

    explicit RenderScene(int count)
    {
        InstallLoaders();  // the built-in shaders, as the engine's start-up installs them
        SetSceneMgr(&scene);
        ModelCache::CreateInstance();
        auto b = std::make_unique<FakeGraphicsBackend>();
        backend = b.get();
        GraphicsMgr& gfx = GraphicsMgr::Instance();
        ok = gfx.Init(std::move(b), nullptr, 1280, 720);
        if (!ok)
            return;
        ModelRowTable& rows = gfx.resources->modelRows;
        const MeshHandle row = rows.AcquireDynamicModel("Bench.obj");
        Model* model = ModelCache::Instance()->Find("Bench.obj");
        const char* names[] = {"A", "B", "C", "D"};
        for (const char* n : names) {
            MeshPart& p = model->GetOrAddPart(n);
            p.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
            p.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
            p.uvs = {{0, 0}, {1, 0}, {0, 1}};
            p.indices = {0, 1, 2};
        }
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> coord(-100.0f, 100.0f);
        for (int i = 0; i < count; ++i) {
            GameObject* o = scene.CreateObject("r");
            o->GetTransform()->SetPosition(Vector3{coord(rng), coord(rng), coord(rng)});
            Renderer* r = o->AddRenderer();
            r->m_material.shaderType = ((i / 100) & 1) ? 3 : 0;
            rows.AcquireDynamicModel("Bench.obj");
            r->m_mesh = rows.AcquireMeshPart(names[(i / 25) % 4], r->m_material.shaderType, row.row, -1);
            r->m_material.renderStyle = (i % 4 == 3) ? kRenderStyleTransparent : (i % 4 == 2 ? 1 : 0);
            if (r->m_material.renderStyle == kRenderStyleTransparent)
                r->m_material.blendState = 1;
        }
        scene.CreateObject("eye")->AddEngineComponent<Camera>();
        transforms.Update();
        cameras.Update();
    }
    ~RenderScene()
    {
        scene.Clear();
        renderers.Clear();
        cameras.Clear();
        transforms.Clear();
        GraphicsMgr::Instance().ClearSceneResources();
        GraphicsMgr::Instance().Shutdown();
        ModelCache::DestroyInstance();
        SetSceneMgr(nullptr);
    }
};

void BM_SubmitRenderers(benchmark::State& state)
{
    RenderScene s(static_cast<int>(state.range(0)));
    if (!s.ok) {
        state.SkipWithError("graphics did not start");
        return;
    }
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    for (auto _ : state) {
        s.renderers.SubmitRenderers();
        benchmark::DoNotOptimize(gfx.resources->normalQueues[2].data());
        ResetDrawQueues(gfx);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SubmitRenderers)->Arg(1000)->Arg(4000);

// The submissions of one frame drawn by the main pass's steps (opaque, double-sided, transparent
// twice), as the frame loop does: sorted into instanced batches of equal key and state.
void BM_DrawQueues(benchmark::State& state)
{
    RenderScene s(static_cast<int>(state.range(0)));
    if (!s.ok) {
        state.SkipWithError("graphics did not start");
        return;
    }
    s.renderers.SubmitRenderers();
    for (auto _ : state) {
        s.renderers.DrawOpaque();
        s.renderers.DrawTransparent();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["draws/frame"] =
        benchmark::Counter(static_cast<double>(s.backend->counters().draws), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawQueues)->Arg(1000)->Arg(4000);

}  // namespace
