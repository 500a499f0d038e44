/*
 * Ages the shot on each update and, when no body does it, moves the transform by one straight
 * step.
 */
#include "game/enemies/ProjectileCannonball.h"

void ProjectileCannonball::RegisterProperties()
{
    AddProperty<&ProjectileCannonball::m_lifeTime>("LifeTime");
    AddProperty<&ProjectileCannonball::m_lifeDuration>("LifeDuration");
    AddProperty<&ProjectileCannonball::m_direction>("Direction");
    AddProperty<&ProjectileCannonball::m_speed>("Speed");
}

TW_REGISTER_COMPONENT(ProjectileCannonball);

void ProjectileCannonball::Start()
{
    if (!GetGameObject()->GetRigidBody())
        m_own = CompHandle<Transform>(GetTransform());
}

void ProjectileCannonball::Update(float dt)
{
    // The age is a published property, so a shot may start part-used: with LifeDuration 5 and
    // LifeTime 20 it lasts 15 seconds.
    m_lifeDuration += dt;
    if (m_lifeDuration >= m_lifeTime) {
        GetGameObject()->Destroy();
        return;
    }
    // The step uses Direction as given, without normalising it: (0, 0, 2) at Speed 10 covers 20
    // units a second.
    if (Transform* own = m_own.Get())
        own->SetPosition(own->GetPosition() + m_direction * (m_speed * dt));
}

void ProjectileCannonball::OnCollisionEnter(Collision3D* other)
{
    if (other && other->GetMaskLayer() == kLayerEnemy)
        GetGameObject()->Destroy();
}
