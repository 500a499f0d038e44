/*
 * Gathers lights and mesh draws, then turns them into device calls. SubmitMesh packs a mesh and
 * its material into a DrawCommand and files it by pass and shadow mode; the queue-drawing
 * functions walk those lists in submission order and merge neighbouring commands into instanced
 * draws. A batch's instances build up in mgr.scratch, counted by mgr.instanceCount, until
 * FlushInstances uploads and draws them. shadowsOn is read at submission, so setting it later does
 * not move commands already queued. Drawing leaves the queues filled; ResetDrawQueues empties
 * them.
 */
#include "engine/graphics/render/DrawQueues.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/graphics/device/PipelineStates.h"
#include "engine/graphics/render/Renderer.h"
#include "engine/graphics/device/ShaderSet.h"

namespace {

constexpr int32_t kGUIInstanceSize = 96;
constexpr int32_t kWaterShaderType = static_cast<int32_t>(ShaderType::WaterAnim);
constexpr int32_t kGUIQuadShaderType = static_cast<int32_t>(ShaderType::GUIQuad);

bool g_reportedMeshBuffer = false;
bool g_reportedViewSlot = false;

// Null covers both absent resources and a shader type outside the table, so callers need one test
// before using the programs.
const ShaderSet* SetOf(const GraphicsMgr& mgr, int32_t shaderType)
{
    if (!mgr.resources || shaderType < 0 || static_cast<size_t>(shaderType) >= mgr.resources->shaderSets.size())
        return nullptr;
    return &mgr.resources->shaderSets[static_cast<size_t>(shaderType)];
}

// Only the upper bound is tested, so -1, meaning no texture view, passes. kDrawFieldNone itself is
// refused as an index because the packed fields reserve it.
bool FitsField(int32_t index) { return index < static_cast<int32_t>(kDrawFieldNone); }

// What one queue walk changes between batches.
struct Walk {
    int vertexVariant = kVertexVariantForward;
    int pixelVariant = kPixelVariantForward;  // -1: the pixel program is left as it is
    // A false flag here or in the next two fields leaves the device's state of that kind as the
    // caller set it, for the whole walk.
    bool blend = true;
    bool textures = true;
    bool depth = true;
};

// Draws one queue by the batching rule: a command whose key or state differs from the previous
// one's, or that follows a full batch, first draws the instances staged so far and then binds
// what changed.
void DrawCommands(GraphicsMgr& mgr, const std::vector<DrawCommand>& queue, const Walk& walk)
{
    GraphicsDevice& device = *mgr.device;
    // While havePrevious is false the next command binds everything. batchType is the shader type
    // the staged instances were written for, or -1 when there is no batch to flush.
    bool havePrevious = false;
    bool flushPending = false;
    uint32_t prevKey = 0;
    uint32_t prevState = 0;
    int32_t batchType = -1;

    for (const DrawCommand& cmd : queue) {
        const int32_t type = DrawKeyShaderType(cmd.key);
        const ShaderSet* set = SetOf(mgr, type);
        if (!set || !set->writeInstance)
            continue;  // no programs for this shader type: nothing to draw it with

        // Only neighbours merge: commands with keys A, A, B, A and equal states make three
        // batches, because nothing is sorted here. A command skipped above leaves the previous key
        // alone, so equal commands on either side of it still share a batch.
        if (!havePrevious || cmd.key != prevKey || cmd.state != prevState || flushPending) {
            // The flush comes before any new binding, because the staged instances belong to the
            // mesh buffer, programs and textures that are still bound.
            if (batchType >= 0)
                FlushInstances(mgr, batchType, walk.vertexVariant);
            flushPending = false;
            if (!device.SetMeshBuffer(DrawKeyMeshBuffer(cmd.key))) {
                havePrevious = false;  // the buffer went away; the next command binds anew
                batchType = -1;
                continue;
            }
            // The device skips programs and states that are current already.
            device.SetVertexShader(set->vertex[walk.vertexVariant].index);
            if (walk.pixelVariant >= 0)
                device.SetPixelShader(set->pixel[walk.pixelVariant].index);
            if (walk.blend)
                device.SetBlendState(DrawStateBlend(cmd.state));
            if (walk.textures) {
                const int32_t slot1 = DrawStateViewSlot1(cmd.state);
                const int32_t slot2 = DrawStateViewSlot2(cmd.state);
                // Each texture slot is compared on its own, so a change of blend state alone
                // rebinds no texture. After a failed mesh buffer havePrevious is false, and both
                // slots are bound again.
                if (!havePrevious || slot1 != DrawStateViewSlot1(prevState))
                    device.BindTextureView(kSlotMaterial0, slot1);
                if (!havePrevious || slot2 != DrawStateViewSlot2(prevState))
                    device.BindTextureView(kSlotMaterial1, slot2);
            }
            if (walk.depth)
                device.SetDepthStencilState(DrawDepthStencil(cmd.depth));
            havePrevious = true;
            prevKey = cmd.key;
            prevState = cmd.state;
            batchType = type;
        }
        // The writer's result takes effect at the next command: true starts a new batch there even
        // if key and state match. A full batch at the end of the queue is drawn by the flush after
        // the loop.
        flushPending = set->writeInstance(cmd, mgr.scratch, mgr.instanceCount);
    }
    if (batchType >= 0)
        FlushInstances(mgr, batchType, walk.vertexVariant);
    mgr.instanceCount = 0;
}

// Each flag lets one message through until ResetDrawQueueReports clears it; otherwise an oversized
// index would print at every submission.
void Report(bool& reported, const char* what, int32_t index)
{
    if (reported)
        return;
    reported = true;
    std::fprintf(stderr, "Draw queues: %s %d does not fit a draw command; such draws are skipped\n", what, index);
}

}  // namespace

