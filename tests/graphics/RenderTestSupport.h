#pragma once
// Shared by the renderer, camera and draw-queue tests: a backend that records the draws and the
// bindings the drawing code asks for (no GL), and a scene with the render and camera systems over
// the graphics manager started on that backend, with meshes made from hand-built model parts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/graphics/render/CameraSystem.h"
#include "engine/graphics/render/DrawQueues.h"
#include "engine/graphics/device/GraphicsBackend.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/graphics/models/ModelCache.h"
#include "engine/graphics/render/RenderSystem.h"
#include "engine/graphics/render/Renderer.h"
#include "tests/support/FakeGraphicsBackend.h"

namespace rendertest {

// What the drawing code asked of the backend, in order, as short lines:
//   "draw <indices> x<instances>", "vs <id>", "ps <id>", "tex <slot> <id>", "mesh <vertex buffer>",
//   "raster <cull> <front ccw>", "blend", "depth", "instances <bytes>".
struct Recording {
    std::vector<std::string> calls;
    std::vector<RasterizerDesc> rasterizers;

    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        rasterizers.clear();
        return out;
    }
    // Only the lines that start with prefix.
    std::vector<std::string> Only(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0)
                out.push_back(c);
        return out;
    }
};

class RecordingBackend final : public FakeGraphicsBackend {
public:
    explicit RecordingBackend(Recording& log) : FakeGraphicsBackend(nullptr, &log.calls), m_log(log) {}

    void SetRenderTarget(GpuId t) override { Record("target " + std::to_string(t)); }
    void ApplyBlend(const BlendDesc&) override { Record("blend"); }
    void ApplyDepthStencil(const DepthStencilDesc&) override { Record("depth"); }
    void ApplyRasterizer(const RasterizerDesc& d) override
    {
        m_log.rasterizers.push_back(d);
        Record("raster " + std::to_string(static_cast<int>(d.cull)) + " " + (d.frontCounterClockwise ? "1" : "0"));
    }
    void UploadInstanceData(GpuId, const void*, size_t bytes) override { Record("instances " + std::to_string(bytes)); }
    void BindTexture(int slot, GpuId t) override { Record("tex " + std::to_string(slot) + " " + std::to_string(t)); }
    void SetVertexShader(GpuId s) override { Record("vs " + std::to_string(s)); }
    void SetPixelShader(GpuId s) override { Record("ps " + std::to_string(s)); }
    void SetVertexBuffer(GpuId v, VertexLayout, int, GpuId) override { Record("mesh " + std::to_string(v)); }
    void DrawIndexedInstanced(int count, int n, int first) override
    {
        FakeGraphicsBackend::DrawIndexedInstanced(count, n, first);
        Record("draw " + std::to_string(count) + " x" + std::to_string(n));
    }
    void DrawInstanced(int count, int n, int first) override
    {
        FakeGraphicsBackend::DrawInstanced(count, n, first);
        Record("quad " + std::to_string(count) + " x" + std::to_string(n));
    }
    void Present(GpuId) override { Record("present"); }

private:
    Recording& m_log;
};

// A scene (scene manager, transforms, cameras, renderers) over the graphics manager started on a
// recording backend, with the built-in shader sets loaded from the working folder's shaders.
class RecordedScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        ComponentTypeRegistry::RegisterAllProperties();
        SetSceneMgr(&scene);
        ModelCache::CreateInstance();
        GraphicsMgr& gfx = GraphicsMgr::Instance();
        ASSERT_TRUE(gfx.Init(std::make_unique<RecordingBackend>(log), nullptr, 1280, 720));
        ASSERT_GE(gfx.resources->shaderSets.size(), 13u) << "the shader sets were not loaded";
        log.Take();
    }
    void TearDown() override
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

    GraphicsMgr& gfx() { return GraphicsMgr::Instance(); }
    ModelRowTable& rows() { return GraphicsMgr::Instance().resources->modelRows; }

    // A model of the cache named model with one part per name: a triangle with normals, uvs,
    // tangents and (for skinned formats) bone data. Returns the row handle (row, -1).
    MeshHandle MakeModel(const std::string& model, const std::vector<std::string>& parts)
    {
        const MeshHandle row = rows().AcquireDynamicModel(model.c_str());
        Model* m = ModelCache::Instance()->Find(model);
        for (const std::string& name : parts) {
            MeshPart& p = m->GetOrAddPart(name);
            p.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
            p.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
            p.uvs = {{0, 0}, {1, 0}, {0, 1}};
            p.tangents = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
            p.boneIndices = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
            p.boneWeights = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
            p.indices = {0, 1, 2};
        }
        return row;
    }
    // A part of a model made by MakeModel, built for a shader type, with one holder more of the
    // part and of its row (what a renderer holds after "MeshPath" and "MeshName").
    MeshHandle Part(MeshHandle row, const char* name, int32_t shaderType)
    {
        const ModelRow* r = rows().GetRow(row.row);
        if (!r)
            return MeshHandle{};
        rows().AcquireDynamicModel(r->name.c_str());
        return rows().AcquireMeshPart(name, shaderType, row.row, -1);
    }

    // An object at position with a renderer drawing mesh in style with shaderType.
    Renderer* AddRenderer(const char* name, const Vector3& position, MeshHandle mesh, int32_t style,
                          int32_t shaderType = 3)
    {
        GameObject* o = scene.CreateObject(name);
        o->GetTransform()->SetPosition(position);
        Renderer* r = o->AddRenderer();
        r->m_mesh = mesh;
        r->m_material.renderStyle = style;
        r->m_material.shaderType = shaderType;
        return r;
    }

    Recording log;
    SceneMgr scene;
    TransformSystem transforms;
    CameraSystem cameras;
    RenderSystem renderers;
};

}  // namespace rendertest
