#pragma once
// The base of the enemy movers (EnemyKamikaze, EnemyMoveToTrans, EnemyOrbit, EnemyWaypointPatrol).
// An enemy ship is steered through its move target: a descendant object named "MoveTarget" that
// its mover places in the world every early update, which the ship's LockOntoTarget turns it
// toward while its rigid body carries it forward along its own heading.
//
//     class EnemyOrbit : public GameComponent<EnemyOrbit, "EnemyOrbit", EnemyMover> { ... };
//
//     void EnemyOrbit::Start()
//     {
//         EnemyMover::Start();     // the move target found and handed to LockOntoTarget
//         DriveForward(m_speed);
//     }
//     void EnemyOrbit::EarlyUpdate(float) { ... PlaceMoveTarget(point); }
//
// What the base does and offers:
// - Start: finds the move target (FindMoveTarget from the mover's own transform) and makes it the
//   target of the object's LockOntoTarget. A subclass that has a Start of its own calls it.
// - MoveTarget(), PlaceMoveTarget(world point): the move target while it lives, and putting it on
//   a world position (nothing without one).
// - DetachMoveTarget(): takes the move target off the ship (unless it is the ship's own
//   transform), so that it stays where it is put while the ship moves on; once detached it is no
//   longer destroyed with the ship, so the mover destroys it in its OnDestroy.
// - DriveForward(speed): the ship's rigid body moves at speed along the ship's own heading (its
//   velocity in the body frame is (0, 0, speed)); nothing without a rigid body.
// - FindMoveTarget(ship): the look-up itself, for the components beside the movers (FlowField).
#include "game/Gameplay.h"

class EnemyMover : public GameplayComponent {
public:
    static constexpr const char* kMoveTargetName = "MoveTarget";

    void Start() override;
    void OnDestroy() override;

    Transform* MoveTarget() const { return m_moveTarget.Get(); }
    void PlaceMoveTarget(const Vector3& world) const;

    // The first object named "MoveTarget" below ship (ship itself first, depth first); null when
    // there is none.
    static Transform* FindMoveTarget(const Transform* ship);

protected:
    void DetachMoveTarget();
    void DriveForward(float speed) const;

private:
    CompHandle<Transform> m_moveTarget;
    bool m_detached = false;
};
