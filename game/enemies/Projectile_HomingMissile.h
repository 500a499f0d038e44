#pragma once
// The enemies' homing missile: it flies straight ahead at Speed (its RigidBody) for StartUpDelay
// seconds, then its LockOntoTarget steers it onto the player ship ("PlayerShip"). Touching the
// ship (layer 1) it damages the ship's health, leaves OnHitFeedback, publishes LEVEL_EVENT_END
// named OnHitEventSStr and is gone; while the ship's combined shield is up any contact absorbs
// it (OnGuardFeedback, no damage). LifeTime 0 means it lives until it hits something. It acts on
// the first contact that ends it only.
#include <cstdint>
#include <string>

#include "game/Gameplay.h"

class LockOntoTarget;

class Projectile_HomingMissile : public GameComponent<Projectile_HomingMissile, "Projectile_HomingMissile"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnCollisionEnter(Collision3D* other) override;
    // Shows the prefab (none: nothing) at the missile's position and removes the missile.
    void SpawnFeedbackAndDestroy(int32_t prefab);

    bool IsHoming() const { return m_homing != 0; }

    float m_damage = 1.0f;
    float m_speed = 555.0f;
    float m_startUpDelay = 2.0f;
    float m_lifeTime = 0.0f;
    int32_t m_onHitFeedback = -1;
    int32_t m_onGuardFeedback = -1;
    std::string m_onHitEventStr;

private:
    CompHandle<Transform> m_own;
    CompHandle<RigidBody> m_body;
    CompHandle<LockOntoTarget> m_lock;
    float m_startUpTimer = 0.0f;
    float m_lifeTimer = 0.0f;
    uint8_t m_homing = 0;
};
