/*
 * Turns the first hull contact into one spawn per child transform, reading the children's
 * positions before it instantiates anything.
 */
#include "game/levels/SpawnOnTrigger.h"

#include <vector>

void SpawnOnTrigger::RegisterProperties() { AddProperty<&SpawnOnTrigger::m_spawnPrefab, kPropPrefab>("SpawnPrefab"); }

TW_REGISTER_COMPONENT(SpawnOnTrigger);

void SpawnOnTrigger::OnCollisionEnter(Collision3D* other)
{
    if (m_triggered || !other || other->GetMaskLayer() != kLayerHull)
        return;
    // Set before the spawning, so a further contact finds it already set, and the one chance is
    // spent even when the transform or the system below is missing.
    m_triggered = true;
    const Transform* own = GetTransform();
    TransformSystem* transforms = Transforms();
    if (!own || !transforms)
        return;
    // The marks' places first: a spawned object may take a freed slot in the pools.
    std::vector<Vector3> marks;
    for (const int32_t child : own->m_children)
        if (const Transform* c = transforms->Get(child))
            marks.push_back(c->GetWorldPositionCached());
    for (const Vector3& at : marks) {
        GameObject* object = Instantiate(m_spawnPrefab);
        if (Transform* t = object ? object->GetTransform() : nullptr)
            t->SetWorldPosition(at);
    }
}
