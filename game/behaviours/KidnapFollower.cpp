#include "game/behaviours/KidnapFollower.h"

#include "game/behaviours/TargetHandle.h"

void KidnapFollower::RegisterProperties()
{
    AddProperty<&KidnapFollower::m_invulDuration>("InvulDuration");
}

TW_REGISTER_COMPONENT(KidnapFollower);

void KidnapFollower::SetMoved(const ObjectHandle& object)
{
    TransformOfObject(object, m_moved);
}

void KidnapFollower::SetTarget(const ObjectHandle& object)
{
    TransformOfObject(object, m_target);
}

void KidnapFollower::Update(float)
{
    Transform* target = LiveTransform(m_target);
    Transform* moved = LiveTransform(m_moved);
    if (target && moved)
        moved->SetWorldPosition(target->GetWorldPosition());
}
