// The narrative box: batches of lines shown page by page (one to three lines of one emote and one
// interval), the portrait of the page's emote, the voice clip of a batch played as it starts, the
// end events of the batches, a high-priority batch cutting short what is on show, and lines queued
// while the box closes opening it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../behaviours/BehaviourScene.h"
#include "engine/gui/GUIImageComp.h"
#include "engine/gui/GUITextComp.h"
#include "game/levels/NarrativeMgr.h"
#include "support/EventRecorder.h"

namespace {

// The box opens and closes in 0.25 s (4 frames); a page fades in and out in 0.125 s (2 frames).
std::string Box(bool overlays = true)
{
    std::string text = "object \"NarrativeContainer\"\n"
                       "    component NarrativeMgr\n"
                       "        OverlayFadeSpeed = 4\n"
                       "        TextFadeSpeed = 8\n";
    if (overlays)
        text += "    object \"Overlay\"\n"
                "        object \"Port_Overlay\"\n"
                "            component GUIImageComp\n"
                "        object \"Text_Overlay\"\n"
                "            component GUIImageComp\n";
    text += "    object \"Portraits\"\n";
    for (const char* name : NarrativeMgr::kPortraitNames)
        text += std::string("        object \"") + name + "\"\n            component GUIImageComp\n";
    text += "    object \"TextContainer\"\n";
    for (const char* row : {"Row_1", "Row_2", "Row_3"})
        text += std::string("        object \"") + row + "\"\n            component GUITextComp\n";
    return text;
}

class NarrativeTest : public BehaviourScene {
protected:
    void Start(bool overlays = true)
    {
        Load(Box(overlays));
        Step();
        box = Get<NarrativeMgr>("NarrativeContainer");
        ASSERT_NE(box, nullptr);
        trace.Clear();
        frames.clear();
        ASSERT_TRUE(trace.ListenLevel());
    }
    // A batch of lines (emote, interval, text), stamped with the box's batch count.
    struct LineText {
        int32_t emote;
        float interval;
        const char* text;
    };
    void Queue(const std::vector<LineText>& batch, const char* end, const char* voice = "", bool high = false)
    {
        std::vector<NarrativeLine> lines;
        for (const LineText& s : batch)
            lines.push_back(NarrativeLine{s.emote, s.interval, s.text, box->BatchCount(), AudioClip(voice), end});
        box->QueueLines(lines, high);
    }
    // The page on display: its rows joined by "|".
    static std::string Page()
    {
        std::string page;
        for (const char* row : {"Row_1", "Row_2", "Row_3"}) {
            const std::string text = Get<GUITextComp>(row)->GetText();
            if (!text.empty())
                page += (page.empty() ? "" : "|") + text;
        }
        return page;
    }
    // Steps until the box is idle again (at most limit frames), recording each page as it comes
    // to be fully shown, and the frame it did.
    std::vector<std::string> RunPages(int limit = 400)
    {
        std::vector<std::string> pages;
        NarrativeMgr::BoxState last = box->CurrentState();
        for (int i = 0; i < limit && !(i > 0 && box->CurrentState() == NarrativeMgr::kIdle); ++i) {
            Step();
            if (box->CurrentState() == NarrativeMgr::kPageShown && last != NarrativeMgr::kPageShown) {
                pages.push_back(Page());
                frames.push_back(harness.frame());
                ExpectOnlyPortrait(box->CurrentEmote());
            }
            last = box->CurrentState();
        }
        Step(kEventDelay);
        return pages;
    }
    // The portrait of the emote fully shown and every other one hidden.
    static void ExpectOnlyPortrait(int32_t emote)
    {
        for (int32_t i = 0; i < NarrativeMgr::kPortraitCount; ++i)
            EXPECT_FLOAT_EQ(Get<GUIImageComp>(NarrativeMgr::kPortraitNames[i])->GetColor().a, i == emote ? 1.0f : 0.0f)
                << NarrativeMgr::kPortraitNames[i] << " with emote " << emote;
    }

