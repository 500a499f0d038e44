/*
 * Turns the step's numbered text, interval and emote properties into NarrativeLine records and
 * hands them to the NarrativeMgr it found at its start. A firing, or the setter path, goes through
 * QueueLines, which asks the box for its batch count, has BuildLines rewrite m_lines with it and
 * passes the records on. Start must run first, since it is what fills m_box; without it the
 * queueing returns early. For a repeatable step, OnTriggered and Update share m_repeatTimer, which
 * TriggerHeld compares with the delay.
 */
#include "game/scenarios/NarrativeScenario.h"

#include <algorithm>
#include <vector>

#include "game/levels/NarrativeMgr.h"

namespace {

constexpr const char* kBoxObject = "NarrativeContainer";

struct EmoteKey {
    std::string_view key;
    int32_t index;
};
// The lookup returns the index stored in the row, not the row's position, so rows can be moved but
// an index must stay the one the box uses for that portrait.
constexpr EmoteKey kEmotes[] = {
    {"ANGRY_1", 0},  {"HAPPY_1", 1},     {"SAD_1", 2},   {"SAD_2", 3},         {"SPEAK_1", 4},
    {"SPEAK_2", 5},  {"SPEAK_3", 6},     {"SURPRISED_1", 7}, {"THINK_1", 8}, {"UNAMUSED_1", 9},
    {"TOVEN_SPEAK_1", 10}, {"PIGEON_SPEAK_1", 11},
};

}  // namespace

void NarrativeScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&NarrativeScenario::m_highPriority>("HighPriority");
    AddProperty<&NarrativeScenario::m_dontChange>("DontChange");
    AddProperty<&NarrativeScenario::m_stringOne>("StringOne");
    AddProperty<&NarrativeScenario::m_intervalOne>("IntervalOne");
    AddProperty<&NarrativeScenario::m_emoteOne>("EmoteOne");
    AddProperty<&NarrativeScenario::m_stringTwo>("StringTwo");
    AddProperty<&NarrativeScenario::m_intervalTwo>("IntervalTwo");
    AddProperty<&NarrativeScenario::m_emoteTwo>("EmoteTwo");
    AddProperty<&NarrativeScenario::m_stringThree>("StringThree");
    AddProperty<&NarrativeScenario::m_intervalThree>("IntervalThree");
    AddProperty<&NarrativeScenario::m_emoteThree>("EmoteThree");
    AddProperty<&NarrativeScenario::m_stringFour>("StringFour");
    AddProperty<&NarrativeScenario::m_intervalFour>("IntervalFour");
    AddProperty<&NarrativeScenario::m_emoteFour>("EmoteFour");
    AddProperty<&NarrativeScenario::m_stringFive>("StringFive");
    AddProperty<&NarrativeScenario::m_intervalFive>("IntervalFive");
    AddProperty<&NarrativeScenario::m_emoteFive>("EmoteFive");
    AddProperty<&NarrativeScenario::m_stringSix>("StringSix");
    AddProperty<&NarrativeScenario::m_intervalSix>("IntervalSix");
    AddProperty<&NarrativeScenario::m_emoteSix>("EmoteSix");
    AddProperty<&NarrativeScenario::m_stringSeven>("StringSeven");
    AddProperty<&NarrativeScenario::m_intervalSeven>("IntervalSeven");
    AddProperty<&NarrativeScenario::m_emoteSeven>("EmoteSeven");
    AddProperty<&NarrativeScenario::m_stringEight>("StringEight");
    AddProperty<&NarrativeScenario::m_intervalEight>("IntervalEight");
    AddProperty<&NarrativeScenario::m_emoteEight>("EmoteEight");
    AddProperty<&NarrativeScenario::m_stringNine>("StringNine");
    AddProperty<&NarrativeScenario::m_intervalNine>("IntervalNine");
    AddProperty<&NarrativeScenario::m_emoteNine>("EmoteNine");
    AddProperties(&ScenarioStep::IdProperties);
    AddProperty<&NarrativeScenario::m_repeatable>("ScenarioRepeatable");
    // Goes through the setter, so a negative delay coming in as a property is also stored as 0;
    // the timer below is bound straight to its field.
    AddProperty<&NarrativeScenario::GetRepeatDelay, &NarrativeScenario::SetRepeatDelay>("ScenarioRepeatDelay");
    AddProperty<&NarrativeScenario::m_repeatTimer>("ScenarioRepeatDTimer");
    AddProperty<&NarrativeScenario::m_voiceClip>("NarraSndClip");
}

