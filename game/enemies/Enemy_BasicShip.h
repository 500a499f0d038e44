#pragma once
// Turns a patrolling enemy ship on the player: from the first update with the object named
// "PlayerShip" within AggroRange (strictly), the ship's EnemyWaypointPatrol is switched off and
// its EnemyOrbit on, every update while in range;
// nothing switches back when the player leaves.
#include "game/Gameplay.h"

class Enemy_BasicShip : public GameComponent<Enemy_BasicShip, "Enemy_BasicShip"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    float m_aggroRange = 20.0f;

private:
    CompHandle<Transform> m_player;
};
