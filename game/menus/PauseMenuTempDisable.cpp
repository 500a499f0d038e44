/*
 * Turns two named level events into the pause menu's enabled flag: both observers lead to one
 * handler, which tells start from end by the event's id.
 */
#include "game/menus/PauseMenuTempDisable.h"

#include "game/menus/PauseMenuMgr.h"

void PauseMenuTempDisable::RegisterProperties()
{
    AddProperty<&PauseMenuTempDisable::m_disableEvtStr>("DisableEvtStr");
    AddProperty<&PauseMenuTempDisable::m_reenableEvtStr>("ReenableEvtStr");
}

TW_REGISTER_COMPONENT(PauseMenuTempDisable);

void PauseMenuTempDisable::Start()
{
    ObserveGlobalEvent(LevelEventType::MakeKey(LEVEL_EVENT_START), &PauseMenuTempDisable::OnLevelEvent);
    ObserveGlobalEvent(LevelEventType::MakeKey(LEVEL_EVENT_END), &PauseMenuTempDisable::OnLevelEvent);
    Require(m_pauseMenu);
}

void PauseMenuTempDisable::OnLevelEvent(const EventType& event)
{
    PauseMenuMgr* pauseMenu = m_pauseMenu.Get();
    const auto* data = dynamic_cast<const LevelEventData*>(event.GetData());
    // With no menu to reach, or an event carrying other data, the flag keeps its last value.
    if (!pauseMenu || !data)
        return;
    // When both properties name the same event, the menu is off from its start to its end.
    if (event.GetId() == LEVEL_EVENT_START && data->GetName() == m_disableEvtStr)
        pauseMenu->SetEnabled(false);
    else if (event.GetId() == LEVEL_EVENT_END && data->GetName() == m_reenableEvtStr)
        pauseMenu->SetEnabled(true);
}
