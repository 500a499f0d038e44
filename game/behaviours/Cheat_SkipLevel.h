#pragma once
// A tester's shortcut out of a level: ActivationKey pressed (player 0) has the pause-menu manager
// on the object named PauseMenuName leave for the scene file NextLevel (PauseMenuMgr::LoadLevel:
// through the transit screen and the loading scene, and only while the game runs with the menu
// closed). Without such an object, or one without a PauseMenuMgr, the key does nothing.
#include <string>

#include "game/Gameplay.h"

class Cheat_SkipLevel : public GameComponent<Cheat_SkipLevel, "Cheat_SkipLevel"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    InputBinding m_activationKey;
    std::string m_pauseMenuName;
    std::string m_nextLevel;
};
