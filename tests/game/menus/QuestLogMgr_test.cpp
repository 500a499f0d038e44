// The quest log: the first quest fades in; a later one stamps the tick or the cross on the quest
// shown, holds it, fades both out and fades the new quest in; an unknown or empty quest leaves the
// log empty; a quest handed in during the hold or the fade-out takes over the mark; the hide and
// show events slide the whole log aside and back, reversing a slide under way.
#include <gtest/gtest.h>

#include <string>

#include "../behaviours/BehaviourScene.h"
#include "engine/gui/GUIImageComp.h"
#include "game/menus/QuestLogMgr.h"
#include "game/common/LevelEvents.h"
#include "support/EventRecorder.h"

namespace {

constexpr float kTol = 1e-5f;

// TickPause 0.25 s (4 frames), fades of 0.5 s (8 frames), slides of 0.25 s (4 frames).
const char* const kLog = R"(object "Log"
    component QuestLogMgr
        OverlayName = Panel
        TickName = Tick
        CrossName = Cross
        QuestObjectsName = Quests
        TickPause = 0.25
        FadeRate = 2
        ShowEventName = LogShow
        HideEventName = LogHide
        PositionOffset = 0.4 0
        InterpolateRate = 4
    object "Panel"
        component GUIImageComp
            Position = 0.5 0.1
    object "Tick"
        component GUIImageComp
            Position = 0.4 0.1
            Color = 0.2 1 0.2 1
    object "Cross"
        component GUIImageComp
            Position = 0.4 0.1
            Color = 1 0.2 0.2 1
    object "Quests"
        object "Sail north"
            component GUIImageComp
                Position = 0.55 0.1
                Color = 0.9 0.8 0.7 1
        object "Find the buoy"
            component GUIImageComp
                Position = 0.55 0.12
        object "FIND the Buoy"
            component GUIImageComp
                Position = 0.55 0.14
)";

class QuestLogTest : public BehaviourScene {
protected:
    void Start()
    {
        Load(kLog);
        Step();
        log = Get<QuestLogMgr>("Log");
        tick = Get<GUIImageComp>("Tick");
        cross = Get<GUIImageComp>("Cross");
        north = Get<GUIImageComp>("Sail north");
        buoy = LastBuoy();
        ASSERT_TRUE(log && tick && cross && north && buoy);
    }
    // The picture that holds the key "FIND THE BUOY": the later of the two of that name.
    static GUIImageComp* LastBuoy() { return Get<GUIImageComp>("FIND the Buoy"); }
    // Shows "SAIL NORTH" and lets it fade in.
    void ShowNorth()
    {
        log->SetQuest("SAIL NORTH", true);
        Step(8);
        ASSERT_EQ(log->m_logState, QuestLogMgr::kNothing);
    }
    static void Event(const char* name)
    {
        QueueLevelEvent(LEVEL_EVENT_START, name);
    }

    QuestLogMgr* log = nullptr;
    GUIImageComp* tick = nullptr;
    GUIImageComp* cross = nullptr;
    GUIImageComp* north = nullptr;
    GUIImageComp* buoy = nullptr;
};

TEST_F(QuestLogTest, TheFirstQuestFadesInWhateverItsFlag)
{
    Start();
    EXPECT_FALSE(tick->IsActive());
    EXPECT_FALSE(cross->IsActive());
    EXPECT_FALSE(north->IsActive());
    EXPECT_TRUE(Get<GUIImageComp>("Panel")->IsActive());
    // Names differing in letter case share a key: the later picture holds it.
    EXPECT_EQ(QuestLogMgr::QuestKey("Find the buoy 2!"), "FIND THE BUOY 2!");

    log->SetQuest("FIND THE BUOY", false);
    EXPECT_TRUE(buoy->IsActive());
    EXPECT_FALSE(Get<GUIImageComp>("Find the buoy")->IsActive());
    EXPECT_EQ(log->m_logState, QuestLogMgr::kFadingIn);
    Step(4);
    EXPECT_NEAR(buoy->GetColor().a, 0.5f, kTol);
    Step(4);
    EXPECT_FLOAT_EQ(buoy->GetColor().a, 1.0f);
    EXPECT_EQ(log->m_logState, QuestLogMgr::kNothing);
    EXPECT_EQ(log->ShownQuest(), "FIND THE BUOY");
    EXPECT_FALSE(tick->IsActive());
    EXPECT_FALSE(cross->IsActive());
}