// ---- lights ----------------------------------------------------------------------------------

void AddDirectionalLight(GraphicsMgr& mgr, const Vector3& direction, const Color& colour, float intensity)
{
    if (!mgr.resources)
        return;
    DirectionalLightEntry e;
    e.direction = direction;
    e.colour = Vector3{colour.r, colour.g, colour.b};
    e.intensity = intensity;
    mgr.resources->directionalLights.push_back(e);
}

void AddShadowDirectionalLight(GraphicsMgr& mgr, const Vector3& direction, const Vector3& up, const Color& colour,
                               float intensity)
{
    if (!mgr.resources)
        return;
    mgr.shadowsOn = 1;
    mgr.lightUp = up;
    AddDirectionalLight(mgr, direction, colour, intensity);
    auto& list = mgr.resources->directionalLights;
    // UploadLights takes the shadow direction from the front entry, so the light just appended is
    // swapped there: A, B plus S becomes S, B, A. In a list of one the swap changes nothing.
    std::swap(list.front(), list.back());
}

void AddPointLight(GraphicsMgr& mgr, const Vector3& position, const Color& colour, float range, float intensity)
{
    if (!mgr.resources)
        return;
    PointLightEntry e;
    e.position = position;
    e.range = range;
    e.colour = Vector3{colour.r, colour.g, colour.b};
    e.intensity = intensity;
    mgr.resources->pointLights.push_back(e);
}

void AddSpotLight(GraphicsMgr& mgr, const Vector3& position, const Vector3& direction, const Color& colour,
                  float range, float intensity, float coneAngle)
{
    if (!mgr.resources)
        return;
    SpotLightEntry e;
    e.position = position;
    e.range = range;
    e.colour = Vector3{colour.r, colour.g, colour.b};
    e.intensity = intensity;
    e.direction = direction;
    // The angle is in radians, as std::cos expects, and only its cosine is kept: 1.0472 (60
    // degrees) is stored as about 0.5.
    e.cosCone = std::cos(coneAngle);
    mgr.resources->spotLights.push_back(e);
}

void UploadLights(GraphicsMgr& mgr)
{
    if (!mgr.resources)
        return;
    GraphicsResources& r = *mgr.resources;
    if (mgr.device) {
        FrameConstants& f = mgr.device->frame;
        const auto copy = [](const auto& list, auto* out, int32_t max) {
            // The constants hold fixed arrays, so lights beyond the maximum are dropped in list
            // order. The shadow light, being at the front, is among those kept.
            const int32_t n = static_cast<int32_t>(std::min<size_t>(list.size(), static_cast<size_t>(max)));
            for (int32_t i = 0; i < n; ++i)
                out[i] = list[static_cast<size_t>(i)];
            return n;
        };
        f.directionalCount = copy(r.directionalLights, f.directional, kMaxDirectionalLights);
        f.pointCount = copy(r.pointLights, f.point, kMaxPointLights);
        f.spotCount = copy(r.spotLights, f.spot, kMaxSpotLights);
        // The flag alone is not enough: front() on an empty list is undefined, so a set flag
        // without a directional light takes the other branch.
        if (mgr.shadowsOn && !r.directionalLights.empty()) {
            const Vector3 d = r.directionalLights.front().direction;
            const float distance = mgr.shadowDistance;
            // The eye lies half the shadow distance from the focus along the light's direction:
            // with a unit direction and a distance of 80, 40 units away.
            const Vector3 eye = mgr.shadowFocus + d * (distance * 0.5f);
            mgr.device->SetShadowCamera(eye, d, mgr.lightUp, kShadowNear, distance, distance, distance);
        } else {
            f.shadowsOn = 0;  // no shadow light this frame: the programs skip the shadow-map test
        }
        // BeginFrame sent the constants before the lights were known: this frame's lights (and
        // its shadow flag) go now, so they light the frame they were added in.
        mgr.device->UploadFrameConstants();
    }
    // The lists are emptied even without a device, so lights have to be added again for each
    // upload and do not pile up.
    r.directionalLights.clear();
    r.pointLights.clear();
    r.spotLights.clear();
}

