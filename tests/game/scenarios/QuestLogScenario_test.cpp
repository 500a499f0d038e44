// The quest-log step: after its trigger, each feedback event hands its instruction (in capitals)
// to the quest log, counted up to the limit that ends the step; the quest log found up, down or at
// the step's own object; and steps that hear nothing (before the trigger, complete from the
// start, no quest log).
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "ScenarioFixture.h"
#include "game/menus/QuestLogMgr.h"
#include "game/scenarios/QuestLogScenario.h"

namespace {

using QuestLogScenarioTest = ScenarioFixture;

TEST_F(QuestLogScenarioTest, FeedbackUpdatesTheLogUpToTheLimitThenTheStepEnds)
{
    ExpectQuietStderr();
    Load(R"(
object "QuestLog"
    component QuestLogMgr
        QuestObjectsName = Quests
    object "Quests"
        object "Pass ring 3, then 4!"
            component GUIImageComp
    object "Three rings"
        component QuestLogScenario
            ScenarioTriggerId = Go
            ScenarioStringId = Rings
            UIFeedbackId = Ring
            Instruction = "pass ring 3, then 4!"
            Succeeded = 1
            Limit = 3
object "Other log"
    component QuestLogMgr
    object "Endless"
        component QuestLogScenario
            ScenarioTriggerId = Go
            ScenarioStringId = Endless
            UIFeedbackId = Ring
            Instruction = "keep going"
)");
    RunTo(0);
    auto* rings = Get<QuestLogScenario>("Three rings");
    auto* endless = Get<QuestLogScenario>("Endless");
    QuestLogMgr* log = Get<QuestLogMgr>("QuestLog");
    EXPECT_EQ(rings->GetInstruction(), "PASS RING 3, THEN 4!") << "a to z in capitals, the rest kept";
    Say(LEVEL_EVENT_END, "Ring");  // before the trigger: not heard
    RunTo(kEventDelay);
    EXPECT_EQ(log->ShownQuest(), "");
    const int go = 4;
    RunTo(go - kEventDelay);
    Say(LEVEL_EVENT_END, "Go");
    RunTo(go);
    for (int i = 0; i < 4; ++i) {
        Say(LEVEL_EVENT_END, "Ring");
        RunTo(go + (i + 1) * kEventDelay);
        if (i == 0)
            EXPECT_EQ(log->ShownQuest(), "PASS RING 3, THEN 4!") << "handed over in capitals";
    }
    Say(LEVEL_EVENT_END, "Go");  // a second trigger after the step fired: nothing
    RunTo(Frame() + kEventDelay + 1);
    EXPECT_EQ(rings->m_counter, 3u);
    EXPECT_FALSE(rings->IsActive());
    EXPECT_EQ(endless->m_counter, 0u) << "no limit, nothing counted";
    EXPECT_TRUE(endless->IsActive());
    EXPECT_EQ(ByFrame(Trace()), ByFrame(TraceTable({
                                    {kEventDelay, kEnd, "Ring"},
                                    {go, kEnd, "Go"},
                                    {go + 1, kStart, "Endless"},
                                    {go + 1, kStart, "Rings"},
                                    {go + kEventDelay, kEnd, "Ring"},
                                    {go + 2 * kEventDelay, kEnd, "Ring"},
                                    {go + 3 * kEventDelay, kEnd, "Ring"},
                                    {go + 3 * kEventDelay + 1, kEnd, "Rings"},
                                    {go + 4 * kEventDelay, kEnd, "Ring"},
                                    {go + 5 * kEventDelay, kEnd, "Go"},
                                })));
}

// Where the log is looked for: the own object (0), an ancestor (-n; none above a root), or the
// first log among the descendants up to n levels down, breadth first, a level's children visited
// last-collected first. A feedback event that finds no log is not counted.
TEST_F(QuestLogScenarioTest, TheLogIsFoundByHierarchyPosition)
{
    Load(R"(
object "Upper log"
    component QuestLogMgr
    object "Middle"
        object "Climb one"
            component QuestLogScenario
                IsTriggered = 1
                UIFeedbackId = Tick
                Instruction = climb1
        object "Climb two"
            component QuestLogScenario
                IsTriggered = 1
                UIHierarchyPosition = -2
                UIFeedbackId = Tick
                Instruction = climb2
object "Root climber"
    component QuestLogScenario
        IsTriggered = 1
        UIFeedbackId = Tick
        Instruction = lost
object "Self"
    component QuestLogMgr
    component QuestLogScenario
        IsTriggered = 1
        UIHierarchyPosition = 0
        UIFeedbackId = Tick
        Instruction = self
object "Shallow"
    component QuestLogScenario
        IsTriggered = 1
        UIHierarchyPosition = 1
        UIFeedbackId = Tick
        Instruction = shallow
    object "A"
        object "A log"
            component QuestLogMgr
    object "B"
        object "B log"
            component QuestLogMgr
object "Deep"
    component QuestLogScenario
        IsTriggered = 1
        UIHierarchyPosition = 2
        UIFeedbackId = Tick
        Instruction = deep
    object "C"
        object "C log"
            component QuestLogMgr
    object "D"
        object "D log"
            component QuestLogMgr
)");
    RunTo(0);
    EXPECT_EQ(Get<QuestLogScenario>("Climb one")->FindQuestLog(), nullptr) << "the parent has no log";
    EXPECT_EQ(Get<QuestLogScenario>("Climb two")->FindQuestLog(), Get<QuestLogMgr>("Upper log"));
    EXPECT_EQ(Get<QuestLogScenario>("Root climber")->FindQuestLog(), nullptr);
    EXPECT_EQ(Get<QuestLogScenario>("Self")->FindQuestLog(), Get<QuestLogMgr>("Self"));
    EXPECT_EQ(Get<QuestLogScenario>("Shallow")->FindQuestLog(), nullptr) << "the logs are two levels down";
    EXPECT_EQ(Get<QuestLogScenario>("Deep")->FindQuestLog(), Get<QuestLogMgr>("D log")) << "last collected first";

    const char* steps[] = {"Climb one", "Climb two", "Root climber", "Self", "Shallow", "Deep"};
    for (const char* name : steps)
        Get<QuestLogScenario>(name)->m_limit = 2;
    Say(LEVEL_EVENT_END, "Tick");
    RunTo(kEventDelay);
    const uint32_t counted[] = {0, 1, 0, 1, 0, 1};
    for (size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(Get<QuestLogScenario>(steps[i])->m_counter, counted[i]) << steps[i] << ": counted only with a log";
}

// Loaded complete (Counter at a non-zero Limit): inactive from the start, deaf to its trigger and
// its feedback. SetIsTriggered moves a started step between its two observers.
TEST_F(QuestLogScenarioTest, ACompleteStepHearsNothingAndTheSetterMovesBetweenObservers)
{
    ExpectQuietStderr();
    Load(R"(
object "QuestLog"
    component QuestLogMgr
    object "Done"
        component QuestLogScenario
            ScenarioTriggerId = Go
            ScenarioStringId = Done
            UIFeedbackId = Tick
            Instruction = done
            Limit = 2
            Counter = 2
    object "Moved"
        component QuestLogScenario
            ScenarioTriggerId = Go
            ScenarioStringId = Moved
            UIFeedbackId = Tick
            Instruction = moved
)");
    RunTo(0);
    EXPECT_FALSE(Get<QuestLogScenario>("Done")->IsActive());
    EXPECT_FALSE(Get<QuestLogScenario>("Done")->IsWaiting());
    auto* moved = Get<QuestLogScenario>("Moved");
    moved->m_limit = 5;
    moved->SetIsTriggered(true);
    EXPECT_FALSE(moved->IsWaiting());
    Say(LEVEL_EVENT_END, "Tick");
    RunTo(kEventDelay);
    EXPECT_EQ(moved->m_counter, 1u);
    moved->SetIsTriggered(false);
    EXPECT_TRUE(moved->IsWaiting());
    Say(LEVEL_EVENT_END, "Tick");
    Say(LEVEL_EVENT_END, "Go");
    RunTo(2 * kEventDelay + 1);
    EXPECT_EQ(moved->m_counter, 1u) << "waiting again: feedback unheard";
    EXPECT_EQ(Get<QuestLogScenario>("Done")->m_counter, 2u);
    EXPECT_EQ(ByFrame(Trace()), ByFrame(TraceTable({
                                    {kEventDelay, kEnd, "Tick"},
                                    {2 * kEventDelay, kEnd, "Tick"},
                                    {2 * kEventDelay, kEnd, "Go"},
                                    {2 * kEventDelay + 1, kStart, "Moved"},
                                })));
}

}  // namespace
