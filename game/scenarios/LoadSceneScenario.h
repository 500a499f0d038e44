#pragma once
// Ends a level script by loading a scene: on its trigger (or at Start when armed in the scene) it
// asks for the scene file SceneName under the scenes folder, or, with an empty SceneName, for the
// scene last asked for again. The change happens after the frame: the next frame unloads the
// level, the one after starts the new scene. It publishes no end: its scene goes.
#include "game/scenarios/ScenarioStep.h"

class LoadSceneScenario : public GameComponent<LoadSceneScenario, "LoadSceneScenario", ScenarioStep> {
public:
    static void RegisterProperties();

    void RequestSceneLoad();

    std::string m_sceneName;

protected:
    void StartArmed() override { RequestSceneLoad(); }
    void OnTriggered() override { RequestSceneLoad(); }
};
