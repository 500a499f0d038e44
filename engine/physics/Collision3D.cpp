#include "engine/physics/Collision3D.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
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

Collision3D::~Collision3D()
{
    Collision3DSystem* sys = Collision3DSystem::Instance();
    if (m_contactSpan != kNoContactSpan && sys && !sys->m_storeClosing)
        sys->ContactLists().ReleaseSpan(m_contactSpan);
}

void Collision3D::SetUp(int32_t owner)
{
    m_owner = owner;
    m_typeId = s_typeId ? s_typeId : HashName(kTypeName);
    m_raycastable = 0;
    m_transform.Clear();
    FitToRenderer();
    Collision3DSystem* sys = Collision3DSystem::Instance();
    if (sys) {
        // An empty list with room for four (a reused record keeps the room it had).
        ContactStore& store = sys->ContactLists();
        if (m_contactSpan == kNoContactSpan)
            m_contactSpan = store.NewSpan();
        else
            store.Empty(m_contactSpan);
    }
    m_maskLayer = 0;
    if (sys)
        sys->AddToLayer(m_index, 0);
}

const Transform* Collision3D::OwnerTransform() const
{
    if (const Transform* t = m_transform.Get(); t && t->m_inUse && t->m_owner == m_owner)
        return t;
    SceneMgr* scene = GetSceneMgr();
    const GameObject* object = scene ? scene->ObjectAtIndex(m_owner) : nullptr;
    const Transform* t = object ? object->GetTransform() : nullptr;
    m_transform = CompHandle<Transform>::FromComponent(t);
    return t;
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
    return shape.SurfacePoint();
}

Vector3 Collision3D::Support(const Vector3& d, const Vector3& s) const
{
    ColliderShape shape;
    BuildColliderShape(*this, shape);
    return ShapeSupport(shape, d, s);
}

namespace {

bool HasLogicEntries(const GameObject& object)
{
    for (std::size_t i = kFirstLogicEntry; i < object.m_components.size(); ++i)
        if (object.m_components[i] >= 0)
            return true;
    return false;
}

}  // namespace

std::span<const ContactInfo> Collision3D::Contacts() const
{
    const Collision3DSystem* sys = Collision3DSystem::Instance();
    if (!sys || m_contactSpan == kNoContactSpan)
        return {};
    return sys->ContactLists().Entries(m_contactSpan);
}

std::span<const int32_t> Collision3D::FreeContactSlots() const
{
    const Collision3DSystem* sys = Collision3DSystem::Instance();
    if (!sys || m_contactSpan == kNoContactSpan)
        return {};
    return sys->ContactLists().FreeSlots(m_contactSpan);
}

void Collision3D::AddContact(int32_t other)
{
    AddContactAt(other);
}

int32_t Collision3D::AddContactAt(int32_t other)
{
    if (other == m_index)
        return -1;
    Collision3DSystem* sys = Collision3DSystem::Instance();
    if (!sys)
        return -1;
    ContactStore& store = sys->ContactLists();
    if (m_contactSpan == kNoContactSpan)
        m_contactSpan = store.NewSpan();
    return AddContactIn(store, m_contactSpan, m_index, other);
}

int32_t Collision3D::AddContactIn(ContactStore& store, uint32_t span, int32_t self, int32_t other)
{
    if (other == self)
        return -1;
    int32_t found = -1;
    if (other >= 0) {
        found = store.Find(span, other);
    } else {
        // Not indexed: the first entry naming it (a freed entry names -1).
        for (uint32_t e = 0; e < store.Size(span) && found < 0; ++e)
            if (store.Entry(span, e).other == other)
                found = static_cast<int32_t>(e);
    }
    if (found >= 0) {
        store.Entry(span, static_cast<uint32_t>(found)).state = kContactContinuing;
        return found;
    }
    int32_t slot = -1;
    if (store.PopFree(span, slot) && slot >= 0 && static_cast<uint32_t>(slot) < store.Size(span)) {
        ContactInfo& entry = store.Entry(span, static_cast<uint32_t>(slot));
        entry.other = other;
        entry.state = kContactNew;
        if (other >= 0)
            store.Index(span, other, slot);
        return slot;
    }
    return store.Append(span, ContactInfo{other, kContactNew, Vector3{}});
}

void Collision3D::SetContactPoint(int32_t other, const Vector3& point)
{
    Collision3DSystem* sys = Collision3DSystem::Instance();
    if (!sys || m_contactSpan == kNoContactSpan)
        return;
    ContactStore& store = sys->ContactLists();
    if (other >= 0) {
        const int32_t e = store.Find(m_contactSpan, other);
        if (e >= 0)
            store.Entry(m_contactSpan, static_cast<uint32_t>(e)).point = point;
        return;
    }
    for (uint32_t e = 0; e < store.Size(m_contactSpan); ++e)
        if (store.Entry(m_contactSpan, e).other == other)
            store.Entry(m_contactSpan, e).point = point;
}

