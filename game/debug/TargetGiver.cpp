#include "game/debug/TargetGiver.h"

#include "game/behaviours/FollowTarget.h"
#include "game/behaviours/KidnapFollower.h"
#include "game/behaviours/LockOntoTarget.h"
#include "game/behaviours/LookAtTarget.h"
#include "game/enemies/Enemy_EventRaceBoss.h"

void TargetGiver::RegisterProperties()
{
    AddProperty<&TargetGiver::m_target>("Target");
}

TW_REGISTER_COMPONENT(TargetGiver);

void TargetGiver::Start()
{
    const GameObject* target = Require(m_target);
    if (!target)
        return;
    const ObjectHandle handle(target);
    if (auto* lock = GetComponent<LockOntoTarget>())
        lock->SetTarget(handle);
    if (auto* look = GetComponent<LookAtTarget>())
        look->SetTarget(handle);
    if (auto* follow = GetComponent<FollowTarget>())
        follow->m_target = CompHandle<Transform>(target->GetTransform());
    if (auto* rival = GetComponent<Enemy_EventRaceBoss>())
        rival->m_target = CompHandle<Transform>(target->GetTransform());
    if (auto* kidnap = GetComponent<KidnapFollower>()) {
        kidnap->SetMoved(ObjectHandle(GetGameObject()));
        kidnap->SetTarget(handle);
    }
}
