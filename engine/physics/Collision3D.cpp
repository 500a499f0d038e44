/*
 * Holds a collider's local box or sphere, its place in a collision layer and its list of contacts.
 * World-space queries go through ColliderShape, from the local dimensions, corners and offset and
 * the owner's transform. The contact entries live in the store of Collision3DSystem and are
 * reached through m_contactSpan, so without a system or a span the contact methods do nothing or
 * return empty results. SetUp must run once the owner and the record's index are known: it fits
 * the shape, gets or empties the span and enters layer 0. DispatchContacts later turns each
 * entry's state into an enter, stay or exit call and frees entries that are over.
 */
#include "engine/physics/Collision3D.h"

#include <algorithm>
#include <cstdio>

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
    // A row or part of -1 names no mesh. It is reported apart from a missing renderer because
    // FitToRenderer treats the two differently.
    if (renderer->m_mesh.row == -1 || renderer->m_mesh.part == -1)
        return RendererBoundsResult::NoMesh;
    const GraphicsResources* resources = GraphicsMgr::Instance().resources;
    if (!resources || !resources->modelRows.GetBounds(renderer->m_mesh, halfExtents, centre))
        return RendererBoundsResult::NoMesh;  // a handle the table no longer knows
    return RendererBoundsResult::Bounds;
}

// One provider serves all colliders. SetMeshBoundsProvider(nullptr) puts this default back instead
// of storing null.
MeshBoundsProvider s_meshBoundsProvider = &RendererMeshBounds;

// The pointer refers to the object's own string, so it must be used at once and not kept. An owner
// that cannot be found gives an empty text.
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
    // A collider has its eight corners even before SetUp. They also stay in use when FitToRenderer
    // finds a renderer without a mesh, since that case changes nothing.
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
    // The owner must be set before FitToRenderer runs, which finds the renderer through it.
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
    // Assigned directly, not through SetMaskLayer: that would return early if a reused record
    // still said 0, and would otherwise first try to leave the layer of its earlier use.
    m_maskLayer = 0;
    if (sys)
        sys->AddToLayer(m_index, 0);
}

