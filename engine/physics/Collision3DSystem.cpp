#include "engine/physics/Collision3DSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
// Squared length below which a search direction counts as none.
constexpr float kDegenerateDirection = 1e-30f;

const GameObject* OwnerObject(const Collision3D& collider)
{
    SceneMgr* scene = GetSceneMgr();
    return scene ? scene->ObjectAtIndex(collider.m_owner) : nullptr;
}

const Transform* OwnerTransform(const Collision3D& collider)
{
    const GameObject* object = OwnerObject(collider);
    return object ? object->GetTransform() : nullptr;
}

bool AllFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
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
    }
    m_pool.reserve(kPoolReserve);
    m_freeIndices.reserve(kPoolReserve);
    m_frameCache.reserve(kPoolReserve);
    ReserveBroadPhase();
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
    }
    for (int f = 0; f < 6; ++f)
        m_pickFaces[f] = BoxFace{};
    m_simplexSize = 0;
    m_elements.clear();
    m_candidates.clear();
    m_gridEntries.clear();
    m_pickedObject = -1;
    m_pickDistance = -1.0f;
    ClearRecords();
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
    if (free.empty()) {
        list.push_back(index);
        return;
    }
    const int32_t slot = free.back();
    free.pop_back();
    if (slot >= 0 && static_cast<std::size_t>(slot) < list.size())
        list[static_cast<std::size_t>(slot)] = index;
    else
        list.push_back(index);
}

void Collision3DSystem::RemoveFromLayer(int32_t index, int32_t layer)
{
    if (layer < 0 || layer >= m_layerCount)
        return;
    std::vector<int32_t>& list = m_layers[layer];
    for (std::size_t slot = 0; slot < list.size(); ++slot) {
        if (list[slot] == index) {
            list[slot] = -1;
            m_freeSlots[layer].push_back(static_cast<int32_t>(slot));
            return;
        }
    }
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
}

const Collision3DSystem::FrameCache& Collision3DSystem::CachedShape(int32_t index)
{
    FrameCache& c = m_frameCache[static_cast<std::size_t>(index)];
    if (c.shapeStamp != m_frameStamp) {
        c.shapeStamp = m_frameStamp;
        const Collision3D& collider = m_pool[static_cast<std::size_t>(index)];
        ColliderBoundingSphere(collider, c.world, c.centre, c.radius);
    }
    return c;
}

const Collision3DSystem::FrameCache& Collision3DSystem::CachedMotion(int32_t index)
{
    FrameCache& c = m_frameCache[static_cast<std::size_t>(index)];
    if (c.motionStamp != m_frameStamp) {
        c.motionStamp = m_frameStamp;
        const Collision3D& collider = m_pool[static_cast<std::size_t>(index)];
        const Transform* t = OwnerTransform(collider);
        c.position = t ? t->GetWorldPositionCached() : Vector3{};
        c.hasBody = OwnerWorldVelocity(collider, c.velocity) ? 1 : 0;
    }
    return c;
}

void Collision3DSystem::ShapeFor(Collision3D& collider, ColliderShape& out)
{
    if (m_cacheActive && collider.m_index >= 0 && static_cast<std::size_t>(collider.m_index) < m_frameCache.size() &&
        &m_pool[static_cast<std::size_t>(collider.m_index)] == &collider)
        BuildColliderShapeFromWorld(collider, CachedShape(collider.m_index).world, out);
    else
        BuildColliderShape(collider, out);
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
    for (std::size_t i = 0; i < n; ++i) {
        Collision3D& c = m_pool[i];
        if (c.m_inUse && c.m_active)
            c.MarkContactsEnded();
    }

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

    // Nothing moves while the pairs are tested: each collider's world shape and its owner's motion
    // are read once.
    if (++m_frameStamp == 0)
        m_frameStamp = 1;
    m_frameCache.resize(m_pool.size());
    m_cacheActive = true;
    if (m_broadPhase)
        TestLayerPairsGrid();
    else
        TestLayerPairs();
    m_cacheActive = false;

    // Handlers may add colliders; those have nothing to dispatch yet.
    for (std::size_t i = 0; i < m_pool.size(); ++i) {
        Collision3D& c = m_pool[i];
        if (c.m_inUse && c.m_active)
            c.DispatchContacts();
    }
}

