#pragma once
// The renderer component (type index 0): makes its game object visible. It names one mesh part of
// a model (built in the vertex format of its shader type), the textures, colour and texture offset
// it is drawn with, its blend and depth-stencil states, its render style (0 opaque, 1 opaque
// double-sided, 2 transparent; anything else is never drawn) and whether it casts and receives
// shadows. A renderer is drawn only while it is in use and Active and both halves of its mesh are
// valid.
//
// Gameplay reads and writes m_material and m_mesh directly (fades, texture scrolling, mesh and
// texture changes); the setters below are what scene and prefab text go through.
#include <cstdint>
#include <string>

#include "engine/core/EngineComponent.h"
#include "engine/core/Maths.h"
#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/models/Model.h"

class RenderSystem;
class Transform;

inline constexpr int32_t kRenderStyleOpaque = 0;
inline constexpr int32_t kRenderStyleDoubleSided = 1;
inline constexpr int32_t kRenderStyleTransparent = 2;
inline constexpr uint32_t kShadowModeCasts = 1u;
inline constexpr uint32_t kShadowModeReceives = 2u;

class Renderer : public EngineComponent<Renderer, RenderSystem, "Renderer", kTypeRenderer> {
public:
    static void RegisterProperties();
    // RenderSystem::AddComponent for the owner; null without a render system.
    static Component* Create(int32_t owner);

    // "ShaderType". Without a mesh part the value is stored. With a part, the part of the same
    // name is asked for in the new type's vertex format; the renderer takes the new part and the
    // new type only when that gives a different part (the old one is then released).
    int32_t GetShaderType() const { return m_material.shaderType; }
    void SetShaderType(int32_t shaderType);

    // "MeshPath": the model file (under the models folder) is acquired and the mesh becomes
    // (its row, -1); the mesh held before is not released. Writes the row's file name.
    std::string GetMeshPath() const;
    void SetMeshPath(const std::string& fileName);

    // "MeshName": the part of that name in the current model row, built for the current shader
    // type (part -1 when the model has none). The same name as the part held changes nothing; a
    // different one releases the held part (the model row stays held). Null does nothing.
    std::string GetMeshName() const;
    void SetMeshName(const char* partName);
    void SetMeshNameText(const std::string& partName) { SetMeshName(partName.c_str()); }

    // "Texture1" and "Texture2": loaded through the texture table; an empty name or a failed load
    // stores texture id 0 (the level's fallback texture). Written as the texture's name, empty for
    // a negative id.
    std::string GetTexture1Name() const { return TextureName(m_material.texture1); }
    void SetTexture1(const std::string& name) { m_material.texture1 = LoadTextureId(name); }
    std::string GetTexture2Name() const { return TextureName(m_material.texture2); }
    void SetTexture2(const std::string& name) { m_material.texture2 = LoadTextureId(name); }

    // Stored unchanged.
    int32_t GetBlendState() const { return m_material.blendState; }
    void SetBlendState(int32_t state) { m_material.blendState = state; }
    int32_t GetRenderStyle() const { return m_material.renderStyle; }
    void SetRenderStyle(int32_t style) { m_material.renderStyle = style; }
    int32_t GetDepthStencilState() const { return m_material.depthStencilState; }
    void SetDepthStencilState(int32_t state) { m_material.depthStencilState = state; }
    Color GetColor() const { return m_material.colour; }
    void SetColor(const Color& colour) { m_material.colour = colour; }
    Vector2 GetUV1() const { return m_material.uvOffset; }
    void SetUV1(const Vector2& offset) { m_material.uvOffset = offset; }
    bool GetCastShadows() const { return (m_material.shadowMode & kShadowModeCasts) != 0; }
    void SetCastShadows(bool on) { SetShadowBit(kShadowModeCasts, on); }
    bool GetReceiveShadows() const { return (m_material.shadowMode & kShadowModeReceives) != 0; }
    void SetReceiveShadows(bool on) { SetShadowBit(kShadowModeReceives, on); }
    bool GetWaterReflect() const { return m_material.waterReflect != 0; }
    void SetWaterReflect(bool on) { m_material.waterReflect = on ? 1 : 0; }

    // The owner's Transform, null when the owner or its Transform is gone.
    Transform* GetOwnerTransform() const;
    // Releases the mesh part and the model row held, and forgets them.
    void ReleaseMesh();

    // The texture id a name loads to (0 for an empty name or a failed load), and the name of an id.
    static int32_t LoadTextureId(const std::string& name);
    static std::string TextureName(int32_t textureId);

    Material m_material;
    MeshHandle m_mesh;

private:
    void SetShadowBit(uint32_t bit, bool on)
    {
        m_material.shadowMode = on ? (m_material.shadowMode | bit) : (m_material.shadowMode & ~bit);
    }
};

// GameObject::GetRenderer and CompHandle<Renderer> resolve through the render system; including
// it here lets a file that uses renderers include this header alone.
#include "engine/graphics/render/RenderSystem.h"
