/*
 * Does all its work once, in Start: it finds the named target and passes it to whichever of the
 * known behaviours sit on its own object. Some take an object handle through a setter, others have
 * a Transform handle written to their member. Each behaviour is looked up by itself, so several
 * can be served and absent ones are passed over.
 */
#include "game/debug/TargetGiver.h"

#include <vector>

#include "game/behaviours/FollowTarget.h"
#include "game/behaviours/GameCamera.h"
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
    if (auto* camera = GetComponent<GameCamera>()) {
        // Require gave a single object, so the camera's list comes from a separate search by the
        // same name. Without a scene the camera is given an empty list.
        std::vector<GameObject*> named;
        if (SceneMgr* scene = Scene())
            scene->FindObjects(m_target.Name().c_str(), named);
        std::vector<CompHandle<Transform>> tracked;
        for (const GameObject* object : named)
            tracked.emplace_back(object->GetTransform());
        camera->SetTracked(std::move(tracked));
    }
}
