#include "engine/physics/Collision3DSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/FrameTimer.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputMgr.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/graphics/render/CameraSystem.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/RigidBodySystem.h"

namespace {

// The pick's view from the running program: cursor, back buffer and the current camera's view.
bool EnginePickView(PickView& out)
{
    const GraphicsMgr& gfx = GraphicsMgr::Instance();
    const CameraSystem* cameras = CameraSystem::Instance();
    InputMgr& input = InputMgr::Instance();
    if (!gfx.device || !cameras || !input.IsInitialised())
        return false;
    const CameraView& view = cameras->View();
    out.cursorX = input.CursorBackBufferX();
    out.cursorY = input.CursorBackBufferY();
    out.width = static_cast<float>(gfx.device->BackBufferWidth());
    out.height = static_cast<float>(gfx.device->BackBufferHeight());
    out.position = view.position;
    out.forward = view.forward;
    out.up = view.up;
    out.fieldOfView = view.fieldOfView;
    out.nearZ = view.nearZ;
    out.farZ = EffectiveFarClip(view.nearZ, view.farZ);
    out.aspect = gfx.GetAspectRatio();
    return true;
}

PickViewProvider s_pickViewProvider = &EnginePickView;

constexpr int32_t kLayerReserve = 1024;
constexpr std::size_t kContactScratchReserve = 256;
// Contact entries the store holds room for at the level start, per collider of the reserved pool.
constexpr std::size_t kContactRoomPerCollider = 16;
// Squared length below which a search direction counts as none.
constexpr float kDegenerateDirection = 1e-30f;
// The origin counts as lying on an edge's line when the sine of the angle between the edge and
// the way from its newest point to the origin is below this: then the edge's cross products are
// rounding noise, far above kDegenerateDirection, and point nowhere in particular.
constexpr float kCollinearSine = 1e-5f;
// A gap between two projections counts as clear of rounding when it exceeds this much of the
// coordinates' size (times the projection's length): some hundred times what float rounding of
// the corners and the dot products can move it.
constexpr float kClearGap = 1e-5f;

const GameObject* OwnerObject(const Collision3D& collider)
{
    SceneMgr* scene = GetSceneMgr();
    return scene ? scene->ObjectAtIndex(collider.m_owner) : nullptr;
}

// The index of the rigid body that the collider's owner holds (-1 none, -2 no owner), kept with the
// collider for the owners epoch.
int32_t OwnerBodyFor(const Collision3D& collider, uint32_t epoch)
{
    if (collider.m_ownerBodyEpoch != epoch) {
        const GameObject* object = OwnerObject(collider);
        collider.m_ownerBody = object ? object->EngineEntry(kTypeRigidBody) : -2;
        collider.m_ownerBodyEpoch = epoch;
    }
    return collider.m_ownerBody;
}

// The world velocity of an Active body whose owner has transform t; false (and zero) when the body
// is not Active or there is no transform. With restIsZero a body whose velocity is zero answers
// (0, 0, 0) without turning it.
bool BodyWorldVelocity(const RigidBody* body, const Transform* t, bool restIsZero, Vector3& out)
{
    out = Vector3{};
    if (!body || !body->m_active || !t)
        return false;
    const Vector3& v = body->m_velocity;
    if (restIsZero && v.x == 0.0f && v.y == 0.0f && v.z == 0.0f)
        return true;
    out = t->WorldRotationMatrix().TransformVector(v);
    return true;
}

// The same, the turned velocity kept in turned (a Collision3DSystem::TurnedVelocity, or null) and
// taken from there while what the turn reads, the velocity, the rotation and the parent's world
// matrix, stays the same to the bit.
template <class Turned>
bool BodyWorldVelocity(const RigidBody* body, const Transform* t, bool restIsZero, Vector3& out, Turned* turned)
{
    if (!turned || !body || !body->m_active || !t)
        return BodyWorldVelocity(body, t, restIsZero, out);
    const Vector3& v = body->m_velocity;
    const Transform* parent = t->GetParent();
    if (turned->built && turned->parent == parent && std::memcmp(&turned->velocity, &v, sizeof v) == 0 &&
        std::memcmp(&turned->rotation, &t->m_rotation, sizeof turned->rotation) == 0 &&
        (!parent || std::memcmp(turned->parentWorld.m, parent->m_world.m, sizeof turned->parentWorld.m) == 0)) {
        out = turned->world;
        return true;
    }
    BodyWorldVelocity(body, t, restIsZero, out);
    turned->built = true;
    turned->parent = parent;
    turned->velocity = v;
    turned->rotation = t->m_rotation;
    if (parent)
        turned->parentWorld = parent->m_world;
    turned->world = out;
    return true;
}

// The distance rejection: the squared distance of the centres exceeds 1.1 times the squared sum of
// the radii.
bool BeyondRejection(const Vector3& ca, float ra, const Vector3& cb, float rb)
{
    const float r = ra + rb;
    return (ca - cb).LengthSquared() > r * r * 1.1f;
}

bool AllFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The squared distance from p to the segment from a to a + s.
[[gnu::always_inline]] inline float SegmentDistanceSquared(const Vector3& a, const Vector3& s, const Vector3& p)
{
    const Vector3 ap = p - a;
    const float ss = s.LengthSquared();
    float t = 0.0f;
    if (ss > 0.0f) {
        t = Vector3::Dot(ap, s) / ss;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }
    return (ap - s * t).LengthSquared();
}

bool IsBall(const ColliderShape& shape)
{
    return shape.type == kColliderSphere && shape.radius >= 0.0f && std::isfinite(shape.radius);
}

// The overlaps that the centres and radii decide (a swept by sweep): 1 overlap, 0 none, -1 the
// shapes are to be searched. Balls are decided by their distance; a pair whose inner balls meet
// overlaps.
[[gnu::always_inline]] inline int OverlapByRadii(const Vector3& ca, float ra, float ia, bool ballA, const Vector3& cb,
                                                 float rb, float ib, bool ballB, const Vector3& sweep)
{
    if (ballA && ballB) {
        const float r = ra + rb;
        return SegmentDistanceSquared(ca, sweep, cb) < r * r ? 1 : 0;
    }
    const float inner = ia + ib;
    if (inner > 0.0f && SegmentDistanceSquared(ca, sweep, cb) < inner * inner)
        return 1;
    return -1;
}

}  // namespace

void SetPickViewProvider(PickViewProvider provider)
{
    s_pickViewProvider = provider ? provider : &EnginePickView;
}

PickViewProvider GetPickViewProvider()
{
    return s_pickViewProvider;
}

void BuildFacesFromCorners(const Vector3* c, const Vector3& displacement, BoxFace* faces)
{
    struct Row {
        int corner, one, two;
    };
    static constexpr Row kFaces[6] = {{0, 1, 3}, {0, 3, 6}, {0, 6, 1}, {4, 2, 5}, {4, 7, 2}, {4, 5, 7}};
    for (int f = 0; f < 6; ++f) {
        const Row& r = kFaces[f];
        BoxFace& face = faces[f];
        face.edgeOne = c[r.one] - c[r.corner];
        face.edgeTwo = c[r.two] - c[r.corner];
        face.cornerPoint = c[r.corner] + displacement;
        face.normal = Vector3::Cross(face.edgeOne, face.edgeTwo);
    }
}

