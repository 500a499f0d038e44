// The credits roll: the six images rise together at ScrollSpeed pixels a second from the end
// event named TriggeringId; the last comes to rest at half its pixel height, at the time its
// distance and speed give whatever the frame rate, and the end event is published once; a roll
// without a trigger name never starts; missing images are skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ScenarioFixture.h"
#include "engine/gui/GUIImageComp.h"
#include "game/scenarios/GUIScrollUpScenario.h"

namespace {

// The six images at their pixel offsets (in design pixels; the headless screen is 1280 x 720, so
// they are back-buffer pixels too): "Credits5" 640 below its resting line of 20 (its pixel height
// is 40). At 128 pixels a second it rests 5 seconds after the trigger.
std::string Roll(const char* triggeringId, float speed = 128.0f)
{
    std::string text = R"(
object "FadeInLogo"
    component GUIImageComp
        PixelOffset = 7 100
object "CreditsGUIImgs"
)";
    for (int i = 1; i <= 5; ++i)
        text += "    object \"Credits" + std::to_string(i) + "\"\n        component GUIImageComp\n            PixelOffset = 0 " +
                std::to_string(i == 5 ? 660 : 100 + 100 * i) + "\n" +
                (i == 5 ? "            PxOffsetScale = 10 40\n" : "");
    text += "object \"Roll\"\n    component GUIScrollUpScenario\n        ScrollSpeed = " + std::to_string(speed) +
            "\n        TriggeringId = \"" + triggeringId + "\"\n        EventDispatchId = Rolled\n";
    return text;
}

float OffsetY(const char* image) { return ComponentOf<GUIImageComp>(image)->GetPixelOffset().y; }

class GUIScrollUpScenarioTest : public ScenarioFixture {};

TEST_F(GUIScrollUpScenarioTest, TheImagesRiseTogetherAndTheLastComesToRestOnce)
{
    ExpectQuietStderr();
    Load(Roll("Credits"));
    RunTo(0);
    Say(LEVEL_EVENT_START, "Credits");  // only an end event rolls it
    Say(LEVEL_START, "Credits");
    RunTo(kEventDelay);
    EXPECT_FLOAT_EQ(OffsetY("Credits5"), 660.0f);
    Say(LEVEL_EVENT_END, "Credits");
    const int go = 2 * kEventDelay;
    RunTo(go);
    auto* roll = Get<GUIScrollUpScenario>("Roll");
    EXPECT_TRUE(roll->IsScrolling());
    EXPECT_FLOAT_EQ(OffsetY("FadeInLogo"), 98.0f) << "128 pixels a second, 2 a frame";
    EXPECT_FLOAT_EQ(ComponentOf<GUIImageComp>("FadeInLogo")->GetPixelOffset().x, 7.0f);
    EXPECT_FLOAT_EQ(OffsetY("Credits3"), 398.0f);
    RunTo(go + 318);
    EXPECT_FLOAT_EQ(OffsetY("Credits5"), 22.0f);
    EXPECT_TRUE(roll->IsScrolling());
    RunTo(go + 319);  // 5 s of updates
    EXPECT_FLOAT_EQ(OffsetY("Credits5"), 20.0f);
    EXPECT_FLOAT_EQ(OffsetY("Credits1"), 200.0f - 640.0f);
    EXPECT_FALSE(roll->IsScrolling());
    EXPECT_TRUE(roll->IsActive()) << "its Active flag stays";
    RunTo(go + 319 + 64);
    EXPECT_FLOAT_EQ(OffsetY("Credits1"), 200.0f - 640.0f) << "nothing moves after the end";
    EXPECT_EQ(Trace(), TraceTable({
                           {kEventDelay, kStart, "Credits"},
                           {kEventDelay, "LEVEL_START", "Credits"},
                           {go, kEnd, "Credits"},
                           {go + 319 + kEventDelay, kEnd, "Rolled"},
                       }))
        << "no start of its own, one end";
}

// The same roll at other frame times ends at the same time (within a frame) with "Credits5" at
// its resting line exactly.
TEST(GUIScrollUpScenarioFrameRate, TheRollRestsAtItsTimeWhateverTheFrameTime)
{
    for (const float dt : {1.0f / 16.0f, 1.0f / 60.0f, 1.0f / 144.0f}) {
        struct Run : GameTest {
            explicit Run(float frameDt) : GameTest(frameDt) {}
            void TestBody() override {}
            using GameTest::harness;
            using GameTest::Load;
            using GameTest::Step;
        } run(dt);
        run.Load(Roll("Credits", 100.0f));
        run.Step();
        GameplayComponent::QueueEvent(new LevelEventType(LEVEL_EVENT_END, new LevelEventData("Credits")));
        int frames = 0;
        auto* roll = ComponentOf<GUIScrollUpScenario>("Roll");
        ASSERT_NE(roll, nullptr);
        while (!roll->IsScrolling() && frames < 100) {
            run.Step();
            ++frames;
        }
        int rolling = 1;  // the trigger's frame moved it once
        while (roll->IsScrolling() && rolling < 10000) {
            run.Step();
            ++rolling;
        }
        EXPECT_NEAR(rolling * dt, 6.4f, dt) << "640 pixels at 100 a second, frame time " << dt;
        EXPECT_FLOAT_EQ(OffsetY("Credits5"), 20.0f) << dt;
    }
}

// With an empty TriggeringId it listens under LEVEL_START and takes nothing; images missing from
// the roll are reported once and skipped, and the rest still roll.
TEST_F(GUIScrollUpScenarioTest, WithoutATriggerNameItNeverRollsAndMissingImagesAreSkipped)
{
    Load(Roll(""));
    RunTo(0);
    Say(LEVEL_START, "");
    Say(LEVEL_EVENT_END, "");
    RunTo(kEventDelay + 8);
    EXPECT_FALSE(Get<GUIScrollUpScenario>("Roll")->IsScrolling());
    EXPECT_FLOAT_EQ(OffsetY("Credits5"), 660.0f);

    testing::internal::CaptureStderr();
    Load(R"(
object "CreditsGUIImgs"
    object "Credits2"
        component GUIImageComp
            PixelOffset = 0 50
object "Roll"
    component GUIScrollUpScenario
        ScrollSpeed = 64
        TriggeringId = Go
)");
    RunTo(Frame() + 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no GUI image \"FadeInLogo\""), std::string::npos) << err;
    EXPECT_NE(err.find("no GUI image \"Credits5\""), std::string::npos) << err;
    Say(LEVEL_EVENT_END, "Go");
    RunTo(Frame() + kEventDelay);
    EXPECT_FLOAT_EQ(OffsetY("Credits2"), 49.0f);
}

}  // namespace
