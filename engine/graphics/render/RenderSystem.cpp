/*
 * Turns the pool of renderers into draw commands and draws the opaque, double-sided and
 * transparent passes. SubmitRenderers files each usable renderer by its material's render style,
 * holding transparent ones back until they are sorted by distance from the camera, so the camera's
 * view must be up to date before it runs. The draw methods then set a rasterizer state and draw
 * what was queued; they neither fill nor empty the queues. ApplySceneRenderSettings separately
 * copies a scene's settings to the graphics manager.
 */
#include "engine/graphics/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/render/RenderSettings.h"
#include "engine/core/Transform.h"
#include "engine/graphics/render/CameraSystem.h"
#include "engine/graphics/render/DrawQueues.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/PipelineStates.h"
#include "engine/graphics/device/Textures.h"

namespace {

constexpr uint32_t kRendererTypeId = HashName(Renderer::kTypeName);

// std::sort needs a consistent ordering, which NaN would break, since every comparison with it is
// false. Taken as infinity, such an entry counts as farthest.
float SortDistance(float d) { return std::isnan(d) ? INFINITY : d; }

}  // namespace

bool TransparentFartherFirst(const TransparentEntry& a, const TransparentEntry& b)
{
    // Squared distances sort like the distances themselves (3 and 2 become 9 and 4), so no square
    // root is needed.
    return SortDistance(a.distanceSquared) > SortDistance(b.distanceSquared);
}

RenderSystem::RenderSystem()
{
    m_transparent.reserve(kPoolReserve);
    RegisterSystemRow(this, kTypeRenderer);
}

RenderSystem::~RenderSystem()
{
    ClearSystemRow(kTypeRenderer, this);
}

Renderer* RenderSystem::AddComponent(int32_t owner)
{
    Renderer* r = AddRecord();
    r->m_mesh = MeshHandle{};
    r->m_material = Material{};
    r->m_owner = owner;
    r->m_typeId = kRendererTypeId;
    return r;
}

void RenderSystem::Remove(int32_t index)
{
    Renderer* r = GetRecord(index);
    // A second Remove of the same index stops here, so the mesh is not released twice and the
    // index is not freed twice.
    if (!r || !r->m_inUse)
        return;
    r->ReleaseMesh();
    FreeRecord(index);
}

void RenderSystem::Start()
{
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    if (!gfx.device || !gfx.resources)
        return;
    LoadFallbackTexture(*gfx.device, *gfx.resources);
}

void RenderSystem::Clear()
{
    const std::size_t n = m_pool.size();
    // Records not in use are passed over because Remove has already released their meshes. This
    // must come before ClearRecords, which drops the handles.
    for (std::size_t i = 0; i < n; ++i)
        if (m_pool[i].m_inUse)
            m_pool[i].ReleaseMesh();
    ClearRecords();
    // The entries point to pool records, so they must not outlive them.
    m_transparent.clear();
    ResetDrawQueueReports();
}

void RenderSystem::SubmitRenderers()
{
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    const CameraSystem* cameras = CameraSystem::Instance();
    // Without a camera system the distances are measured from the origin.
    const Vector3 eye = cameras ? cameras->View().position : Vector3{};

    m_transparent.clear();
    // Runs from the last index down to 0. The test comes before the decrement takes effect in the
    // body, so an empty pool gives no pass and the unsigned index is not used below 0.
    for (std::size_t i = m_pool.size(); i-- > 0;) {
        Renderer& r = m_pool[i];
        if (!r.IsUpdatable() || !r.m_mesh.IsValid())
            continue;
        const Transform* t = r.GetOwnerTransform();
        if (!t)
            continue;
        switch (r.m_material.renderStyle) {
        case kRenderStyleOpaque: SubmitMesh(gfx, &t->GetWorldMatrix(), r.m_mesh, r.m_material, kPassOpaque); break;
        case kRenderStyleDoubleSided:
            SubmitMesh(gfx, &t->GetWorldMatrix(), r.m_mesh, r.m_material, kPassDoubleSided);
            break;
        case kRenderStyleTransparent: {
            TransparentEntry e;
            e.distanceSquared = Vector3DistanceSquared(eye, t->GetWorldPositionCached());
            // The entry holds addresses and not copies, which is why the list is rebuilt on every
            // call.
            e.renderer = &r;
            e.world = &t->GetWorldMatrix();
            m_transparent.push_back(e);
            break;
        }
        // A material with another render style is not drawn.
        default: break;
        }
    }

    // Blending needs what lies behind to be drawn first. The sort is not stable, so entries at
    // equal distance may come in either order.
    std::sort(m_transparent.begin(), m_transparent.end(), &TransparentFartherFirst);
    for (const TransparentEntry& e : m_transparent)
        SubmitMesh(gfx, e.world, e.renderer->m_mesh, e.renderer->m_material, kPassTransparent);
}

void RenderSystem::DrawOpaque()
{
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    gfx.SetRasterizerState(static_cast<int32_t>(RasterizerState::Default));
    DrawQueue(gfx, kPassOpaque);
    gfx.SetRasterizerState(static_cast<int32_t>(RasterizerState::SolidNoCull));
    DrawQueue(gfx, kPassDoubleSided);
}

void RenderSystem::DrawTransparent()
{
    // The same queue is drawn twice, once under each of two culling states. This works because
    // drawing a queue does not empty it; the second draw starts after the whole queue has gone
    // through the first.
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    gfx.SetRasterizerState(static_cast<int32_t>(RasterizerState::SolidCullBackCCW));
    DrawQueue(gfx, kPassTransparent);
    gfx.SetRasterizerState(static_cast<int32_t>(RasterizerState::SolidCullBack));
    DrawQueue(gfx, kPassTransparent);
}

void RenderSystem::DrawShadowCasters()
{
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    // One state serves all three passes, with culling off so that faces turned either way reach
    // the shadow map. The sky pass casts no shadow.
    gfx.SetRasterizerState(static_cast<int32_t>(RasterizerState::SolidNoCull));
    DrawShadowQueue(gfx, kPassOpaque);
    DrawShadowQueue(gfx, kPassDoubleSided);
    DrawShadowQueue(gfx, kPassTransparent);
}

void ApplySceneRenderSettings(const SceneRenderSettings& settings)
{
    // A scene without render settings leaves the graphics manager's current values unchanged.
    if (!settings.present)
        return;
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    gfx.SetAmbientLight(settings.ambientLight);
    gfx.SetDepthColor(settings.depthColor);
    if (settings.hasSpecular) {  // the positional blocks of older scenes carry no specular values
        gfx.SetSpecularIntensity(settings.specularIntensity);
        gfx.SetSpecularExponent(settings.specularExponent);
    }
    gfx.SetShadowDistance(settings.shadowDistance);
    gfx.SetShadowMapSize(settings.shadowResolution);
}
