#pragma once
// Warns the players that the ship has left the level's bounds: every WarnInterval seconds in which
// the AreaTrackerScenario on its own object saw nothing of its tracked layer inside its volume
// during the last frame, it raises a LEVEL_EVENT_END named WarnEventIdOne or WarnEventIdTwo (one
// or the other at random), for the level's own steps to say or show.
//
// WarnTimer counts up to WarnInterval and waits there until the tracker is empty, then warns and
// starts again from 0: with the ship outside from the start, the warnings come at 10, 20, 30 s
// (the default interval); a ship that leaves after that long is warned at once. A timer set above
// the interval never counts, so never warns; without a tracker it never warns either. Its usual
// place is the level's inner bound object, which the level-event spawner sizes round the events.
#include <string>

#include "game/Gameplay.h"

class YelkWorldBoundWarning : public GameComponent<YelkWorldBoundWarning, "YelkWorldBoundWarning"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    float m_warnInterval = 10.0f;
    float m_warnTimer = 0.0f;
    std::string m_warnEventIdOne;
    std::string m_warnEventIdTwo;
};
