#pragma once
// The gun of an enemy ship (and of the shielded enemy's and the boss's cannons). It aims at the
// object named "PlayerShip" through the LockOntoTarget of its own object and of its "Barrel"
// descendant, waits until the player is closer than Range, then fires bursts of NumOfShots shots
// ShotInterval apart, with AttackInterval of cooldown after each burst. A burst ends one
// ShotInterval after its last shot; the range is tested only before a burst begins.
//
// Each shot instantiates TargetComputation (by default "BasicForwardTarget.pf", loaded by the
// constructor when its file is present) and hands it, through its TargetPosition, the muzzle's
// world position ("FirePoint" below the barrel), the player's world position, the muzzle's world
// orientation and the Projectile prefab; that object's own components launch the shot. A shot is
// counted even when nothing could be instantiated. FireFeedback is attached to the muzzle,
// SmokeFeedback left where the muzzle was; the object's Audio plays the fire sound.
//
// With AtkOnlyOnLockOn the turret fires only while its own LockOntoTarget is locked on (a turret
// without one fires as a plain turret), and a lost lock ends the burst. IsEngaging tells the
// shielded enemy when such a turret has the player in range and locked.
#include <cstdint>

#include "game/Gameplay.h"
#include "game/behaviours/LockOntoTarget.h"

class EnemyTurret : public GameComponent<EnemyTurret, "EnemyTurret"> {
public:
    enum State : int32_t { kReady = 0, kBurst = 1, kCooldown = 2 };
    static constexpr const char* kDefaultTargetComputation = "BasicForwardTarget.pf";

    EnemyTurret();
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // Strictly closer than Range (world positions of the last transform pass).
    bool IsPlayerInRange() const;
    bool IsEngaging() const;
    void Fire();

    int32_t State() const { return m_state; }
    int32_t ShotsFired() const { return m_shotsFired; }

    float m_startUpDelay = 0.0f;  // seconds
    float m_damage = 1.0f;        // for the prefab files; the turret does not read it
    float m_range = 5.0f;         // units
    float m_attackInterval = 1.0f;
    uint32_t m_numOfShots = 1;
    float m_shotInterval = 0.5f;
    int32_t m_projectile = -1;
    int32_t m_fireFeedback = -1;
    int32_t m_smokeFeedback = -1;
    int32_t m_targetComputation = -1;
    bool m_atkOnlyOnLockOn = false;

private:
    LockOntoTarget* OwnAim() const { return m_ownAim.Get(); }
    // True when the own aim allows a shot: no lock-on rule, no own aim, or locked on.
    bool AimAllows() const;

    CompHandle<Transform> m_player;
    CompHandle<Transform> m_barrel;
    CompHandle<Transform> m_firePoint;
    CompHandle<LockOntoTarget> m_ownAim;
    CompHandle<Audio> m_audio;
    int32_t m_state = kCooldown;
    float m_cooldownTimer = 0.0f;
    float m_shotTimer = 0.0f;
    int32_t m_shotsFired = 0;
};
