// The cinematic letterbox: the borders slide in on a cinematic's begin (kCinematicBeginEvent) and
// out on its end (kCinematicEndEvent) over the time the event carries, or the defaults; each
// slide's begin and end are told to the level; an event in the middle of a slide reverses it from
// where the borders are; a slide of no length ends on the next update, also when a second event
// meets it first.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../behaviours/BehaviourScene.h"
#include "engine/gui/GUIImageComp.h"
#include "game/menus/CinematicMgr.h"
#include "game/common/LevelEvents.h"
#include "support/EventRecorder.h"

namespace {

constexpr float kTol = 1e-5f;

class CinematicMgrTest : public BehaviourScene {
protected:
    // The letterbox with default times of 0.5 s in and 0.25 s out (8 and 4 frames), its borders
    // at x 0.3 and 0.7; with bottom false there is no bottom border.
    void Start(bool bottom = true)
    {
        Load("object \"Letterbox\"\n"
             "    component CinematicMgr\n"
             "        DefaultEntryTime = 0.5\n"
             "        DefaultExitTime = 0.25\n"
             "    object \"TopBorder\"\n"
             "        component GUIImageComp\n"
             "            Position = 0.3 0.5\n" +
             std::string(bottom ? "    object \"BottomBorder\"\n"
                                  "        component GUIImageComp\n"
                                  "            Position = 0.7 0.5\n"
                                : ""));
        Step();
        letterbox = Get<CinematicMgr>("Letterbox");
        top = Get<GUIImageComp>("TopBorder");
        bottom_ = Get<GUIImageComp>("BottomBorder");
        ASSERT_TRUE(letterbox && top);
        ASSERT_TRUE(trace.ListenLevel());
    }
    // A cinematic's begin or end, with its time as the payload's float (none when negative).
    static void Cinematic(int32_t id, float seconds)
    {
        if (seconds < 0.0f)
            QueueLevelEvent(id, "");
        else
            QueueLevelEvent(id, "", seconds);
    }
    // The slide events heard since the last call: "START CineMgrPlay", "END CineMgrIdle", ...
    std::vector<std::string> Heard()
    {
        std::vector<std::string> out;
        for (const auto& e : trace.Entries())
            if (e.id == LEVEL_EVENT_START || e.id == LEVEL_EVENT_END)
                out.push_back((e.id == LEVEL_EVENT_START ? "START " : "END ") + e.name);
        trace.Clear();
        return out;
    }
    // Steps until the letterbox is in that state (a queued event is heard within kEventDelay).
    bool StepUntil(CinematicMgr::State state)
    {
        for (int i = 0; i < kEventDelay && letterbox->CurrentState() != state; ++i)
            Step();
        return letterbox->CurrentState() == state;
    }
    void ExpectBorders(float topY, float bottomY, const char* what)
    {
        EXPECT_NEAR(top->GetPosition().y, topY, kTol) << what;
        EXPECT_FLOAT_EQ(top->GetPosition().x, 0.3f) << what;
        if (bottom_) {
            EXPECT_NEAR(bottom_->GetPosition().y, bottomY, kTol) << what;
            EXPECT_FLOAT_EQ(bottom_->GetPosition().x, 0.7f) << what;
        }
    }

    EventRecorder trace{harness};
    CinematicMgr* letterbox = nullptr;
    GUIImageComp* top = nullptr;
    GUIImageComp* bottom_ = nullptr;
};

TEST_F(CinematicMgrTest, SlidesInAndOutOverTheEventsTimeOrTheDefault)
{
    Start();
    ExpectBorders(1.1f, -0.1f, "out of view at the start");
    EXPECT_EQ(letterbox->CurrentState(), CinematicMgr::kIdle);

    // In over the event's 1 s (16 frames), from the update of the frame that hears it.
    Cinematic(kCinematicBeginEvent, 1.0f);
    ASSERT_TRUE(StepUntil(CinematicMgr::kEntering));
    Step(7);
    ExpectBorders(1.0f, 0.0f, "half way in");
    Step(7);
    EXPECT_EQ(letterbox->CurrentState(), CinematicMgr::kEntering);
    Step();
    EXPECT_EQ(letterbox->CurrentState(), CinematicMgr::kPlaying);
    ExpectBorders(0.9f, 0.1f, "in view");
    Step(kEventDelay);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"START CineMgrPlay", "END CineMgrPlay"}));

    // Out with no time given: the default exit of 0.25 s.
    Cinematic(kCinematicEndEvent, -1.0f);
    ASSERT_TRUE(StepUntil(CinematicMgr::kExiting));
    Step(2);
    ExpectBorders(1.05f, -0.05f, "three quarters of the way out");
    Step();
    EXPECT_EQ(letterbox->CurrentState(), CinematicMgr::kIdle);
    ExpectBorders(1.1f, -0.1f, "out of view again");
    Step(kEventDelay);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"START CineMgrIdle", "END CineMgrIdle"}));
}

