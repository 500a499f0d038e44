/*
 * Runs a small state machine per spawn point: asleep until a player is in range, then spawning on
 * a timer, then finished once m_spawnCount reaches m_maxSpawn. Start looks up the collaborators
 * and keeps them as handles, which are checked at each use. Update calls PlayerInRange while
 * asleep and Spawn while awake, and both changes of state play the rift effect.
 */
#include "game/levels/SpawnPoint.h"

#include "game/effects/SpawnEffect.h"
#include "game/levels/DMController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/TileLayout.h"

void SpawnPoint::RegisterProperties()
{
    AddProperty<&SpawnPoint::m_spawnInterval>("SpawnInterval");
    AddProperty<&SpawnPoint::m_maxSpawn>("MaxSpawn");
    AddProperty<&SpawnPoint::m_spawnObj, kPropPrefab>("SpawnObj");
    AddProperty<&SpawnPoint::m_activationRange>("ActivationRange (Tile)");
}

TW_REGISTER_COMPONENT(SpawnPoint);

void SpawnPoint::Start()
{
    m_transform = CompHandle<Transform>(GetTransform());
    const ObjectRef dm("DM");
    const GameObject* placer = Require(dm);
    if (!placer)
        return;
    m_placer = CompHandle<DMController>(placer->GetComponent<DMController>());
    m_layout = CompHandle<TileLayout>(placer->GetComponent<TileLayout>());
    if (const GameObject* rift = FindBelow("SpawnRift"))
        m_rift = CompHandle<Transform>(rift->GetTransform());
    const ComponentRef<LevelManager> manager("LevelManager");
    m_levelManager = CompHandle<LevelManager>(Require(manager));
}

void SpawnPoint::Update(float dt)
{
    // The count is compared in 64 bits because one side is signed and the other unsigned. With
    // MaxSpawn 0 this returns at once and the point never wakes.
    if (m_spawnCount >= static_cast<int64_t>(m_maxSpawn))
        return;
    if (!m_active) {
        if (PlayerInRange()) {
            m_spawnCount = 0;
            m_active = true;
            PlayRift(SpawnEffect::kToNewColours);
        }
        // The waking update ends here too, so the timer starts with the next one.
        return;
    }
    m_spawnTimer += dt;
    if (m_spawnTimer > m_spawnInterval)
        Spawn();
}

bool SpawnPoint::PlayerInRange() const
{
    const LevelManager* manager = m_levelManager.Get();
    Transform* own = m_transform.Get();
    if (!manager || !own)
        return false;
    const TileLayout* layout = m_layout.Get();
    const float cell = layout ? layout->m_dimension.x : kDefaultCellSize;
    const float range = m_activationRange * cell;
    // World positions as they stand now: a spawn point or a player made this frame (a map laid,
    // a player put on its tile) has no world matrix of its own yet.
    const Vector3 at = own->GetWorldPosition();
    for (const CompHandle<Transform>& handle : manager->PlayerTransforms()) {
        Transform* player = handle.Get();
        if (!player)
            continue;
        const Vector3 p = player->GetWorldPosition();
        const float dx = at.x - p.x;
        const float dz = at.z - p.z;
        // Compares squares, which needs no root: with 2 cells of size 5 the range is 10, so a
        // player at dx 6, dz 6 and height 1 gives 73 <= 100 and is in range, while height 6 gives
        // 108 and is not.
        if (p.y * p.y + dx * dx + dz * dz <= range * range)
            return true;
    }
    return false;
}

void SpawnPoint::Spawn()
{
    LevelManager* manager = m_levelManager.Get();
    GameObject* enemy = manager ? manager->SpawnEnemy(m_spawnObj).Resolve() : nullptr;
    if (Transform* t = enemy ? enemy->GetTransform() : nullptr) {
        Vector3 local = t->GetPosition();
        local.y = kEnemyHeight;
        t->SetPosition(local);
        const Transform* own = m_transform.Get();
        if (GameObject* tile = own ? own->GetParentObject() : nullptr)
            t->SetParentHandle(ObjectHandle(tile));
        if (DMController* placer = m_placer.Get())
            placer->AddPlayer(CompHandle<Transform>(t));
    }
    // Subtracting rather than zeroing keeps the overrun: with interval 0.1, a timer of 0.25
    // becomes 0.15, and the next update spawns again. This and the count run even when no enemy
    // was made, so a failed spawn uses up its turn.
    m_spawnTimer -= m_spawnInterval;
    if (++m_spawnCount >= static_cast<int64_t>(m_maxSpawn)) {
        m_spawnCount = static_cast<int32_t>(m_maxSpawn);
        PlayRift(SpawnEffect::kToSavedColours);
    }
}

void SpawnPoint::PlayRift(int32_t mode) const
{
    const Transform* rift = m_rift.Get();
    if (SpawnEffect* effect = rift ? rift->GetGameObject()->GetComponent<SpawnEffect>() : nullptr)
        effect->Play(mode);
}
