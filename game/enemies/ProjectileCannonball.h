#pragma once
// The ship cannon's shot: it flies straight along Direction at Speed (units a second, in its
// parent's space) for LifeTime seconds, and is gone on touching an enemy (layer 3). It does no
// damage itself. With a RigidBody on its object it leaves the moving to the body.
#include "game/Gameplay.h"

class ProjectileCannonball : public GameComponent<ProjectileCannonball, "ProjectileCannonball"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnCollisionEnter(Collision3D* other) override;

    float m_lifeTime = 20.0f;
    float m_lifeDuration = 0.0f;
    Vector3 m_direction{};
    float m_speed = 0.0f;

private:
    CompHandle<Transform> m_own;  // null when the object has a RigidBody
};
