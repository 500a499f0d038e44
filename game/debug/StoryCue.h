#pragma once
// A debug component for driving the story HUD from a scene before the narrative and quest-log
// scenario steps do: once, when a LEVEL_EVENT_END named TriggerId arrives, it
// - queues its lines (Line1 to Line4 with their Emote, a portrait index 0 to 11, and Interval;
//   empty lines are left out) as one batch with the NarrativeMgr of the object Narrative, each
//   line carrying VoiceClip and EndEventId, as the narrative step would (HighPriority passed on);
// - and, when Quest is not empty, hands Quest (a quest key, in capitals) and Succeeded to the
//   QuestLogMgr of the object QuestLog.
// Then it switches itself off. An object it needs and cannot find is reported once on stderr.
#include <string>

#include "game/Gameplay.h"

class NarrativeMgr;
class QuestLogMgr;

class StoryCue : public GameComponent<StoryCue, "StoryCue"> {
public:
    static void RegisterProperties();
    void Start() override;

    std::string m_triggerId;
    ComponentRef<NarrativeMgr> m_narrative{"NarrativeContainer"};
    bool m_highPriority = false;
    AudioClip m_voiceClip;
    std::string m_endEventId{"default"};
    std::string m_line1;
    int32_t m_emote1 = 4;
    float m_interval1 = 1.0f;
    std::string m_line2;
    int32_t m_emote2 = 4;
    float m_interval2 = 1.0f;
    std::string m_line3;
    int32_t m_emote3 = 4;
    float m_interval3 = 1.0f;
    std::string m_line4;
    int32_t m_emote4 = 4;
    float m_interval4 = 1.0f;
    ComponentRef<QuestLogMgr> m_questLog{"QuestLog"};
    std::string m_quest;
    bool m_succeeded = false;

private:
    void OnLevelEvent(const EventType& event);
    void Fire();
};
