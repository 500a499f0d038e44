/*
 * Draws the queued renderers and meshes in wireframe by borrowing pass 0's draw queues. Draw fills
 * and draws those queues twice, first for renderers with their own materials and then for meshes
 * with the overlay material, emptying them around each use. It has to come after the frame's
 * normal drawing of pass 0, whose commands it discards.
 */
#include "engine/graphics/render/OverlayPass.h"

#include "engine/graphics/render/DrawQueues.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/graphics/device/PipelineStates.h"
#include "engine/graphics/render/RenderSystem.h"

namespace {
OverlayPass* s_instance = nullptr;
}  // namespace

OverlayPass* OverlayPass::Instance() { return s_instance; }
void OverlayPass::SetInstance(OverlayPass* instance) { s_instance = instance; }

namespace {


void EmptyPassZero(GraphicsMgr& gfx)
{
    if (!gfx.resources)
        return;
    // All three are emptied because, with shadows on, SubmitMesh may file a command in the caster
    // or receiver queue too.
    gfx.resources->normalQueues[kPassOpaque].clear();
    gfx.resources->casterQueues[kPassOpaque].clear();
    gfx.resources->receiverQueues[kPassOpaque].clear();
}

}  // namespace


void OverlayPass::InitMarker()
{
    marker = OverlayMarker{};
}

void OverlayPass::ResetMarker()
{
    // Saved first, because the assignment below overwrites the whole marker.
    const Vector3 extra = marker.extra;
    const int32_t generation = marker.object.generation;
    marker = OverlayMarker{};
    marker.extra = extra;
    marker.object.index = -1;
    marker.object.generation = generation;
}

Material OverlayPass::OverlayMaterial(const Color& colour)
{
    Material m;
    m.shaderType = static_cast<int32_t>(ShaderType::TextureDiffuse);
    m.colour = colour;
    return m;
}

void OverlayPass::Draw()
{
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    if (enabled && gfx.device) {
        gfx.device->SetBlendState(static_cast<int32_t>(BlendState::Opaque));
        gfx.device->SetRasterizerState(static_cast<int32_t>(RasterizerState::Wireframe));
        // Drawing leaves a queue filled, so without this the frame's own opaque commands would be
        // drawn again in wireframe.
        EmptyPassZero(gfx);

        if (RenderSystem* renderers_ = RenderSystem::Instance()) {
            for (const uint32_t index : renderers) {
                const Renderer* r = renderers_->Get(static_cast<int32_t>(index));
                // QueueRenderer stores indices unchecked, and a renderer may have been removed
                // since, so each is tested here.
                if (r && r->m_inUse && r->m_mesh.IsValid())
                    SubmitRenderer(gfx, *r);
            }
        }
        DrawOpaqueQueue(gfx);
        EmptyPassZero(gfx);

        const Material material = OverlayMaterial(colour);
        // The queue keeps the address of m.world, so meshes must not change until pass 0 has been
        // emptied again.
        for (const OverlayMesh& m : meshes)
            SubmitMesh(gfx, &m.world, m.mesh, material, kPassOpaque);
        DrawOpaqueQueue(gfx);
        EmptyPassZero(gfx);
    }
    // Outside the condition, so that the lists do not grow from frame to frame while the overlay
    // is disabled.
    ClearQueues();
}
