/*
 * Keeps one sphere mesh and a material whose first texture is the sky's cube map, with -1 standing
 * for no sky. StartLevel gets the sphere in the sky's vertex format, ApplySettings loads the map,
 * Draw submits and draws the sphere through a pass of its own, and ResetLevel forgets both.
 */
#include "engine/graphics/water/SkyDome.h"

#include "engine/graphics/render/RenderSettings.h"
#include "engine/graphics/render/DrawQueues.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/graphics/device/PipelineStates.h"
#include "engine/graphics/models/Primitives.h"
#include "engine/graphics/device/Textures.h"

namespace {
SkyDome* s_instance = nullptr;
}  // namespace

SkyDome* SkyDome::Instance() { return s_instance; }
void SkyDome::SetInstance(SkyDome* instance) { s_instance = instance; }

namespace {


constexpr int32_t kSkyShaderType = static_cast<int32_t>(ShaderType::Skymap);

}  // namespace


SkyDome::SkyDome()
{
    // -1 rather than 0, because 0 is a valid texture id and Draw skips the sky only at -1.
    material.texture1 = -1;
    material.shaderType = kSkyShaderType;
}

void SkyDome::StartLevel()
{
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    const MeshHandle sphere = BuiltInMeshHandle(BuiltInMesh::Sphere);
    mesh = gfx.resources ? gfx.resources->modelRows.AcquireMeshPart(kBuiltInMeshNames[static_cast<int32_t>(BuiltInMesh::Sphere)],
                                                                    kSkyShaderType, sphere.row, sphere.part)
                         : MeshHandle{};
    material.blendState = static_cast<int32_t>(BlendState::Opaque);
    material.depthStencilState = static_cast<int32_t>(DepthStencilState::TestWrite);
}

void SkyDome::ApplySettings(const SceneRenderSettings& settings)
{
    if (!settings.present)
        return;
    LoadSkyMap(settings.skymapTexture);
}

bool SkyDome::LoadSkyMap(std::string_view name)
{
    // Cleared first, so every early return below leaves no sky instead of the map loaded before.
    material.texture1 = -1;
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    if (name.empty() || !gfx.device || !gfx.resources)
        return false;
    int32_t id = -1;
    if (!LoadTexture(*gfx.device, *gfx.resources, name, id, kTextureKindCube) || id < 0)
        return false;
    material.texture1 = id;
    return true;
}

void SkyDome::ResetLevel()
{
    material.texture1 = -1;
    mesh = MeshHandle{};
}

void SkyDome::Draw()
{
    if (material.texture1 == -1)
        return;
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    if (!gfx.device || !gfx.resources)
        return;
    gfx.SetRasterizerState(static_cast<int32_t>(RasterizerState::SolidNoCull));
    SubmitMesh(gfx, &world, mesh, material, kPassSky);
    DrawQueue(gfx, kPassSky);
    // Emptied at once, since the sky is drawn more than once a frame: a sphere left queued would
    // be drawn again by the next call.
    gfx.resources->normalQueues[kPassSky].clear();
    gfx.resources->casterQueues[kPassSky].clear();
    gfx.resources->receiverQueues[kPassSky].clear();
    gfx.device->SetDepthStencilState(static_cast<int32_t>(DepthStencilState::Default));
}