    EventRecorder trace{harness};
    NarrativeMgr* box = nullptr;
    std::vector<int> frames;
};

TEST_F(NarrativeTest, APageHoldsUpToThreeLinesOfOneEmoteAndOneInterval)
{
    struct Case {
        const char* what;
        std::vector<LineText> lines;
        std::vector<std::string> pages;
    };
    const Case cases[] = {
        {"four lines alike: three, then one",
         {{4, 0.5f, "a"}, {4, 0.5f, "b"}, {4, 0.5f, "c"}, {4, 0.5f, "d"}},
         {"a|b|c", "d"}},
        {"a new interval starts a page", {{4, 0.5f, "a"}, {4, 0.25f, "b"}, {4, 0.25f, "c"}}, {"a", "b|c"}},
        {"a new emote starts a page", {{0, 0.5f, "a"}, {8, 0.5f, "b"}, {8, 0.5f, "c"}}, {"a", "b|c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        Queue(c.lines, "Said");
        EXPECT_EQ(box->CurrentState(), NarrativeMgr::kOpening);
        EXPECT_EQ(RunPages(), c.pages);
        EXPECT_EQ(trace.Ends(), std::vector<std::string>{"Said"});
        EXPECT_TRUE(box->Queue().empty()) << "emptied as the box closed";
        EXPECT_FLOAT_EQ(Get<GUIImageComp>("Port_Overlay")->GetColor().a, 0.0f);
    }
}

TEST_F(NarrativeTest, TheBoxOpensShowsEachPageItsIntervalAndCloses)
{
    Start();
    Queue({{1, 0.5f, "a"}, {2, 0.25f, "b"}}, "Said");
    RunPages();
    // Open 4 frames, page in 2, shown 8, out 2, next page in 2, shown 4, out 2, close 4.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1] - frames[0], 8 + 2 + 2);
    EXPECT_EQ(box->BatchCount(), 1);
}

TEST_F(NarrativeTest, ABatchEndsWhenALaterOneStartsWithAVoiceOrWhenTheQueueRunsOut)
{
    struct Case {
        const char* what;
        const char* secondVoice;
        std::vector<std::string> ends;
    };
    const Case cases[] = {
        {"the second batch speaks", "Click.wav", {"First", "Second"}},
        {"no voices", "", {"Second"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        Queue({{4, 0.25f, "one"}, {4, 0.25f, "two"}}, "First");
        Queue({{1, 0.25f, "three"}}, "Second", c.secondVoice);
        EXPECT_EQ(box->BatchCount(), 2);
        EXPECT_EQ(RunPages(), (std::vector<std::string>{"one|two", "three"}));
        EXPECT_EQ(trace.Ends(), c.ends);
        if (c.ends.size() == 2) {
            // The first batch's end is queued as the second's first page starts to fade in.
            EXPECT_EQ(trace.FrameOf("level", LEVEL_EVENT_END, "First") - kEventDelay, frames[1] - 2);
        }
    }
}

TEST_F(NarrativeTest, TheVoiceOfABatchPlaysAsItStarts)
{
    Start();
    Queue({{4, 0.25f, "one"}}, "First", "Click.wav");
    Audio* audio = Get<Audio>("NarrativeContainer");
    ASSERT_NE(audio, nullptr) << "the box adds the Audio it speaks with";
    Step(4);  // opened: the first page starts and speaks
    EXPECT_TRUE(audio->IsPlaying());
}

TEST_F(NarrativeTest, AHighPriorityBatchCutsShortThePageShownAndEveryLineWaiting)
{
    Start();
    Queue({{4, 10.0f, "slow a"}, {5, 10.0f, "slow b"}, {6, 10.0f, "slow c"}}, "Slow");
    while (box->CurrentState() != NarrativeMgr::kPageShown)
        Step();
    Queue({{1, 0.5f, "now"}}, "Now", "", true);
    EXPECT_FLOAT_EQ(box->CurrentInterval(), 0.0f);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(box->Queue()[i].interval, 0.0f);
    EXPECT_FLOAT_EQ(box->Queue()[3].interval, 0.5f) << "the new batch keeps its own";
    // The waiting lines pass as fast as their fades allow (a frame shown, out 2, in 2), then the
    // new one plays.
    const int before = harness.frame();
    std::vector<std::string> pages = RunPages();
    EXPECT_EQ(pages, (std::vector<std::string>{"slow b", "slow c", "now"}));
    EXPECT_LE(frames.back() - before, 3 * (1 + 2 + 2));
    EXPECT_EQ(trace.Ends(), std::vector<std::string>{"Now"});
}

TEST_F(NarrativeTest, LinesQueuedWhileTheBoxClosesOpenItAgainAndEndOnlyTheirOwnBatch)
{
    Start();
    Queue({{4, 0.25f, "first"}}, "First", "Click.wav");
    while (box->CurrentState() != NarrativeMgr::kClosing)
        Step();
    Step();
    Queue({{10, 0.25f, "again"}}, "Again", "Click.wav");
    EXPECT_EQ(box->CurrentState(), NarrativeMgr::kClosing);
    EXPECT_EQ(RunPages(), std::vector<std::string>{"again"});
    // "First" ended as the queue ran out; the voice of "Again" does not end it a second time.
    EXPECT_EQ(trace.Ends(), (std::vector<std::string>{"First", "Again"}));
}

TEST_F(NarrativeTest, AnEmptyBatchChangesNothingAndABadEmoteShowsNoPortrait)
{
    Start(false);  // and no overlays: skipped
    box->QueueLines({}, true);
    EXPECT_EQ(box->BatchCount(), 0);
    EXPECT_EQ(box->CurrentState(), NarrativeMgr::kIdle);
    Queue({{12, 0.25f, "nobody"}, {-1, 0.5f, "nobody else"}}, "Said");
    EXPECT_EQ(RunPages(), (std::vector<std::string>{"nobody", "nobody else"}));
    EXPECT_EQ(trace.Ends(), std::vector<std::string>{"Said"});
}

}  // namespace
