/*
 * Passes an instruction and its outcome to a quest log whenever the awaited feedback event
 * arrives, and counts those events toward an optional limit. OnFeedbackEvent finds the log anew
 * each time through FindQuestLog, so nothing is kept between events except the counter. Complete,
 * which compares counter and limit, decides both whether Start listens at all and when the step
 * ends.
 */
#include "game/scenarios/QuestLogScenario.h"

#include <utility>
#include <vector>

#include "game/menus/QuestLogMgr.h"

void QuestLogScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperties(&ScenarioStep::IdProperties);
    AddProperty<&QuestLogScenario::m_hierarchyPosition>("UIHierarchyPosition");
    AddProperty<&QuestLogScenario::m_feedbackId>("UIFeedbackId");
    AddProperty<&QuestLogScenario::GetInstruction, &QuestLogScenario::SetInstruction>("Instruction");
    AddProperty<&QuestLogScenario::m_succeeded>("Succeeded");
    AddProperty<&QuestLogScenario::m_limit>("Limit");
    AddProperty<&QuestLogScenario::m_counter>("Counter");
}

TW_REGISTER_COMPONENT(QuestLogScenario);

void QuestLogScenario::SetInstruction(const std::string& text)
{
    m_instruction = text;
    // Works byte by byte on a to z only, so the bytes of multi-byte UTF-8 characters pass
    // unchanged: "find key 2" becomes "FIND KEY 2".
    for (char& c : m_instruction)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

void QuestLogScenario::Start()
{
    // Returns before the base start, so a step loaded with Limit 3 and Counter 3 puts up no
    // observer.
    if (Complete()) {
        SetActive(false);
        return;
    }
    ScenarioStep::Start();
}

QuestLogMgr* QuestLogScenario::FindQuestLog() const
{
    Transform* own = GetTransform();
    if (!own)
        return nullptr;
    const int32_t n = m_hierarchyPosition;
    if (n <= 0) {
        Transform* at = own;
        // With -2 this takes two steps, to the grandparent; with 0 it takes none. Climbing past
        // the root leaves null and so finds no log. The negation is done in 64 bits because the
        // lowest int32_t has no positive counterpart.
        for (int32_t step = 0; step < -static_cast<int64_t>(n) && at; ++step)
            at = at->GetParent();
        GameObject* object = at ? at->GetGameObject() : nullptr;
        return object ? object->GetComponent<QuestLogMgr>() : nullptr;
    }
    TransformSystem* transforms = Transforms();
    if (!transforms)
        return nullptr;
    std::vector<int32_t> level(own->m_children.begin(), own->m_children.end());
    std::vector<int32_t> collected;
    for (int32_t depth = 0; depth < n && !level.empty(); ++depth) {
        collected.clear();
        for (int32_t index : level) {
            Transform* t = transforms->Get(index);
            GameObject* object = t ? t->GetGameObject() : nullptr;
            // A dead object is passed over together with everything below it, since its children
            // are not collected.
            if (!object || !object->IsAlive())
                continue;
            if (QuestLogMgr* log = object->GetComponent<QuestLogMgr>())
                return log;
            // Gathered in visiting order and then reversed: children collected as 4, 5, 6 are
            // visited as 6, 5, 4.
            collected.insert(collected.end(), t->m_children.begin(), t->m_children.end());
        }
        // The next level is visited from the last child collected to the first.
        level.assign(collected.rbegin(), collected.rend());
    }
    return nullptr;
}

void QuestLogScenario::OnFeedbackEvent(const EventType& event)
{
    if (Complete()) {
        SetActive(false);
        return;
    }
    if (!HasName(event, m_feedbackId))
        return;
    QuestLogMgr* log = FindQuestLog();
    if (!log)
        return;
    log->SetQuest(m_instruction, m_succeeded);
    if (m_limit == 0)
        return;
    // Counted after the log was updated, so the last event still reaches it: with Limit 2 the
    // first event leaves 1, the second makes 2 and ends the step.
    ++m_counter;
    if (Complete())
        End();
}
