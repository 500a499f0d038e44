/*
 * Pushes the ship's move target, not the ship itself, away from whatever the sensor touches. Start
 * takes the radius from the sensor and the target from the parent ship; Update then works through
 * the contact list and tells the orbit of each push.
 */
#include "game/enemies/FlowField.h"

#include <cmath>

#include "game/enemies/EnemyOrbit.h"

TW_REGISTER_COMPONENT(FlowField);

void FlowField::Start()
{
    // Cleared first, so a start without a parent ship leaves no earlier target in use.
    m_moveTarget.Clear();
    Transform* own = GetTransform();
    if (!own)
        return;
    m_radius = own->GetScale().x;
    if (GameObject* ship = own->GetParentObject())
        m_moveTarget = CompHandle(EnemyMover::FindMoveTarget(ship->GetTransform()));
}

void FlowField::Update(float)
{
    Transform* moveTarget = m_moveTarget.Get();
    Transform* own = GetTransform();
    const GameObject* object = GetGameObject();
    const Collision3D* sensor = object ? object->GetEngineComponent<Collision3D>() : nullptr;
    if (!moveTarget || !own || !sensor)
        return;
    sensor->GetContactObjects(m_contacts);
    const Vector3 here = own->GetWorldPositionCached();
    const GameObject* ship = own->GetParentObject();
    EnemyOrbit* orbit = ship ? ship->GetComponent<EnemyOrbit>() : nullptr;
    for (const ObjectHandle& handle : m_contacts) {
        const GameObject* contact = handle.Resolve();
        const Transform* other = contact ? contact->GetTransform() : nullptr;
        if (!other)
            continue;
        const Vector3 d = here - other->GetWorldPositionCached();
        const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Coinciding positions give no direction and would divide by zero; the negated test also
        // turns away a NaN.
        if (!(dist > 0.0f))
            continue;
        const float reach = m_radius + other->GetScale().x;
        // One division normalises d, the other weakens the push with distance: a reach of 4 at
        // distance 2 gives 1, and d times 1 is 2 units long.
        const double k = static_cast<double>(reach) / dist / dist;
        const Vector3 from = moveTarget->GetWorldPositionCached();
        moveTarget->SetWorldPosition({static_cast<float>(from.x + d.x * k), static_cast<float>(from.y + d.y * k),
                                      static_cast<float>(from.z + d.z * k)});
        if (orbit)
            orbit->SetPushed();
    }
}
