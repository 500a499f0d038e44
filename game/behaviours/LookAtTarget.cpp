/*
 * Turns the object toward a target kept as a handle: SetTarget fills it, and Update resolves it
 * afresh each time before using the pointer.
 */
#include "game/behaviours/LookAtTarget.h"

void LookAtTarget::RegisterProperties()
{
    AddProperty<&LookAtTarget::m_up>("UpVector");
}

TW_REGISTER_COMPONENT(LookAtTarget);

void LookAtTarget::SetTarget(const ObjectHandle& object)
{
    if (const GameObject* o = object.Resolve(); o && o->GetTransform())
        m_target = CompHandle(o->GetTransform());
}

void LookAtTarget::Update(float)
{
    const Transform* target = m_target.Get();
    Transform* own = GetTransform();
    if (!target || !own)
        return;
    const Vector3 t = target->GetWorldPositionCached();
    // A target at (3, 8, 5) is faced at (3, 0, 5).
    own->LookAt({t.x, 0.0f, t.z}, m_up);
}
