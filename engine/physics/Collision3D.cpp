#include "engine/physics/Collision3D.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/render/Renderer.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/Collision3DSystem.h"

TW_REGISTER_COMPONENT(Collision3D);

namespace {

// The bounds the graphics resource table keeps for the owner's renderer's mesh part.
RendererBoundsResult RendererMeshBounds(int32_t owner, Vector3& halfExtents, Vector3& centre)
{
    SceneMgr* scene = GetSceneMgr();
    const GameObject* object = scene ? scene->ObjectAtIndex(owner) : nullptr;
    const Renderer* renderer = object ? object->GetRenderer() : nullptr;
    if (!renderer)
        return RendererBoundsResult::NoRenderer;
    if (renderer->m_mesh.row == -1 || renderer->m_mesh.part == -1)
        return RendererBoundsResult::NoMesh;
    const GraphicsResources* resources = GraphicsMgr::Instance().resources;
    if (!resources || !resources->modelRows.GetBounds(renderer->m_mesh, halfExtents, centre))
        return RendererBoundsResult::NoMesh;  // a handle the table no longer knows
    return RendererBoundsResult::Bounds;
}

MeshBoundsProvider s_meshBoundsProvider = &RendererMeshBounds;

const char* OwnerName(int32_t owner)
{
    SceneMgr* scene = GetSceneMgr();
    const GameObject* object = scene ? scene->ObjectAtIndex(owner) : nullptr;
    return object ? object->m_name.c_str() : "";
}

}  // namespace

void SetMeshBoundsProvider(MeshBoundsProvider provider)
{
    s_meshBoundsProvider = provider ? provider : &RendererMeshBounds;
}

MeshBoundsProvider GetMeshBoundsProvider()
{
    return s_meshBoundsProvider;
}

void Collision3D::RegisterProperties()
{
    AddProperty<&Collision3D::GetType, &Collision3D::SetType, kPropColliderType>("Type");
    AddProperty<&Collision3D::GetDimensions, &Collision3D::SetDimensionsVector>("Dimensions");
    AddProperty<&Collision3D::GetOffset, &Collision3D::SetOffsetVector>("Offset");
    AddProperty<&Collision3D::GetMaskLayerValue, &Collision3D::SetMaskLayerValue>("MaskLayer");
    AddProperty<&Collision3D::IsRaycastable, &Collision3D::SetRaycastable>("Raycastable");
}

Component* Collision3D::Create(int32_t owner)
{
    Collision3DSystem* sys = Collision3DSystem::Instance();
    return sys ? sys->AddComponent(owner) : nullptr;
}

Collision3D::Collision3D()
{
    BuildCorners();
}

void Collision3D::SetUp(int32_t owner)
{
    m_owner = owner;
    m_typeId = s_typeId ? s_typeId : HashName(kTypeName);
    m_raycastable = 0;
    FitToRenderer();
    m_contacts.clear();
    m_freeContacts.clear();
    m_contacts.reserve(4);
    m_freeContacts.reserve(4);
    m_maskLayer = 0;
    if (Collision3DSystem* sys = Collision3DSystem::Instance())
        sys->AddToLayer(m_index, 0);
}

void Collision3D::FitToRenderer()
{
    Vector3 half{};
    Vector3 centre{};
    const RendererBoundsResult result =
        s_meshBoundsProvider ? s_meshBoundsProvider(m_owner, half, centre) : RendererBoundsResult::NoRenderer;
    switch (result) {
    case RendererBoundsResult::NoRenderer:
        SetBox({0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f});
        break;
    case RendererBoundsResult::NoMesh:
        break;
    case RendererBoundsResult::Bounds:
        for (float* c : {&half.x, &half.y, &half.z})
            if (*c * *c < 0.25f)
                *c = *c < 0.0f ? -0.5f : 0.5f;
        SetBox(half, centre);
        break;
    }
}

void Collision3D::SetBox(const Vector3& halfExtents, const Vector3& offset)
{
    m_type = kColliderBox;
    m_dimensions = halfExtents;
    m_offset = offset;
    BuildCorners();
}

void Collision3D::BuildCorners()
{
    const float x = m_dimensions.x, y = m_dimensions.y, z = m_dimensions.z;
    m_corners.resize(8);
    m_corners[0] = {x, y, z};
    m_corners[1] = {-x, y, z};
    m_corners[2] = {-x, -y, z};
    m_corners[3] = {x, -y, z};
    m_corners[4] = {-x, -y, -z};
    m_corners[5] = {-x, y, -z};
    m_corners[6] = {x, y, -z};
    m_corners[7] = {x, -y, -z};
}

void Collision3D::SetType(int32_t type)
{
    if (type == m_type || (type != kColliderSphere && type != kColliderBox))
        return;
    if (type == kColliderSphere)
        SetDimensions(m_dimensions.x, m_dimensions.x, m_dimensions.x);
    m_type = type;
}

void Collision3D::SetDimensions(float x, float y, float z)
{
    if (m_type == kColliderSphere) {
        m_dimensions = {x, x, x};
    } else if (m_type == kColliderBox) {
        m_dimensions = {x, y, z};
        BuildCorners();
    }
}

void Collision3D::SetMaskLayer(int32_t layer)
{
    if (layer == m_maskLayer)
        return;
    if (layer < 0 || layer >= kCollisionLayerCount) {
        std::fprintf(stderr, "Collision3D of \"%s\": collision layer %lld is outside 0-%d; the collider stays on layer %d\n",
                     OwnerName(m_owner), static_cast<long long>(layer), kCollisionLayerCount - 1, m_maskLayer);
        return;
    }
    Collision3DSystem* sys = Collision3DSystem::Instance();
    if (m_maskLayer != -1 && sys)
        sys->RemoveFromLayer(m_index, m_maskLayer);
    m_maskLayer = layer;
    if (sys)
        sys->AddToLayer(m_index, layer);
}

