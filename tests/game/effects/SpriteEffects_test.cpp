// Texture animation on a Renderer: the sprite-sheet cell shown after each update (looping and
// back and forth), texture offsets that scroll and wrap into [0, 1), and the blink's timing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EffectScene.h"
#include "engine/graphics/render/Renderer.h"
#include "game/effects/Blinking.h"
#include "game/effects/Effect_AnimatedRenderer.h"
#include "game/effects/Effect_UVScroller.h"

namespace {

// Fixture for one object named "Sprite", whose texture offset and active state the tests read back
// after stepping 1/16 s updates.
class SpriteTest : public EffectScene {
protected:
    // One object "Sprite" with a Renderer and the component's property lines.
    void LoadSprite(const std::string& component, const std::string& properties, const char* uv = "0 0")
    {
        // The property lines are pasted in as they stand, so callers must indent them by eight
        // spaces and end each with a newline to have them read under the component.
        Load("object \"Sprite\"\n    component Renderer\n        ShaderType = 0\n        UV1 = " + std::string(uv) +
             "\n    component " + component + "\n" + properties);
    }
    // Looked up afresh on each call, so a test that loads a second scene never reads through the
    // first scene's pointer.
    static Renderer* Sprite() { return Find("Sprite")->GetRenderer(); }
};

TEST_F(SpriteTest, AFourByFourSheetShowsItsCellsInOrderAndLoops)
{
    LoadSprite("Effect_AnimatedRenderer",
               "        NumOfRow = 4\n        NumOfCol = 4\n        NumOfFrames = 16\n");
    std::vector<Vector2> expected;
    // The list starts at 1 because the first update already advances the counter from 0. Frame 6
    // is column 2 of row 1, so (0.5, 0.25), and after 15 the count returns to 0.
    for (int frame : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2})
        expected.push_back({static_cast<float>(frame % 4) * 0.25f, static_cast<float>(frame / 4) * 0.25f});
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Step();
        // Quarters are exact in binary, so plain equality is enough.
        EXPECT_EQ(Sprite()->GetUV1().x, expected[i].x) << "update " << i + 1;
        EXPECT_EQ(Sprite()->GetUV1().y, expected[i].y) << "update " << i + 1;
    }
}

TEST_F(SpriteTest, CounterRunsTable)
{
    struct Case {
        const char* properties;
        std::vector<uint32_t> frames;
    };
    // Going back and forth, the counter climbs to NumOfFrames itself (3) before turning, while
    // looping stops one short of it and goes from 2 to 0.
    const Case cases[] = {
        {"        NumOfFrames = 3\n        NumOfCol = 3\n        Reverse = 1\n", {1, 2, 3, 2, 1, 0, 1, 2, 3, 2}},
        {"        NumOfFrames = 3\n        NumOfCol = 3\n", {1, 2, 0, 1, 2, 0}},
        {"", {0, 0, 0}},  // 1 x 1 with the defaults
    };
    for (const Case& c : cases) {
        LoadSprite("Effect_AnimatedRenderer", c.properties);
        auto* anim = Get<Effect_AnimatedRenderer>("Sprite");
        std::vector<uint32_t> seen;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            Step();
            seen.push_back(anim->Frame());
        }
        EXPECT_EQ(seen, c.frames) << c.properties;
        // Read only after the last update of each run. The reverse case ends on frame 2, still in
        // the first row of three columns.
        EXPECT_EQ(Sprite()->GetUV1().y, 0.0f) << c.properties;
    }
    LoadSprite("Effect_AnimatedRenderer", "");
    Step(3);
    EXPECT_EQ(Sprite()->GetUV1().x, 0.0f);
}

TEST_F(SpriteTest, ASheetWithoutColumnsLeavesTheOffsetAndStillCounts)
{
    // The offset starts away from zero so that a cell wrongly written as (0, 0) would show.
    LoadSprite("Effect_AnimatedRenderer", "        NumOfCol = 0\n        NumOfFrames = 4\n", "0.3 0.7");
    Step(2);
    EXPECT_EQ(Get<Effect_AnimatedRenderer>("Sprite")->Frame(), 2u);
    EXPECT_FLOAT_EQ(Sprite()->GetUV1().x, 0.3f);
    EXPECT_FLOAT_EQ(Sprite()->GetUV1().y, 0.7f);
}

