// The on-screen warning: invisible until started, then flashes of its picture in and out with its
// sound, ending (and the sound stopped) at the end of the first flash that finishes after
// FlashDuration; a start during a warning begins it again.
#include "game/menus/WarningGUI.h"

#include <string>

#include "../behaviours/BehaviourScene.h"

namespace {

class WarningTest : public BehaviourScene {
protected:
    void Start(const std::string& properties = "")
    {
        Load("object \"WarningGUI\"\n"
             "    component GUIImageComp\n"
             "        Texture = UI_Warning.png\n"
             "        Color = 0.2 0.4 0.6 1\n"
             "    component Audio\n"
             "        AudioClip = Warning.wav\n"
             "        Loop = 1\n"
             "        3DSound = 0\n"
             "    component WarningGUI\n" +
             properties);
        Step();
        warning = Get<WarningGUI>("WarningGUI");
        image = Get<GUIImageComp>("WarningGUI");
        audio = Get<Audio>("WarningGUI");
        ASSERT_TRUE(warning && image && audio);
    }
    // Steps until the warning is idle (at most limit updates); the number of flashes seen (the
    // picture fully shown) and of updates taken. Every colour written is white.
    void RunOut(int& flashes, int& updates, int limit = 400)
    {
        flashes = updates = 0;
        bool shown = false;
        while (warning->CurrentState() != WarningGUI::kIdle && updates < limit) {
            Step();
            ++updates;
            const Color c = image->GetColor();
            EXPECT_TRUE(c.r == 1.0f && c.g == 1.0f && c.b == 1.0f) << "update " << updates;
            if (c.a == 1.0f && !shown)
                ++flashes;
            shown = c.a == 1.0f;
        }
    }

    WarningGUI* warning = nullptr;
    GUIImageComp* image = nullptr;
    Audio* audio = nullptr;
};

TEST_F(WarningTest, InvisibleAndSilentUntilStarted)
{
    Start();
    EXPECT_EQ(warning->CurrentState(), WarningGUI::kIdle);
    const Color c = image->GetColor();
    EXPECT_TRUE(c.r == 1.0f && c.g == 1.0f && c.b == 1.0f && c.a == 0.0f) << "white and clear";
    Step(100);
    EXPECT_EQ(image->GetColor().a, 0.0f);
    EXPECT_FALSE(audio->IsPlaying());
}

// dt 1/16: a flash at FlashSpeed 1 is 32 updates, at 2 it is 16.
TEST_F(WarningTest, FlashesUntilAFlashEndsPastTheDurationThenStopsTheSound)
{
    struct Case {
        const char* properties;
        int flashes;
        int updates;
    };
    const Case cases[] = {
        {"", 2, 64},                                            // 2 s < 3 after the first flash
        {"        FlashDuration = 0\n", 1, 32},                 // exactly one flash
        {"        FlashDuration = 2\n", 1, 32},                 // the first flash ends on the duration
        {"        FlashSpeed = 2\n", 3, 48},                    // 1 s flashes: 1, 2, 3 s
        {"        FlashSpeed = 2\n        FlashDuration = 3.1\n", 4, 64},
    };
    for (const Case& c : cases) {
        Start(c.properties);
        warning->StartWarning();
        EXPECT_TRUE(audio->IsPlaying()) << c.properties;
        int flashes = 0, updates = 0;
        RunOut(flashes, updates);
        EXPECT_EQ(flashes, c.flashes) << c.properties;
        EXPECT_EQ(updates, c.updates) << c.properties;
        EXPECT_EQ(image->GetColor().a, 0.0f) << c.properties;
        EXPECT_FALSE(audio->IsPlaying()) << c.properties << ": the sound stops with the warning";
    }
}

TEST_F(WarningTest, AStartDuringAFadeOutBeginsAgainFromClear)
{
    Start();
    warning->StartWarning();
    Step(20);  // 16 updates in, 4 out
    ASSERT_EQ(warning->CurrentState(), WarningGUI::kFadingOut);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.75f);

    warning->StartWarning();
    EXPECT_EQ(warning->CurrentState(), WarningGUI::kFadingIn);
    EXPECT_EQ(image->GetColor().a, 0.0f) << "clear at once";
    EXPECT_TRUE(audio->IsPlaying());
    Step();
    EXPECT_FLOAT_EQ(image->GetColor().a, kStepDt);
    int flashes = 0, updates = 0;
    RunOut(flashes, updates);
    EXPECT_EQ(flashes, 2) << "the whole warning again";
    EXPECT_EQ(updates, 63) << "4 s from the restart";
    EXPECT_FALSE(audio->IsPlaying());
}

}  // namespace
