// The narrative step: the batch it hands the narrative box (slots closed up, emote keys looked up,
// one batch number, the voice clip and the end name on every line), the LEVEL_EVENT_START it
// publishes and the LEVEL_EVENT_END the box publishes for it, the repeat delay, the Active test,
// the setter that shows the lines without a start, and a step with nothing to say or no box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "game/levels/NarrativeMgr.h"
#include "game/scenarios/NarrativeScenario.h"

namespace {

using NarrativeScenarioTest = ScenarioFixture;

// A bare box: no pictures or rows, so only its queue and timing are seen. Its pages open and close
// in a quarter of a second.
constexpr const char* kBox = R"(
object "NarrativeContainer"
    component NarrativeMgr
        OverlayFadeSpeed = 4
        TextFadeSpeed = 8
)";

TEST_F(NarrativeScenarioTest, EmoteKeysAreExactAndEverythingElseSpeaks)
{
    const struct {
        const char* key;
        int32_t index;
    } cases[] = {
        {"ANGRY_1", 0},    {"HAPPY_1", 1},       {"SAD_1", 2},        {"SAD_2", 3},
        {"SPEAK_1", 4},    {"SPEAK_2", 5},       {"SPEAK_3", 6},      {"SURPRISED_1", 7},
        {"THINK_1", 8},    {"UNAMUSED_1", 9},    {"TOVEN_SPEAK_1", 10}, {"PIGEON_SPEAK_1", 11},
        {"speak_2", 4},    {"SPEAK_22", 4},      {"SAD", 4},          {"", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NarrativeScenario::EmoteIndex(c.key), c.index) << c.key;
}

// Slots one, three and nine: three lines, closed up, stamped with the batch count read as the
// batch is handed over (1: one batch came before). The box ends the batch under the step's name
// when its queue runs out; a second trigger finds the step done.
TEST_F(NarrativeScenarioTest, TheLinesGoToTheBoxAsOneBatchAndTheBoxEndsTheStep)
{
    ExpectQuietStderr();
    Load(std::string(kBox) + R"(
object "Talk"
    component NarrativeScenario
        StringOne = "First"
        IntervalOne = 0.25
        EmoteOne = TOVEN_SPEAK_1
        StringThree = "Second"
        IntervalThree = 0.25
        EmoteThree = speak_2
        StringNine = "Third"
        IntervalNine = 0.5
        ScenarioTriggerId = Go
        ScenarioStringId = Talk
        NarraSndClip = Voice_Briefing.wav
)");
    RunTo(0);
    NarrativeMgr* box = Get<NarrativeMgr>("NarrativeContainer");
    auto* step = Get<NarrativeScenario>("Talk");
    ASSERT_TRUE(box && step);
    box->QueueLines({NarrativeLine{4, 0.0f, "Earlier", box->BatchCount(), {}, "Earlier"}}, false);
    Say(LEVEL_EVENT_END, "Go");
    RunTo(kEventDelay);

    ASSERT_EQ(box->Queue().size(), 4u);
    const struct {
        int32_t emote;
        float interval;
        const char* text;
    } expected[] = {{10, 0.25f, "First"}, {4, 0.25f, "Second"}, {6, 0.5f, "Third"}};
    for (size_t i = 0; i < 3; ++i) {
        const NarrativeLine& line = box->Queue()[i + 1];
        EXPECT_EQ(line.emote, expected[i].emote) << i;
        EXPECT_FLOAT_EQ(line.interval, expected[i].interval) << i;
        EXPECT_EQ(line.text, expected[i].text);
        EXPECT_EQ(line.batch, 1);
        EXPECT_EQ(line.voiceClip.m_name, "Voice_Briefing.wav");
        EXPECT_EQ(line.endEventName, "Talk");
    }
    EXPECT_EQ(box->BatchCount(), 2);
    EXPECT_TRUE(step->IsTriggered());
    EXPECT_FALSE(step->IsActive());
    EXPECT_FALSE(step->IsWaiting());

    Say(LEVEL_EVENT_END, "Go");
    int ended = -1;
    for (int i = 0; i < 6 * 64 && ended < 0; ++i) {
        RunTo(Frame() + 1);
        for (const std::string& line : Trace())
            if (line.find("END \"Talk\"") != std::string::npos)
                ended = Frame();
    }
    ASSERT_GE(ended, 0) << "the box ends the batch";
    RunTo(Frame() + 2 * kEventDelay);
    std::vector<std::string> talk;
    for (const std::string& line : Trace())
        if (line.find("\"Talk\"") != std::string::npos)
            talk.push_back(line);
    EXPECT_EQ(talk, TraceTable({{kEventDelay + 1, kStart, "Talk"}, {ended, kEnd, "Talk"}}));
    EXPECT_EQ(box->BatchCount(), 2) << "the second trigger found the step done";
}

// Nothing to say: the step fires and the box's count stays; no box at all: the same, silently.
TEST_F(NarrativeScenarioTest, AStepWithNoLinesOrNoBoxStillFiresAndNothingEnds)
{
    ExpectQuietStderr();
    Load(std::string(kBox) + R"(
object "Mute"
    component NarrativeScenario
        ScenarioTriggerId = Go
        ScenarioStringId = Mute
)");
    RunTo(0);
    Say(LEVEL_EVENT_END, "Go");
    RunTo(kEventDelay + 64);
    EXPECT_EQ(Get<NarrativeMgr>("NarrativeContainer")->BatchCount(), 0);
    EXPECT_EQ(Trace(), TraceTable({{kEventDelay, kEnd, "Go"}, {kEventDelay + 1, kStart, "Mute"}}));
}

TEST_F(NarrativeScenarioTest, WithoutTheBoxTheStepFiresAndShowsNothing)
{
    ExpectQuietStderr();
    Load(R"(
object "Talk"
    component NarrativeScenario
        StringOne = "Nobody hears this"
        ScenarioTriggerId = Go
        ScenarioStringId = Talk
)");
    RunTo(0);
    Say(LEVEL_EVENT_END, "Go");
    RunTo(kEventDelay + 64);
    EXPECT_EQ(Trace(), TraceTable({{kEventDelay, kEnd, "Go"}, {kEventDelay + 1, kStart, "Talk"}}));
}

// Repeatable with a delay of 2 s (its timer starting at 2, so that the first match is taken): a
// match 1.5 s after a firing is turned away (and not consumed),
// one at 2 s is taken; with delay 0 every match queues the lines again. A match while the step is
// inactive is turned away, and the next one once it is Active again is taken (its timer counts
// only while it is Active).
TEST_F(NarrativeScenarioTest, ARepeatableStepWaitsItsDelayAndAnInactiveOneWaitsToBeActive)
{
    Load(std::string(kBox) + R"(
object "Slow"
    component NarrativeScenario
        StringOne = "Again"
        IntervalOne = 0
        ScenarioTriggerId = Go
        ScenarioStringId = Slow
        ScenarioRepeatable = 1
        ScenarioRepeatDelay = 2
        ScenarioRepeatDTimer = 2
object "Quick"
    component NarrativeScenario
        StringOne = "And again"
        IntervalOne = 0
        ScenarioTriggerId = Go
        ScenarioStringId = Quick
        ScenarioRepeatable = 1
        ScenarioRepeatDelay = -3
)");
    RunTo(0);
    auto* slow = Get<NarrativeScenario>("Slow");
    EXPECT_FLOAT_EQ(slow->GetRepeatDelay(), 2.0f);
    EXPECT_FLOAT_EQ(Get<NarrativeScenario>("Quick")->GetRepeatDelay(), 0.0f) << "a negative delay is 0";
    auto starts = [&](const char* name) {
        int n = 0;
        for (const std::string& line : Trace())
            if (line.find(std::string(kStart) + " \"" + name + "\"") != std::string::npos)
                ++n;
        return n;
    };
    Say(LEVEL_EVENT_END, "Go");  // heard in frame 2: the first firing, accepted with the defaults
    RunTo(2 + 96);                // 1.5 s on
    Say(LEVEL_EVENT_END, "Go");
    RunTo(2 + 128);               // 2 s on
    Say(LEVEL_EVENT_END, "Go");
    RunTo(2 + 128 + kEventDelay + 1);
    EXPECT_EQ(starts("Slow"), 2) << "the match 1.5 s on was turned away";
    EXPECT_EQ(starts("Quick"), 3);
    EXPECT_TRUE(slow->IsActive());
    EXPECT_TRUE(slow->IsWaiting());

    RunTo(2 + 128 + 200);  // cooled down
    slow->SetActive(false);
    Say(LEVEL_EVENT_END, "Go");
    RunTo(Frame() + kEventDelay + 1);
    EXPECT_EQ(starts("Slow"), 2) << "inactive: turned away";
    slow->SetActive(true);
    Say(LEVEL_EVENT_END, "Go");
    RunTo(Frame() + kEventDelay + 1);
    EXPECT_EQ(starts("Slow"), 3);
}

// SetIsTriggered(true) on a waiting step shows the lines at once with no LEVEL_EVENT_START; the
// box still ends the batch. A high-priority batch cuts the lines the box holds to no interval, and
// its voice ends the batch before it as it starts.
TEST_F(NarrativeScenarioTest, ArmedBySetterItShowsItsLinesWithoutAStartAndHighPriorityCutsShort)
{
    ExpectQuietStderr();
    Load(std::string(kBox) + R"(
object "Aside"
    component NarrativeScenario
        StringOne = "Psst"
        IntervalOne = 5
        ScenarioTriggerId = Never
        ScenarioStringId = Aside
object "Shout"
    component NarrativeScenario
        HighPriority = 1
        StringOne = "Now!"
        IntervalOne = 0.25
        ScenarioTriggerId = Go
        ScenarioStringId = Shout
        NarraSndClip = Voice_Cheer.wav
)");
    RunTo(0);
    NarrativeMgr* box = Get<NarrativeMgr>("NarrativeContainer");
    Get<NarrativeScenario>("Aside")->SetIsTriggered(true);
    ASSERT_EQ(box->Queue().size(), 1u);
    EXPECT_FALSE(Get<NarrativeScenario>("Aside")->IsWaiting());
    RunTo(8);
    Say(LEVEL_EVENT_END, "Go");
    RunTo(8 + kEventDelay);
    ASSERT_EQ(box->Queue().size(), 2u);
    EXPECT_FLOAT_EQ(box->Queue()[0].interval, 0.0f) << "cut short";
    EXPECT_FLOAT_EQ(box->CurrentInterval(), 0.0f);
    for (int i = 0; i < 4 * 64 && Trace().size() < 4; ++i)
        RunTo(Frame() + 1);
    const std::vector<std::string> trace = Trace();
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[0], Line(8 + kEventDelay, kEnd, "Go"));
    EXPECT_EQ(trace[1], Line(8 + kEventDelay + 1, kStart, "Shout"));
    EXPECT_NE(trace[2].find("END \"Aside\""), std::string::npos) << trace[2];
    EXPECT_NE(trace[3].find("END \"Shout\""), std::string::npos) << trace[3];
}

}  // namespace
