/*
 * Polls key bindings each frame and turns presses into spawned prefabs or a wipe of the named
 * enemies. Update lets nothing through unless the hold key is down, then passes what it
 * instantiated to Place, and handles the destroy key last. Start and Place share the cached ship
 * handle.
 */
#include "game/behaviours/SpawnCheat.h"

#include <cmath>
#include <vector>

#include "game/ship/GenericHealth.h"

void SpawnCheat::RegisterProperties()
{
    AddProperty<&SpawnCheat::m_activationKey>("ActivationKey");
    AddProperty<&SpawnCheat::m_activationKey2>("ActivationKey2");
    AddProperty<&SpawnCheat::m_destroyKey>("DestroyKey");
    AddProperty<&SpawnCheat::m_spawnPrefab, kPropPrefab>("SpawnPrefab");
    AddProperty<&SpawnCheat::m_spawnPrefab2, kPropPrefab>("SpawnPrefab2");
    AddProperty<&SpawnCheat::m_spawnDistance>("SpawnDistance");
}

TW_REGISTER_COMPONENT(SpawnCheat);

namespace {

CompHandle<Transform> PlayerShipTransform()
{
    // With no ship in the scene the handle is empty, so callers must test Get() before use.
    const GameObject* ship = GameplayComponent::FindObject("PlayerShip");
    return CompHandle(ship ? ship->GetTransform() : nullptr);
}

}  // namespace

void SpawnCheat::Start()
{
    ResolveDefaultPrefab(m_spawnPrefab2, kDefaultSpawnPrefab2);
    m_playerShip = PlayerShipTransform();
}

void SpawnCheat::Update(float)
{
    if (!m_hold.IsDown(0))
        return;
    GameObject* spawned = nullptr;
    if (m_activationKey.IsPressed(0))
        spawned = Instantiate(m_spawnPrefab);
    if (m_activationKey2.IsPressed(0))
        spawned = Instantiate(m_spawnPrefab2);
    if (spawned)
        Place(*spawned);
    if (m_destroyKey.IsPressed(0))
        WipeEnemies();
}

void SpawnCheat::Place(GameObject& spawned)
{
    // The cosine and sine need radians. The direction has length 1 and no y part, so the ship's
    // height is kept: at 90 degrees and distance 10 the spawn lands 10 along +z from the ship.
    const float angle = Random::Range(0.0f, 360.0f) * kDegToRad;
    const Vector3 direction{std::cos(angle), 0.0f, std::sin(angle)};
    // Looks the ship up again when the handle does not resolve, as when the ship did not exist yet
    // at Start.
    if (!m_playerShip.Get())
        m_playerShip = PlayerShipTransform();
    Transform* ship = m_playerShip.Get();
    Transform* placed = spawned.GetTransform();
    if (ship && placed)
        placed->SetWorldPosition(ship->GetWorldPosition() + direction * m_spawnDistance);
}

void SpawnCheat::WipeEnemies()
{
    SceneMgr* scene = Scene();
    if (!scene)
        return;
    for (const char* name : kEnemyNames) {
        // The matches are collected before one is damaged or destroyed, so the loop walks its own
        // list, and a fresh one for each name keeps earlier matches from being handled twice.
        std::vector<GameObject*> enemies;
        scene->FindObjects(name, enemies);
        for (GameObject* enemy : enemies) {
            if (GenericHealth* health = enemy->GetComponent<GenericHealth>())
                health->TakeDamage(kWipeDamage);
            else
                scene->DestroyObject(enemy->m_index);
        }
    }
}