TEST_F(SpriteTest, ScrolledOffsetsWrapTable)
{
    struct Case {
        Vector2 offset, amount;
        float dt;
        Vector2 expected;
    };
    // Each result is offset + amount * dt brought into [0, 1): in the last row 0.2 - 1.5 = -1.3
    // becomes 0.7, and 0.2 + 1.25 = 1.45 becomes 0.45.
    const Case cases[] = {
        {{0.1f, 0.0f}, {-0.5f, 0.0f}, 1.0f, {0.6f, 0.0f}},
        {{0.9f, 0.5f}, {0.25f, 0.75f}, 1.0f, {0.15f, 0.25f}},
        {{0.5f, 0.5f}, {0.5f, -0.5f}, 1.0f, {0.0f, 0.0f}},   // exactly 1 wraps to 0
        {{0.2f, 0.2f}, {-3.0f, 2.5f}, 0.5f, {0.7f, 0.45f}},
    };
    for (const Case& c : cases) {
        const Vector2 got = Effect_UVScroller::Scrolled(c.offset, c.amount, c.dt);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f);
        // The tolerance above would accept a tiny negative value for 0, so the range is checked on
        // its own.
        EXPECT_GE(got.x, 0.0f);
        EXPECT_LT(got.x, 1.0f);
        EXPECT_GE(got.y, 0.0f);
        EXPECT_LT(got.y, 1.0f);
    }
}

TEST_F(SpriteTest, TheScrollerMovesTheRenderersOffsetEachUpdate)
{
    LoadSprite("Effect_UVScroller", "        ScrollAmount = -0.5 0.25\n", "0.1 0");
    Step(16);  // one second
    // Sixteen steps of -0.03125 take x from 0.1 to -0.4, which wraps to 0.6.
    EXPECT_NEAR(Sprite()->GetUV1().x, 0.6f, 1e-5f);
    EXPECT_NEAR(Sprite()->GetUV1().y, 0.25f, 1e-5f);
}

TEST_F(SpriteTest, BlinkingHidesFirstAndCarriesTheRemainder)
{
    // An interval of 0.1875 s at 1/16 s: a switch every third update, the first one hiding.
    LoadSprite("Blinking", "        Interval = 0.1875\n");
    // Three steps add up to exactly 0.1875, so reaching the interval is enough to switch: hidden
    // from the third update, shown again from the sixth.
    std::vector<bool> shown;
    for (int i = 0; i < 7; ++i) {
        Step();
        shown.push_back(Sprite()->IsActive());
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false, false, true, true}));

    // A shorter interval than the frame: one switch an update, the timer growing by the rest.
    LoadSprite("Blinking", "        Interval = 0.025\n");
    auto* blink = Get<Blinking>("Sprite");
    for (int i = 1; i <= 3; ++i) {
        Step();
        // Each update adds 0.0625 and takes off one interval of 0.025, leaving 0.0375 more. By the
        // third the timer holds 0.1125, several intervals, yet there is still one switch an
        // update.
        EXPECT_NEAR(blink->Timer(), 0.0375f * static_cast<float>(i), 1e-6f) << "update " << i;
        EXPECT_EQ(Sprite()->IsActive(), i % 2 == 0) << "update " << i;
    }
}

TEST_F(SpriteTest, WithoutARendererTheyStillCount)
{
    Load(R"(
object "Bare"
    component Effect_AnimatedRenderer
        NumOfCol = 2
        NumOfRow = 2
        NumOfFrames = 4
    component Blinking
    component Effect_UVScroller
        ScrollAmount = 1 1
)");
    Step(3);
    EXPECT_EQ(Get<Effect_AnimatedRenderer>("Bare")->Frame(), 3u);
    // The blink keeps its own shown state, which has turned to hidden with no Renderer to switch.
    // The scroller has nothing to read back here and only has to get through its updates.
    EXPECT_FALSE(Get<Blinking>("Bare")->Shown());
}

}  // namespace
