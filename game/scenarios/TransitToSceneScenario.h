#pragma once
// Ends a level script by leaving for the scene NextScene through the pause menu (the PauseMenuMgr
// of the object PauseMenuName): on its trigger (or at Start when armed in the scene), if the game
// runs with the menu closed, the menu covers the screen with its transit screen and then goes
// through the loading scene to NextScene. Either way it then publishes its end. Its Active flag
// stays set.
#include "game/scenarios/ScenarioStep.h"

class TransitToSceneScenario : public GameComponent<TransitToSceneScenario, "TransitToSceneScenario", ScenarioStep> {
public:
    static void RegisterProperties();

    void Transit();

    std::string m_pauseMenuName;
    std::string m_nextScene;

protected:
    void StartArmed() override { Transit(); }
    void OnTriggered() override { Transit(); }
};
