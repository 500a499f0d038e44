/*
 * Copies the target's world position onto the moved transform each update, leaving its rotation
 * alone. Both are held as handles and resolved every time, so either may disappear between
 * updates.
 */
#include "game/behaviours/KidnapFollower.h"

void KidnapFollower::RegisterProperties()
{
    AddProperty<&KidnapFollower::m_invulDuration>("InvulDuration");
}

TW_REGISTER_COMPONENT(KidnapFollower);

void KidnapFollower::SetMoved(const ObjectHandle& object)
{
    if (const GameObject* o = object.Resolve(); o && o->GetTransform())
        m_moved = CompHandle(o->GetTransform());
}

// A handle that fails to resolve keeps the previous target instead of clearing it.
void KidnapFollower::SetTarget(const ObjectHandle& object)
{
    if (const GameObject* o = object.Resolve(); o && o->GetTransform())
        m_target = CompHandle(o->GetTransform());
}

void KidnapFollower::Update(float)
{
    Transform* target = m_target.Get();
    Transform* moved = m_moved.Get();
    if (target && moved)
        moved->SetWorldPosition(target->GetWorldPosition());
}
