#pragma once
// A generator of the boss's shield (the prefab EnemyBoss_ShieldSys places into its slots). Its
// "Collider" child carries the GenericHealth that the player's shots wear down. When that health
// is gone the generator tells the shield ("Boss_Shields"), places NumSpawns DeathSpawn copies on
// a ring of radius 10 around the collider's world position and one ExpSpawn at it, and destroys
// itself in the same frame. Without "Boss_Shields" it destroys itself and places nothing. It
// places kMaxSpawns at most: a larger NumSpawns is read as that, with one line on stderr at start.
#include <cstdint>

#include "game/Gameplay.h"

class GenericHealth;
class EnemyBoss_ShieldSys;

class EnemyBoss_ShieldGen : public GameComponent<EnemyBoss_ShieldGen, "EnemyBoss_ShieldGen"> {
public:
    static constexpr float kRingRadius = 10.0f;
    static constexpr int32_t kMaxSpawns = 64;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    int32_t m_expSpawn = -1;
    int32_t m_deathSpawn = -1;
    int32_t m_numSpawns = 2;

private:
    CompHandle<GenericHealth> m_health;
    CompHandle<Transform> m_collider;
    ComponentRef<EnemyBoss_ShieldSys> m_shields{"Boss_Shields"};
};
