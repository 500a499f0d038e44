#pragma once
// A bullet: it flies along its own forward axis at Speed (its RigidBody's velocity), drags an
// optional trail, falls under gravity once LifeTime has passed (0: never, and the trail stays
// where it was made), and on touching the player ship (kLayerHull) or a destructible
// (kLayerDestructible) damages it and is gone, leaving OnHitFeedback; a shield (kLayerShield)
// stops it without damage, leaving OnGuardFeedback. The trail is left to stop and remove itself.
#include <cstdint>

#include "game/Gameplay.h"

class BasicProjectile : public GameComponent<BasicProjectile, "BasicProjectile"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnCollisionEnter(Collision3D* other) override { OnContact(other); }
    void OnCollisionStay(Collision3D* other) override { OnContact(other); }

    float m_damage = 1.0f;
    float m_speed = 555.0f;
    float m_lifeTime = 0.0f;
    int32_t m_onHitFeedback = -1;
    int32_t m_onGuardFeedback = -1;
    int32_t m_onTravelFeedback = -1;

private:
    void OnContact(Collision3D* other);
    void Hit(int32_t feedback);

    CompHandle<Transform> m_own;
    CompHandle<RigidBody> m_body;
    CompHandle<Transform> m_trail;
    float m_elapsed = 0.0f;
};