bool PointInFace(const Vector3& p, const BoxFace& face)
{
    const Vector3 v = p - face.cornerPoint;
    const float a = Vector3::Dot(v, face.edgeOne);
    const float b = Vector3::Dot(v, face.edgeTwo);
    return a >= 0.0f && a <= face.edgeOne.LengthSquared() && b >= 0.0f && b <= face.edgeTwo.LengthSquared();
}

bool ComputePickRay(const PickView& view, PickRay& out)
{
    if (!(view.width > 0.0f) || !(view.height > 0.0f))
        return false;
    const float x = 2.0f * view.cursorX / view.width - 1.0f;
    const float y = 1.0f - 2.0f * view.cursorY / view.height;
    const Matrix4x4 v = LookAtMatrix(view.position, view.position + view.forward, view.up);
    const Matrix4x4 q = PerspectiveMatrix(view.fieldOfView, view.aspect, view.nearZ, view.farZ);
    Matrix4x4 qv;
    MultiplyMatrix4x4(q, v, qv);
    Matrix4x4 inverse;
    if (!InvertMatrix4x4(qv, inverse))
        return false;
    const Vector4 nearPoint = inverse.Transform(Vector4{x, y, 0.0f, 1.0f});
    const Vector4 farPoint = inverse.Transform(Vector4{x, y, 1.0f, 1.0f});
    if (nearPoint.w == 0.0f || farPoint.w == 0.0f)
        return false;
    const Vector3 a{nearPoint.x / nearPoint.w, nearPoint.y / nearPoint.w, nearPoint.z / nearPoint.w};
    const Vector3 b{farPoint.x / farPoint.w, farPoint.y / farPoint.w, farPoint.z / farPoint.w};
    const Vector3 d = b - a;
    const float length = d.Length();
    if (!(length > 0.0f) || !std::isfinite(length) || !AllFinite(a))
        return false;
    out.origin = a;
    out.direction = d * (1.0f / length);
    return true;
}

// ---------------------------------------------------------------------------------------------

Collision3DSystem::Collision3DSystem()
{
    for (int32_t layer = 0; layer < kLayerCount; ++layer) {
        m_layers[layer].reserve(kLayerReserve);
        m_freeSlots[layer].reserve(kLayerReserve);
    }
    m_recordedFaces.reserve(12);
    m_edgeAxes.reserve(9);
    m_pointsA.reserve(kContactScratchReserve);
    m_pointsB.reserve(kContactScratchReserve);
    RegisterSystemRow(this, kTypeCollision3D);
}

Collision3DSystem::~Collision3DSystem()
{
    m_storeClosing = true;
    ClearRecords();
    ClearSystemRow(kTypeCollision3D, this);
}

void Collision3DSystem::Start()
{
    for (int f = 0; f < 6; ++f) {
        m_facesA[f] = BoxFace{};
        m_facesB[f] = BoxFace{};
        m_pickFaces[f] = BoxFace{};
    }
    for (int c = 0; c < 8; ++c) {
        m_cornersA[c] = Vector3{};
        m_cornersB[c] = Vector3{};
    }
    m_simplexSize = 0;
    for (int32_t layer = 0; layer < kLayerCount; ++layer) {
        m_masks[layer] = 0;
        m_freeSlots[layer].clear();
        m_layers[layer].clear();
        m_layerPlaces[layer].assign(m_layerPlaces[layer].size(), LayerPlace{});
    }
    m_pool.reserve(kPoolReserve);
    m_freeIndices.reserve(kPoolReserve);
    m_proxies.reserve(kPoolReserve);
    m_shapes.reserve(kPoolReserve);
    m_shapeInputs.reserve(kPoolReserve);
    m_turnedVelocities.reserve(kPoolReserve);
    m_listsInUse.reserve(kPoolReserve / 64);
    m_held.reserve(kPoolReserve);
    m_goneBefore.reserve(kPoolReserve + 1);
    for (std::vector<LayerPlace>& places : m_layerPlaces)
        places.reserve(kPoolReserve);
    m_contactStore.Reserve(kPoolReserve * kContactRoomPerCollider, kPoolReserve);
    ReserveBroadPhase();
    m_laterAdds.reserve(kLaterAddRoom);
    m_laterPoints.resize(kLaterAddRoom);
    m_laterCounts.resize(kLaterAddRoom);
    m_runOthers.reserve(kRunRoom);
    m_laterFirst.reserve(kPoolReserve);
    m_laterLast.reserve(kPoolReserve);
    m_laterRunEnd.reserve(kPoolReserve);
    m_laterColliders.reserve(kPoolReserve);
    m_pickDistance = -1.0f;
    m_pickedObject = -1;
    m_hasPickRay = false;
    EnableLayerPair(0, 0);
}

void Collision3DSystem::Clear()
{
    for (int32_t layer = 0; layer < kLayerCount; ++layer) {
        m_masks[layer] = 0;
        m_freeSlots[layer].clear();
        m_layers[layer].clear();
        m_layerPlaces[layer].assign(m_layerPlaces[layer].size(), LayerPlace{});
    }
    for (int f = 0; f < 6; ++f)
        m_pickFaces[f] = BoxFace{};
    m_simplexSize = 0;
    m_elements.clear();
    m_partners.clear();
    m_gridEntries.clear();
    m_gridEntryCount = 0;
    m_pickedObject = -1;
    m_pickDistance = -1.0f;
    // The records go with their lists: the store is emptied whole after them.
    m_storeClosing = true;
    ClearRecords();
    m_storeClosing = false;
    m_contactStore.Reset();
    m_held.clear();
    m_goneEpoch = UINT32_MAX;
    m_goneAskedEpoch = UINT32_MAX;
    ++m_colliderChanges;
}

void Collision3DSystem::EnableLayerPair(int32_t a, int32_t b)
{
    if (a < 0 || a >= m_layerCount || b < 0 || b >= m_layerCount) {
        std::fprintf(stderr, "Collision layer pair (%d, %d) refused: layers are 0 to %d\n", a, b, m_layerCount - 1);
        return;
    }
    m_masks[a] |= 1u << b;
    m_masks[b] |= 1u << a;
}

bool Collision3DSystem::IsLayerPairEnabled(int32_t a, int32_t b) const
{
    if (a < 0 || a >= m_layerCount || b < 0 || b >= m_layerCount)
        return false;
    return (m_masks[a] >> b) & 1u;
}

uint32_t Collision3DSystem::LayerMask(int32_t layer) const
{
    return (layer >= 0 && layer < m_layerCount) ? m_masks[layer] : 0u;
}

