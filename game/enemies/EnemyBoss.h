#pragma once
// The multi-part boss, on its root object. It cycles through four phases until its GenericHealth
// is gone, announcing each to level scripting as a LEVEL_EVENT_END of its name:
//   gun    ("OnEventFire")   the boss turns onto the player ship (state 0); once its own
//                            LockOntoTarget is on target it stops turning and its twelve cannons
//                            charge for 5 s (state 4, their "Cannon_Charge" particles glowing),
//                            then fire for GunDuration while the boss spins (state 5);
//   shield ("OnEventShield") MineSpawnNumber mine spawners (kMaxRingCount at most, BossRing.h;
//                            a larger number is reported at start) drop on a ring around the
//                            world origin, the hull collider goes off, the boss spins and
//                            "Boss_Shields" raises the shield (EnemyBoss_ShieldSys); the phase
//                            ends when that shield is down (OnShieldDown);
//   burst  ("OnEventBurst")  BurstProjectile is placed; BurstDuration later the next phase;
//   core   ("OnEventCore")   the lids open (EnemyBoss_LidSys) for CoreDuration, then close.
// At half health or less the enrage spawner on the same object is switched on. When the health
// reaches 0 the cannons stop, the staged death explosion plays, and DeathDuration later the level
// hears "BossDeath" and the boss object is destroyed.
//
// Its parts are found at start: on its own object LockOntoTarget, Effect_ManyExplosion,
// GenericHealth, EnemyBoss_LidSys, EnemyBoss_EnrageSpawner, Collision3D and RigidBody; below it
// "Cannon1" to "Cannon12" (each with LockOntoTarget and EnemyTurret, and a "Cannon_Charge" child
// with a ParticleSystem) and "Boss_Shields". A missing part is reported once on stderr and every
// action on it is skipped.
#include <cstdint>
#include <string>
#include <vector>

#include "game/Gameplay.h"

class LockOntoTarget;
class EnemyTurret;
class Effect_ManyExplosion;
class GenericHealth;
class EnemyBoss_LidSys;
class EnemyBoss_EnrageSpawner;

class EnemyBoss : public GameComponent<EnemyBoss, "EnemyBoss"> {
public:
    enum State : int32_t { kGunAim = 0, kShield = 1, kBurst = 2, kCore = 3, kGunCharge = 4, kGunFire = 5 };
    static constexpr int kCannonCount = 12;
    static constexpr float kChargeDuration = 5.0f;         // seconds of state 4
    static constexpr float kChargeStopEmitting = 0.5f;     // the charge emits nothing in its last half second
    static constexpr float kNoEmission = 999999.0f;        // an emit interval that emits nothing
    static constexpr float kDeathColliderSize = 15.0f;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // The shield system's shield has faded out: ends the shield phase (state 1 only).
    void OnShieldDown();

    int32_t GetState() const { return m_state; }
    bool IsDead() const { return m_dead; }
    float GetTimer() const { return m_timer; }

    std::string m_playerObjName = "PlayerShip";
    float m_gunDuration = 3.0f;
    float m_gunStateRotSpeed = 1.0f;  // radians per second about the vertical axis
    float m_burstDuration = 5.0f;
    int32_t m_burstProjectile = -1;
    float m_coreDuration = 7.0f;
    float m_deathDuration = 5.2f;
    int32_t m_mineSpawner = -1;
    float m_mineSpawnMinRadius = 100.0f;
    float m_mineSpawnMaxRadius = 200.0f;
    int32_t m_mineSpawnNumber = 10;

private:
    void NextState();
    void EnterGunState();
    void SetCannonsActive(bool on);
    void SpawnMines();
    void Spin(float radiansPerSecond);
    void SetHullColliderActive(bool on);
    void SetChargeEmitRate(float rate);
    void Announce(const char* name);

    CompHandle<LockOntoTarget> m_aim;
    CompHandle<Effect_ManyExplosion> m_deathExplosion;
    CompHandle<Collision3D> m_collider;
    CompHandle<EnemyBoss_LidSys> m_lids;
    CompHandle<EnemyBoss_EnrageSpawner> m_enrage;
    CompHandle<GenericHealth> m_health;
    CompHandle<RigidBody> m_body;
    ObjectHandle m_shields;
    float m_savedEmitRate = 0.05f;
    std::vector<CompHandle<ParticleSystem>> m_charges;
    std::vector<CompHandle<LockOntoTarget>> m_cannonAims;
    std::vector<CompHandle<EnemyTurret>> m_turrets;
    bool m_dead = false;
    bool m_deathAnnounced = false;  // "BossDeath" goes out once, whoever destroys the object
    int32_t m_state = kGunAim;
    float m_timer = 0.0f;
};
