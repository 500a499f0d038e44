/*
 * Holds one player's ranges and slot limit and drives the level manager with its number, keeping
 * no list of enemies itself.
 */
#include "game/enemies/PlayerEngageController.h"

#include "game/levels/LevelManager.h"

void PlayerEngageController::RegisterProperties()
{
    AddProperty<&PlayerEngageController::m_tauntRange>("TauntRange");
    AddProperty<&PlayerEngageController::m_prepRange>("PrepRange");
    AddProperty<&PlayerEngageController::m_aggroRange>("AggroRange");
    AddProperty<&PlayerEngageController::m_maxAggroCount>("MaxAggroCount");
}

TW_REGISTER_COMPONENT(PlayerEngageController);

void PlayerEngageController::Start()
{
    LevelManager* manager = Require(m_levelManager);
    // A number given before Start is kept, so a ship that already has one does not join a second
    // time.
    if (manager && m_playerNumber == 0)
        m_playerNumber = manager->JoinPlayer(GetTransform());
}

void PlayerEngageController::Update(float)
{
    LevelManager* manager = m_levelManager.Get();
    if (!manager || m_playerNumber == 0)
        return;
    manager->TauntNearbyEnemies(m_playerNumber);
    manager->AssignAggroSlots(m_playerNumber, m_maxAggroCount);
}