void Collision3DSystem::AddToLayer(int32_t index, int32_t layer)
{
    if (layer < 0 || layer >= m_layerCount) {
        std::fprintf(stderr, "Collider %d not added to collision layer %d: layers are 0 to %d\n", index, layer,
                     m_layerCount - 1);
        return;
    }
    std::vector<int32_t>& list = m_layers[layer];
    std::vector<int32_t>& free = m_freeSlots[layer];
    int32_t slot = -1;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    }
    if (slot >= 0 && static_cast<std::size_t>(slot) < list.size()) {
        // A slot freed twice over may be handed out while it holds an index again: that
        // occurrence goes.
        const int32_t previous = list[static_cast<std::size_t>(slot)];
        list[static_cast<std::size_t>(slot)] = index;
        std::vector<LayerPlace>& places = m_layerPlaces[layer];
        if (previous >= 0 && static_cast<std::size_t>(previous) < places.size() &&
            places[static_cast<std::size_t>(previous)].count > 0) {
            LayerPlace& place = places[static_cast<std::size_t>(previous)];
            if (--place.count == 1) {
                place.slot = static_cast<int32_t>(std::find(list.begin(), list.end(), previous) - list.begin());
            }
        }
    } else {
        slot = static_cast<int32_t>(list.size());
        list.push_back(index);
    }
    if (index < 0)
        return;
    std::vector<LayerPlace>& places = m_layerPlaces[layer];
    if (static_cast<std::size_t>(index) >= places.size())
        places.resize(std::max<std::size_t>(static_cast<std::size_t>(index) + 1, 2 * places.size()));
    LayerPlace& place = places[static_cast<std::size_t>(index)];
    if (place.count++ == 0)
        place.slot = slot;
}

void Collision3DSystem::RemoveFromLayer(int32_t index, int32_t layer)
{
    if (layer < 0 || layer >= m_layerCount)
        return;
    std::vector<int32_t>& list = m_layers[layer];
    auto firstSlotOf = [&list](int32_t value) -> int32_t {
        for (std::size_t slot = 0; slot < list.size(); ++slot)
            if (list[slot] == value)
                return static_cast<int32_t>(slot);
        return -1;
    };
    int32_t slot = -1;
    std::vector<LayerPlace>& places = m_layerPlaces[layer];
    LayerPlace* place = nullptr;
    if (index < 0) {
        slot = firstSlotOf(index);  // not tracked: the list holds -1 in its empty slots too
    } else if (static_cast<std::size_t>(index) < places.size() && places[static_cast<std::size_t>(index)].count > 0) {
        // Where the index is in the list once, its slot is known; otherwise the first holds it.
        place = &places[static_cast<std::size_t>(index)];
        slot = place->count == 1 ? place->slot : firstSlotOf(index);
    }
    if (slot < 0)
        return;
    list[static_cast<std::size_t>(slot)] = -1;
    m_freeSlots[layer].push_back(slot);
    if (place && --place->count == 1)
        place->slot = firstSlotOf(index);
}

const std::vector<int32_t>& Collision3DSystem::LayerColliders(int32_t layer) const
{
    static const std::vector<int32_t> kEmpty;
    return (layer >= 0 && layer < m_layerCount) ? m_layers[layer] : kEmpty;
}

const std::vector<int32_t>& Collision3DSystem::LayerFreeSlots(int32_t layer) const
{
    static const std::vector<int32_t> kEmpty;
    return (layer >= 0 && layer < m_layerCount) ? m_freeSlots[layer] : kEmpty;
}

Collision3D* Collision3DSystem::AddComponent(int32_t owner)
{
    ++m_colliderChanges;
    Collision3D* collider = AddRecord();
    collider->SetUp(owner);
    return collider;
}

void Collision3DSystem::Remove(int32_t index)
{
    Collision3D* collider = GetRecord(index);
    if (!collider || !collider->m_inUse)
        return;
    RemoveFromLayer(index, collider->m_maskLayer);
    collider->m_active = 0;
    FreeRecord(index);
    ++m_colliderChanges;
}

void Collision3DSystem::BuildFrameProxies()
{
    const std::size_t n = m_pool.size();
    m_proxies.resize(n);
    m_shapes.resize(n);
    m_shapeInputs.resize(n);
    m_turnedVelocities.resize(n);
    m_held.resize(n);
    m_listsInUse.assign((n + 63) / 64, 0);
    // Nothing that the owners epoch follows changes during the walk; each collider's owner
    // transform is found once and serves its motion and its world matrix.
    const uint32_t epoch = OwnersEpoch();
    for (std::size_t i = 0; i < n; ++i) {
        Collision3D& c = m_pool[i];
        FrameProxy& proxy = m_proxies[i];
        const bool live = c.m_inUse && c.m_active;
        proxy.motion.live = 0;
        if (!live) {
            // One made active by a handler dispatches what its list holds.
            if (c.m_contactSpan != Collision3D::kNoContactSpan && m_contactStore.Size(c.m_contactSpan) > 0)
                m_listsInUse[i / 64] |= uint64_t{1} << (i % 64);
            continue;
        }
        if (c.m_contactSpan == Collision3D::kNoContactSpan)
            c.m_contactSpan = m_contactStore.NewSpan();
        c.MarkContactsEnded();
        if (m_contactStore.Size(c.m_contactSpan) > 0)
            m_listsInUse[i / 64] |= uint64_t{1} << (i % 64);
        proxy.contactSpan = c.m_contactSpan;
        const Transform* t = c.OwnerTransform();
        proxy.motion = MotionOf(c, t, epoch, &m_turnedVelocities[i]);
        proxy.motion.live = 1;
        ColliderShape& shape = m_shapes[i];
        ShapeInputs& inputs = m_shapeInputs[i];
        // The shape is a function of what it is built from: one that has not moved or changed
        // keeps the shape built last.
        if (!inputs.Same(c, t)) {
            Matrix4x4 world;
            ColliderWorldMatrix(c, t, world);
            BuildColliderShapeFromWorld(c, world, shape);
            inputs.Take(c, t);
        }
        proxy.centre = shape.centre;
        proxy.radius = shape.radius;
        proxy.innerRadius = shape.innerRadius;
        proxy.motion.ball = IsBall(shape) ? 1 : 0;
    }
}

bool Collision3DSystem::ShapeInputs::Same(const Collision3D& c, const Transform* t) const
{
    // Compared bit for bit: the shape built from them is the same to the bit.
    const std::size_t n = c.m_corners.size();
    return built && (t != nullptr) == hasTransform && type == c.m_type && cornerCount == n && n <= 8 &&
           (!t || std::memcmp(ownerWorld.m, t->m_world.m, sizeof ownerWorld.m) == 0) &&
           std::memcmp(&offset, &c.m_offset, sizeof offset) == 0 &&
           std::memcmp(&dimensions, &c.m_dimensions, sizeof dimensions) == 0 &&
           (n == 0 || std::memcmp(corners, c.m_corners.data(), n * sizeof(Vector3)) == 0);
}

void Collision3DSystem::ShapeInputs::Take(const Collision3D& c, const Transform* t)
{
    const std::size_t n = c.m_corners.size();
    built = n <= 8;
    hasTransform = t != nullptr;
    if (t)
        ownerWorld = t->m_world;
    offset = c.m_offset;
    dimensions = c.m_dimensions;
    type = c.m_type;
    cornerCount = static_cast<uint32_t>(n);
    if (built && n > 0)
        std::memcpy(corners, c.m_corners.data(), n * sizeof(Vector3));
}