// ---- submission --------------------------------------------------------------------------------

int32_t TextureViewSlotOf(const GraphicsMgr& mgr, int32_t textureId)
{
    if (!mgr.resources || textureId < 0 || static_cast<size_t>(textureId) >= mgr.resources->textures.size())
        return -1;
    // Every negative slot becomes -1, so a texture without a view looks the same to callers as an
    // invalid id.
    const int32_t slot = mgr.resources->textures[static_cast<size_t>(textureId)].viewSlot;
    return slot < 0 ? -1 : slot;
}

// True means the command was queued, false that nothing was. The world and bone matrices are kept
// as pointers, so the caller's storage has to outlive the drawing of the queue, not just this
// call.
bool SubmitMesh(GraphicsMgr& mgr, const Matrix4x4* world, MeshHandle mesh, const Material& material, int32_t pass)
{
    if (!mgr.resources || pass < 0 || pass >= kPassCount)
        return false;
    const MeshPartEntry* part = mgr.resources->modelRows.GetPart(mesh);
    if (!part || part->bufferIndex < 0)
        return false;
    // The key has 12 bits for the buffer index; a larger value could not be stored there without
    // being taken for a different buffer.
    if (!FitsField(part->bufferIndex)) {
        Report(g_reportedMeshBuffer, "mesh buffer", part->bufferIndex);
        return false;
    }
    const int32_t view1 = TextureViewSlotOf(mgr, material.texture1);
    const int32_t view2 = TextureViewSlotOf(mgr, material.texture2);
    if (!FitsField(view1) || !FitsField(view2)) {
        Report(g_reportedViewSlot, "texture view", FitsField(view1) ? view2 : view1);
        return false;
    }

    DrawCommand cmd;
    cmd.key = PackDrawKey(material.shaderType, part->bufferIndex);
    cmd.state = PackDrawState(view1, view2, material.blendState);
    cmd.depth = PackDrawDepth(material.depthStencilState);
    cmd.colour = material.colour;
    cmd.uv[0] = material.uvOffset.x;
    cmd.uv[1] = material.uvOffset.y;
    cmd.boneCount = material.boneCount;
    cmd.world = world;
    cmd.bones = material.boneMatrices;
    cmd.bones2 = material.secondBoneMatrices;

    GraphicsResources& r = *mgr.resources;
    const size_t p = static_cast<size_t>(pass);
    // Without shadows the material's shadow mode is ignored and everything goes to the normal
    // queue, so casters and receivers are still drawn, once each.
    if (!mgr.shadowsOn) {
        r.normalQueues[p].push_back(cmd);
        return true;
    }
    // Mode 1 casts, 2 receives, 3 does both. Each mode puts the command in exactly one of the
    // normal and receiver queues, which DrawQueue draws, so no mesh is drawn twice there; the
    // caster copy is for DrawShadowQueue.
    switch (material.shadowMode) {
    case 1:
        r.casterQueues[p].push_back(cmd);
        r.normalQueues[p].push_back(cmd);
        break;
    case 2: r.receiverQueues[p].push_back(cmd); break;
    case 3:
        r.casterQueues[p].push_back(cmd);
        r.receiverQueues[p].push_back(cmd);
        break;
    default: r.normalQueues[p].push_back(cmd); break;
    }
    return true;
}

bool SubmitRenderer(GraphicsMgr& mgr, const Renderer& renderer)
{
    const Transform* t = renderer.GetOwnerTransform();
    if (!t)
        return false;
    // The queue keeps the address of the Transform's matrix, so the Transform must neither be
    // destroyed nor move in memory before the queue is drawn.
    return SubmitMesh(mgr, &t->GetWorldMatrix(), renderer.m_mesh, renderer.m_material, kPassOpaque);
}

