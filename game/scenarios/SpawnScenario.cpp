/*
 * Instantiates the prefab, attaches and places the copy, then ends the step in the same call,
 * whether or not an object came out.
 */
#include "game/scenarios/SpawnScenario.h"

void SpawnScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&SpawnScenario::m_spawnPrefab, kPropPrefab>("SpawnPrefab");
    AddProperty<&SpawnScenario::m_spawnAtThis>("SpawnAtThis");
    AddProperty<&SpawnScenario::m_spawnPosition>("SpawnPosition");
    AddProperty<&SpawnScenario::m_spawnParent>("SpawnParent");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(SpawnScenario);

GameObject* SpawnScenario::Spawn()
{
    GameObject* spawned = Instantiate(m_spawnPrefab);
    if (Transform* t = spawned ? spawned->GetTransform() : nullptr) {
        // The parent is set before the position, because the world position below is converted
        // against it. A parent name that finds nothing leaves the copy where Instantiate put it.
        if (!m_spawnParent.empty())
            if (GameObject* parent = FindObject(m_spawnParent.c_str()))
                t->SetParentObject(parent);
        Transform* own = GetTransform();
        const Vector3 at = m_spawnAtThis && own ? own->GetWorldPosition() : m_spawnPosition;
        if (Transform* parent = t->GetParent())
            parent->GetWorldPosition();  // brings the parent's world matrix up to date
        t->SetWorldPosition(at);
    }
    End();
    return spawned;
}