bool Collision3DSystem::IsCached(const Collision3D& collider) const
{
    return m_cacheActive && collider.m_index >= 0 && static_cast<std::size_t>(collider.m_index) < m_proxies.size() &&
           &m_pool[static_cast<std::size_t>(collider.m_index)] == &collider &&
           m_proxies[static_cast<std::size_t>(collider.m_index)].motion.live;
}

const ColliderShape& Collision3DSystem::ShapeFor(const Collision3D& collider, ColliderShape& scratch)
{
    if (IsCached(collider))
        return FrameShape(collider.m_index);
    BuildColliderShape(collider, scratch);
    return scratch;
}

Collision3DSystem::OwnerMotion Collision3DSystem::MotionOf(const Collision3D& collider) const
{
    return MotionOf(collider, collider.OwnerTransform(), OwnersEpoch());
}

Collision3DSystem::OwnerMotion Collision3DSystem::MotionOf(const Collision3D& collider, const Transform* t,
                                                           uint32_t epoch) const
{
    return MotionOf(collider, t, epoch, nullptr);
}

Collision3DSystem::OwnerMotion Collision3DSystem::MotionOf(const Collision3D& collider, const Transform* t,
                                                           uint32_t epoch, TurnedVelocity* turned) const
{
    OwnerMotion m;
    m.position = t ? t->GetWorldPositionCached() : Vector3{};
    // A body at rest moves nothing: its world velocity is zero (of whatever sign R would give it,
    // which neither the sweep nor the separation test can tell), without R.
    RigidBodySystem* bodies = RigidBodySystem::Instance();
    const int32_t body = OwnerBodyFor(collider, epoch);
    m.hasBody = body != -2 && bodies && BodyWorldVelocity(bodies->GetRecord(body), t, true, m.velocity, turned) ? 1 : 0;
    return m;
}

uint32_t Collision3DSystem::OwnersEpoch() const
{
    SceneMgr* scene = GetSceneMgr();
    const RigidBodySystem* bodies = RigidBodySystem::Instance();
    const OwnersState now{m_colliderChanges, bodies ? bodies->Changes() : 0u, scene ? scene->PoolSize() : 0, scene};
    if (!(now == m_ownersState)) {
        m_ownersState = now;
        m_ownersEpoch = m_ownersEpoch + 1 != UINT32_MAX ? m_ownersEpoch + 1 : 0;
    }
    return m_ownersEpoch;
}

int32_t Collision3DSystem::OwnerBodyIndex(const Collision3D& collider) const
{
    return OwnerBodyFor(collider, OwnersEpoch());
}

Collision3D* Collision3DSystem::HeldByOwnerOf(const Collision3D& record) const
{
    SceneMgr* scene = GetSceneMgr();
    GameObject* object = scene ? scene->ObjectAtIndex(record.m_owner) : nullptr;
    Collision3D* c = object ? object->GetCollision3D() : nullptr;
    return c && c->m_inUse ? c : nullptr;
}

Collision3D* Collision3DSystem::FindHeldCollider(int32_t index, uint32_t epoch)
{
    const std::size_t i = static_cast<std::size_t>(index);
    if (i >= m_held.size())
        m_held.resize(m_pool.size());
    HeldCollider& memo = m_held[i];
    if (memo.epoch != epoch) {
        memo.epoch = epoch;
        Collision3D* held = HeldByOwnerOf(m_pool[i]);
        if (held && GetRecord(held->m_index) != held) {
            memo.epoch = UINT32_MAX;  // not a record of this pool: not kept
            return held;
        }
        memo.collider = held ? held->m_index : -1;
    }
    return memo.collider >= 0 ? &m_pool[static_cast<std::size_t>(memo.collider)] : nullptr;
}

bool Collision3DSystem::AllHeldByOwners(int32_t first, uint32_t count, uint32_t epoch)
{
    const std::size_t pool = m_pool.size();
    if (m_goneEpoch != epoch || m_goneBefore.size() != pool + 1) {
        if (m_goneAskedEpoch != epoch) {
            m_goneAskedEpoch = epoch;
            m_goneAsked = 0;
        }
        m_goneAsked += count;
        if (m_goneAsked < pool) {
            for (uint32_t i = 0; i < count; ++i)
                if (!ColliderHeldByOwnerOf(first + static_cast<int32_t>(i), epoch))
                    return false;
            return true;
        }
        // Asked about as many as the pool holds: each is looked at once, for the rest of the epoch.
        m_goneBefore.resize(pool + 1);
        m_goneBefore[0] = 0;
        for (std::size_t i = 0; i < pool; ++i)
            m_goneBefore[i + 1] = m_goneBefore[i] + (ColliderHeldByOwnerOf(static_cast<int32_t>(i), epoch) ? 0u : 1u);
        m_goneEpoch = epoch;
    }
    const std::size_t from = static_cast<std::size_t>(first);
    return m_goneBefore[from + count] == m_goneBefore[from];
}

bool Collision3DSystem::IsLive(int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_pool.size())
        return false;
    const Collision3D& c = m_pool[static_cast<std::size_t>(index)];
    return c.m_inUse && c.m_active;
}

