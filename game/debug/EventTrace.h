#pragma once
// A debug component that prints every level event and ship event it hears, one line each on
// stdout, so that a person (or a test) can read a scenario chain as it runs:
//
//     EventTrace 31 LevelEventType LEVEL_EVENT_END "Boot"
//     EventTrace 40 ShipEventType 3 index 1 mask 0x3 value 0 player 0
//
// The number is the frame, counted from the one the trace started in (0), paused frames
// included; then the event type's name, the event id (by its text form where it has one) and the
// payload: a level event's name, a ship event's fields.
#include "game/Gameplay.h"

class EventTrace : public GameComponent<EventTrace, "EventTrace"> {
public:
    EventTrace();
    void Start() override;
    void EarlyUpdate(float dt) override;

    void OnLevelEvent(const EventType& event);
    void OnShipEvent(const EventType& event);

    int32_t Frame() const { return m_frame; }

private:
    int32_t m_frame = 0;
};
