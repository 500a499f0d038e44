// The hand-check scenes: the input probe reports presses per player, and the audio demo's pause
// key pauses the music and effects groups but not the unpausable one.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/AudioSystem.h"
#include "engine/core/SceneMgr.h"
#include "engine/platform/SoundSystem.h"
#include "support/EngineHarness.h"

namespace {

constexpr int kKeySpace = 0x39;
constexpr int kKeyP = 0x19;

TEST(DebugProbes, InputProbePrintsPressesAndReleasesPerPlayer)
{
    EngineHarness harness;
    ASSERT_TRUE(harness.Ok());
    harness.LoadScene("Assets\\Scenes\\InputProbe.scn");
    ASSERT_NE(FindGameObject("Probe: buttons"), nullptr);

    testing::internal::CaptureStdout();
    harness.input().keys[kKeySpace] = 0x80;
    harness.Step();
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
    auto paused = [](SoundChannelGroup* group) {
        bool p = false;
        if (group)
            group->GetPaused(&p);
        return p;
    };
    ASSERT_FALSE(paused(audio.GetBGMGroup()));

    harness.input().keys[kKeyP] = 0x80;
    harness.Step();
    EXPECT_TRUE(paused(audio.GetBGMGroup()));
    EXPECT_TRUE(paused(audio.GetEffectsGroup()));
    EXPECT_FALSE(paused(audio.GetUnpausableGroup()));

    harness.input().keys[kKeyP] = 0;
    harness.Step();
    harness.input().keys[kKeyP] = 0x80;
    harness.Step();
    EXPECT_FALSE(paused(audio.GetBGMGroup()));
}

}  // namespace
