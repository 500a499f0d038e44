#pragma once
// The transform system (system-table row 11): the pool of transforms, the list of root
// transforms, the hierarchy operations and the per-frame refresh of dirty subtrees' world
// matrices. The hierarchy is kept a forest: SetParent refuses a cycle.
#include <cstdint>
#include <vector>

#include "engine/core/System.h"
#include "engine/core/Transform.h"

class TransformSystem : public System<TransformSystem, Transform> {
public:
    TransformSystem();
    ~TransformSystem() override;

    // A new default transform (a dirty root) for the owner object, stamped with the transform
    // type id; a freed record is reused last-freed first.
    Transform* AddComponent(int32_t owner = -1);
    // The pool record at index (in use or not); null outside the pool.
    Transform* Get(int32_t index) { return GetRecord(index); }

    // Moves the transform from its old parent's child list (or the root list) to the end of the
    // new parent's (or of the root list for -1), keeping its local values, and marks it dirty.
    // Refused (false, nothing changes) for an index that is not a transform in use, a parent that
    // is not one, or a parent that is the transform itself or one of its descendants.
    bool SetParent(int32_t index, int32_t parentIndex);
    // Row Remove: detaches the transform, clears its in-use and Active bytes and frees the index.
    // Children still attached become roots.
    void Remove(int32_t index);
    // Row Clear (level unload): drops every record, the free indices and the root list.
    void Clear();

    // Appends the transform of each index (indices outside the pool are skipped).
    void GetTransforms(const std::vector<int32_t>& indices, std::vector<Transform*>& out);
    // Depth first, pre-order from start (itself first, children in child-list order): the first
    // transform whose object's name is exactly name. Null for a null start or name, or no match.
    Transform* FindByName(const Transform* start, const char* name);
    Transform* FindByName(int32_t startIndex, const char* name) { return FindByName(Get(startIndex), name); }
    // Appends every descendant of root (not root itself) in Transform::CollectDescendants' order.
    void CollectDescendants(const Transform& root, std::vector<Transform*>& out);

    // Per frame: refreshes the world matrices of every dirty transform and its subtree, and
    // clears their dirty flags.
    void Update();
    // On demand: recomputes the world matrices of the transform's ancestor chain, root first, and
    // its own. Dirty flags are left for the per-frame update.
    void UpdateWorldMatrix(int32_t index);

    const std::vector<int32_t>& RootList() const { return m_roots; }

    // world := parent world x local (parent null: the identity); renormalises a drifted rotation.
    static void ComputeWorldMatrix(Transform& t, const Matrix4x4* parentWorld);

private:
    bool IsLive(int32_t index) const;
    // Takes the transform out of its parent's child list or the root list.
    void Detach(Transform& t);
    static void RemoveFromList(std::vector<int32_t>& list, int32_t index);

    struct Visit {
        int32_t index;
        const Matrix4x4* parentWorld;
        bool force;
    };

    std::vector<int32_t> m_roots;
    std::vector<int32_t> m_ancestors;
    std::vector<Visit> m_visitStack;
    std::vector<int32_t> m_searchStack;
    std::vector<const Transform*> m_collectStack;
};