TW_REGISTER_COMPONENT(NarrativeScenario);

int32_t NarrativeScenario::EmoteIndex(std::string_view key)
{
    // The comparison is exact and sees case: "SAD_2" gives 3, while "sad_2" runs off the table and
    // gives kDefaultEmote.
    for (const EmoteKey& e : kEmotes)
        if (e.key == key)
            return e.index;
    return kDefaultEmote;
}

void NarrativeScenario::SetRepeatDelay(float seconds)
{
    m_repeatDelay = seconds < 0.0f ? 0.0f : seconds;
}

void NarrativeScenario::Start()
{
    // Searched for once and kept as a handle, which QueueLines resolves again at each use, so a
    // box that is absent yields null there.
    if (GameObject* box = FindObject(kBoxObject))
        m_box = CompHandle<NarrativeMgr>(box->GetComponent<NarrativeMgr>());
    // The lines' records and the voice are made now, at the level's start, not in the frame the
    // narrative begins.
    BuildLines(0);
    if (NarrativeMgr* box = m_box.Get())
        box->PrepareVoice(m_voiceClip);
    // Comes last so that anything the base start sets off finds the box handle and the records
    // already in place.
    ScenarioStep::Start();
}

void NarrativeScenario::OnTriggered()
{
    QueueLines();
    if (Repeats()) {
        // Update counts only while this flag is set, so without it the timer would stay at 0 and
        // TriggerHeld would refuse later triggers for good. With a delay of 0 the step is not held
        // at all, as 0 < 0 is false.
        m_isTriggered = true;
        m_repeatTimer = 0.0f;
    } else {
        SetActive(false);
    }
}

void NarrativeScenario::Update(float dt)
{
    // Capped at the delay, the point where TriggerHeld turns false: with a delay of 1, a timer at
    // 0.9 and a dt of 0.25 it stops at 1.
    if (m_isTriggered && m_repeatTimer < m_repeatDelay)
        m_repeatTimer = std::min(m_repeatTimer + dt, m_repeatDelay);
}

// The slots refer to the step's own strings instead of copying them, so the array must not outlive
// the step. Their order here is the order of the lines in the batch.
std::array<NarrativeScenario::Slot, NarrativeScenario::kSlotCount> NarrativeScenario::Slots() const
{
    return {{
            Slot{m_stringOne, m_intervalOne, m_emoteOne},
            Slot{m_stringTwo, m_intervalTwo, m_emoteTwo},
            Slot{m_stringThree, m_intervalThree, m_emoteThree},
            Slot{m_stringFour, m_intervalFour, m_emoteFour},
            Slot{m_stringFive, m_intervalFive, m_emoteFive},
            Slot{m_stringSix, m_intervalSix, m_emoteSix},
            Slot{m_stringSeven, m_intervalSeven, m_emoteSeven},
            Slot{m_stringEight, m_intervalEight, m_emoteEight},
            Slot{m_stringNine, m_intervalNine, m_emoteNine},
    }};
}

void NarrativeScenario::QueueLines()
{
    NarrativeMgr* box = m_box.Get();
    if (!box)
        return;
    // Start stamped the records with 0 only to have them made; they are rebuilt here with the
    // box's present count and with whatever the properties hold now.
    BuildLines(box->BatchCount());
    box->QueueLines(m_lines, m_highPriority);
}

void NarrativeScenario::BuildLines(int32_t batch)
{
    // The number of records written so far, which is also the next free place. With only StringOne
    // and StringThree filled, they go to records 0 and 1 and the vector ends with size 2.
    std::size_t count = 0;
    for (const Slot& slot : Slots()) {
        if (slot.text.empty())
            continue;
        // Grows only when the earlier build left too few records, and before the reference below
        // is taken, since growing may move them.
        if (count == m_lines.size())
            m_lines.emplace_back();
        NarrativeLine& line = m_lines[count++];
        line.emote = EmoteIndex(slot.emote);
        line.interval = slot.interval;
        line.text = slot.text;
        line.batch = batch;
        line.voiceClip = m_voiceClip;
        line.endEventName = m_stringId;
    }
    // Drops records left from a longer earlier build, which would otherwise be queued again behind
    // the new lines.
    m_lines.resize(count);
}
