#pragma once
// Keeps the pause menu ("UI_PauseMenu") from opening while a scripted part of the level runs:
// the start of the level event DisableEvtStr switches its start input off, the end of
// ReenableEvtStr on again. A menu already open still closes as usual. An empty name matches the
// events with an empty name.
#include <string>

#include "game/Gameplay.h"

class PauseMenuMgr;

class PauseMenuTempDisable : public GameComponent<PauseMenuTempDisable, "PauseMenuTempDisable"> {
public:
    static void RegisterProperties();
    void Start() override;
    void OnLevelEvent(const EventType& event);

    std::string m_disableEvtStr;
    std::string m_reenableEvtStr;

private:
    ComponentRef<PauseMenuMgr> m_pauseMenu{"UI_PauseMenu"};
};
