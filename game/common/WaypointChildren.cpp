#include "game/common/WaypointChildren.h"

#include <algorithm>

#include "game/Gameplay.h"

std::vector<Transform*> DetachWaypointChildren(Transform& parent, const std::string& prefix)
{
    std::vector<Transform*> out;
    TransformSystem* transforms = GameplayComponent::Transforms();
    if (!transforms)
        return out;
    struct Child {
        Transform* transform;
        const std::string* name;
    };
    std::vector<Child> children;
    for (const int32_t index : parent.m_children) {
        Transform* child = transforms->Get(index);
        const GameObject* object = child ? child->GetGameObject() : nullptr;
        if (object)
            children.push_back({child, &object->GetName()});
    }
    // std::string compares its characters as unsigned bytes, a prefix first.
    std::stable_sort(children.begin(), children.end(),
                     [](const Child& a, const Child& b) { return *a.name < *b.name; });
    for (const Child& child : children) {
        if (!child.name->starts_with(prefix))
            continue;
        const Vector3 world = child.transform->GetWorldPosition();
        child.transform->SetParent(nullptr);
        child.transform->SetPosition(world);
        out.push_back(child.transform);
    }
    return out;
}