void ResetDrawQueues(GraphicsMgr& mgr)
{
    if (!mgr.resources)
        return;
    // Commands left here would be drawn again by the next walk, through matrix pointers that may
    // no longer be valid.
    for (int p = 0; p < kPassCount; ++p) {
        mgr.resources->normalQueues[p].clear();
        mgr.resources->casterQueues[p].clear();
        mgr.resources->receiverQueues[p].clear();
    }
}

void ResetDrawQueueReports()
{
    g_reportedMeshBuffer = false;
    g_reportedViewSlot = false;
}

// ---- drawing -----------------------------------------------------------------------------------

void FlushInstances(GraphicsMgr& mgr, int32_t shaderType, int32_t variant)
{
    if (mgr.instanceCount <= 0)
        return;
    const ShaderSet* set = SetOf(mgr, shaderType);
    if (mgr.device && set && variant >= 0 && variant < 3) {
        const VertexProgramDesc& vs = set->vertex[variant];
        // Three instances of 96 bytes upload 288 bytes. A negative instance size counts as 0, as
        // the cast would otherwise make it huge, and the upload below never reads past the end of
        // scratch.
        const size_t bytes = static_cast<size_t>(mgr.instanceCount) * static_cast<size_t>(std::max(vs.instanceSize, 0));
        mgr.device->UploadInstanceData(vs.index, mgr.scratch.data(), std::min(bytes, mgr.scratch.size()));
        mgr.device->DrawMeshInstanced(mgr.instanceCount);
    }
    // The count drops to zero even when nothing could be drawn, so these instances cannot slip
    // into the next batch.
    mgr.instanceCount = 0;
}

void DrawQueue(GraphicsMgr& mgr, int32_t pass)
{
    if (!mgr.device || !mgr.resources || pass < 0 || pass >= kPassCount)
        return;
    // Normal commands are drawn first, then receivers with the shadow variants of both programs.
    // The two walks share no batching state, so the second binds everything afresh.
    Walk forward;
    DrawCommands(mgr, mgr.resources->normalQueues[pass], forward);
    Walk receive;
    receive.vertexVariant = kVertexVariantShadowReceive;
    receive.pixelVariant = kPixelVariantShadow;
    DrawCommands(mgr, mgr.resources->receiverQueues[pass], receive);
}

void DrawShadowQueue(GraphicsMgr& mgr, int32_t pass)
{
    // The empty test comes before BeginShadowPass, so a pass without casters does not start one.
    if (!mgr.device || !mgr.resources || pass < 0 || pass >= kPassCount || mgr.resources->casterQueues[pass].empty())
        return;
    mgr.device->BeginShadowPass();
    Walk cast;
    cast.vertexVariant = kVertexVariantShadowCast;
    // Casters change only the mesh buffer and vertex program; pixel program, blending, textures
    // and depth state stay as they are after BeginShadowPass.
    cast.pixelVariant = -1;
    cast.blend = cast.textures = cast.depth = false;
    DrawCommands(mgr, mgr.resources->casterQueues[pass], cast);
}

void DrawOpaqueQueue(GraphicsMgr& mgr)
{
    if (!mgr.device || !mgr.resources)
        return;
    // This one pixel program serves the whole queue, as the walk below is told not to replace it.
    // Blending stays as the caller left it, while textures and depth state still follow each
    // command. Receiver commands are not drawn here.
    if (const ShaderSet* set = SetOf(mgr, static_cast<int32_t>(ShaderType::ColorUnlit)))
        mgr.device->SetPixelShader(set->pixel[kPixelVariantForward].index);
    Walk overlay;
    overlay.pixelVariant = -1;
    overlay.blend = false;
    DrawCommands(mgr, mgr.resources->normalQueues[kPassOpaque], overlay);
}

// ---- fixed quads and the water plane -------------------------------------------------------------

void DrawGUIQuad(GraphicsMgr& mgr, const Matrix4x4& matrix, const Vector2& uvMin, const Vector2& uvMax,
                 const Color& colour)
{
    if (!mgr.device)
        return;
    // The instance is laid out as colour in bytes 0-15, matrix in 16-79 and texture coordinates in
    // 80-95, 96 in all. It overwrites the start of scratch, so no staged batch may be waiting
    // there.
    uint8_t* out = mgr.Scratch(kGUIInstanceSize);
    const float c[4] = {colour.r, colour.g, colour.b, colour.a};
    const float uv[4] = {uvMin.x, uvMin.y, uvMax.x, uvMax.y};
    std::memcpy(out, c, sizeof c);
    std::memcpy(out + 16, matrix.m, sizeof matrix.m);
    std::memcpy(out + 80, uv, sizeof uv);
    // The quad uses whichever vertex program is current, so the caller has to bind one that reads
    // this layout first.
    mgr.device->UploadInstanceData(mgr.device->CurrentVertexShader(), out, kGUIInstanceSize);
    mgr.device->DrawQuadInstanced(1);
}

