/*
 * Selects a transform's direct children by name prefix, sorts them by name and returns just the
 * transforms. Without a transform system the result is empty.
 */
#include "game/common/NamedChildren.h"

#include <algorithm>
#include <string>

#include "game/Gameplay.h"

std::vector<Transform*> ChildrenByName(const Transform& parent, std::string_view prefix)
{
    std::vector<Transform*> out;
    TransformSystem* transforms = GameplayComponent::Transforms();
    if (!transforms)
        return out;
    // Holds a pointer to the name, so sorting neither copies strings nor looks objects up again.
    struct Child {
        Transform* transform;
        const std::string* name;
    };
    // Filled in child order, which the stable sort keeps for equal names.
    std::vector<Child> children;
    for (const int32_t index : parent.m_children) {
        Transform* child = transforms->Get(index);
        // Indices that give no transform or no object are skipped.
        const GameObject* object = child ? child->GetGameObject() : nullptr;
        if (object && object->GetName().starts_with(prefix))
            children.push_back({child, &object->GetName()});
    }
    // std::string compares its characters as unsigned bytes, a prefix first.
    std::stable_sort(children.begin(), children.end(),
                     [](const Child& a, const Child& b) { return *a.name < *b.name; });
    out.reserve(children.size());
    for (const Child& child : children)
        out.push_back(child.transform);
    return out;
}
