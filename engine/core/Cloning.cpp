// Copying a live game object with everything below it: every value crosses as the text of its
// published properties, as a scene file would give it.
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Property.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"

namespace {

// Whether the object is the root itself or lies below it in the transform hierarchy.
bool IsInSubtree(const GameObject& object, const GameObject& root)
{
    const Transform* rootTransform = root.GetTransform();
    if (object.m_index == root.m_index)
        return true;
    if (!rootTransform)
        return false;
    // Walk up from the object; the hierarchy is a forest, and the walk is bounded by the pool in
    // case it ever is not.
    TransformSystem* ts = TransformSystem::Instance();
    const Transform* t = object.GetTransform();
    for (int32_t steps = ts ? ts->PoolSize() : 0; t && steps >= 0; --steps) {
        if (t == rootTransform)
            return true;
        t = t->GetParent();
    }
    return false;
}

// One object of the copy: the source's name, components and transform. The new transform becomes
// a child of the given parent when it resolves, else keeps the source's parent.
GameObject* CopyOne(SceneMgr& scene, GameObject& source, const ObjectHandle& parent, std::stringstream& scratch,
                    std::vector<Component*>& components, std::string& text)
{
    const ObjectHandle sourceHandle(&source);
    GameObject* copy = scene.CreateObject(source.GetName().c_str());
    // Creating an object never moves the others (the pool is stable), but resolve again anyway.
    GameObject* src = sourceHandle.Resolve();
    if (!copy || !src)
        return copy;

    source.GetComponents(components);
    for (Component* from : components) {
        if (!from || from->m_typeId == HashName("Transform"))
            continue;  // every object has its own transform
        Component* to = copy->AddComponent(from->m_typeId);
        if (!to)
            continue;  // a type that is not registered, or whose system is missing
        const int count = from->PropertyCount();
        const int targetCount = to->PropertyCount();
        for (int j = 0; j < count; ++j) {
            const uint32_t hash = from->PropertyHash(j);
            from->WriteProperty(j, text, scratch);
            for (int k = 0; k < targetCount; ++k) {
                if (to->PropertyHash(k) == hash) {
                    to->ReadProperty(k, text, scratch);
                    break;
                }
            }
        }
    }

    Transform* copyTransform = copy->GetTransform();
    const Transform* sourceTransform = src->GetTransform();
    if (copyTransform && sourceTransform) {
        Transform::CopyFrom(*copyTransform, *sourceTransform);
        if (parent.IsValid())
            copyTransform->SetParentHandle(parent);
    }
    return copy;
}

}  // namespace

ObjectHandle SceneMgr::CloneObject(ObjectHandle source, ObjectHandle parent)
{
    GameObject* root = source.Resolve();
    if (!root)
        return ObjectHandle();
    if (GameObject* parentObject = parent.Resolve(); parentObject && IsInSubtree(*parentObject, *root)) {
        // The copy would be placed inside what is being copied and be copied again without end.
        std::fprintf(stderr, "Cannot clone \"%s\" under itself or one of its descendants\n", root->GetName().c_str());
        return ObjectHandle();
    }

    std::stringstream scratch;
    std::vector<Component*> components;
    std::string text;
    TransformSystem* ts = TransformSystem::Instance();

    // Depth first, each object before its children and children in child-list order, as a
    // recursive copy would create them; iterative, so a deep hierarchy cannot exhaust the stack.
    // The source subtree does not change while it is copied: the parent lies outside it.
    struct Pending {
        ObjectHandle source;
        ObjectHandle parent;
    };
    std::vector<Pending> stack{{source, parent}};
    std::vector<ObjectHandle> children;
    ObjectHandle result;
    while (!stack.empty()) {
        const Pending item = stack.back();
        stack.pop_back();
        GameObject* from = item.source.Resolve();
        if (!from)
            continue;
        GameObject* copy = CopyOne(*this, *from, item.parent, scratch, components, text);
        if (!copy)
            continue;
        const ObjectHandle copyHandle(copy);
        if (result.IsNull())
            result = copyHandle;

        from = item.source.Resolve();
        const Transform* t = from ? from->GetTransform() : nullptr;
        if (!t || !ts)
            continue;
        children.clear();
        for (int32_t childIndex : t->m_children) {
            const Transform* child = ts->Get(childIndex);
            if (!child)
                continue;
            if (GameObject* owner = ObjectAtIndex(child->m_owner); owner && owner->IsAlive())
                children.push_back(ObjectHandle(owner));
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, copyHandle});
    }
    return result;
}
