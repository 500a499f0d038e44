#pragma once
// A relay: when triggered it ends at once and publishes one more level event, of a chosen kind,
// under a second name. Scripts use it to rename a chain's event, to fan a chain out, and to raise
// LEVEL_START (which starts every step without a trigger name) or LEVEL_END. It ignores its
// trigger while its Active flag is clear.
#include "game/scenarios/ScenarioStep.h"

class LevelEventScenario : public GameComponent<LevelEventScenario, "LevelEventScenario", ScenarioStep> {
public:
    static void RegisterProperties();

    // "LEVEL_START", "LEVEL_END", "LEVEL_EVENT_START", "LEVEL_EVENT_UPDATE" or "LEVEL_EVENT_END";
    // any other text keeps the kind.
    const char* GetEventType() const { return EventKindName(m_eventId); }
    void SetEventType(const char* kind);
    int32_t EventId() const { return m_eventId; }

    std::string m_eventNameId;  // the name of the relayed event

protected:
    ScenarioPolicy Policy() const override { return {.ignoresWhileInactive = true}; }
    void OnTriggered() override;

private:
    int32_t m_eventId = LEVEL_EVENT_END;
};