void Collision3D::SetMaskLayerValue(uint32_t layer)
{
    if (layer >= static_cast<uint32_t>(kCollisionLayerCount)) {
        std::fprintf(stderr, "Collision3D of \"%s\": collision layer %u is outside 0-%d; the collider stays on layer %d\n",
                     OwnerName(m_owner), layer, kCollisionLayerCount - 1, m_maskLayer);
        return;
    }
    SetMaskLayer(static_cast<int32_t>(layer));
}

Matrix4x4 Collision3D::GetWorldMatrix() const
{
    Matrix4x4 m;
    ColliderWorldMatrix(*this, m);
    return m;
}

Vector3 Collision3D::GetWorldCenter() const
{
    return GetWorldMatrix().TransformPoint(Vector3{});
}

float Collision3D::GetWorldRadius() const
{
    return m_dimensions.x * GetWorldMatrix().GetColumn(0).Length();
}

float Collision3D::GetWorldBoundingRadius() const
{
    return GetWorldMatrix().TransformVector(m_dimensions).Length();
}

Vector3 Collision3D::GetSurfacePoint() const
{
    ColliderShape shape;
    BuildColliderShape(*this, shape);
    return shape.surfacePoint;
}

Vector3 Collision3D::Support(const Vector3& d, const Vector3& s) const
{
    ColliderShape shape;
    BuildColliderShape(*this, shape);
    return ShapeSupport(shape, d, s);
}

void Collision3D::AddContact(int32_t other)
{
    if (other == m_index)
        return;
    for (ContactInfo& entry : m_contacts) {
        if (entry.other == other) {
            entry.state = kContactContinuing;
            return;
        }
    }
    if (!m_freeContacts.empty()) {
        const int32_t slot = m_freeContacts.back();
        m_freeContacts.pop_back();
        if (slot >= 0 && static_cast<std::size_t>(slot) < m_contacts.size()) {
            m_contacts[static_cast<std::size_t>(slot)].other = other;
            m_contacts[static_cast<std::size_t>(slot)].state = kContactNew;
            return;
        }
    }
    m_contacts.push_back(ContactInfo{other, kContactNew, Vector3{}});
}

void Collision3D::SetContactPoint(int32_t other, const Vector3& point)
{
    for (ContactInfo& entry : m_contacts)
        if (entry.other == other)
            entry.point = point;
}

void Collision3D::MarkContactsEnded()
{
    for (ContactInfo& entry : m_contacts)
        entry.state = kContactEnded;
}

bool Collision3D::HasContactWith(int32_t other) const
{
    for (const ContactInfo& entry : m_contacts)
        if (entry.other == other)
            return true;
    return false;
}

void Collision3D::FreeContact(std::size_t entry)
{
    m_freeContacts.push_back(static_cast<int32_t>(entry));
    m_contacts[entry].other = -1;
}

void Collision3D::DispatchContacts()
{
    Collision3DSystem* sys = Collision3DSystem::Instance();
    SceneMgr* scene = GetSceneMgr();
    if (!sys)
        return;
    GameObject* self = scene ? scene->ObjectAtIndex(m_owner) : nullptr;
    // The list is re-read at every step: a handler runs in between.
    for (std::size_t e = 0; e < m_contacts.size(); ++e) {
        const int32_t other = m_contacts[e].other;
        if (static_cast<uint32_t>(other) >= static_cast<uint32_t>(sys->PoolSize())) {
            if (other != -1)
                FreeContact(e);
            continue;
        }
        // The other object's collider as it stands now; gone when the object was destroyed or
        // lost its collider since the contact began.
        const Collision3D& otherRecord = *sys->GetRecord(other);
        GameObject* otherObject = scene ? scene->ObjectAtIndex(otherRecord.m_owner) : nullptr;
        Collision3D* c = otherObject ? otherObject->GetCollision3D() : nullptr;
        if (c && !c->m_inUse)
            c = nullptr;
        if (!c) {
            FreeContact(e);
            continue;
        }
        switch (m_contacts[e].state) {
        case kContactNew:
            if (self)
                self->NotifyCollision(kCollisionEnter, c);
            break;
        case kContactContinuing:
            if (self)
                self->NotifyCollision(kCollisionStay, c);
            break;
        case kContactEnded:
            if (self)
                self->NotifyCollision(kCollisionExit, c);
            if (e < m_contacts.size() && m_contacts[e].other != -1)
                FreeContact(e);
            break;
        default:
            break;
        }
    }
}

std::vector<ObjectHandle> Collision3D::GetContactObjects() const
{
    std::vector<ObjectHandle> out;
    GetContactObjects(out);
    return out;
}

void Collision3D::GetContactObjects(std::vector<ObjectHandle>& out) const
{
    out.clear();
    Collision3DSystem* sys = Collision3DSystem::Instance();
    SceneMgr* scene = GetSceneMgr();
    if (!sys || !scene)
        return;
    for (const ContactInfo& entry : m_contacts) {
        if (static_cast<uint32_t>(entry.other) >= static_cast<uint32_t>(sys->PoolSize()))
            continue;
        const GameObject* object = scene->ObjectAtIndex(sys->GetRecord(entry.other)->m_owner);
        out.push_back(object ? ObjectHandle(object) : ObjectHandle());
    }
}
