#pragma once
// The graphics manager's draw queues and the frame's lights.
//
// Drawing is deferred: during a frame renderers submit draw commands into twelve queues (for
// each of the passes 0 opaque, 1 double-sided opaque, 2 transparent, 3 sky: a normal queue, a
// shadow-caster queue and a shadow-receiver queue), and the frame loop draws them pass by pass.
// Drawing a queue does not empty it; ResetDrawQueues does, once per frame. Consecutive commands
// with the same key and state share one instanced draw; only what differs from the previous
// command is bound again.
//
// The lights the light system adds during a frame are copied into the frame constants by
// UploadLights (at most 2 directional, 8 point and 4 spot lights; the shadow-casting directional
// light is always first), which also places the shadow camera, and the lists are emptied.
//
// Every operation does nothing without a started device (the lists and queues are still kept
// and emptied as described). Main thread only.
#include <cstdint>

#include "engine/core/Maths.h"
#include "engine/graphics/render/DrawCommand.h"
#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/models/Model.h"

class GraphicsMgr;
class Renderer;

inline constexpr int32_t kPassOpaque = 0;
inline constexpr int32_t kPassDoubleSided = 1;
inline constexpr int32_t kPassTransparent = 2;
inline constexpr int32_t kPassSky = 3;
inline constexpr int32_t kPassCount = 4;

inline constexpr int32_t kMaxDirectionalLights = 2;
inline constexpr int32_t kMaxPointLights = 8;
inline constexpr int32_t kMaxSpotLights = 4;
inline constexpr float kShadowNear = 0.1f;

// ---- command keys ----------------------------------------------------------------------------
// A 12-bit field of a command's key or state holds an index below kDrawFieldNone; kDrawFieldNone
// itself stands for "no texture". Indices that do not fit are never queued.
inline constexpr uint32_t kDrawFieldMask = 0xFFFu;
inline constexpr uint32_t kDrawFieldNone = 0xFFFu;

constexpr uint32_t PackDrawKey(int32_t shaderType, int32_t meshBuffer)
{
    return ((static_cast<uint32_t>(meshBuffer) & kDrawFieldMask) << 12) | (static_cast<uint32_t>(shaderType) & kDrawFieldMask);
}
constexpr uint32_t PackDrawState(int32_t viewSlot1, int32_t viewSlot2, int32_t blendState)
{
    const uint32_t v1 = viewSlot1 < 0 ? kDrawFieldNone : static_cast<uint32_t>(viewSlot1) & kDrawFieldMask;
    const uint32_t v2 = viewSlot2 < 0 ? kDrawFieldNone : static_cast<uint32_t>(viewSlot2) & kDrawFieldMask;
    return ((static_cast<uint32_t>(blendState) & 0x3Fu) << 24) | (v2 << 12) | v1;
}
constexpr uint32_t PackDrawDepth(int32_t depthStencilState) { return static_cast<uint32_t>(depthStencilState) & 0x3Fu; }

constexpr int32_t DrawKeyShaderType(uint32_t key) { return static_cast<int32_t>(key & kDrawFieldMask); }
constexpr int32_t DrawKeyMeshBuffer(uint32_t key) { return static_cast<int32_t>((key >> 12) & kDrawFieldMask); }
// -1 for "no texture".
constexpr int32_t DrawStateViewSlot1(uint32_t state)
{
    return (state & kDrawFieldMask) == kDrawFieldNone ? -1 : static_cast<int32_t>(state & kDrawFieldMask);
}
constexpr int32_t DrawStateViewSlot2(uint32_t state)
{
    return ((state >> 12) & kDrawFieldMask) == kDrawFieldNone ? -1 : static_cast<int32_t>((state >> 12) & kDrawFieldMask);
}
// The 6-bit fields read back sign-extended (an index the tables do not hold draws with entry 0).
constexpr int32_t SignExtend6(uint32_t bits) { return static_cast<int32_t>((bits & 0x3Fu) ^ 0x20u) - 0x20; }
constexpr int32_t DrawStateBlend(uint32_t state) { return SignExtend6(state >> 24); }
constexpr int32_t DrawDepthStencil(uint32_t depth) { return SignExtend6(depth); }

// ---- lights ----------------------------------------------------------------------------------
void AddDirectionalLight(GraphicsMgr& mgr, const Vector3& direction, const Color& colour, float intensity);
// Turns shadows on for this frame, keeps up as the light's up, and puts the light first.
void AddShadowDirectionalLight(GraphicsMgr& mgr, const Vector3& direction, const Vector3& up, const Color& colour,
                               float intensity);
