#pragma once
// Drives the quest log: once triggered, every LEVEL_EVENT_END named UIFeedbackId hands Instruction
// and Succeeded to the QuestLogMgr found from this step's object by UIHierarchyPosition (0 the
// object itself; -n the ancestor n levels up; +n the first object with a quest log among the
// descendants up to n levels down, breadth first, each later level visited last-collected first),
// which ticks (or crosses) the quest it shows and shows Instruction next. With a Limit, the
// Limit-th such event also publishes LEVEL_EVENT_END named ScenarioStringId and clears the step's
// Active flag; later ones change nothing. With Limit 0 the step never ends. A feedback event that
// finds no quest log is not counted.
//
// The trigger is ignored while the step's Active flag is clear; after it, the feedback observer
// takes the trigger observer's place (SetIsTriggered moves between the two). A step loaded with
// Counter at a non-zero Limit is complete from the start and listens to nothing. Instruction is
// kept in capitals (a to z; other bytes as they are), the form the quest log's keys take.
#include <cstdint>
#include <string>

#include "game/scenarios/ScenarioStep.h"

class QuestLogMgr;

class QuestLogScenario : public GameComponent<QuestLogScenario, "QuestLogScenario", ScenarioStep> {
public:
    static void RegisterProperties();
    void Start() override;

    const std::string& GetInstruction() const { return m_instruction; }
    void SetInstruction(const std::string& text);

    // The quest log by UIHierarchyPosition (above); null when there is none.
    QuestLogMgr* FindQuestLog() const;

    int32_t m_hierarchyPosition = -1;
    std::string m_feedbackId;
    bool m_succeeded = false;
    uint32_t m_limit = 0;
    uint32_t m_counter = 0;

protected:
    ScenarioPolicy Policy() const override { return {.ignoresWhileInactive = true}; }
    Handler ArmedHandler() const override { return Bind(&QuestLogScenario::OnFeedbackEvent); }

private:
    bool Complete() const { return m_limit != 0 && m_counter == m_limit; }
    void OnFeedbackEvent(const EventType& event);

    std::string m_instruction;
};
