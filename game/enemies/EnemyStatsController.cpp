/*
 * Checks health every update and destroys the object, so damage code need not handle the death
 * itself.
 */
#include "game/enemies/EnemyStatsController.h"

#include "game/ship/GenericHealth.h"

TW_REGISTER_COMPONENT(EnemyStatsController);

void EnemyStatsController::Update(float)
{
    if (const GenericHealth* health = GetComponent<GenericHealth>(); health && health->GetHealth() <= 0.0f)
        if (GameObject* own = GetGameObject())
            own->Destroy();
}
