#include "game/behaviours/LookAtTarget.h"

#include "game/behaviours/TargetHandle.h"

void LookAtTarget::RegisterProperties()
{
    AddProperty<&LookAtTarget::m_up>("UpVector");
}

TW_REGISTER_COMPONENT(LookAtTarget);

void LookAtTarget::SetTarget(const ObjectHandle& object)
{
    TransformOfObject(object, m_target);
}

void LookAtTarget::Update(float)
{
    const Transform* target = LiveTransform(m_target);
    Transform* own = GetTransform();
    if (!target || !own)
        return;
    const Vector3 t = target->GetWorldPositionCached();
    own->LookAt({t.x, 0.0f, t.z}, m_up);
}