void Collision3DSystem::PairTest(int32_t a, int32_t b)
{
    Collision3D& ca = m_pool[static_cast<std::size_t>(a)];
    Collision3D& cb = m_pool[static_cast<std::size_t>(b)];
    Vector3 point = kNoContactPoint;
    bool wantPoint = true;
    ++m_pairTests;
    if (!Overlap(ca, cb, wantPoint, point))
        return;
    ca.AddContact(b);
    cb.AddContact(a);
    if (wantPoint) {
        ca.SetContactPoint(b, point);
        cb.SetContactPoint(a, point);
    }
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
    out = Vector3{};
    const GameObject* object = OwnerObject(collider);
    RigidBodySystem* bodies = RigidBodySystem::Instance();
    if (!object || !bodies)
        return false;
    const RigidBody* body = bodies->GetRecord(object->EngineEntry(kTypeRigidBody));
    if (!body || !body->m_active)
        return false;
    const Transform* t = object->GetTransform();
    if (!t)
        return false;
    const Matrix4x4 r = Matrix4x4::FromQuaternion(QuaternionFromAxes(t->GetRight(), t->GetUp(), t->GetForward()));
    out = r.TransformVector(body->m_velocity);
    return true;
}

void Collision3DSystem::RelativeVelocity(const Collision3D& a, const Collision3D& b, Vector3& v, bool& moving,
                                         bool& separating)
{
    v = Vector3{};
    moving = false;
    separating = false;
    Vector3 pa, pb, va, vb;
    bool hasA = false, hasB = false;
    auto cached = [this](const Collision3D& c) {
        return m_cacheActive && c.m_index >= 0 && static_cast<std::size_t>(c.m_index) < m_frameCache.size() &&
               &m_pool[static_cast<std::size_t>(c.m_index)] == &c;
    };
    if (cached(a) && cached(b)) {
        const FrameCache& ca = CachedMotion(a.m_index);
        const FrameCache& cb = CachedMotion(b.m_index);
        pa = ca.position;
        pb = cb.position;
        va = ca.velocity;
        vb = cb.velocity;
        hasA = ca.hasBody != 0;
        hasB = cb.hasBody != 0;
    } else {
        const Transform* ta = OwnerTransform(a);
        const Transform* tb = OwnerTransform(b);
        pa = ta ? ta->GetWorldPositionCached() : Vector3{};
        pb = tb ? tb->GetWorldPositionCached() : Vector3{};
        hasA = OwnerWorldVelocity(a, va);
        hasB = OwnerWorldVelocity(b, vb);
    }
    if (hasA) {
        v = va;
        moving = true;
    }
    if (hasB) {
        const Vector3 ab = pb - pa;
        separating = hasA && Vector3::Dot(va, ab) < 0.0f && Vector3::Dot(vb, ab) >= 0.0f;
        v = v - vb;
        moving = true;
    }
}

Vector3 Collision3DSystem::MinkowskiSupport(const Vector3& d, const Vector3& s) const
{
    return ShapeSupport(m_shapeA, d, s) - ShapeSupport(m_shapeB, -d, Vector3{});
}

void Collision3DSystem::SimplexDropOldest()
{
    if (m_simplexSize == 0)
        return;
    for (int32_t i = 1; i < m_simplexSize; ++i)
        m_simplex[i - 1] = m_simplex[i];
    --m_simplexSize;
}

void Collision3DSystem::GjkLineCase(Vector3& d)
{
    const Vector3& a = m_simplex[1];
    const Vector3& b = m_simplex[0];
    const Vector3 ao = -a;
    const Vector3 ab = b - a;
    if (Vector3::Dot(ab, ao) >= 0.0f)
        d = Vector3::Cross(Vector3::Cross(ab, ao), ab);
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
            d = Vector3::Cross(Vector3::Cross(ac, ao), ac);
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
        d = Vector3::Cross(Vector3::Cross(ab, ao), ab);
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
    const float ax = std::fabs(edge.x), ay = std::fabs(edge.y), az = std::fabs(edge.z);
    const Vector3 axis = (ax <= ay && ax <= az) ? Vector3{1, 0, 0} : (ay <= az ? Vector3{0, 1, 0} : Vector3{0, 0, 1});
    d = Vector3::Cross(edge, axis);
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

bool Collision3DSystem::Overlap(Collision3D& a, Collision3D& b, bool& wantPoint, Vector3& point)
{
    wantPoint = true;
    ShapeFor(a, m_shapeA);
    ShapeFor(b, m_shapeB);
    const float r = m_shapeA.radius + m_shapeB.radius;
    const Vector3 d = m_shapeA.centre - m_shapeB.centre;
    if (d.LengthSquared() > r * r * 1.1f)
        return false;
    m_simplexSize = 0;
    Vector3 v;
    bool moving = false;
    bool separating = false;
    RelativeVelocity(a, b, v, moving, separating);
    if (separating)
        return false;
    const Vector3 sweep = v * m_dt;
    bool enclosed = false;
    RunGjk(d, sweep, enclosed);
    if (!enclosed)
        return false;
    if (moving && !a.HasContactWith(b.m_index))
        wantPoint = ComputeContactPoint(a, b, point);
    return true;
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
    const Transform* t = OwnerTransform(collider);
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
