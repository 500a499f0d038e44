#pragma once
// Tells the level that its object is gone: when the object is destroyed in play, a global
// LevelEventType LEVEL_EVENT_END carrying EventEndStr as its name is queued (heard
// kQueuedEventDelayFrames frames later, like any event queued in a frame). Nothing is posted when
// the level is unloaded. An empty EventEndStr still posts, with an empty name.
#include <string>

#include "game/Gameplay.h"

class DispatchEventOnDestroy : public GameComponent<DispatchEventOnDestroy, "DispatchEventOnDestroy"> {
public:
    static void RegisterProperties();
    void OnDestroy() override;

    std::string m_eventEndStr;
};
