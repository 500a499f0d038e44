#include "game/enemies/Enemy_BasicShip.h"

#include "game/enemies/EnemySteering.h"
#include "game/enemies/EnemyWaypointPatrol.h"

void Enemy_BasicShip::RegisterProperties()
{
    AddProperty<&Enemy_BasicShip::m_aggroRange>("AggroRange");
}

TW_REGISTER_COMPONENT(Enemy_BasicShip);

void Enemy_BasicShip::Start()
{
    const GameObject* player = FindObject("PlayerShip");
    m_player = HandleOf(player ? player->GetTransform() : nullptr);
}

void Enemy_BasicShip::Update(float)
{
    Transform* player = LiveTransform(m_player);
    Transform* own = GetTransform();
    if (!player || !own || CachedDistanceSq(*own, *player) >= m_aggroRange * m_aggroRange)
        return;
    if (EnemyWaypointPatrol* patrol = GetComponent<EnemyWaypointPatrol>())
        patrol->SetActive(false);
    if (LogicComponent* orbit = LogicByName(GetGameObject(), kEnemyOrbitTypeName))
        orbit->SetActive(true);
}
