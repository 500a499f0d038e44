/*
 * Asks the scene manager for a named scene, or for its pending one when no name is set; without a
 * manager nothing happens.
 */
#include "game/scenarios/LoadSceneScenario.h"

void LoadSceneScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&LoadSceneScenario::m_sceneName>("SceneName");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(LoadSceneScenario);

void LoadSceneScenario::RequestSceneLoad()
{
    SceneMgr* scene = Scene();
    if (!scene)
        return;
    if (!m_sceneName.empty()) {
        scene->RequestSceneLoad(m_sceneName.c_str(), true);
        return;
    }
    // The local copy keeps the path valid for the call even if the manager replaces its own
    // pending path.
    const std::string current = scene->PendingScenePath();
    scene->RequestSceneLoad(current.c_str(), false);
}
