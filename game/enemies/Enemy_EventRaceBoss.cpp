/*
 * Hands the handle over afresh on each chasing update, so a changed target needs no notification.
 */
#include "game/enemies/Enemy_EventRaceBoss.h"

#include "game/enemies/EnemyMoveToTrans.h"

TW_REGISTER_COMPONENT(Enemy_EventRaceBoss);

void Enemy_EventRaceBoss::Update(float)
{
    if (m_state != kChase)
        return;
    if (EnemyMoveToTrans* mover = GetComponent<EnemyMoveToTrans>())
        mover->m_target = m_target;
}
