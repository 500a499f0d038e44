// The hand-check scenes: the input probe reports presses per player, and the audio demo's pause
// key pauses the music and effects groups but not the unpausable one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneMgr.h"
#include "engine/gui/GUIButtonComp.h"
#include "engine/gui/GenericProgressBar.h"
#include "engine/platform/SoundSystem.h"
#include "support/EngineHarness.h"

namespace {

// Drives three scenes on the headless engine by writing key or cursor state into the harness,
// stepping frames, and then reading what the scene did: printed lines, paused flags, or component
// fields. Input takes effect only through a Step, so each change of state is followed by one
// before it is checked. Each test builds its own harness and shares nothing with the others.
constexpr int kKeySpace = 0x39;
constexpr int kKeyP = 0x19;

TEST(DebugProbes, InputProbePrintsPressesAndReleasesPerPlayer)
{
    EngineHarness harness;
    ASSERT_TRUE(harness.Ok());
    harness.LoadScene("Assets\\Scenes\\InputProbe.scn");
    ASSERT_NE(FindGameObject("Probe: buttons"), nullptr);

    // Capture starts after the load, so only output from the two stepped frames is searched.
    testing::internal::CaptureStdout();
    harness.input().keys[kKeySpace] = 0x80;
    harness.Step();
    // Press and release need a frame each; without the Step between them the scene would never see
    // the key down.
    harness.input().keys[kKeySpace] = 0;
    harness.Step();
    const std::string out = testing::internal::GetCapturedStdout();
    for (const char* line : {"player 1: SPACE pressed", "player 4: SPACE pressed", "player 1: SPACE released"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

TEST(DebugProbes, AudioDemoPauseKeyHoldsMusicAndEffectsButNotTheUnpausableGroup)
{
    EngineHarness harness;
    ASSERT_TRUE(harness.Ok());
    harness.LoadScene("Assets\\Scenes\\AudioDemo.scn");
    AudioSystem& audio = harness.engine().AudioSys();
    // A null group reads as not paused.
    auto paused = [](SoundChannelGroup* group) {
        bool p = false;
        if (group)
            group->GetPaused(&p);
        return p;
    };
    // Shows that the music starts unpaused, so the later true comes from the key.
    ASSERT_FALSE(paused(audio.GetBGMGroup()));

    harness.input().keys[kKeyP] = 0x80;
    harness.Step();
    EXPECT_TRUE(paused(audio.GetBGMGroup()));
    EXPECT_TRUE(paused(audio.GetEffectsGroup()));
    EXPECT_FALSE(paused(audio.GetUnpausableGroup()));

    // The key toggles on a press, so it has to be up for a frame before the second press can
    // resume the music.
    harness.input().keys[kKeyP] = 0;
    harness.Step();
    harness.input().keys[kKeyP] = 0x80;
    harness.Step();
    EXPECT_FALSE(paused(audio.GetBGMGroup()));
}

TEST(DebugProbes, GUIDemoTintsTheHoveredButtonAndSweepsTheBar)
{
    EngineHarness harness;
    ASSERT_TRUE(harness.Ok());
    harness.LoadScene("Assets\\Scenes\\Seascape.scn");
    GameObject* buttonObject = FindGameObject("Button");
    GameObject* gaugeObject = FindGameObject("Lamp Gauge");
    ASSERT_NE(buttonObject, nullptr);
    ASSERT_NE(gaugeObject, nullptr);
    auto* button = static_cast<GUIButtonComp*>(buttonObject->GetLogicComponent(GUIButtonComp::TypeId()));
    auto* bar = static_cast<GenericProgressBar*>(gaugeObject->GetLogicComponent(GenericProgressBar::TypeId()));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(bar, nullptr);

    harness.input().cursor = CursorPosition{640, 662, 1280, 720};  // over the button
    harness.Step(2);
    EXPECT_EQ(button->GetColor(), (Color{1.0f, 0.8f, 0.2f, 1.0f}));
    harness.input().cursor = CursorPosition{100, 100, 1280, 720};
    harness.Step(2);
    EXPECT_EQ(button->GetColor(), (Color{1.0f, 1.0f, 1.0f, 1.0f}));

    // The starting values are reversed so that the first sample can replace either.
    float low = 1.0f, high = 0.0f;
    // At 0.25 a second, going from 0 to 1 takes 4 seconds, or 240 of the 300 frames. One frame
    // moves the bar by about 0.004, so sampling once a frame can't step over the 0.05 margins
    // checked below.
    for (int i = 0; i < 300; ++i) {  // five seconds: more than a full sweep at 0.25 a second
        harness.Step(1, EngineHarness::kGameDt);
        low = std::min(low, bar->progress);
        high = std::max(high, bar->progress);
    }
    EXPECT_LT(low, 0.05f);
    EXPECT_GT(high, 0.95f);
}

}  // namespace