void Collision3D::MarkContactsEnded()
{
    Collision3DSystem* sys = Collision3DSystem::Instance();
    if (!sys || m_contactSpan == kNoContactSpan)
        return;
    ContactStore& store = sys->ContactLists();
    const uint32_t n = store.Size(m_contactSpan);
    if (n == 0)
        return;
    ContactInfo* entries = &store.Entry(m_contactSpan, 0);
    for (uint32_t e = 0; e < n; ++e)
        entries[e].state = kContactEnded;
}

bool Collision3D::HasContactWith(int32_t other) const
{
    const Collision3DSystem* sys = Collision3DSystem::Instance();
    if (!sys || m_contactSpan == kNoContactSpan)
        return false;
    return sys->ContactLists().Names(m_contactSpan, other);
}

void Collision3D::FreeContact(std::size_t entry)
{
    ContactStore& store = Collision3DSystem::Instance()->ContactLists();
    const uint32_t e = static_cast<uint32_t>(entry);
    const int32_t other = store.Entry(m_contactSpan, e).other;
    if (other >= 0)
        store.Unindex(m_contactSpan, other);
    store.PushFree(m_contactSpan, static_cast<int32_t>(e));
    store.Entry(m_contactSpan, e).other = -1;
}

void Collision3D::DispatchContacts()
{
    Collision3DSystem* sys = Collision3DSystem::Instance();
    SceneMgr* scene = GetSceneMgr();
    if (!sys || m_contactSpan == kNoContactSpan)
        return;
    ContactStore& store = sys->ContactLists();
    if (store.Size(m_contactSpan) == 0)
        return;
    GameObject* self = scene ? scene->ObjectAtIndex(m_owner) : nullptr;
    // Without gameplay components on the object no handler runs (none can be started during the
    // pass), so nothing can change under the loop but the list's own freed entries.
    const bool listeners = self && HasLogicEntries(*self);
    // What objects hold changes only through what handlers do.
    uint32_t epoch = sys->OwnersEpoch();
    auto notify = [&](int kind, Collision3D* c) {
        if (!listeners)
            return;
        self->NotifyCollision(kind, c);
        epoch = sys->OwnersEpoch();
    };
    // The list is re-read at every step: a handler runs in between.
    for (uint32_t e = 0; e < store.Size(m_contactSpan); ++e) {
        const int32_t other = store.Entry(m_contactSpan, e).other;
        if (static_cast<uint32_t>(other) >= static_cast<uint32_t>(sys->PoolSize())) {
            if (other != -1)
                FreeContact(e);
            continue;
        }
        // The other object's collider as it stands now; gone when the object was destroyed or
        // lost its collider since the contact began.
        Collision3D* c = sys->ColliderHeldByOwnerOf(other, epoch);
        if (!c) {
            FreeContact(e);
            continue;
        }
        switch (store.Entry(m_contactSpan, e).state) {
        case kContactNew:
            notify(kCollisionEnter, c);
            break;
        case kContactContinuing:
            notify(kCollisionStay, c);
            break;
        case kContactEnded:
            notify(kCollisionExit, c);
            if (e < store.Size(m_contactSpan) && store.Entry(m_contactSpan, e).other != -1)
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
    for (const ContactInfo& entry : Contacts()) {
        if (static_cast<uint32_t>(entry.other) >= static_cast<uint32_t>(sys->PoolSize()))
            continue;
        const GameObject* object = scene->ObjectAtIndex(sys->GetRecord(entry.other)->m_owner);
        out.push_back(object ? ObjectHandle(object) : ObjectHandle());
    }
}

// ---------------------------------------------------------------------------------------------
// The contact store.

namespace {

constexpr uint32_t kFirstRoom = 4;

int RoomClassOf(uint32_t capacity)
{
    int c = 0;
    while ((kFirstRoom << c) < capacity)
        ++c;
    return c;
}

}  // namespace

void ContactStore::Reserve(std::size_t entries, std::size_t lists)
{
    m_entries.reserve(entries);
    m_ints.reserve(3 * entries);
    m_spans.reserve(lists);
    m_freeSpans.reserve(lists);
    for (int c = 0; c < kRoomClasses; ++c)
        m_freeRoom[c].reserve(c == 0 ? lists : 64);
}

void ContactStore::Reset()
{
    m_spans.clear();
    m_freeSpans.clear();
    m_entries.clear();
    m_ints.clear();
    for (std::vector<uint32_t>& room : m_freeRoom)
        room.clear();
}

uint32_t ContactStore::TakeRoom(int roomClass)
{
    const uint32_t capacity = kFirstRoom << roomClass;
    uint32_t base;
    std::vector<uint32_t>& given = m_freeRoom[roomClass];
    if (!given.empty()) {
        base = given.back();
        given.pop_back();
    } else {
        base = static_cast<uint32_t>(m_entries.size());
        m_entries.resize(m_entries.size() + capacity);
        m_ints.resize(3 * m_entries.size());
    }
    int32_t* table = m_ints.data() + 3 * static_cast<std::size_t>(base) + capacity;
    std::fill(table, table + 2 * static_cast<std::size_t>(capacity), -1);
    return base;
}

void ContactStore::GiveRoom(uint32_t base, uint32_t capacity)
{
    m_freeRoom[RoomClassOf(capacity)].push_back(base);
}

uint32_t ContactStore::NewSpan()
{
    uint32_t id;
    if (!m_freeSpans.empty()) {
        id = m_freeSpans.back();
        m_freeSpans.pop_back();
    } else {
        id = static_cast<uint32_t>(m_spans.size());
        m_spans.emplace_back();
    }
    Span& s = m_spans[id];
    s.base = TakeRoom(0);
    s.capacity = kFirstRoom;
    s.count = 0;
    s.freeCount = 0;
    return id;
}

void ContactStore::ReleaseSpan(uint32_t span)
{
    if (span >= m_spans.size() || m_spans[span].capacity == 0)
        return;
    Span& s = m_spans[span];
    GiveRoom(s.base, s.capacity);
    s = Span{};
    m_freeSpans.push_back(span);
}

void ContactStore::Empty(uint32_t span)
{
    Span& s = m_spans[span];
    s.count = 0;
    s.freeCount = 0;
    int32_t* table = Table(s);
    std::fill(table, table + 2 * static_cast<std::size_t>(s.capacity), -1);
}

std::span<const ContactInfo> ContactStore::Entries(uint32_t span) const
{
    const Span& s = m_spans[span];
    return {m_entries.data() + s.base, s.count};
}

std::span<const int32_t> ContactStore::FreeSlots(uint32_t span) const
{
    const Span& s = m_spans[span];
    return {m_ints.data() + 3 * static_cast<std::size_t>(s.base), s.freeCount};
}

int32_t ContactStore::Find(uint32_t span, int32_t other) const
{
    const Span& s = m_spans[span];
    const int32_t* table = Table(s);
    const ContactInfo* entries = m_entries.data() + s.base;
    const uint32_t mask = 2 * s.capacity - 1;
    for (uint32_t i = static_cast<uint32_t>(other) & mask;; i = (i + 1) & mask) {
        const int32_t e = table[i];
        if (e < 0)
            return -1;
        if (entries[e].other == other)
            return e;
    }
}

bool ContactStore::Names(uint32_t span, int32_t other) const
{
    if (other >= 0)
        return Find(span, other) >= 0;
    for (const ContactInfo& entry : Entries(span))
        if (entry.other == other)
            return true;
    return false;
}

void ContactStore::Index(uint32_t span, int32_t other, int32_t position)
{
    Span& s = m_spans[span];
    int32_t* table = Table(s);
    const uint32_t mask = 2 * s.capacity - 1;
    uint32_t i = static_cast<uint32_t>(other) & mask;
    while (table[i] >= 0)
        i = (i + 1) & mask;
    table[i] = position;
}

void ContactStore::Unindex(uint32_t span, int32_t other)
{
    Span& s = m_spans[span];
    int32_t* table = Table(s);
    const ContactInfo* entries = m_entries.data() + s.base;
    const uint32_t mask = 2 * s.capacity - 1;
    uint32_t i = static_cast<uint32_t>(other) & mask;
    while (table[i] >= 0 && entries[table[i]].other != other)
        i = (i + 1) & mask;
    if (table[i] < 0)
        return;
    // Linear probing: later entries of the run move back over the hole when their home allows.
    for (uint32_t j = (i + 1) & mask; table[j] >= 0; j = (j + 1) & mask) {
        const uint32_t home = static_cast<uint32_t>(entries[table[j]].other) & mask;
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (!between) {
            table[i] = table[j];
            i = j;
        }
    }
    table[i] = -1;
}

void ContactStore::Grow(uint32_t span)
{
    const Span old = m_spans[span];
    const int roomClass = RoomClassOf(old.capacity) + 1;
    const uint32_t base = TakeRoom(roomClass);  // may move the store
    Span& s = m_spans[span];
    s.base = base;
    s.capacity = old.capacity * 2;
    std::copy_n(m_entries.begin() + old.base, old.count, m_entries.begin() + base);
    std::copy_n(m_ints.begin() + 3 * static_cast<std::size_t>(old.base), old.freeCount,
                m_ints.begin() + 3 * static_cast<std::size_t>(base));
    const ContactInfo* entries = m_entries.data() + base;
    for (uint32_t e = 0; e < s.count; ++e)
        if (entries[e].other >= 0)
            Index(span, entries[e].other, static_cast<int32_t>(e));
    GiveRoom(old.base, old.capacity);
}

int32_t ContactStore::Append(uint32_t span, const ContactInfo& entry)
{
    if (m_spans[span].count == m_spans[span].capacity)
        Grow(span);
    Span& s = m_spans[span];
    const int32_t position = static_cast<int32_t>(s.count++);
    m_entries[s.base + static_cast<uint32_t>(position)] = entry;
    if (entry.other >= 0)
        Index(span, entry.other, position);
    return position;
}

bool ContactStore::PopFree(uint32_t span, int32_t& position)
{
    Span& s = m_spans[span];
    if (s.freeCount == 0)
        return false;
    position = FreeStack(s)[--s.freeCount];
    return true;
}

void ContactStore::PushFree(uint32_t span, int32_t position)
{
    Span& s = m_spans[span];
    FreeStack(s)[s.freeCount++] = position;
}