void AddPointLight(GraphicsMgr& mgr, const Vector3& position, const Color& colour, float range, float intensity);
// coneAngle in radians; the entry keeps its cosine.
void AddSpotLight(GraphicsMgr& mgr, const Vector3& position, const Vector3& direction, const Color& colour,
                  float range, float intensity, float coneAngle);
// Lights into the frame constants (counts clamped, further lights dropped); when shadows are on,
// the shadow camera at shadowFocus + D x shadowDistance / 2 looking along -D, D the first
// directional light's direction; the frame constants are sent to the device (the programs see
// this frame's lights), then every list is emptied.
void UploadLights(GraphicsMgr& mgr);

// ---- submission --------------------------------------------------------------------------------
// Queues one command for the part mesh names (drawn with world, which must stay valid until the
// queues are reset) in pass 0 to 3, filed by the material's shadow mode while shadows are on:
// mode 1 into the caster and normal queues, 2 into the receiver queue, 3 into the caster and
// receiver queues, otherwise the normal queue; with shadows off always the normal queue. False
// (nothing queued) for an unknown pass, a mesh without device buffers, or an index that does not
// fit its 12-bit field (reported once per level on stderr). A texture id that names no texture
// binds none.
bool SubmitMesh(GraphicsMgr& mgr, const Matrix4x4* world, MeshHandle mesh, const Material& material, int32_t pass);
// SubmitMesh with the renderer's owner's world matrix, its mesh and material, pass 0; false when
// the owner has no Transform.
bool SubmitRenderer(GraphicsMgr& mgr, const Renderer& renderer);
// Empties all twelve queues (their storage is kept).
void ResetDrawQueues(GraphicsMgr& mgr);
// Lets the next out-of-range index be reported again (level unload).
void ResetDrawQueueReports();

// ---- drawing -----------------------------------------------------------------------------------
// The pass's normal queue with each set's forward programs, then its receiver queue with the
// shadow-receive vertex program and the shadow pixel program.
void DrawQueue(GraphicsMgr& mgr, int32_t pass);
// The pass's caster queue into the shadow map (shadow-cast vertex programs, no pixel program);
// nothing for an empty queue.
void DrawShadowQueue(GraphicsMgr& mgr, int32_t pass);
// Pass 0's normal queue with shader type 0's forward pixel program throughout (the overlay).
void DrawOpaqueQueue(GraphicsMgr& mgr);
// Draws the instances staged so far with the current mesh buffer, uploaded for shader type's
// vertex program of variant (0 forward, 1 shadow cast, 2 shadow receive); the counter returns to 0.
void FlushInstances(GraphicsMgr& mgr, int32_t shaderType, int32_t variant);

// ---- fixed quads and the water plane -------------------------------------------------------------
// One GUI quad (a four-vertex strip) with the vertex program, pixel program and texture that are
// current; the texture is sampled from uvMin to uvMax.
void DrawGUIQuad(GraphicsMgr& mgr, const Matrix4x4& matrix, const Vector2& uvMin, const Vector2& uvMax,
                 const Color& colour);
// The GUIQuad pixel program and the texture (id; -1 none) at slot 0, then DrawGUIQuad.
void DrawGUIImage(GraphicsMgr& mgr, const Matrix4x4& matrix, const Vector2& uvMin, const Vector2& uvMax,
                  const Color& colour, int32_t textureId);
// A device target at slot 0 (0 shadow map, 1 reflection, 2 projector; other values bind nothing),
// then DrawGUIQuad over the whole target, shown upright.
void DrawSystemImage(GraphicsMgr& mgr, const Matrix4x4& matrix, const Color& colour, int32_t selector);
// One WaterAnim draw of the water plane: textures A at slot 0 and B at slot 8, the reflection at 9
// and the projector target at 10; f1 and f2 go to bytes 72 and 76 of the instance.
void DrawWaterSurface(GraphicsMgr& mgr, const Matrix4x4& world, int32_t textureA, int32_t textureB, const Vector2& uv,
                      float f1, float f2);
// The two normal maps at slots 6 and 7 (a negative id binds none); the water's layer count := 2.
void BindWaterLayerTextures(GraphicsMgr& mgr, int32_t texture1, int32_t texture2);

// The device view slot of a texture id; -1 for a negative id, an id past the table or an entry
// without a view.
int32_t TextureViewSlotOf(const GraphicsMgr& mgr, int32_t textureId);
