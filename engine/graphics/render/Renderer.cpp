/*
 * Carries a renderer's scene and prefab text into its material and mesh handle, and turns them
 * back into text. Model files, mesh parts and textures live in tables of the graphics manager; a
 * renderer keeps only row, part and texture numbers, and the getters look the names up again.
 * MeshPath fixes the row, MeshName then picks a part in that row for the current shader type, and
 * ReleaseMesh gives both back.
 */
#include "engine/graphics/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/graphics/render/RenderSystem.h"
#include "engine/graphics/device/Textures.h"

TW_REGISTER_COMPONENT(Renderer);

namespace {

// Null while the graphics manager has no resources, so each caller tests it before touching a
// mesh.
ModelRowTable* Rows()
{
    GraphicsResources* r = GraphicsMgr::Instance().resources;
    return r ? &r->modelRows : nullptr;
}

}  // namespace

// MeshPath has to be applied before MeshName: the name is looked up in the row the path stored,
// and setting a path drops the part to -1.
void Renderer::RegisterProperties()
{
    AddProperty<&Renderer::GetShaderType, &Renderer::SetShaderType, kPropShaderType>("ShaderType");
    AddProperty<&Renderer::GetMeshPath, &Renderer::SetMeshPath>("MeshPath");
    AddProperty<&Renderer::GetMeshName, &Renderer::SetMeshNameText>("MeshName");
    AddProperty<&Renderer::GetTexture1Name, &Renderer::SetTexture1>("Texture1");
    AddProperty<&Renderer::GetTexture2Name, &Renderer::SetTexture2>("Texture2");
    AddProperty<&Renderer::GetBlendState, &Renderer::SetBlendState, kPropBlendState>("BlendState");
    AddProperty<&Renderer::GetRenderStyle, &Renderer::SetRenderStyle, kPropRenderStyle>("RenderStyle");
    AddProperty<&Renderer::GetColor, &Renderer::SetColor>("Color");
    AddProperty<&Renderer::GetUV1, &Renderer::SetUV1>("UV1");
    AddProperty<&Renderer::GetCastShadows, &Renderer::SetCastShadows>("CastShadows");
    AddProperty<&Renderer::GetReceiveShadows, &Renderer::SetReceiveShadows>("ReceiveShadows");
    AddProperty<&Renderer::GetDepthStencilState, &Renderer::SetDepthStencilState, kPropDepthStencil>(
        "DepthStencilState");
    AddProperty<&Renderer::GetWaterReflect, &Renderer::SetWaterReflect>("WaterReflect");
}

Component* Renderer::Create(int32_t owner)
{
    RenderSystem* sys = RenderSystem::Instance();
    return sys ? sys->AddComponent(owner) : nullptr;
}

void Renderer::SetShaderType(int32_t shaderType)
{
    // As the text form reads it: 14 and above, or negative, is 0.
    if (shaderType < 0 || shaderType >= 14)
        shaderType = 0;
    ModelRowTable* rows = Rows();
    if (!m_mesh.IsValid() || !rows) {
        m_material.shaderType = shaderType;
        return;
    }
    if (shaderType == m_material.shaderType)
        return;
    // The type is stored only together with a new part, so the material's shader type keeps
    // matching the vertex format of the part held. An invalid or unchanged handle leaves both as
    // they were.
    const MeshHandle next = rows->SetMeshFormat(m_mesh.row, m_mesh.part, shaderType);
    if (next.IsValid() && next != m_mesh) {
        m_mesh = next;
        m_material.shaderType = shaderType;
    }
}

std::string Renderer::GetMeshPath() const
{
    const ModelRowTable* rows = Rows();
    const ModelRow* row = rows && m_mesh.row >= 0 ? rows->GetRow(m_mesh.row) : nullptr;
    return row ? row->name : std::string();
}

void Renderer::SetMeshPath(const std::string& fileName)
{
    ModelRowTable* rows = Rows();
    if (!rows) {
        m_mesh = MeshHandle{};
        return;
    }
    m_mesh = rows->AcquireModel(fileName.c_str());
    m_mesh.part = -1;
}

std::string Renderer::GetMeshName() const
{
    const ModelRowTable* rows = Rows();
    const MeshPartEntry* part = rows ? rows->GetPart(m_mesh) : nullptr;
    return part ? part->name : std::string();
}

void Renderer::SetMeshName(const char* partName)
{
    ModelRowTable* rows = Rows();
    if (!partName || !rows)
        return;
    if (m_mesh.IsValid()) {
        const MeshPartEntry* held = rows->GetPart(m_mesh);
        if (held && held->name == partName)
            return;
        // The held part goes back before the handle is overwritten below; afterwards its number
        // would be lost and the part could not be released.
        rows->ReleaseMeshPart(m_mesh.row, m_mesh.part);
        m_mesh.part = -1;
    }
    m_mesh = rows->AcquireMeshPart(partName, m_material.shaderType, m_mesh.row, -1);
}

Transform* Renderer::GetOwnerTransform() const
{
    SceneMgr* scene = GetSceneMgr();
    GameObject* object = scene ? scene->ObjectAtIndex(m_owner) : nullptr;
    return object ? object->GetTransform() : nullptr;
}

void Renderer::ReleaseMesh()
{
    // The test is on the row alone, so a model acquired without a part is released too. The handle
    // is cleared afterwards, which makes a second call do nothing.
    if (ModelRowTable* rows = Rows())
        if (m_mesh.row >= 0)
            rows->ReleaseMesh(m_mesh.row, m_mesh.part);
    m_mesh = MeshHandle{};
}

int32_t Renderer::LoadTextureId(const std::string& name)
{
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    int32_t id = 0;
    if (name.empty() || !gfx.device || !gfx.resources)
        return 0;
    if (!LoadTexture(*gfx.device, *gfx.resources, std::string_view(name), id, kTextureKind2D) || id < 0)
        return 0;
    return id;
}

std::string Renderer::TextureName(int32_t textureId)
{
    const GraphicsResources* r = GraphicsMgr::Instance().resources;
    // Ids index the texture table directly: with 5 textures, 0 to 4 have an entry, while -1 and 5
    // give an empty string.
    if (!r || textureId < 0 || static_cast<size_t>(textureId) >= r->textures.size())
        return std::string();
    return r->textures[static_cast<size_t>(textureId)].name;
}
