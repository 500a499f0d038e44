#include "game/behaviours/FollowTarget.h"

#include <cmath>

void FollowTarget::RegisterProperties()
{
    AddProperty<&FollowTarget::m_speed>("Speed");
    AddProperty<&FollowTarget::m_useChaseLimit>("UseChaseLimit");
    AddProperty<&FollowTarget::m_chaseLimit>("ChaseLimit");
}

TW_REGISTER_COMPONENT(FollowTarget);

void FollowTarget::Update(float dt)
{
    Transform* target = m_target.Get();
    Transform* own = GetTransform();
    if (!target || !own)
        return;
    const Vector3 goal = target->GetWorldPosition();
    const Vector3 here = own->GetWorldPosition();
    const float dx = goal.x - here.x;
    const float dz = goal.z - here.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    const float limit = m_useChaseLimit ? static_cast<float>(m_chaseLimit) : 0.0f;
    RigidBody* body = GetComponent<RigidBody>();
    if (distance > limit) {
        if (distance < m_speed * dt) {
            // On the target: a body left with the chase velocity would carry it off again.
            own->SetWorldPosition(goal);
            if (body)
                body->SetRelativeVelocity({});
        } else if (body) {
            // World vectors: the chase heads for the target however the body is turned.
            const Vector3 velocity = body->GetRelativeVelocity();
            body->SetRelativeVelocity({dx / distance * m_speed, velocity.y, dz / distance * m_speed});
        }
    } else if (body) {
        body->SetRelativeVelocity({});
    }
}