const Transform* Collision3D::OwnerTransform() const
{
    // The cached handle counts only while its transform is in use and still belongs to this owner.
    // Otherwise the lookup below finds the present one and caches it, so a replaced transform is
    // picked up at the next query.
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
        // The renderer has no bounds to give, so type, dimensions, offset and corners all stay as
        // they were.
        break;
    case RendererBoundsResult::Bounds:
        // Each half-extent is kept at least 0.5 from zero with its sign: 0.2 becomes 0.5, -0.1
        // becomes -0.5 and 3 stays. A flat mesh with a half-extent of 0 thus still gets a box one
        // unit thick.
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

// The order and signs are fixed. StandardCorners in ColliderShape.cpp compares them with its own
// pattern, and only a match gives the shape its half-axes and dual rows; SurfacePoint also relies
// on corner 1 being (-x, y, z). Change the order here only together with the sign tables there.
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

// A type other than sphere or box is ignored without a message.
void Collision3D::SetType(int32_t type)
{
    if (type == m_type || (type != kColliderSphere && type != kColliderBox))
        return;
    // Runs before m_type changes, so a box still takes the branch that rebuilds its corners: (1,
    // 2, 3) becomes the cube (1, 1, 1), whose x then serves as the radius.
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

// A layer of -1 means the collider is in none, so there is nothing to leave. A refused number
// changes neither the stored layer nor the system's lists.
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
    // The old layer is left while m_maskLayer still holds its number. Without a system only the
    // number is stored.
    if (m_maskLayer != -1 && sys)
        sys->RemoveFromLayer(m_index, m_maskLayer);
    m_maskLayer = layer;
    if (sys)
        sys->AddToLayer(m_index, layer);
}

void Collision3D::SetMaskLayerValue(uint32_t layer)
{
    // Checked while still unsigned, so the message shows the value as given. 4294967295 would turn
    // into -1 in the cast, which SetMaskLayer accepts silently for a collider that is in no layer.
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
    // The length of column 0 is the world scale along local x, so x = 0.5 under a scale of 2 gives
    // 1. BoundingSphereFromWorld computes a sphere's radius the same way, and the two must agree.
    return m_dimensions.x * GetWorldMatrix().GetColumn(0).Length();
}

float Collision3D::GetWorldBoundingRadius() const
{
    // The distance from the centre to corner 0: half-extents (1, 2, 2) without scaling give 3.
    return GetWorldMatrix().TransformVector(m_dimensions).Length();
}

Vector3 Collision3D::GetSurfacePoint() const
{
    ColliderShape shape;
    BuildColliderShape(*this, shape);
    return shape.SurfacePoint();
}

// The world shape is rebuilt on each call. Code with many queries on an unmoved collider should
// build one ColliderShape and call ShapeSupport on it, which gives the same numbers.
Vector3 Collision3D::Support(const Vector3& d, const Vector3& s) const
{
    ColliderShape shape;
    BuildColliderShape(*this, shape);
    return ShapeSupport(shape, d, s);
}

namespace {

// Slots below kFirstLogicEntry are not counted, and a negative slot is empty, so an object without
// gameplay components has no listeners.
bool HasLogicEntries(const GameObject& object)
{
    for (std::size_t i = kFirstLogicEntry; i < object.m_components.size(); ++i)
        if (object.m_components[i] >= 0)
            return true;
    return false;
}

}  // namespace

ContactStore::Entries Collision3D::Contacts() const
{
    const Collision3DSystem* sys = Collision3DSystem::Instance();
    if (!sys || m_contactSpan == kNoContactSpan)
        return {};
    return sys->ContactLists().EntriesOf(m_contactSpan);
}

ContactStore::FreeSlots Collision3D::FreeContactSlots() const
{
    const Collision3DSystem* sys = Collision3DSystem::Instance();
    if (!sys || m_contactSpan == kNoContactSpan)
        return {};
    return sys->ContactLists().FreeSlotsOf(m_contactSpan);
}

void Collision3D::AddContact(int32_t other)
{
    if (other == m_index)
        return;
    Collision3DSystem* sys = Collision3DSystem::Instance();
    if (!sys)
        return;
    ContactStore& store = sys->ContactLists();
    // Covers a collider whose SetUp ran while there was no system and so got no span.
    if (m_contactSpan == kNoContactSpan)
        m_contactSpan = store.NewSpan();
    store.Add(m_contactSpan, m_index, other);
}

void Collision3D::SetContactPoint(int32_t other, const Vector3& point)
{
    Collision3DSystem* sys = Collision3DSystem::Instance();
    if (!sys || m_contactSpan == kNoContactSpan)
        return;
    sys->ContactLists().SetPointOf(m_contactSpan, other, point);
}

void Collision3D::MarkContactsEnded()
{
    Collision3DSystem* sys = Collision3DSystem::Instance();
    if (!sys || m_contactSpan == kNoContactSpan)
        return;
    sys->ContactLists().MarkEnded(m_contactSpan);
}

bool Collision3D::HasContactWith(int32_t other) const
{
    const Collision3DSystem* sys = Collision3DSystem::Instance();
    if (!sys || m_contactSpan == kNoContactSpan)
        return false;
    return sys->ContactLists().Names(m_contactSpan, other);
}

// The entry is a position in this collider's list, not a collider index. The caller must already
// have made sure that the system and the span exist, as DispatchContacts does.
void Collision3D::FreeContact(uint32_t entry)
{
    Collision3DSystem::Instance()->ContactLists().Free(m_contactSpan, entry);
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
    // Without a scene or an owner there are no listeners, but the pass still goes on to free
    // finished entries.
    GameObject* self = scene ? scene->ObjectAtIndex(m_owner) : nullptr;
    // Without gameplay components on the object no handler runs (none can be started during the
    // pass), so nothing can change under the loop but the list's own freed entries.
    const bool listeners = self && HasLogicEntries(*self);
    // What objects hold changes only through what handlers do.
    uint32_t epoch = sys->OwnersEpoch();
    if (!listeners) {
        // No handler runs: the entries are walked as they lie, freeing those whose other collider
        // is gone and those that ended.
        const uint32_t pool = static_cast<uint32_t>(sys->PoolSize());
        const uint32_t n = store.Size(m_contactSpan);
        auto freeIfGone = [&](uint32_t e, int32_t other, uint8_t meta) {
            // As unsigned, -1 becomes the greatest value, so one comparison catches both free
            // slots and indices beyond the pool. A free slot is then left alone and a stale index
            // is freed.
            const bool free = static_cast<uint32_t>(other) >= pool
                                  ? other != -1
                                  : !sys->ColliderHeldByOwnerOf(other, epoch) ||
                                        ContactStore::StateOf(meta) == kContactEnded;
            if (free)
                FreeContact(e);
        };
        for (uint32_t e = 0; e < n;) {
            // PlainSize is read anew each time because freeing an entry of a run writes the runs
            // out, after which the later entries are plain ones.
            if (e >= store.PlainSize(m_contactSpan)) {
                // A run of consecutive colliders: kept whole when every one of them is still held
                // and it has not ended; else its entries are looked at one by one (the first freed
                // one writes the runs out).
                int32_t first = 0;
                uint8_t meta = 0;
                const uint32_t run = store.RangeFrom(m_contactSpan, e, first, meta);
                // The sum is taken in 64 bits so that it cannot wrap. A run of 4 from collider 10
                // covers 10 to 13 and fits a pool of 14.
                if (ContactStore::StateOf(meta) == kContactEnded ||
                    static_cast<uint64_t>(first) + run > pool || !sys->AllHeldByOwners(first, run, epoch)) {
                    // first, run and meta are local copies, so the walk stays right even after the
                    // first freed entry has written the runs out.
                    for (uint32_t i = 0; i < run; ++i)
                        freeIfGone(e + i, first + static_cast<int32_t>(i), meta);
                }
                e += run;
                continue;
            }
            const int32_t* others = nullptr;
            const uint8_t* meta = nullptr;
            const uint32_t run = store.RunFrom(m_contactSpan, e, others, meta);
            for (uint32_t i = 0; i < run; ++i)
                freeIfGone(e + i, others[i], meta[i]);
            e += run;
        }
        return;
    }
    auto notify = [&](int kind, Collision3D* c) {
        if (!listeners)
            return;
        self->NotifyCollision(kind, c);
        // The handler may have changed which object holds which collider, so later ownership
        // checks need the new epoch.
        epoch = sys->OwnersEpoch();
    };
    // The list is re-read at every step: a handler runs in between.
    for (uint32_t e = 0; e < store.Size(m_contactSpan); ++e) {
        const int32_t other = store.OtherAt(m_contactSpan, e);
        if (static_cast<uint32_t>(other) >= static_cast<uint32_t>(sys->PoolSize())) {
            if (other != -1)
                FreeContact(e);
            continue;
        }
        // The other object's collider as it stands now; gone when the object was destroyed or
        // lost its collider since the contact began.
        Collision3D* c = sys->ColliderHeldByOwnerOf(other, epoch);
        if (!c) {
            // The entry goes without an exit call, as there is no collider left to hand to the
            // handler.
            FreeContact(e);
            continue;
        }
        switch (store.StateAt(m_contactSpan, e)) {
        case kContactNew:
            notify(kCollisionEnter, c);
            break;
        case kContactContinuing:
            notify(kCollisionStay, c);
            break;
        case kContactEnded:
            notify(kCollisionExit, c);
            // The exit handler may have shortened the list or freed this entry itself, so both are
            // checked before the entry is freed by position.
            if (e < store.Size(m_contactSpan) && store.OtherAt(m_contactSpan, e) != -1)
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

// The list is emptied even when there is no system or scene, so no old handles remain. The state
// of an entry is not looked at here.
void Collision3D::GetContactObjects(std::vector<ObjectHandle>& out) const
{
    out.clear();
    Collision3DSystem* sys = Collision3DSystem::Instance();
    SceneMgr* scene = GetSceneMgr();
    if (!sys || !scene)
        return;
    for (const ContactInfo& entry : Contacts()) {
        // The unsigned comparison skips free slots (-1) as well as indices beyond the pool.
        if (static_cast<uint32_t>(entry.other) >= static_cast<uint32_t>(sys->PoolSize()))
            continue;
        const GameObject* object = scene->ObjectAtIndex(sys->GetRecord(entry.other)->m_owner);
        // A contact whose owner cannot be found still adds an empty handle, so callers must test
        // each one.
        out.push_back(object ? ObjectHandle(object) : ObjectHandle());
    }
}
