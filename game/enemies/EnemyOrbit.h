#pragma once
// Sends an enemy ship round the object named "PlayerShip" on a circle of Radius. Each early
// update its move target (the "MoveTarget" descendant, detached at the first early update) is
// put, at the player's height, on the circle's tangent at the ship's bearing from the player, one
// Radius ahead of the circle's point there, clockwise or anticlockwise by the current direction;
// the ship's LockOntoTarget turns it there while its body carries it forward at Speed (its own
// frame, set at start), so it closes on the circle and travels round it. A new direction is drawn every ChangeDirectionInterval seconds
// (every early update when that is 0 or less). While its FlowField has pushed it, it holds for one
// second of early updates and leaves the move target to the push. Enemy_BasicShip switches it on
// when the player comes near. The move target is destroyed with the ship.
#include <cstdint>

#include "game/enemies/EnemyMover.h"

class EnemyOrbit : public GameComponent<EnemyOrbit, "EnemyOrbit", EnemyMover> {
public:
    static constexpr float kPushHold = 1.0f;  // seconds

    static void RegisterProperties();
    void Start() override;
    void EarlyUpdate(float dt) override;

    // Set by the ship's FlowField in every update in which it pushes the move target.
    void SetPushed() { m_pushed = true; }
    bool Pushed() const { return m_pushed; }
    uint8_t Direction() const { return m_direction; }
    void SetDirection(uint8_t direction) { m_direction = direction ? 1 : 0; }

    float m_radius = 20.0f;  // units
    float m_speed = 10.0f;   // units per second
    float m_changeDirectionInterval = 10.0f;

private:
    CompHandle<Transform> m_player;
    float m_directionTimer = 0.0f;
    uint8_t m_direction = 0;
    bool m_detachTried = false;
    float m_pushTimer = 0.0f;
    bool m_pushed = false;
};
