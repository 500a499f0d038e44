/*
 * Steers a fired shell by code until it reaches its aim point, then leaves the flight to physics.
 * Update moves it while m_launched is 0; Launch ends that phase, called from Start when the shell
 * already sits on the point, or from Update on arrival. Both phases share m_targetPosition, which
 * is refreshed while the target object exists, so a lost target leaves its last known position as
 * the aim. Contacts are handled in either phase.
 */
#include "game/ship/ShipTurretShell.h"

#include "game/ship/GenericHealth.h"

void ShipTurretShell::RegisterProperties()
{
    AddProperty<&ShipTurretShell::m_targetPosition>("TargetPosition");
    AddProperty<&ShipTurretShell::m_speed>("Speed");
    AddProperty<&ShipTurretShell::m_damage>("Damage");
    AddProperty<&ShipTurretShell::m_targetLayer>("TargetLayer");
    AddProperty<&ShipTurretShell::m_onHitFeedback, kPropPrefab>("OnHitFeedback");
    AddProperty<&ShipTurretShell::m_onGuardFeedback, kPropPrefab>("OnGuardFeedback");
    AddProperty<&ShipTurretShell::m_hitEventId>("HitEventId");
}

TW_REGISTER_COMPONENT(ShipTurretShell);

void ShipTurretShell::FollowTarget()
{
    if (GameObject* target = m_target.Resolve())
        if (Transform* t = target->GetTransform())
            m_targetPosition = t->GetWorldPositionCached();
}

void ShipTurretShell::Launch()
{
    if (RigidBody* body = GetComponent<RigidBody>()) {
        body->SetActive(true);
        body->SetGravityEnabled(true);
        if (Transform* t = GetTransform())
            body->SetRelativeVelocity(t->GetForward() * m_speed);
    }
    // Set even when there is no RigidBody, so Update stops steering in that case too.
    m_launched = 1;
}

void ShipTurretShell::Start()
{
    Transform* t = GetTransform();
    // Without a target object TargetPosition stays as it was set, and Update alone decides when to
    // launch.
    if (!m_target.Resolve() || !t)
        return;
    FollowTarget();
    const Vector3 at = t->GetPosition();
    if (at.x == m_targetPosition.x && at.y == m_targetPosition.y && at.z == m_targetPosition.z)
        Launch();
}

void ShipTurretShell::Update(float dt)
{
    FollowTarget();
    Transform* t = GetTransform();
    if (m_launched || !t)
        return;
    const Vector3 d = m_targetPosition - t->GetPosition();
    const float step = m_speed * dt;
    const float length = d.Length();
    // At speed 125 and dt 0.016 the step is 2: from 5 away the shell covers 2/5 of d, from 1.5
    // away it lands on the point and launches. A length of 0 takes the second branch and never
    // reaches the division.
    if (length > step) {
        t->SetPosition(t->GetPosition() + d * (step / length));
    } else {
        t->SetPosition(m_targetPosition);
        Launch();
    }
    t->LookAt(m_targetPosition, {0.0f, 1.0f, 0.0f});
}

void ShipTurretShell::PlaceFeedback(int32_t prefab) const
{
    GameObject* feedback = Instantiate(prefab);
    Transform* self = GetTransform();
    Transform* placed = feedback ? feedback->GetTransform() : nullptr;
    if (!placed || !self)
        return;
    // The position is set in the parent's space, so a feedback object that has a parent needs the
    // world point converted first.
    Vector3 at = self->GetWorldPositionCached();
    Matrix4x4 parentInverse;
    if (placed->GetParent() && placed->GetParentInverseWorld(parentInverse))
        at = parentInverse.TransformPoint(at);
    placed->SetPosition(at);
}

void ShipTurretShell::OnContact(Collision3D* other)
{
    if (!other)
        return;
    const uint32_t layer = other->GetMaskLayerValue();
    if (layer == m_targetLayer || layer == kLayerDestructible) {
        if (GameObject* hit = other->GetGameObject())
            if (GenericHealth* health = hit->GetComponent<GenericHealth>())
                health->TakeDamage(m_damage);
        PlaceFeedback(m_onHitFeedback);
        QueueLevelEvent(LEVEL_EVENT_END, m_hitEventId);
    } else if (layer == kLayerShellGuard) {
        PlaceFeedback(m_onGuardFeedback);
    } else {
        return;
    }
    // Enter and Stay both lead here, so another contact can come while destruction is pending; the
    // check keeps Destroy from being called again.
    GameObject* self = GetGameObject();
    if (self && !self->IsDestroyQueued())
        self->Destroy();
}
