/*
 * Keeps the transforms as a forest over the pool and computes their world matrices. A live
 * transform is listed once, in m_roots or in its parent's m_children, and AddComponent, SetParent
 * and Remove change the lists together with m_parent. Update walks down from the roots and hands
 * each world matrix to the children; UpdateWorldMatrix does the same for a single ancestor chain
 * between updates. The walks reuse member stacks to save allocations, so a walk must not be
 * started again while it is still running.
 */
#include "engine/core/TransformSystem.h"

#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"

namespace {

constexpr uint32_t kTransformTypeId = HashName(Transform::kTypeName);

}  // namespace

TransformSystem::TransformSystem()
{
    // Room for every object the scene holds: each has a transform.
    m_pool.reserve(kSceneObjectReserve);
    m_freeIndices.reserve(kSceneObjectReserve);
    m_roots.reserve(kSceneObjectReserve);
    m_ancestors.reserve(64);
    m_visitStack.reserve(kSceneObjectReserve);
    m_searchStack.reserve(256);
    m_collectStack.reserve(kSceneObjectReserve);
    RegisterSystemRow(this, kTypeTransform);
}

TransformSystem::~TransformSystem()
{
    // Otherwise the table would go on calling a destroyed system.
    ClearSystemRow(kTypeTransform, this);
}

Transform* TransformSystem::AddComponent(int32_t owner)
{
    Transform* t = AddRecord();
    t->m_owner = owner;
    t->m_typeId = kTransformTypeId;
    // A new or reused record starts without a parent, and Update reaches only what hangs from the
    // root list.
    m_roots.push_back(t->m_index);
    return t;
}

// A freed record stays in the pool, so the range check alone is not enough.
bool TransformSystem::IsLive(int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_pool.size() &&
           m_pool[static_cast<std::size_t>(index)].m_inUse;
}

void TransformSystem::RemoveFromList(std::vector<int32_t>& list, int32_t index)
{
    for (std::size_t i = list.size(); i-- > 0;) {
        if (list[i] == index) {
            // The last entry fills the gap, which avoids shifting but changes the order: removing
            // 7 from {4, 7, 9, 12} leaves {4, 12, 9}.
            list[i] = list.back();
            list.pop_back();
            return;
        }
    }
}

// Takes the transform out of its list but leaves m_parent as it is; the caller must then set
// m_parent and, if the transform stays live, list it again.
void TransformSystem::Detach(Transform& t)
{
    if (t.m_parent >= 0 && static_cast<std::size_t>(t.m_parent) < m_pool.size())
        RemoveFromList(m_pool[static_cast<std::size_t>(t.m_parent)].m_children, t.m_index);
    else
        RemoveFromList(m_roots, t.m_index);
}

bool TransformSystem::SetParent(int32_t index, int32_t parentIndex)
{
    if (!IsLive(index))
        return false;
    if (parentIndex < 0) {
        parentIndex = -1;
    } else {
        if (!IsLive(parentIndex))
            return false;
        // The new parent must not be the transform or lie below it. The walk is bounded by the
        // pool size, since the hierarchy is a forest.
        int32_t p = parentIndex;
        // If 3 is a child of 2 and 2 a child of 1, putting 1 under 3 visits 3, 2 and then 1, and
        // is refused.
        for (std::size_t steps = 0; p >= 0 && steps <= m_pool.size(); ++steps) {
            if (p == index)
                return false;
            if (static_cast<std::size_t>(p) >= m_pool.size())
                break;
            p = m_pool[static_cast<std::size_t>(p)].m_parent;
        }
    }
    Transform& t = m_pool[static_cast<std::size_t>(index)];
    // Every check is done by now, so a refused call changes nothing. Detach finds the old list
    // through m_parent and so has to run before that is overwritten.
    Detach(t);
    if (parentIndex < 0)
        m_roots.push_back(index);
    else
        m_pool[static_cast<std::size_t>(parentIndex)].m_children.push_back(index);
    t.m_parent = parentIndex;
    // Marking this one is enough: Update carries the refresh down to its descendants.
    t.m_dirty = 1;
    return true;
}

void TransformSystem::Remove(int32_t index)
{
    if (!IsLive(index))
        return;
    Transform& t = m_pool[static_cast<std::size_t>(index)];
    Detach(t);
    // Children are normally destroyed (and detached) before their parent. One attached after the
    // destruction was queued is kept in the forest as a root instead of pointing at a freed slot.
    for (int32_t childIndex : t.m_children) {
        if (!IsLive(childIndex))
            continue;
        Transform& child = m_pool[static_cast<std::size_t>(childIndex)];
        // Set directly, because SetParent would detach the child and so edit the list this loop is
        // walking. The local values stay, now read as world values.
        child.m_parent = -1;
        child.m_dirty = 1;
        m_roots.push_back(childIndex);
    }
    t.m_children.clear();
    t.m_parent = -1;
    t.m_active = 0;
    // Comes last, as it offers the index to the next AddRecord.
    FreeRecord(index);
}

void TransformSystem::Clear()
{
    ClearRecords();
    m_roots.clear();
    m_ancestors.clear();
    m_visitStack.clear();
}

void TransformSystem::GetTransforms(const std::vector<int32_t>& indices, std::vector<Transform*>& out)
{
    for (int32_t index : indices) {
        // Indices that give no transform are skipped, so out can be shorter than indices and
        // positions need not match.
        if (Transform* t = Get(index))
            out.push_back(t);
    }
}

