#pragma once
// Puts dialogue on screen: on its trigger the step turns its up to nine lines (StringOne to
// StringNine, each with its interval and emote key; empty texts are left out, so the rest close
// up) into one batch of NarrativeLine records, all stamped with the box's batch count, carrying
// NarraSndClip and ScenarioStringId, and hands the batch (with HighPriority) to the NarrativeMgr of
// the object "NarrativeContainer". The box shows the lines and publishes LEVEL_EVENT_END named
// ScenarioStringId when the batch is over (NarrativeMgr.h); the step itself publishes only its
// LEVEL_EVENT_START.
//
// A trigger is ignored while the step's Active flag is clear. Once fired, a step that is not
// ScenarioRepeatable stops listening and clears its Active flag; a repeatable one keeps listening
// and takes the next matching trigger once ScenarioRepeatDTimer (seconds since the last firing,
// counted by its updates) has reached ScenarioRepeatDelay. SetIsTriggered(true) on a waiting step
// that does not repeat queues the lines at once, without a LEVEL_EVENT_START.
//
// Emote keys ("ANGRY_1" ... "PIGEON_SPEAK_1", exact) pick the box's portrait; any other key,
// the empty one included, is "SPEAK_1" (4). Without the box the step still fires and shows nothing.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/NarrativeMgr.h"
#include "game/scenarios/ScenarioStep.h"

class NarrativeScenario : public GameComponent<NarrativeScenario, "NarrativeScenario", ScenarioStep> {
public:
    static constexpr int kSlotCount = 9;
    static constexpr int32_t kDefaultEmote = 4;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // The portrait index of an emote key (the table above).
    static int32_t EmoteIndex(std::string_view key);

    float GetRepeatDelay() const { return m_repeatDelay; }
    // A negative value is stored as 0.
    void SetRepeatDelay(float seconds);

    bool m_highPriority = false;
    std::string m_dontChange = "---This is how long 1 line can be--";
    std::string m_stringOne;
    float m_intervalOne = 1.0f;
    std::string m_emoteOne = "ANGRY_1";
    std::string m_stringTwo;
    float m_intervalTwo = 1.0f;
    std::string m_emoteTwo = "SAD_1";
    std::string m_stringThree;
    float m_intervalThree = 1.0f;
    std::string m_emoteThree = "SPEAK_1";
    std::string m_stringFour;
    float m_intervalFour = 1.0f;
    std::string m_emoteFour = "SURPRISED_1";
    std::string m_stringFive;
    float m_intervalFive = 1.0f;
    std::string m_emoteFive = "THINK_1";
    std::string m_stringSix;
    float m_intervalSix = 1.0f;
    std::string m_emoteSix = "UNAMUSED_1";
    std::string m_stringSeven;
    float m_intervalSeven = 1.0f;
    std::string m_emoteSeven = "SAD_2";
    std::string m_stringEight;
    float m_intervalEight = 1.0f;
    std::string m_emoteEight = "SPEAK_2";
    std::string m_stringNine;
    float m_intervalNine = 1.0f;
    std::string m_emoteNine = "SPEAK_3";
    float m_repeatDelay = 1.0f;
    float m_repeatTimer = 1.0f;
    AudioClip m_voiceClip;

protected:
    ScenarioPolicy Policy() const override
    {
        return {.ignoresWhileInactive = true, .repeat = ScenarioPolicy::Repeat::WhenFlagged};
    }
    bool TriggerHeld() const override { return m_repeatable && m_repeatTimer < m_repeatDelay; }
    void OnTriggered() override;
    void ArmedBySetter() override { QueueLines(); }

private:
    struct Slot {
        const std::string& text;
        float interval;
        const std::string& emote;
    };
    std::array<Slot, kSlotCount> Slots() const;
    // The batch's lines into m_lines, each stamped with the batch number. The records are
    // rewritten in place: after the first build a batch takes no new storage.
    void BuildLines(int32_t batch);
    void QueueLines();

    CompHandle<NarrativeMgr> m_box;
    std::vector<NarrativeLine> m_lines;
};
