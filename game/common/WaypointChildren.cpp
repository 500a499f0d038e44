/*
 * Gathers the matching children into a list before detaching the first, so the search is finished
 * when the hierarchy starts to change.
 */
#include "game/common/WaypointChildren.h"

#include "game/Gameplay.h"
#include "game/common/NamedChildren.h"

std::vector<Transform*> DetachWaypointChildren(Transform& parent, const std::string& prefix)
{
    std::vector<Transform*> out = ChildrenByName(parent, prefix);
    for (Transform* child : out) {
        // Read while the parent still counts; without a parent, the position set below is the
        // world one.
        const Vector3 world = child->GetWorldPosition();
        child->SetParent(nullptr);
        child->SetPosition(world);
    }
    return out;
}
