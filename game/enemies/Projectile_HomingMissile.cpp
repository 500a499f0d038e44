/*
 * Start caches the body and the steering component, aims the steering at the player ship but
 * leaves it switched off, and sets the launch velocity. Update switches the steering on once after
 * the delay and counts the lifetime. Contact and timeout both end in SpawnFeedbackAndDestroy,
 * differing only in the prefab they pass.
 */
#include "game/enemies/Projectile_HomingMissile.h"

#include "game/behaviours/LockOntoTarget.h"
#include "game/ship/GenericHealth.h"
#include "game/ship/ShipShieldsController.h"

void Projectile_HomingMissile::RegisterProperties()
{
    AddProperty<&Projectile_HomingMissile::m_damage>("Damage");
    AddProperty<&Projectile_HomingMissile::m_speed>("Speed");
    AddProperty<&Projectile_HomingMissile::m_startUpDelay>("StartUpDelay");
    AddProperty<&Projectile_HomingMissile::m_lifeTime>("LifeTime");
    AddProperty<&Projectile_HomingMissile::m_onHitFeedback, kPropPrefab>("OnHitFeedback");
    AddProperty<&Projectile_HomingMissile::m_onGuardFeedback, kPropPrefab>("OnGuardFeedback");
    AddProperty<&Projectile_HomingMissile::m_onHitEventStr>("OnHitEventSStr");
}

TW_REGISTER_COMPONENT(Projectile_HomingMissile);

void Projectile_HomingMissile::Start()
{
    m_own = CompHandle<Transform>(GetTransform());
    RigidBody* body = GetGameObject()->GetRigidBody();
    m_body = CompHandle<RigidBody>(body);
    LockOntoTarget* lock = GetComponent<LockOntoTarget>();
    m_lock = CompHandle<LockOntoTarget>(lock);
    if (lock) {
        lock->SetTarget(ObjectHandle(FindObject("PlayerShip")));
        // The steering has its target from the start but must stay off here, or it would begin to
        // turn the missile before StartUpDelay has passed.
        lock->SetActive(false);
    }
    if (body)
        body->SetVelocity({0.0f, 0.0f, m_speed});
}

void Projectile_HomingMissile::Update(float dt)
{
    if (!m_homing) {
        m_startUpTimer += dt;
        if (m_startUpTimer >= m_startUpDelay) {
            if (LockOntoTarget* lock = m_lock.Get())
                lock->SetActive(true);
            // The flag makes the switch happen once. It is set even without a LockOntoTarget, in
            // which case the missile simply keeps its course.
            m_homing = 1;
        }
    }
    if (m_lifeTime == 0.0f)
        return;
    m_lifeTimer += dt;
    // Running out of time passes -1, so the missile vanishes without a visual.
    if (m_lifeTimer >= m_lifeTime)
        SpawnFeedbackAndDestroy(-1);
}

void Projectile_HomingMissile::OnCollisionEnter(Collision3D* other)
{
    // Several contacts can arrive in one pass; the first that ends the missile is the only one.
    if (!other || GetGameObject()->IsDestroyQueued())
        return;
    // The shield is tested before the layer because, while it is up, contact with any layer must
    // end the missile. It is looked up on each contact, so its present state counts.
    if (GameObject* shields = FindObject("ShieldController"))
        if (auto* controller = shields->GetComponent<ShipShieldsController>(); controller && controller->CombinedShieldOn()) {
            SpawnFeedbackAndDestroy(m_onGuardFeedback);
            return;
        }
    if (other->GetMaskLayer() != kLayerHull)
        return;
    // Removal is only queued, so the damage and event name can still be read below. Queuing it
    // first also makes later contacts in the same pass return early.
    SpawnFeedbackAndDestroy(m_onHitFeedback);
    if (GenericHealth* health = other->GetGameObject()->GetComponent<GenericHealth>()) {
        health->TakeDamage(m_damage);
        // The event depends on the health component: a hull object without one still uses up the
        // missile and shows the visual, but publishes nothing.
        QueueLevelEvent(LEVEL_EVENT_END, m_onHitEventStr);
    }
}

void Projectile_HomingMissile::SpawnFeedbackAndDestroy(int32_t prefab)
{
    if (prefab != -1)
        if (GameObject* shown = Instantiate(prefab)) {
            shown->GetTransform()->SetWorldPosition(GetTransform()->GetWorldPosition());
            shown->GetTransform()->MarkDirty();
        }
    GetGameObject()->Destroy();
}