GameObject* Collision3DSystem::GetPickedObject() const
{
    SceneMgr* scene = GetSceneMgr();
    return (scene && m_pickedObject >= 0) ? scene->GetObjectAt(m_pickedObject, m_pickedGeneration) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The frame pass.

void Collision3DSystem::Update()
{
    Update(GetFrameTimer().Delta());
}

void Collision3DSystem::Update(float dt)
{
    m_dt = dt;
    m_pairTests = 0;
    m_hasPickRay = BuildPickRay();
    m_pickedObject = -1;
    m_pickDistance = -1.0f;

    const std::size_t n = m_pool.size();
    if (m_hasPickRay) {
        bool picked = false;
        for (std::size_t i = 0; i < n; ++i) {
            Collision3D& c = m_pool[i];
            if (!c.m_inUse || !c.m_active || !c.m_raycastable)
                continue;
            float t = 0.0f;
            bool hit = false;
            if (c.m_type == kColliderSphere)
                hit = PickSphere(m_pickRay, c, t);
            else if (c.m_type == kColliderBox)
                hit = PickBox(m_pickRay, c, t);
            if (hit && (!picked || m_pickDistance > t)) {
                picked = true;
                m_pickDistance = t;
                const GameObject* owner = OwnerObject(c);
                m_pickedObject = owner ? owner->m_index : -1;
                m_pickedGeneration = owner ? owner->m_generation : 0;
            }
        }
    }

    // Every live collider's entries are marked Ended (the pick reads no contacts, so this may come
    // after it); nothing moves while the pairs are tested, so each collider's world shape and its
    // owner's motion are read once, in the same walk over the pool.
    BuildFrameProxies();
    m_cacheActive = true;
    if (m_broadPhase)
        TestLayerPairsGrid();
    else
        TestLayerPairs();
    m_cacheActive = false;

    DispatchAll();
}

void Collision3DSystem::DispatchAll()
{
    // A collider whose list is empty has nothing to dispatch: until a handler adds an entry
    // somewhere, the lists marked in use are the only ones that can hold any. Handlers may add
    // colliders; those are looked at one by one.
    const uint64_t additions = m_contactStore.Additions();
    const std::size_t marked = m_listsInUse.size() * 64;
    for (std::size_t i = 0; i < m_pool.size(); ++i) {
        if (i < marked && m_contactStore.Additions() == additions) {
            const uint64_t word = m_listsInUse[i / 64] >> (i % 64);
            if (word == 0) {
                i |= 63;  // the rest of this word
                continue;
            }
            i += static_cast<std::size_t>(std::countr_zero(word));
            if (i >= m_pool.size())
                break;
        }
        Collision3D& c = m_pool[i];
        if (c.m_inUse && c.m_active)
            c.DispatchContacts();
    }
}

void Collision3DSystem::PairTest(int32_t a, int32_t b)
{
    PairTest(a, b, false);
}

void Collision3DSystem::PairTest(int32_t a, int32_t b, bool laterForB)
{
    const FrameProxy& pa = m_proxies[static_cast<std::size_t>(a)];
    const FrameProxy& pb = m_proxies[static_cast<std::size_t>(b)];
    Vector3 point = kNoContactPoint;
    bool wantPoint = true;
    ++m_pairTests;
    // Most pairs end at the rejection, which the frame's records answer without the shapes.
    if (BeyondRejection(pa.centre, pa.radius, pb.centre, pb.radius))
        return;
    if (!OverlapOf(a, b, FrameShape(a), FrameShape(b), pa.motion, pb.motion, pa.contactSpan, wantPoint, point,
                   nullptr, nullptr, &pa, &pb))
        return;
    // Each list holds one entry naming the other collider: the point goes straight there.
    const Vector3* given = wantPoint ? &point : nullptr;
    m_listsInUse[static_cast<std::size_t>(a) / 64] |= uint64_t{1} << (a % 64);
    m_listsInUse[static_cast<std::size_t>(b) / 64] |= uint64_t{1} << (b % 64);
    const bool noPoint = given && IsNoContactPoint(point);
    if (a == m_runSelf && noPoint && a != b) {
        RunTake(b);
    } else {
        FlushRun();
        m_contactStore.Add(pa.contactSpan, a, b, given);
    }
    if (laterForB && a != b)
        AddLater(b, a, given);
    else
        m_contactStore.Add(pb.contactSpan, b, a, given);
}

void Collision3DSystem::StartRun(int32_t self)
{
    FlushRun();
    m_runSelf = self;
}

void Collision3DSystem::FlushRun()
{
    SpillRunRange();
    FlushRunOthers();
}

void Collision3DSystem::SpillRunRange()
{
    if (m_runCount == 0)
        return;
    if (m_runCount < kShortRunRange) {
        if (m_runOthers.size() + m_runCount > kRunRoom)
            FlushRunOthers();
        for (uint32_t i = 0; i < m_runCount; ++i)
            m_runOthers.push_back(m_runFirst + static_cast<int32_t>(i));
    } else {
        FlushRunOthers();
        m_contactStore.AddRange(m_proxies[static_cast<std::size_t>(m_runSelf)].contactSpan, m_runSelf, m_runFirst,
                                m_runCount, &kNoContactPoint);
    }
    m_runCount = 0;
}

void Collision3DSystem::FlushRunOthers()
{
    if (m_runOthers.empty())
        return;
    m_contactStore.AddRun(m_proxies[static_cast<std::size_t>(m_runSelf)].contactSpan, m_runSelf, m_runOthers.data(),
                          static_cast<uint32_t>(m_runOthers.size()), &kNoContactPoint);
    m_runOthers.clear();
}

void Collision3DSystem::EndRun()
{
    FlushRun();
    m_runSelf = -1;
}

void Collision3DSystem::CloseLaterRun(std::size_t index)
{
    int32_t& end = m_laterRunEnd[index];
    if (end < 0)
        return;
    const uint32_t at = m_laterLast[index];
    LaterAdd& last = m_laterAdds[at];
    const uint32_t count = static_cast<uint32_t>(end - last.other);
    if (count > 1) {
        last.link = (last.link & kLaterIndexMask) | (kLaterNoneRun << kLaterKindShift);
        m_laterCounts[at] = count;
    }
    end = -1;
}

void Collision3DSystem::AddLater(int32_t self, int32_t other, const Vector3* point)
{
    const std::size_t index = static_cast<std::size_t>(self);
    if (m_laterFirst.size() <= index) {
        m_laterFirst.resize(m_proxies.size(), kNoLater);
        m_laterLast.resize(m_proxies.size(), kNoLater);
        m_laterRunEnd.resize(m_proxies.size(), -1);
    }
    const bool none = point && IsNoContactPoint(*point);
    if (none && m_laterRunEnd[index] == other) {
        ++m_laterRunEnd[index];
        return;
    }
    // Within the room reserved at the level start: when it is full, every list is brought up to date.
    if (m_laterAdds.size() == kLaterAddRoom || m_laterColliders.size() == m_laterColliders.capacity())
        ApplyLaterAdds();
    CloseLaterRun(index);
    const uint32_t at = static_cast<uint32_t>(m_laterAdds.size());
    uint32_t kind = kLaterNoPoint;
    if (point) {
        kind = none ? kLaterNonePoint : kLaterKeptPoint;
        if (!none)
            m_laterPoints[at] = *point;
    }
    m_laterAdds.push_back({other, kLaterEnd | (kind << kLaterKindShift)});
    if (m_laterFirst[index] == kNoLater) {
        m_laterFirst[index] = at;
        m_laterColliders.push_back(self);
    } else {
        uint32_t& link = m_laterAdds[m_laterLast[index]].link;
        link = (link & ~kLaterIndexMask) | at;
    }
    m_laterLast[index] = at;
    if (none)
        m_laterRunEnd[index] = other + 1;
}

const Vector3* Collision3DSystem::LaterPoint(uint32_t at, const LaterAdd& add) const
{
    switch (add.PointKind()) {
    case kLaterNonePoint:
        return &kNoContactPoint;
    case kLaterKeptPoint:
        return &m_laterPoints[at];
    default:
        return nullptr;
    }
}

void Collision3DSystem::ApplyLaterAdds(int32_t self)
{
    const std::size_t index = static_cast<std::size_t>(self);
    if (index >= m_laterFirst.size() || m_laterFirst[index] == kNoLater)
        return;
    if (self == m_runSelf)
        FlushRun();
    CloseLaterRun(index);
    const uint32_t span = m_proxies[index].contactSpan;
    // Entries without a point of their own go in runs.
    int32_t run[kLaterRun];
    uint32_t count = 0;
    for (uint32_t i = m_laterFirst[index]; i != kLaterEnd; i = m_laterAdds[i].Next()) {
        const LaterAdd& add = m_laterAdds[i];
        if (add.PointKind() == kLaterNonePoint && count < kLaterRun) {
            run[count++] = add.other;
            continue;
        }
        m_contactStore.AddRun(span, self, run, count, &kNoContactPoint);
        count = 0;
        if (add.PointKind() == kLaterNonePoint)
            run[count++] = add.other;
        else if (add.PointKind() == kLaterNoneRun)
            m_contactStore.AddRange(span, self, add.other, m_laterCounts[i], &kNoContactPoint);
        else
            m_contactStore.Add(span, self, add.other, LaterPoint(i, add));
    }
    m_contactStore.AddRun(span, self, run, count, &kNoContactPoint);
    m_laterFirst[index] = kNoLater;
}

void Collision3DSystem::ApplyLaterAdds()
{
    // A chain's entries lie far apart: several chains are walked in turn, each one's next entry
    // fetched while the others are written, so that their reads overlap. Each list still takes
    // its own entries in order.
    constexpr std::size_t kWays = 8;
    FlushRun();
    struct Cursor {
        int32_t self;
        uint32_t span;
        uint32_t at;
        uint32_t count;  // entries without a point of their own, waiting in run
        int32_t run[kLaterRun];
    };
    auto flush = [this](Cursor& cursor) {
        m_contactStore.AddRun(cursor.span, cursor.self, cursor.run, cursor.count, &kNoContactPoint);
        cursor.count = 0;
    };
    Cursor cursors[kWays];
    std::size_t active = 0;
    std::size_t taken = 0;
    auto take = [this, &taken](Cursor& cursor) {
        while (taken < m_laterColliders.size()) {
            const int32_t self = m_laterColliders[taken++];
            uint32_t& first = m_laterFirst[static_cast<std::size_t>(self)];
            if (first == kNoLater)
                continue;
            CloseLaterRun(static_cast<std::size_t>(self));
            cursor.self = self;
            cursor.span = m_proxies[static_cast<std::size_t>(self)].contactSpan;
            cursor.at = first;
            cursor.count = 0;
            first = kNoLater;
            __builtin_prefetch(&m_laterAdds[cursor.at]);
            return true;
        }
        return false;
    };
    while (active < kWays && take(cursors[active]))
        ++active;
    while (active > 0) {
        for (std::size_t w = 0; w < active;) {
            Cursor& cursor = cursors[w];
            const uint32_t at = cursor.at;
            const LaterAdd& add = m_laterAdds[at];
            cursor.at = add.Next();
            if (cursor.at != kLaterEnd)
                __builtin_prefetch(&m_laterAdds[cursor.at]);
            if (add.PointKind() == kLaterNonePoint) {
                if (cursor.count == kLaterRun)
                    flush(cursor);
                cursor.run[cursor.count++] = add.other;
            } else if (add.PointKind() == kLaterNoneRun) {
                flush(cursor);
                m_contactStore.AddRange(cursor.span, cursor.self, add.other, m_laterCounts[at], &kNoContactPoint);
            } else {
                flush(cursor);
                m_contactStore.Add(cursor.span, cursor.self, add.other, LaterPoint(at, add));
            }
            if (cursor.at == kLaterEnd) {
                flush(cursor);
                if (!take(cursor)) {
                    --active;
                    if (w != active)
                        cursor = cursors[active];
                    continue;
                }
            }
            ++w;
        }
    }
    m_laterColliders.clear();
    m_laterAdds.clear();
}

// The plain pair loops.
void Collision3DSystem::TestLayerPairs()
{
    for (int32_t a = 0; a < m_layerCount; ++a) {
        if (m_masks[a] == 0)
            continue;
        for (int32_t b = a; b < m_layerCount; ++b) {
            if (!((m_masks[a] >> b) & 1u))
                continue;
            if (a == b) {
                TestWithinLayer(a);
                continue;
            }
            const std::vector<int32_t>& list = m_layers[a];
            for (std::size_t slot = 0; slot < list.size(); ++slot)
                if (IsLive(list[slot]))
                    TestAcrossLayers(list[slot], b);
        }
    }
}

void Collision3DSystem::TestWithinLayer(int32_t layer)
{
    const std::vector<int32_t>& list = m_layers[layer];
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!IsLive(list[i]))
            continue;
        for (std::size_t j = i + 1; j < list.size(); ++j)
            if (IsLive(list[j]))
                PairTest(list[i], list[j]);
    }
}

