#pragma once
// Heads its enemy ship for a transform that other code gives it (the race controller, the race
// boss): each early update the ship's move target is put on the target's world position, and the
// rigid body is driven forward along the ship's own heading at Speed, or stopped while the ship
// is within one unit of the target. Without a target (or once it is gone) the move target and
// the body are left as they are.
#include "game/enemies/EnemyMover.h"

class EnemyMoveToTrans : public GameComponent<EnemyMoveToTrans, "EnemyMoveToTrans", EnemyMover> {
public:
    static constexpr float kStopDistanceSq = 1.0f;

    static void RegisterProperties();
    void EarlyUpdate(float dt) override;

    float m_speed = 5.0f;  // units per second
    // The transform to head for, written directly by the components that direct the ship.
    CompHandle<Transform> m_target;
};
