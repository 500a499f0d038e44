/*
 * Drives a bullet through its rigid body: Start sets the velocity, Update ages the bullet and a
 * contact ends it. Enter and stay contacts both reach OnContact, which chooses the feedback by
 * layer and leaves the rest to Hit. The trail is a separate object held by handle; Update moves it
 * along, and Hit winds it down before destroying the bullet.
 */
#include "game/ship/BasicProjectile.h"

#include <limits>

#include "game/behaviours/TimedDestroy.h"
#include "game/ship/GenericHealth.h"

void BasicProjectile::RegisterProperties()
{
    AddProperty<&BasicProjectile::m_damage>("Damage");
    AddProperty<&BasicProjectile::m_speed>("Speed");
    AddProperty<&BasicProjectile::m_lifeTime>("LifeTime");
    AddProperty<&BasicProjectile::m_onHitFeedback, kPropPrefab>("OnHitFeedback");
    AddProperty<&BasicProjectile::m_onGuardFeedback, kPropPrefab>("OnGuardFeedback");
    AddProperty<&BasicProjectile::m_onTravelFeedback, kPropPrefab>("OnTravelFeedback");
}

TW_REGISTER_COMPONENT(BasicProjectile);

void BasicProjectile::Start()
{
    m_own = CompHandle<Transform>(GetTransform());
    RigidBody* body = GetGameObject()->GetRigidBody();
    m_body = CompHandle<RigidBody>(body);
    if (body)
        body->SetVelocity({0.0f, 0.0f, m_speed});
    if (m_onTravelFeedback != -1)
        if (GameObject* trail = Instantiate(m_onTravelFeedback))
            m_trail = CompHandle<Transform>(trail->GetTransform());
}

void BasicProjectile::Update(float dt)
{
    if (m_lifeTime == 0.0f)
        return;
    m_elapsed += dt;
    if (Transform* trail = m_trail.Get()) {
        // Only the position is copied, so the trail keeps its own rotation.
        trail->SetWorldPosition(GetTransform()->GetWorldPosition());
        trail->MarkDirty();
    }
    // Age does not remove the bullet here; it only turns gravity on, and does so again at each
    // later update.
    if (m_elapsed >= m_lifeTime)
        if (RigidBody* body = m_body.Get())
            body->SetGravityEnabled(true);
}

void BasicProjectile::OnContact(Collision3D* other)
{
    if (!other)
        return;
    const int32_t layer = other->GetMaskLayer();
    // Layers not named in these branches are ignored, and the bullet flies on.
    if (layer == kLayerHull || layer == kLayerDestructible) {
        // Hit does not depend on health, so a target without GenericHealth still uses up the
        // bullet.
        Hit(m_onHitFeedback);
        if (GenericHealth* health = other->GetGameObject()->GetComponent<GenericHealth>())
            health->TakeDamage(m_damage);
    } else if (layer == kLayerShield) {
        Hit(m_onGuardFeedback);
    }
}

void BasicProjectile::Hit(int32_t feedback)
{
    if (feedback != -1)
        if (GameObject* shown = Instantiate(feedback)) {
            shown->GetTransform()->SetWorldPosition(GetTransform()->GetWorldPosition());
            shown->GetTransform()->MarkDirty();
        }
    if (Transform* trail = m_trail.Get()) {
        GameObject* object = trail->GetGameObject();
        if (ParticleSystem* particles = object->GetParticleSystem())
            particles->m_emitRate = std::numeric_limits<float>::max();
        // A trail whose TimedDestroy was inactive during the flight starts its removal here.
        if (TimedDestroy* timer = object->GetComponent<TimedDestroy>())
            timer->SetActive(true);
    }
    GetGameObject()->Destroy();
}