void Collision3DSystem::TestAcrossLayers(int32_t a, int32_t layer)
{
    const std::vector<int32_t>& list = m_layers[layer];
    for (std::size_t slot = 0; slot < list.size(); ++slot) {
        const int32_t b = list[slot];
        if (b != -1 && b != a && IsLive(b))
            PairTest(a, b);
    }
}

// ---------------------------------------------------------------------------------------------
// Narrow phase.

bool Collision3DSystem::OwnerWorldVelocity(const Collision3D& collider, Vector3& out) const
{
    return OwnerWorldVelocity(collider, out, false);
}

bool Collision3DSystem::OwnerWorldVelocity(const Collision3D& collider, Vector3& out, bool restIsZero) const
{
    out = Vector3{};
    RigidBodySystem* bodies = RigidBodySystem::Instance();
    const int32_t bodyIndex = OwnerBodyIndex(collider);
    if (bodyIndex == -2 || !bodies)
        return false;
    const RigidBody* body = bodies->GetRecord(bodyIndex);
    if (!body || !body->m_active)
        return false;
    return BodyWorldVelocity(body, collider.OwnerTransform(), restIsZero, out);
}

void Collision3DSystem::RelativeMotion(const OwnerMotion& a, const OwnerMotion& b, Vector3& v, bool& moving,
                                       bool& separating)
{
    v = Vector3{};
    moving = false;
    separating = false;
    if (a.hasBody) {
        v = a.velocity;
        moving = true;
    }
    if (b.hasBody) {
        const Vector3 ab = b.position - a.position;
        separating = a.hasBody && Vector3::Dot(a.velocity, ab) < 0.0f && Vector3::Dot(b.velocity, ab) >= 0.0f;
        v = v - b.velocity;
        moving = true;
    }
}

void Collision3DSystem::RelativeVelocity(const Collision3D& a, const Collision3D& b, Vector3& v, bool& moving,
                                         bool& separating)
{
    const OwnerMotion ma = IsCached(a) ? m_proxies[static_cast<std::size_t>(a.m_index)].motion : MotionOf(a);
    const OwnerMotion mb = IsCached(b) ? m_proxies[static_cast<std::size_t>(b.m_index)].motion : MotionOf(b);
    RelativeMotion(ma, mb, v, moving, separating);
}

Vector3 Collision3DSystem::MinkowskiSupport(const Vector3& d, const Vector3& s) const
{
    return ShapeSupport(*m_gjkA, d, s) - ShapeSupport(*m_gjkB, -d, Vector3{});
}

void Collision3DSystem::SimplexDropOldest()
{
    if (m_simplexSize == 0)
        return;
    for (int32_t i = 1; i < m_simplexSize; ++i)
        m_simplex[i - 1] = m_simplex[i];
    --m_simplexSize;
}

