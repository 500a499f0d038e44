// The shipped credits scene drawn as a player sees it: the title over the sea, then (the roll
// hurried along, since every frame is drawn here) the last page, "Thanks for playing!", resting
// across the middle of the screen in gold with the earlier pages gone off the top.
// TW_KEEP_FRAME=1 keeps both frames as files for a look.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/SceneMgr.h"
#include "game/GameTest.h"
#include "game/scenarios/GUIScrollUpScenario.h"
#include "support/EngineOnScreen.h"

namespace {

constexpr float kWaitDt = 1.0f / 4.0f;

class CreditsOnScreenTest : public onscreen::EngineOnScreenTest {
protected:
    void Keep(const std::vector<uint8_t>& rgba, const char* name, bool failed)
    {
        if (failed || std::getenv("TW_KEEP_FRAME"))
            std::printf("credits frame: %s\n", onscreen::WriteFramePpm(rgba, "tw-credits", name).c_str());
    }
    // How many pixels of a row band are gold (strong red and green, little blue).
    static int GoldPixels(const std::vector<uint8_t>& rgba, int y0, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < onscreen::kWidth; ++x) {
                const onscreen::Rgb8 p = FramePixel(rgba, x, y);
                n += p[0] > 200 && p[1] > 160 && p[2] < 140;
            }
        return n;
    }
};

TEST_F(CreditsOnScreenTest, TheTitleShowsAndTheRollEndsOnTheThanks)
{
    harness().Step(1, EngineHarness::kGameDt);
    harness().LoadScene("Assets\\Scenes\\credits.scn");
    auto* roll = ComponentOf<GUIScrollUpScenario>("Roll");
    ASSERT_NE(roll, nullptr);
    for (int i = 0; i < 20 && !roll->IsScrolling(); ++i)
        harness().Step(1, kWaitDt);
    ASSERT_TRUE(roll->IsScrolling()) << "the title faded in";
    std::vector<uint8_t> title;
    ASSERT_TRUE(ReadFrame(title));
    // The title's white letters across the middle, the sea below them.
    const onscreen::Rgb8 letters = FramePixel(title, 320, 240);
    int white = 0;
    for (int x = 100; x < 540; ++x) {
        const onscreen::Rgb8 p = FramePixel(title, x, 240);
        white += p[0] > 220 && p[1] > 220 && p[2] > 220;
    }
    EXPECT_GT(white, 20) << letters[0] << " " << letters[1] << " " << letters[2];
    Keep(title, "title", HasFailure());

    // The rest of the roll in a few frames.
    roll->m_scrollSpeed = 3060.0f;
    for (int i = 0; i < 12 && roll->IsScrolling(); ++i)
        harness().Step(1, kWaitDt);
    ASSERT_FALSE(roll->IsScrolling());
    harness().Step(1, EngineHarness::kGameDt);
    std::vector<uint8_t> end;
    ASSERT_TRUE(ReadFrame(end));
    // "Thanks for playing!" in gold in the band just above the middle; nothing gold at the top.
    EXPECT_GT(GoldPixels(end, 180, 240), 400);
    EXPECT_EQ(GoldPixels(end, 0, 60), 0) << "the earlier pages are gone";
    Keep(end, "thanks", HasFailure());
}

}  // namespace