void DrawGUIImage(GraphicsMgr& mgr, const Matrix4x4& matrix, const Vector2& uvMin, const Vector2& uvMax,
                  const Color& colour, int32_t textureId)
{
    if (!mgr.device)
        return;
    // Only the pixel program is chosen here; the vertex program is still the caller's to bind.
    if (const ShaderSet* set = SetOf(mgr, kGUIQuadShaderType))
        mgr.device->SetPixelShader(set->pixel[kPixelVariantForward].index);
    mgr.device->BindTextureView(kSlotMaterial0, TextureViewSlotOf(mgr, textureId));
    DrawGUIQuad(mgr, matrix, uvMin, uvMax, colour);
}

void DrawSystemImage(GraphicsMgr& mgr, const Matrix4x4& matrix, const Color& colour, int32_t selector)
{
    GraphicsDevice* device = mgr.device;
    if (!device || !device->Backend())
        return;
    GraphicsBackend& b = *device->Backend();
    switch (selector) {
    case 0: device->BindTexture(kSlotMaterial0, b.TargetDepthTexture(device->ShadowMapTarget())); break;
    case 1: device->BindTexture(kSlotMaterial0, b.TargetColourTexture(device->ReflectionTarget())); break;
    case 2: device->BindTexture(kSlotMaterial0, b.TargetColourTexture(device->ProjectorTarget())); break;
    // Any other selector keeps the texture already bound to the slot and still draws the quad.
    default: break;
    }
    // A target's image is stored bottom row first: sampling v from 1 down to 0 shows it upright.
    DrawGUIQuad(mgr, matrix, Vector2{0.0f, 1.0f}, Vector2{1.0f, 0.0f}, colour);
}

void DrawWaterSurface(GraphicsMgr& mgr, const Matrix4x4& world, int32_t textureA, int32_t textureB, const Vector2& uv,
                      float f1, float f2)
{
    GraphicsDevice* device = mgr.device;
    const ShaderSet* set = SetOf(mgr, kWaterShaderType);
    if (!device || !device->Backend() || !mgr.resources || !set || !set->writeInstance)
        return;
    const MeshPartEntry* part = mgr.resources->modelRows.GetPart(mgr.waterPlane);
    if (!part || !device->SetMeshBuffer(part->bufferIndex))
        return;
    device->SetVertexShader(set->vertex[kVertexVariantForward].index);
    device->SetPixelShader(set->pixel[kPixelVariantForward].index);

    DrawCommand cmd;
    cmd.world = &world;
    cmd.uv[0] = uv.x;
    cmd.uv[1] = uv.y;
    // Counting from zero makes the writer put this instance at the start of scratch, where the two
    // floats are then added.
    mgr.instanceCount = 0;
    set->writeInstance(cmd, mgr.scratch, mgr.instanceCount);
    uint8_t* instance = mgr.Scratch(80);
    // The floats fill bytes 72-79, the last eight of the 80-byte instance, which a DrawCommand has
    // no fields for.
    std::memcpy(instance + 72, &f1, sizeof f1);
    std::memcpy(instance + 76, &f2, sizeof f2);

    device->SetDepthStencilState(static_cast<int32_t>(DepthStencilState::Default));
    device->SetBlendState(static_cast<int32_t>(BlendState::Opaque));
    GraphicsBackend& b = *device->Backend();
    device->BindTextureView(kSlotMaterial0, TextureViewSlotOf(mgr, textureA));
    device->BindTextureView(kSlotWaterSecond, TextureViewSlotOf(mgr, textureB));
    device->BindTexture(kSlotReflection, b.TargetColourTexture(device->ReflectionTarget()));
    device->BindTexture(kSlotProjector, b.TargetColourTexture(device->ProjectorTarget()));
    // This draws the single staged instance and returns the count to zero, so the next queue walk
    // starts empty.
    FlushInstances(mgr, kWaterShaderType, kVertexVariantForward);
}

void BindWaterLayerTextures(GraphicsMgr& mgr, int32_t texture1, int32_t texture2)
{
    if (!mgr.device)
        return;
    mgr.device->BindTextureView(kSlotWaterLayer0, TextureViewSlotOf(mgr, texture1));
    mgr.device->BindTextureView(kSlotWaterLayer1, TextureViewSlotOf(mgr, texture2));
    // The count is 2 even if a texture id resolves to no view, in which case -1 is what gets bound
    // to its slot.
    mgr.device->waterPixel.layerCount = 2;
}
