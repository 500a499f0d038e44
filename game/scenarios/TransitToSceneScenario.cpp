/*
 * Hands the next scene's name to the pause menu, which carries out the change, and publishes the
 * step's end whether or not the menu could take it.
 */
#include "game/scenarios/TransitToSceneScenario.h"

#include "game/menus/PauseMenuMgr.h"

void TransitToSceneScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&TransitToSceneScenario::m_pauseMenuName>("PauseMenuName");
    AddProperty<&TransitToSceneScenario::m_nextScene>("NextScene");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(TransitToSceneScenario);

void TransitToSceneScenario::Transit()
{
    GameObject* object = FindObject(m_pauseMenuName.c_str());
    PauseMenuMgr* pauseMenu = object ? object->GetComponent<PauseMenuMgr>() : nullptr;
    if (!object)
        ReportMissing(MissingObjectText(m_pauseMenuName));
    else if (!pauseMenu)
        ReportMissing("object \"" + m_pauseMenuName + "\" has no PauseMenuMgr");
    // In any other menu state the request is dropped; nothing here keeps it for later.
    if (pauseMenu && pauseMenu->CurrentState() == PauseMenuMgr::kRunning) {
        // The destination is stored first, so it is in place before the menu changes state.
        pauseMenu->pendingLevel = m_nextScene;
        pauseMenu->BeginTransit();
        pauseMenu->SetState(PauseMenuMgr::kLoadingLevel);
    }
    Publish(LEVEL_EVENT_END, m_stringId);
}
