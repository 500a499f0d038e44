#pragma once
// Counts the level events of one kind and one name that arrive after its trigger, and ends when
// the count reaches its target. The count is kept after the end (the pause menu stores it). It
// ignores its trigger while its Active flag is clear.
#include "game/scenarios/ScenarioStep.h"

class EventCounterScenario : public GameComponent<EventCounterScenario, "EventCounterScenario", ScenarioStep> {
public:
    static void RegisterProperties();

    // The handler of the count observer.
    void OnCountEvent(const EventType& event);

    // "LEVEL_EVENT_START", "LEVEL_EVENT_UPDATE" or "LEVEL_EVENT_END"; any other text keeps the kind.
    const char* GetEventType() const { return EventKindName(m_eventId); }
    void SetEventType(const char* kind);
    int32_t EventId() const { return m_eventId; }

    std::string m_eventNameId;         // the name of the events counted
    int32_t m_eventNumberTarget = 0;   // compared unsigned: a negative target is never reached
    int32_t m_eventNumberCounter = 0;  // never reset by the component

protected:
    ScenarioPolicy Policy() const override { return {.ignoresWhileInactive = true}; }
    Handler ArmedHandler() const override { return Bind(&EventCounterScenario::OnCountEvent); }
    int32_t ArmedEventId() const override { return m_eventId; }

private:
    int32_t m_eventId = LEVEL_EVENT_END;
};