TEST_F(CinematicMgrTest, AnEventInTheMiddleOfASlideReversesItFromWhereTheBordersAre)
{
    struct Case {
        const char* what;
        bool fromIn;  // the first slide is the slide in
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"an end while sliding in", true,
         {"START CineMgrPlay", "END CineMgrPlay", "START CineMgrIdle", "END CineMgrIdle"}},
        {"a begin while sliding out", false,
         {"START CineMgrIdle", "END CineMgrIdle", "START CineMgrPlay", "END CineMgrPlay"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        if (!c.fromIn) {
            letterbox->Enter(0.0f);
            Step(1 + kEventDelay);
            Heard();
        }
        // A quarter of a 1 s slide, then the other event with a 2 s time: three quarters of the
        // new slide are done already, and the borders go on from where they stood.
        c.fromIn ? letterbox->Enter(1.0f) : letterbox->Exit(1.0f);
        Step(4);
        const float topBefore = top->GetPosition().y;
        const float bottomBefore = bottom_->GetPosition().y;
        c.fromIn ? letterbox->Exit(2.0f) : letterbox->Enter(2.0f);
        EXPECT_FLOAT_EQ(letterbox->m_currentTime, 1.5f);
        EXPECT_FLOAT_EQ(letterbox->m_interpolationTime, 2.0f);
        Step();
        EXPECT_NEAR(top->GetPosition().y, topBefore + (c.fromIn ? 1.0f : -1.0f) * 0.2f / 32.0f, kTol);
        EXPECT_NEAR(bottom_->GetPosition().y, bottomBefore + (c.fromIn ? -1.0f : 1.0f) * 0.2f / 32.0f, kTol);
        Step(7);
        EXPECT_EQ(letterbox->CurrentState(), c.fromIn ? CinematicMgr::kIdle : CinematicMgr::kPlaying);
        if (c.fromIn)
            ExpectBorders(1.1f, -0.1f, "out of view");
        else
            ExpectBorders(0.9f, 0.1f, "in view");
        Step(kEventDelay);
        EXPECT_EQ(Heard(), c.events);
    }
}

TEST_F(CinematicMgrTest, ABeginWhilePlayingOrAnEndWhileIdleChangesNothing)
{
    Start();
    letterbox->Exit(0.5f);
    Step(kEventDelay);
    EXPECT_EQ(letterbox->CurrentState(), CinematicMgr::kIdle);
    letterbox->Enter(0.25f);
    Step(4 + kEventDelay);
    Heard();
    letterbox->Enter(1.0f);
    Step(kEventDelay + 1);
    EXPECT_EQ(letterbox->CurrentState(), CinematicMgr::kPlaying);
    ExpectBorders(0.9f, 0.1f, "still in view");
    EXPECT_TRUE(Heard().empty());
}

TEST_F(CinematicMgrTest, ASecondBeginWhileSlidingInKeepsTheShareDoneAtTheNewLength)
{
    Start();
    letterbox->Enter(1.0f);
    Step(4);  // a quarter
    letterbox->Enter(2.0f);
    EXPECT_FLOAT_EQ(letterbox->m_currentTime, 0.5f);
    EXPECT_FLOAT_EQ(letterbox->m_interpolationTime, 2.0f);
    Step(23);
    EXPECT_EQ(letterbox->CurrentState(), CinematicMgr::kEntering);
    Step();
    EXPECT_EQ(letterbox->CurrentState(), CinematicMgr::kPlaying);
    Step(kEventDelay);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"START CineMgrPlay", "END CineMgrPlay"}));
}

TEST_F(CinematicMgrTest, ASlideOfNoLengthEndsOnTheNextUpdateEvenWhenAnotherEventMeetsItFirst)
{
    Start();
    // Alone: in view on the next update, with its end.
    Cinematic(kCinematicBeginEvent, 0.0f);
    ASSERT_TRUE(StepUntil(CinematicMgr::kPlaying));
    ExpectBorders(0.9f, 0.1f, "in view at once");

    // Met before any update: a zero slide counts as done, so a second zero begin leaves a zero
    // slide, and an end reverses a done slide in into a whole slide out. Nothing is divided by 0.
    letterbox->Exit(0.0f);
    letterbox->Enter(0.0f);
    letterbox->Enter(0.0f);
    EXPECT_FLOAT_EQ(letterbox->m_currentTime, 0.0f);
    Step();
    EXPECT_EQ(letterbox->CurrentState(), CinematicMgr::kPlaying);
    ExpectBorders(0.9f, 0.1f, "in view");
    letterbox->Exit(0.0f);
    letterbox->Enter(0.5f);
    letterbox->Exit(0.5f);
    EXPECT_TRUE(std::isfinite(letterbox->m_currentTime));
    Step(8);
    EXPECT_EQ(letterbox->CurrentState(), CinematicMgr::kIdle);
    ExpectBorders(1.1f, -0.1f, "out of view");
    Step(kEventDelay);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"START CineMgrPlay", "END CineMgrPlay",
                                                 "START CineMgrIdle", "END CineMgrIdle", "START CineMgrPlay",
                                                 "END CineMgrPlay",
                                                 "START CineMgrIdle", "END CineMgrIdle", "START CineMgrPlay",
                                                 "END CineMgrPlay", "START CineMgrIdle", "END CineMgrIdle"}));
}

TEST_F(CinematicMgrTest, WithoutABottomBorderTheTopSlidesAndTheEventsComeAsUsual)
{
    Start(false);
    EXPECT_EQ(bottom_, nullptr);
    letterbox->Enter(0.25f);
    Step(4 + kEventDelay);
    ExpectBorders(0.9f, 0.0f, "top in view");
    EXPECT_EQ(Heard(), (std::vector<std::string>{"START CineMgrPlay", "END CineMgrPlay"}));
}

}  // namespace
