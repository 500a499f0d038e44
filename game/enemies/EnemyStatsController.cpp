#include "game/enemies/EnemyStatsController.h"

#include "game/ship/GenericHealth.h"

TW_REGISTER_COMPONENT(EnemyStatsController);

void DestroyOwnObject(const LogicComponent& component)
{
    const GameObject* object = component.GetGameObject();
    SceneMgr* scene = GetSceneMgr();
    if (object && scene && !object->IsDestroyQueued())
        scene->DestroyObject(object->GetIndex());
}

void EnemyStatsController::Update(float)
{
    if (const GenericHealth* health = GetComponent<GenericHealth>(); health && health->GetHealth() <= 0.0f)
        DestroyOwnObject(*this);
}
