/*
 * Waits for one level event and then hands the scene's lines and quest to the story HUD, once.
 * Start registers the observer, OnLevelEvent picks out the right event and closes the cue, and
 * Fire does the handing over. The lines and the quest are dealt with separately, so either may be
 * absent without holding back the other.
 */
#include "game/debug/StoryCue.h"

#include <vector>

#include "game/levels/NarrativeMgr.h"
#include "game/menus/QuestLogMgr.h"

void StoryCue::RegisterProperties()
{
    AddProperty<&StoryCue::m_triggerId>("TriggerId");
    AddProperty<&StoryCue::m_narrative>("Narrative");
    AddProperty<&StoryCue::m_highPriority>("HighPriority");
    AddProperty<&StoryCue::m_voiceClip>("VoiceClip");
    AddProperty<&StoryCue::m_endEventId>("EndEventId");
    AddProperty<&StoryCue::m_line1>("Line1");
    AddProperty<&StoryCue::m_emote1>("Emote1");
    AddProperty<&StoryCue::m_interval1>("Interval1");
    AddProperty<&StoryCue::m_line2>("Line2");
    AddProperty<&StoryCue::m_emote2>("Emote2");
    AddProperty<&StoryCue::m_interval2>("Interval2");
    AddProperty<&StoryCue::m_line3>("Line3");
    AddProperty<&StoryCue::m_emote3>("Emote3");
    AddProperty<&StoryCue::m_interval3>("Interval3");
    AddProperty<&StoryCue::m_line4>("Line4");
    AddProperty<&StoryCue::m_emote4>("Emote4");
    AddProperty<&StoryCue::m_interval4>("Interval4");
    AddProperty<&StoryCue::m_questLog>("QuestLog");
    AddProperty<&StoryCue::m_quest>("Quest");
    AddProperty<&StoryCue::m_succeeded>("Succeeded");
}

TW_REGISTER_COMPONENT(StoryCue);

void StoryCue::Start() { ObserveGlobalEvent(LevelEventType::MakeKey(LEVEL_EVENT_END), &StoryCue::OnLevelEvent); }

void StoryCue::OnLevelEvent(const EventType& event)
{
    const LevelEventData* data = static_cast<const LevelEventType&>(event).GetLevelData();
    // The observer hears the end event of every name, so the name is compared here. An inactive
    // cue returns before it stops observing and can still answer a later event once it is active
    // again.
    if (!IsActive() || !data || data->GetName() != m_triggerId)
        return;
    // The cue is closed before Fire runs, so a matching event that arrives while the lines are
    // being queued cannot set it off twice.
    StopObservingGlobalEvent(LevelEventType::MakeKey(LEVEL_EVENT_END), &StoryCue::OnLevelEvent);
    SetActive(false);
    Fire();
}

void StoryCue::Fire()
{
    // The table refers to the members' texts without copying them, which holds because it lives no
    // longer than this call.
    const struct {
        const std::string& text;
        int32_t emote;
        float interval;
    } slots[] = {{m_line1, m_emote1, m_interval1},
                 {m_line2, m_emote2, m_interval2},
                 {m_line3, m_emote3, m_interval3},
                 {m_line4, m_emote4, m_interval4}};
    std::vector<NarrativeLine> lines;
    for (const auto& slot : slots)
        if (!slot.text.empty())
            lines.push_back(NarrativeLine{slot.emote, slot.interval, slot.text, 0, m_voiceClip, m_endEventId});
    // With all four lines empty the NarrativeMgr is not looked for, so a cue that only sets a
    // quest needs none.
    if (!lines.empty()) {
        if (NarrativeMgr* box = Require(m_narrative)) {
            // Nothing is queued until all lines are stamped, so they share one batch number.
            for (NarrativeLine& line : lines)
                line.batch = box->BatchCount();
            box->QueueLines(lines, m_highPriority);
        }
    }
    if (!m_quest.empty())
        if (QuestLogMgr* log = Require(m_questLog))
            log->SetQuest(m_quest, m_succeeded);
}