namespace {

// Some direction square to e (e not zero): e crossed with the axis along which e is shortest.
Vector3 SquareTo(const Vector3& e)
{
    const float ax = std::fabs(e.x), ay = std::fabs(e.y), az = std::fabs(e.z);
    const Vector3 axis = (ax <= ay && ax <= az) ? Vector3{1, 0, 0} : (ay <= az ? Vector3{0, 1, 0} : Vector3{0, 0, 1});
    return Vector3::Cross(e, axis);
}

// (e x ao) x e: square to the edge e, toward the origin from the edge's line (ao runs from the
// edge's newest point to the origin). When the origin lies on that line, to rounding, the cross
// products are noise: then any direction square to e serves, and one is chosen.
Vector3 TowardOriginFromEdge(const Vector3& e, const Vector3& ao)
{
    const Vector3 c = Vector3::Cross(e, ao);
    const float scale = e.LengthSquared() * ao.LengthSquared();
    if (c.LengthSquared() > kCollinearSine * kCollinearSine * scale || !(scale > kDegenerateDirection))
        return Vector3::Cross(c, e);
    return SquareTo(e);
}

}  // namespace

void Collision3DSystem::GjkLineCase(Vector3& d)
{
    const Vector3& a = m_simplex[1];
    const Vector3& b = m_simplex[0];
    const Vector3 ao = -a;
    const Vector3 ab = b - a;
    if (Vector3::Dot(ab, ao) >= 0.0f)
        d = TowardOriginFromEdge(ab, ao);
    else
        d = ao;
}

bool Collision3DSystem::GjkTriangleCase(Vector3& d)
{
    const Vector3& a = m_simplex[2];
    const Vector3& b = m_simplex[1];
    const Vector3& c = m_simplex[0];
    const Vector3 ao = -a;
    const Vector3 ab = b - a;
    const Vector3 ac = c - a;
    const Vector3 n = Vector3::Cross(ab, ac);
    if (Vector3::Dot(Vector3::Cross(n, ac), ao) >= 0.0f) {
        if (Vector3::Dot(ac, ao) >= 0.0f) {
            d = TowardOriginFromEdge(ac, ao);
            return false;
        }
    } else if (Vector3::Dot(Vector3::Cross(ab, n), ao) < 0.0f) {
        d = Vector3::Dot(n, ao) < 0.0f ? -n : n;
        return true;
    }
    // Edge check.
    if (Vector3::Dot(ab, ao) < 0.0f)
        d = ao;
    else
        d = TowardOriginFromEdge(ab, ao);
    return false;
}

int Collision3DSystem::GjkTetrahedronCase(Vector3& d)
{
    const Vector3 p0 = m_simplex[0];
    const Vector3 p1 = m_simplex[1];
    const Vector3 p2 = m_simplex[2];
    const Vector3 a = m_simplex[3];
    const Vector3 n = Vector3::Cross(p1 - p0, p2 - p0);
    Vector3 s1, s2, s3;
    if (Vector3::Dot(n, a) < 0.0f) {
        s1 = Vector3::Cross(a - p0, p1 - p0);
        s2 = Vector3::Cross(a - p1, p2 - p1);
        s3 = Vector3::Cross(a - p2, p0 - p2);
    } else {
        s1 = Vector3::Cross(p1 - p0, a - p0);
        s2 = Vector3::Cross(p2 - p1, a - p1);
        s3 = Vector3::Cross(p0 - p2, a - p2);
    }
    const float d1 = -Vector3::Dot(p0, s1);
    const float d2 = -Vector3::Dot(p1, s2);
    const float d3 = -Vector3::Dot(p2, s3);
    const float eps = kMathEpsilon;

    auto setSimplex = [this](std::initializer_list<Vector3> points) {
        m_simplexSize = 0;
        for (const Vector3& p : points)
            m_simplex[m_simplexSize++] = p;
    };
    bool triangle = false;
    if (d1 > eps) {
        if (d2 >= 0.0f) {
            setSimplex({p1, a});
        } else if (d3 < 0.0f) {
            setSimplex({p0, p1, a});
            triangle = true;
        } else {
            setSimplex({p0, a});
        }
    } else if (d1 <= eps && d2 <= eps) {
        if (d3 <= eps)
            return 1;
        setSimplex({p0, p2, a});
        triangle = true;
    } else if (d1 <= eps && d2 > eps) {
        if (d3 < 0.0f) {
            setSimplex({p1, p2, a});
            triangle = true;
        } else {
            setSimplex({p2, a});
        }
    } else {
        return -1;  // non-finite: no decision possible
    }
    if (triangle) {
        if (!GjkTriangleCase(d))
            SimplexDropOldest();
    } else {
        GjkLineCase(d);
    }
    return 0;
}

// A search direction that has collapsed to (almost) nothing: the origin lies on the line of the
// simplex's newest edge (or on a degenerate triangle's line). Any direction perpendicular to that
// edge lets the search go on; without an edge, +X.
void Collision3DSystem::FixDegenerateDirection(Vector3& d) const
{
    if (d.LengthSquared() > kDegenerateDirection)
        return;
    Vector3 edge{};
    if (m_simplexSize >= 2)
        edge = m_simplex[m_simplexSize - 1] - m_simplex[m_simplexSize - 2];
    if (!(edge.LengthSquared() > kDegenerateDirection)) {
        d = {1.0f, 0.0f, 0.0f};
        return;
    }
    d = SquareTo(edge);
}

bool Collision3DSystem::RunGjk(const Vector3& firstDirection, const Vector3& s, bool& enclosed)
{
    enclosed = false;
    m_simplexSize = 0;
    // Coincident centres give no direction; any will do.
    const Vector3 d0 =
        firstDirection.LengthSquared() > kDegenerateDirection ? firstDirection : Vector3{1.0f, 0.0f, 0.0f};
    m_simplex[m_simplexSize++] = MinkowskiSupport(d0, s);
    Vector3 d = -d0;
    for (int32_t i = 0; i < kMaxSupportPoints; ++i) {
        const Vector3 p = MinkowskiSupport(d, s);
        if (m_simplexSize >= 4)
            return false;
        m_simplex[m_simplexSize++] = p;
        if (Vector3::Dot(p, d) <= 0.0f)
            return false;
        switch (m_simplexSize) {
        case 2:
            GjkLineCase(d);
            break;
        case 3:
            GjkTriangleCase(d);
            break;
        case 4: {
            const int result = GjkTetrahedronCase(d);
            if (result < 0)
                return false;
            if (result > 0) {
                enclosed = true;
                return true;
            }
            break;
        }
        default:
            return false;
        }
        FixDegenerateDirection(d);
    }
    return false;
}

namespace {



// The search's first step projects both shapes on the line of their centres and answers no
// overlap when they do not meet there. The same projection from the shapes' half-axes (a few dot
// products instead of two support searches) answers the same wherever its gap is clear of what
// rounding could change in either.
float CoordinateSize(const Vector3& v)
{
    return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z);
}

// The size of the coordinates the search of a and b (a swept by sweep) works with: what rounding
// is measured against.
float SearchScale(const ColliderShape& a, const ColliderShape& b, const Vector3& sweep)
{
    return CoordinateSize(a.centre) + CoordinateSize(b.centre) + std::fabs(a.radius) + std::fabs(b.radius) +
           CoordinateSize(sweep);
}