Transform* TransformSystem::FindByName(const Transform* start, const char* name)
{
    SceneMgr* scene = GetSceneMgr();
    if (!start || !name || !scene)
        return nullptr;
    std::vector<int32_t>& stack = m_searchStack;
    stack.clear();
    stack.push_back(start->m_index);
    while (!stack.empty()) {
        Transform* t = Get(stack.back());
        stack.pop_back();
        if (!t)
            continue;
        const GameObject* object = scene->ObjectAtIndex(t->m_owner);
        // The start itself is tested too, and the first match in depth-first order wins.
        if (object && object->m_name == name)
            return t;
        // Pushed from last to first so that the first child is popped, and its whole subtree
        // searched, before the second.
        for (std::size_t i = t->m_children.size(); i-- > 0;)
            stack.push_back(t->m_children[i]);
    }
    return nullptr;
}

void TransformSystem::CollectDescendants(const Transform& root, std::vector<Transform*>& out)
{
    // Each transform's children are listed together, and the subtree of a later child is listed
    // before that of an earlier one: a stack that takes the last child first gives that order.
    std::vector<const Transform*>& stack = m_collectStack;
    stack.clear();
    stack.push_back(&root);
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        // For children A and B, with a1 under A and b1 under B, the result is A, B, b1, a1. The
        // root itself is not listed.
        for (int32_t childIndex : t->m_children) {
            if (Transform* child = Get(childIndex)) {
                out.push_back(child);
                stack.push_back(child);
            }
        }
    }
}

void TransformSystem::ComputeWorldMatrix(Transform& t, const Matrix4x4* parentWorld)
{
    Quaternion& q = t.m_rotation;
    const float lengthSquared = q.LengthSquared();
    // Written as a negated comparison so that NaN, which fails every comparison, is caught as
    // well.
    if (!(lengthSquared > 0.0f) || !std::isfinite(lengthSquared)) {
        // A zero or non-finite rotation (from a bad file) has no direction to keep.
        q = Quaternion::Identity();
    } else {
        const float drift = 1.0f - lengthSquared;
        // Small drift is left alone: a squared length of 0.98 gives 0.0004 and stays, 0.96 gives
        // 0.0016 and is normalised.
        if (drift * drift > 0.001f)
            q.Normalize();
    }
    Transform::LocalMatrix& local = t.m_local;
    // Comes after the rotation is repaired, so the cached copy matches the rotation that stays in
    // the transform.
    if (!local.BuiltFrom(t))
        local.Build(t);
    if (parentWorld)
        MultiplyMatrix4x4(*parentWorld, local.matrix, t.m_world);
    else
        t.m_world = local.matrix;
}

bool Transform::LocalMatrix::BuiltFrom(const Transform& t) const
{
    // Comparing bytes means an unchanged NaN does not force a rebuild each time; 0 and -0 count as
    // different, which costs just one extra build.
    return built && std::memcmp(&rotation, &t.m_rotation, sizeof rotation) == 0 &&
           std::memcmp(&position, &t.m_position, sizeof position) == 0 &&
           std::memcmp(&scale, &t.m_scale, sizeof scale) == 0;
}

void Transform::LocalMatrix::Build(const Transform& t)
{
    rotation = t.m_rotation;
    position = t.m_position;
    scale = t.m_scale;
    matrix = Matrix4x4::FromQuaternion(rotation);
    // Scaling the columns applies the scale along the transform's own axes, before the rotation.
    // The translation is set afterwards and stays unscaled.
    matrix.ScaleColumns(scale);
    matrix.SetTranslation(position);
    built = true;
}

void TransformSystem::Update()
{
    // Depth first from each root in root-list order, children in child-list order. A transform is
    // refreshed when it or an ancestor visited in this pass is dirty.
    std::vector<Visit>& stack = m_visitStack;
    stack.clear();
    for (std::size_t i = m_roots.size(); i-- > 0;)
        stack.push_back({m_roots[i], nullptr, false});
    while (!stack.empty()) {
        const Visit visit = stack.back();
        stack.pop_back();
        if (visit.index < 0 || static_cast<std::size_t>(visit.index) >= m_pool.size())
            continue;
        Transform& t = m_pool[static_cast<std::size_t>(visit.index)];
        const bool force = visit.force || t.m_dirty;
        if (force) {
            ComputeWorldMatrix(t, visit.parentWorld);
            t.m_dirty = 0;
        }
        // Clean transforms pass their children on too, since a descendant may be dirty. The
        // pointer to m_world stays valid because pool elements never move, and the matrix is
        // already current when a child is popped.
        for (std::size_t i = t.m_children.size(); i-- > 0;)
            stack.push_back({t.m_children[i], &t.m_world, force});
    }
}

void TransformSystem::UpdateWorldMatrix(int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_pool.size())
        return;
    m_ancestors.clear();
    int32_t p = m_pool[static_cast<std::size_t>(index)].m_parent;
    // Collects from the nearest parent up to the root. The size limit ends the walk even if the
    // links formed a loop.
    while (p >= 0 && static_cast<std::size_t>(p) < m_pool.size() && m_ancestors.size() < m_pool.size()) {
        m_ancestors.push_back(p);
        p = m_pool[static_cast<std::size_t>(p)].m_parent;
    }
    const Matrix4x4* parentWorld = nullptr;
    // Runs from the root down, since each matrix needs its parent's finished one.
    for (auto it = m_ancestors.rbegin(); it != m_ancestors.rend(); ++it) {
        Transform& ancestor = m_pool[static_cast<std::size_t>(*it)];
        ComputeWorldMatrix(ancestor, parentWorld);
        parentWorld = &ancestor.m_world;
    }
    // The dirty flags stay set on purpose: the next Update still needs them to refresh the other
    // descendants of this chain.
    ComputeWorldMatrix(m_pool[static_cast<std::size_t>(index)], parentWorld);
}