TEST_F(QuestLogTest, ANextQuestTicksHoldsFadesOutAndFadesTheNewOneIn)
{
    Start();
    ShowNorth();
    log->SetQuest("FIND THE BUOY", true);
    EXPECT_EQ(log->m_logState, QuestLogMgr::kHolding);
    EXPECT_TRUE(tick->IsActive());
    EXPECT_FALSE(cross->IsActive());
    EXPECT_FLOAT_EQ(tick->GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(tick->GetColor().g, 1.0f) << "each picture keeps its colour";
    Step(4);
    EXPECT_EQ(log->m_logState, QuestLogMgr::kFadingOut);
    Step(4);
    EXPECT_NEAR(tick->GetColor().a, 0.5f, kTol);
    EXPECT_NEAR(north->GetColor().a, 0.5f, kTol);
    EXPECT_FLOAT_EQ(north->GetColor().r, 0.9f);
    Step(4);
    EXPECT_EQ(log->m_logState, QuestLogMgr::kFadingIn);
    EXPECT_FALSE(tick->IsActive());
    EXPECT_FALSE(north->IsActive());
    EXPECT_TRUE(buoy->IsActive());
    EXPECT_FLOAT_EQ(buoy->GetColor().a, 0.0f) << "shown from the fade's alpha";
    Step(8);
    EXPECT_EQ(log->m_logState, QuestLogMgr::kNothing);
    EXPECT_FLOAT_EQ(buoy->GetColor().a, 1.0f);
    EXPECT_EQ(log->ShownQuest(), "FIND THE BUOY");
}

TEST_F(QuestLogTest, AnUnknownOrEmptyQuestLeavesTheLogEmptyAndTheNextOneShowsAtOnce)
{
    for (const char* quest : {"NO SUCH QUEST", ""}) {
        SCOPED_TRACE(quest);
        Start();
        ShowNorth();
        log->SetQuest(quest, false);
        EXPECT_TRUE(cross->IsActive());
        Step(4 + 8);
        EXPECT_EQ(log->m_logState, QuestLogMgr::kNothing);
        EXPECT_FALSE(north->IsActive());
        EXPECT_FALSE(cross->IsActive());
        EXPECT_EQ(log->ShownQuest(), "");
        // Nothing to mark: the next quest fades straight in.
        log->SetQuest("FIND THE BUOY", true);
        EXPECT_EQ(log->m_logState, QuestLogMgr::kFadingIn);
        EXPECT_FALSE(tick->IsActive());
        Step(8);
        EXPECT_EQ(log->ShownQuest(), "FIND THE BUOY");
    }
}

TEST_F(QuestLogTest, AQuestHandedInDuringTheHoldOrTheFadeTakesOverTheMark)
{
    struct Case {
        const char* what;
        int frames;  // after the first mark
        float timer;  // the hold's timer after the second call
        float crossAlpha;
    };
    const Case cases[] = {{"in the hold", 2, 0.125f, 1.0f}, {"in the fade-out", 8, 0.0f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        ShowNorth();
        log->SetQuest("NO SUCH QUEST", false);
        Step(c.frames);
        log->SetQuest("FIND THE BUOY", true);
        EXPECT_EQ(log->m_logState, QuestLogMgr::kHolding);
        EXPECT_FLOAT_EQ(log->m_timer, c.timer) << "the timer goes on from its value";
        EXPECT_FLOAT_EQ(north->GetColor().a, 1.0f);
        EXPECT_TRUE(tick->IsActive());
        EXPECT_FLOAT_EQ(tick->GetColor().a, 1.0f);
        // The cross is left as it was.
        EXPECT_TRUE(cross->IsActive());
        EXPECT_NEAR(cross->GetColor().a, c.crossAlpha, kTol);
        Step(40);
        EXPECT_EQ(log->ShownQuest(), "FIND THE BUOY");
        EXPECT_TRUE(cross->IsActive()) << "never touched again";
    }
}

TEST_F(QuestLogTest, HideAndShowSlideTheWholeLogAndReverseASlideUnderWay)
{
    Start();
    ShowNorth();
    Event("LogHide");
    for (int i = 0; i < kEventDelay && log->m_offsetState == 0; ++i)
        Step();
    ASSERT_EQ(log->m_offsetState, 1u);  // and the frame that heard it slid a quarter
    Step();
    EXPECT_NEAR(log->m_interpolateOffset, 0.5f, kTol);
    EXPECT_NEAR(Get<GUIImageComp>("Panel")->GetPosition().x, 0.7f, kTol);
    EXPECT_NEAR(tick->GetPosition().x, 0.6f, kTol);
    EXPECT_NEAR(north->GetPosition().x, 0.75f, kTol);
    EXPECT_NEAR(buoy->GetPosition().y, 0.14f, kTol);
    Event("LogShow");
    for (int i = 0; i < kEventDelay && log->m_offsetState == 1; ++i)
        Step();
    ASSERT_EQ(log->m_offsetState, 0u);
    const float back = log->m_interpolateOffset;
    EXPECT_LT(back, 1.0f) << "reversed before it was aside";
    Step(4);
    EXPECT_FLOAT_EQ(log->m_interpolateOffset, 0.0f);
    EXPECT_NEAR(Get<GUIImageComp>("Panel")->GetPosition().x, 0.5f, kTol);
    EXPECT_NEAR(north->GetPosition().x, 0.55f, kTol);
}

TEST_F(QuestLogTest, ALogMadeToStartAsideStartsOutOfView)
{
    Load(kLog);
    // The slide position is published: 1 puts the log aside from its first frame.
    Get<QuestLogMgr>("Log")->m_interpolateOffset = 1.0f;
    Get<QuestLogMgr>("Log")->m_offsetState = 1;
    Step();
    EXPECT_NEAR(Get<GUIImageComp>("Panel")->GetPosition().x, 0.9f, kTol);
    EXPECT_NEAR(Get<GUIImageComp>("Sail north")->GetPosition().x, 0.95f, kTol);
}

}  // namespace