bool SeparatedAlongCentres(const ColliderShape& a, const ColliderShape& b, const Vector3& sweep)
{
    const Vector3 d = a.centre - b.centre;
    const float dd = d.LengthSquared();
    const float length = std::sqrt(dd);
    float ea = 0.0f, eb = 0.0f;
    if (!a.ExtentAlong(d, length, ea) || !b.ExtentAlong(d, length, eb))
        return false;
    const float along = Vector3::Dot(sweep, d);
    const float gap = dd - ea - eb + (along < 0.0f ? along : 0.0f);
    return gap > kClearGap * length * SearchScale(a, b, sweep);
}

// One shape's centre lies inside the other (a box) farther than rounding could move its faces: the
// shapes share that point, so they overlap, whatever the sweep adds to a. The search, which finds
// the origin deep inside their difference, answers the same.
bool CentreClearlyInside(const ColliderShape& a, const ColliderShape& b, const Vector3& sweep)
{
    if (!a.hasDual && !b.hasDual)
        return false;
    const float gap = kClearGap * SearchScale(a, b, sweep);
    return b.HoldsWithin(a.centre, gap) || a.HoldsWithin(b.centre, gap);
}

}  // namespace

bool Collision3DSystem::ShapesOverlap(const ColliderShape& a, const ColliderShape& b, const Vector3& sweep)
{
    // a swept by the sweep is the hull of a and a moved by it.
    const int byRadii = OverlapByRadii(a.centre, a.radius, a.innerRadius, IsBall(a), b.centre, b.radius,
                                       b.innerRadius, IsBall(b), sweep);
    if (byRadii >= 0)
        return byRadii == 1;
    if (CentreClearlyInside(a, b, sweep))
        return true;
    if (SeparatedAlongCentres(a, b, sweep))
        return false;
    m_gjkA = &a;
    m_gjkB = &b;
    bool enclosed = false;
    RunGjk(a.centre - b.centre, sweep, enclosed);
    return enclosed;
}

bool Collision3DSystem::OverlapOf(int32_t a, int32_t b, const ColliderShape& sa, const ColliderShape& sb,
                                  const OwnerMotion& ma, const OwnerMotion& mb, uint32_t spanA, bool& wantPoint,
                                  Vector3& point, Collision3D* recordA, Collision3D* recordB,
                                  const FrameProxy* proxyA, const FrameProxy* proxyB)
{
    wantPoint = true;
    m_simplexSize = 0;
    Vector3 v;
    bool moving = false;
    bool separating = false;
    RelativeMotion(ma, mb, v, moving, separating);
    if (separating)
        return false;
    const Vector3 sweep = v * m_dt;
    const int byRadii = proxyA && proxyB ? OverlapByRadii(proxyA->centre, proxyA->radius, proxyA->innerRadius,
                                                          proxyA->motion.ball, proxyB->centre, proxyB->radius,
                                                          proxyB->innerRadius, proxyB->motion.ball, sweep)
                                         : -1;
    if (byRadii == 0 || (byRadii < 0 && !ShapesOverlap(sa, sb, sweep)))
        return false;
    if (moving)
        FlushRun();  // a's list is read
    if (moving && !(spanA != Collision3D::kNoContactSpan && m_contactStore.Names(spanA, b))) {
        Collision3D& ca = recordA ? *recordA : m_pool[static_cast<std::size_t>(a)];
        Collision3D& cb = recordB ? *recordB : m_pool[static_cast<std::size_t>(b)];
        wantPoint = ComputeContactPoint(ca, cb, point);
    }
    return true;
}

bool Collision3DSystem::Overlap(Collision3D& a, Collision3D& b, bool& wantPoint, Vector3& point)
{
    const ColliderShape& sa = ShapeFor(a, m_shapeA);
    const ColliderShape& sb = ShapeFor(b, m_shapeB);
    const OwnerMotion ma = IsCached(a) ? m_proxies[static_cast<std::size_t>(a.m_index)].motion : MotionOf(a);
    const OwnerMotion mb = IsCached(b) ? m_proxies[static_cast<std::size_t>(b.m_index)].motion : MotionOf(b);
    wantPoint = true;
    if (BeyondRejection(sa.centre, sa.radius, sb.centre, sb.radius))
        return false;
    return OverlapOf(a.m_index, b.m_index, sa, sb, ma, mb, a.m_contactSpan, wantPoint, point, &a, &b);
}

// ---------------------------------------------------------------------------------------------
// Pick.

bool Collision3DSystem::BuildPickRay()
{
    PickView view;
    if (!s_pickViewProvider || !s_pickViewProvider(view))
        return false;
    return ComputePickRay(view, m_pickRay);
}

bool Collision3DSystem::PickSphere(const PickRay& ray, const Collision3D& collider, float& distance) const
{
    Matrix4x4 world;
    Vector3 c;
    float r = 0.0f;
    ColliderBoundingSphere(collider, world, c, r);
    const Vector3 l = c - ray.origin;
    if (Vector3::Dot(ray.direction, l) < 0.0f)
        return false;
    const Vector3 q = Vector3::Cross(Vector3::Cross(ray.direction, l), ray.direction);
    const float ql = q.Length();
    // A ray through the centre has no perpendicular; the centre is then on the ray.
    const Vector3 n = ql > 0.0f ? q * (1.0f / ql) : Vector3{};
    const float u = ql > 0.0f ? Vector3::Dot(n, l) : 0.0f;
    if (std::fabs(u) > r)
        return false;
    const Vector3 hit = c - n * u - ray.direction * std::sqrt(r * r - u * u);
    distance = (hit - ray.origin).Length();
    return true;
}

bool Collision3DSystem::PickBox(const PickRay& ray, const Collision3D& collider, float& distance)
{
    const Transform* t = collider.OwnerTransform();
    const Matrix4x4 w = t ? t->m_world : Matrix4x4::Identity();
    const float e = w.TransformVector(collider.m_dimensions).Length();
    if (Vector3::Dot(ray.direction, w.TransformPoint(collider.m_offset) + ray.direction * e - ray.origin) <= 0.0f)
        return false;
    Matrix4x4 inverse;
    if (!InvertMatrix4x4(w, inverse))
        return false;
    Matrix4x4 rs = w;
    rs.SetTranslation(Vector3{});
    rs.m[12] = rs.m[13] = rs.m[14] = 0.0f;
    rs.m[15] = 1.0f;
    Matrix4x4 rsInverse;
    if (!InvertMatrix4x4(rs, rsInverse))
        return false;
    const Vector3 o = inverse.TransformPoint(ray.origin) - collider.m_offset;
    const Vector3 d = rsInverse.TransformVector(ray.direction);
    if (collider.m_corners.size() < 8)
        return false;
    BuildFacesFromCorners(collider.m_corners.data(), Vector3{}, m_pickFaces);
    bool found = false;
    float best = 0.0f;
    for (const BoxFace& face : m_pickFaces) {
        const float nd = Vector3::Dot(face.normal, d);
        if (!(nd < 0.0f))
            continue;
        const float tFace = -Vector3::Dot(o - face.cornerPoint, face.normal) / nd;
        if (PointInFace(o + d * tFace, face) && (!found || tFace < best)) {
            best = tFace;
            found = true;
        }
    }
    if (!found)
        return false;
    distance = best;
    return true;
}
