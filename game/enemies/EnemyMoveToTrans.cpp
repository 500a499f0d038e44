/*
 * Steers a ship to a transform set from outside and stops it on arrival.
 */
#include "game/enemies/EnemyMoveToTrans.h"

void EnemyMoveToTrans::RegisterProperties()
{
    AddProperty<&EnemyMoveToTrans::m_speed>("Speed");
}

TW_REGISTER_COMPONENT(EnemyMoveToTrans);

void EnemyMoveToTrans::EarlyUpdate(float)
{
    Transform* target = m_target.Get();
    Transform* own = GetTransform();
    if (!target || !own)
        return;
    const Vector3 there = target->GetWorldPositionCached();
    PlaceMoveTarget(there);
    // Both sides are squared, which avoids a square root: 0.9 units gives 0.81 and stops, exactly
    // 1 still drives.
    DriveForward(Vector3DistanceSquared(own->GetWorldPositionCached(), there) < kStopDistanceSq ? 0.0f : m_speed);
}
