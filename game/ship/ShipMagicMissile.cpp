/*
 * Steers a missile each frame from its own position toward a target point, blending from the
 * launch direction to the direct line. Update refreshes the point, ends a missile that already
 * rests on it, or moves one step; the collision callbacks end the flight early and share one layer
 * test.
 */
#include "game/ship/ShipMagicMissile.h"

#include <algorithm>

#include "game/ship/GenericHealth.h"

void ShipMagicMissile::RegisterProperties()
{
    AddProperty<&ShipMagicMissile::m_startingDirection>("StartingDirection");
    AddProperty<&ShipMagicMissile::m_targetPosition>("TargetPosition");
    AddProperty<&ShipMagicMissile::m_interpolateTime>("InterpolateTime");
    AddProperty<&ShipMagicMissile::m_interpolateDuration>("InterpolateDuration");
    AddProperty<&ShipMagicMissile::m_speed>("Speed");
    AddProperty<&ShipMagicMissile::m_damage>("Damage");
    AddProperty<&ShipMagicMissile::m_targetLayer>("TargetLayer");
}

TW_REGISTER_COMPONENT(ShipMagicMissile);

void ShipMagicMissile::Update(float dt)
{
    // When the handle gives no target, the last point stays and the missile flies on to it.
    if (Transform* target = m_target.Get())
        m_targetPosition = target->GetWorldPosition();
    Transform* own = GetTransform();
    Vector3 position = own->GetPosition();
    // An exact comparison is enough because arrival below copies the point itself into the
    // position. If the point has moved since, the chase goes on.
    if (position.x == m_targetPosition.x && position.y == m_targetPosition.y && position.z == m_targetPosition.z)
        GetGameObject()->Destroy();

    const Vector3 d = m_targetPosition - position;
    const float dist = d.Length();
    const float step = m_speed * dt;
    // Stops the missile from overshooting, and catches a distance of 0 before the division below.
    if (dist <= step) {
        own->SetPosition(m_targetPosition);
        return;
    }
    Vector3 move = Vector3{d.x / dist, d.y / dist, d.z / dist} * step;
    // One step of the bend per frame; a zero duration has no bend at all.
    if (m_interpolateTime != m_interpolateDuration) {
        // The cap lets the time land exactly on the duration, which ends the bend. At 0.5 of 2.5
        // seconds h is 0.2: 80% of the step goes along the starting direction and 20% toward the
        // target. StartingDirection is not normalised here, so a length other than 1 changes the
        // speed during the bend.
        m_interpolateTime = std::min(m_interpolateTime + dt, m_interpolateDuration);
        const float h = m_interpolateDuration > 0.0f ? m_interpolateTime / m_interpolateDuration : 1.0f;
        move = m_startingDirection * step * (1.0f - h) + move * h;
    }
    own->SetPosition(position + move);
}

bool ShipMagicMissile::OnTargetLayer(const Collision3D* other) const
{
    // The sign is tested before the cast, as a negative layer would turn into a huge unsigned
    // number.
    return other && other->GetMaskLayer() >= 0 && static_cast<uint32_t>(other->GetMaskLayer()) == m_targetLayer;
}

void ShipMagicMissile::OnCollisionEnter(Collision3D* other)
{
    if (!OnTargetLayer(other))
        return;
    if (GenericHealth* health = other->GetGameObject()->GetComponent<GenericHealth>())
        health->TakeDamage(static_cast<float>(m_damage));
    GetGameObject()->Destroy();
}

void ShipMagicMissile::OnCollisionStay(Collision3D* other)
{
    // Damage belongs to the enter callback alone; a contact that lasts only removes the missile.
    if (OnTargetLayer(other))
        GetGameObject()->Destroy();
}
