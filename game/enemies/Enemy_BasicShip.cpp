/*
 * Looks the player up once at start, then measures the distance on each update and switches
 * between two movement components of its own object.
 */
#include "game/enemies/Enemy_BasicShip.h"

#include "game/enemies/EnemyOrbit.h"
#include "game/enemies/EnemyWaypointPatrol.h"

void Enemy_BasicShip::RegisterProperties()
{
    AddProperty<&Enemy_BasicShip::m_aggroRange>("AggroRange");
}

TW_REGISTER_COMPONENT(Enemy_BasicShip);

void Enemy_BasicShip::Start()
{
    const GameObject* player = FindObject("PlayerShip");
    m_player = CompHandle(player ? player->GetTransform() : nullptr);
}

void Enemy_BasicShip::Update(float)
{
    Transform* player = m_player.Get();
    Transform* own = GetTransform();
    // Both sides are squared to spare a root: with a range of 20, a squared distance of 400 still
    // returns here.
    if (!player || !own ||
        Vector3DistanceSquared(own->GetWorldPositionCached(), player->GetWorldPositionCached()) >= m_aggroRange * m_aggroRange)
        return;
    if (EnemyWaypointPatrol* patrol = GetComponent<EnemyWaypointPatrol>())
        patrol->SetActive(false);
    if (EnemyOrbit* orbit = GetComponent<EnemyOrbit>())
        orbit->SetActive(true);
}
