#pragma once
// The quest log: one picture of the current quest out of a set of prepared quest pictures, over
// its background, with a tick or a cross stamped on it when the quest ends. The quest-log
// scenario step hands it quests by their keys:
//
//     if (QuestLogMgr* log = object->GetComponent<QuestLogMgr>())
//         log->SetQuest("FIND THE BUOY", true);
//
// The pictures are the direct children of the object QuestObjectsName (below this object) that
// carry a GUIImageComp, each known by its object's name with a to z in capitals ("Find the buoy"
// is the quest "FIND THE BUOY"); SetQuest looks the text up unchanged, so callers pass capitals.
// The first quest fades in (FadeRate alpha a second). A later SetQuest stamps the tick (succeeded)
// or the cross over the quest shown, holds it TickPause seconds, fades both out and fades the new
// quest in; an unknown or empty text leaves the log empty, and the next SetQuest then shows its
// quest at once. A SetQuest during the hold or the fade-out takes the new mark and text and goes
// back to the hold at full alpha.
//
// A LEVEL_EVENT_START named HideEventName slides the whole log aside by PositionOffset (screen
// ratios, InterpolateRate of the way a second), one named ShowEventName slides it back; either
// reverses a slide under way from where it is. At Start the log is put where its InterpolateOffset
// says, so that a log made to start aside (1) starts out of view.
//
// LogState: 0 nothing in progress, 1 holding the mark, 2 fading the mark and the quest out,
// 3 fading a quest in. Missing pictures are skipped.
#include <map>
#include <string>

#include "game/Gameplay.h"

class QuestLogMgr : public GameComponent<QuestLogMgr, "QuestLogMgr"> {
public:
    enum LogStates : uint32_t { kNothing = 0, kHolding = 1, kFadingOut = 2, kFadingIn = 3 };

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    void SetQuest(const std::string& quest, bool succeeded);

    // The key a picture of that object name is known by: a to z turned to capitals.
    static std::string QuestKey(const std::string& name);
    // The key of the quest shown ("" when none).
    std::string ShownQuest() const { return m_hasCurrent ? m_current : std::string(); }
    // The mark stamped on it last (or to be): true the tick, false the cross.
    bool MarkIsTick() const { return m_markIsTick; }

    std::string m_overlayName;
    std::string m_tickName;
    std::string m_crossName;
    std::string m_questObjectsName;
    float m_tickPause = 0.25f;
    float m_fadeRate = 2.0f;
    std::string m_showEventName;
    std::string m_hideEventName;
    Vector2 m_positionOffset{};
    float m_interpolateOffset = 0.0f;
    float m_interpolateRate = 0.5f;
    uint32_t m_logState = kNothing;
    uint32_t m_offsetState = 0;
    float m_alpha = 0.0f;
    float m_timer = 0.0f;
    std::string m_currentQuest;

private:
    // A picture of the log and where it stands when the log is in place.
    struct Picture {
        CompHandle<GUIImageComp> image;
        Vector2 base{};
    };

    void OnLevelEvent(const EventType& event);
    void Show(const std::string& quest);
    void TakePendingQuest();
    void UpdateQuest(float dt);
    void UpdateSlide(float dt);
    // Every picture at its base position plus the slide's displacement.
    void PlaceAll() const;
    GUIImageComp* Mark() const;
    GUIImageComp* CurrentImage() const;
    Picture Keep(const std::string& name, bool hide) const;
    static void SetAlpha(GUIImageComp* image, float alpha);

    Picture m_overlay;
    Picture m_tick;
    Picture m_cross;
    std::map<std::string, Picture> m_quests;
    std::string m_current;  // key of the quest shown, while m_hasCurrent
    bool m_hasCurrent = false;
    bool m_markIsTick = true;
};
