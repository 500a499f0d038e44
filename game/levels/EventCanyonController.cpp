/*
 * Start lists the spawn points and the first Update switches on what lies below them, after which
 * m_begun makes each later Update return at once.
 */
#include "game/levels/EventCanyonController.h"

#include "game/common/NamedChildren.h"

void EventCanyonController::RegisterProperties()
{
    AddProperty<&EventCanyonController::m_shipPrefab, kPropPrefab>("ShipPrefab");
    AddProperty<&EventCanyonController::m_minionPrefab, kPropPrefab>("MinionPrefab");
    AddProperty<&EventCanyonController::m_enemyBonusFactor>("EnemyBonusFactor");
    AddProperty<&EventCanyonController::m_enemyBossBaseHealth>("EnemyBossBaseHealth");
}

TW_REGISTER_COMPONENT(EventCanyonController);

void EventCanyonController::Start()
{
    // Emptied first so that a second Start does not list a spawn point twice.
    m_spawnPoints.clear();
    if (const Transform* own = GetTransform())
        for (Transform* child : ChildrenByName(*own, kSpawnPointPrefix))
            m_spawnPoints.emplace_back(child);
}

void EventCanyonController::Update(float)
{
    if (m_begun)
        return;
    // Set whether or not there are spawn points, so HasBegun turns true even for an empty run.
    m_begun = true;
    for (const CompHandle<Transform>& handle : m_spawnPoints)
        if (Transform* t = handle.Get())
            t->GetGameObject()->SetDescendantsActive(true);
}
