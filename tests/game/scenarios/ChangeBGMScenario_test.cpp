// The music step: the fade of the music's volume on its two channels, the new piece started at
// the volume asked for (kept within 0 to 1) in the "BGM" group, the piece already playing left
// alone, a repeatable step changing the music twice and restarting a fade, and everything else
// heard, the "UNPAUSABLE_EFF" group and its sounds among it, untouched.
#include <gtest/gtest.h>

#include <string>

#include "ScenarioFixture.h"
#include "game/scenarios/ChangeBGMScenario.h"

namespace {

using ChangeBGMScenarioTest = ScenarioFixture;

Audio* Music() { return FindGameObject("Level_BGM")->GetEngineComponent<Audio>(); }

float ChannelVolume(SoundChannel& channel)
{
    float v = -1.0f;
    channel.GetVolume(&v);
    return v;
}

bool Playing(SoundChannel& channel)
{
    bool p = false;
    channel.IsPlaying(&p);
    return p;
}

std::string Scene(const std::string& steps)
{
    return R"(
object "Level_BGM"
    component Audio
        AudioClip = Music_Sea.ogg
        IsStream = 1
        Loop = 1
        PlayOnAwake = 1
        Volume = 1
object "Bell"
    component Audio
        AudioClip = Click.wav
        Loop = 1
        SoundPausable = 0
        PlayOnAwake = 1
        Volume = 0.8
)" + steps;
}

// Volume 1 at 0.25 a second: four seconds of fade (256 updates), the volume on both the component
// and its main channel going down by 0.25 a second, then the new piece on the "BGM" group at
// OrigVol kept to 1. The unpausable bell, its channel and its group are as they were throughout.
TEST_F(ChangeBGMScenarioTest, TheMusicFadesOutAndTheNewPieceStartsAtItsVolume)
{
    ExpectQuietStderr();
    Load(Scene(R"(
object "Change"
    component ChangeBGMScenario
        ScenarioTriggerId = Go
        ScenarioStringId = Change
        NextBGMName = Music_Quest.ogg
        FadeSpeed = 0.25
        OrigVol = 1.5
)"));
    RunTo(1);
    Audio* music = Music();
    Audio* bell = FindGameObject("Bell")->GetEngineComponent<Audio>();
    AudioSystem* audio = AudioSystem::Instance();
    ASSERT_TRUE(music && bell && audio);
    ASSERT_TRUE(Playing(music->MainChannel()));
    ASSERT_TRUE(Playing(bell->MainChannel()));
    float groupVolume = -1.0f;
    audio->GetUnpausableGroup()->GetVolume(&groupVolume);

    Say(LEVEL_EVENT_END, "Go");
    const int go = 1 + kEventDelay;
    RunTo(go + 127);  // 128 updates: 2 s
    EXPECT_NEAR(music->GetVolume(), 0.5f, 1e-4f);
    EXPECT_NEAR(ChannelVolume(music->MainChannel()), 0.5f, 1e-4f);
    EXPECT_TRUE(Get<ChangeBGMScenario>("Change")->IsFading());
    EXPECT_EQ(music->GetClipName(), "Music_Sea.ogg");
    RunTo(go + 254);
    EXPECT_EQ(music->GetClipName(), "Music_Sea.ogg");
    RunTo(go + 255);
    EXPECT_EQ(music->GetClipName(), "Music_Quest.ogg");
    EXPECT_FLOAT_EQ(music->GetVolume(), 1.0f) << "OrigVol 1.5 kept to 1";
    EXPECT_FLOAT_EQ(ChannelVolume(music->MainChannel()), 1.0f);
    ASSERT_TRUE(Playing(music->MainChannel()));
    SoundChannelGroup* group = nullptr;
    music->MainChannel().GetChannelGroup(&group);
    EXPECT_EQ(group, audio->GetBGMGroup());

    EXPECT_TRUE(Playing(bell->MainChannel()));
    EXPECT_FLOAT_EQ(ChannelVolume(bell->MainChannel()), 0.8f);
    bell->MainChannel().GetChannelGroup(&group);
    EXPECT_EQ(group, audio->GetUnpausableGroup());
    float after = -1.0f;
    audio->GetUnpausableGroup()->GetVolume(&after);
    EXPECT_FLOAT_EQ(after, groupVolume);
    RunTo(go + 255 + kEventDelay);
    EXPECT_FALSE(Get<ChangeBGMScenario>("Change")->IsActive());
    EXPECT_EQ(Trace(), TraceTable({{go, kEnd, "Go"}, {go + 1, kStart, "Change"}, {go + 255 + kEventDelay, kEnd, "Change"}}));
}

// The piece already playing: start and end at once, the music untouched. OrigVol below 0 plays
// the new piece silent; FadeSpeed 0 switches at the first update instead of never.
TEST_F(ChangeBGMScenarioTest, ThePieceAlreadyPlayingIsLeftAloneAndBadSettingsStillEnd)
{
    ExpectQuietStderr();
    Load(Scene(R"(
object "Same"
    component ChangeBGMScenario
        ScenarioTriggerId = Same
        ScenarioStringId = Same
        NextBGMName = Music_Sea.ogg
object "Stuck"
    component ChangeBGMScenario
        ScenarioTriggerId = Stuck
        ScenarioStringId = Stuck
        NextBGMName = Music_Quest.ogg
        FadeSpeed = 0
        OrigVol = -0.5
)"));
    RunTo(1);
    Say(LEVEL_EVENT_END, "Same");
    RunTo(1 + kEventDelay + 8);
    EXPECT_EQ(Music()->GetClipName(), "Music_Sea.ogg");
    EXPECT_FLOAT_EQ(Music()->GetVolume(), 1.0f);
    EXPECT_TRUE(Playing(Music()->MainChannel()));
    Say(LEVEL_EVENT_END, "Stuck");
    const int stuck = Frame() + kEventDelay;
    RunTo(stuck + kEventDelay);
    EXPECT_EQ(Music()->GetClipName(), "Music_Quest.ogg");
    EXPECT_FLOAT_EQ(Music()->GetVolume(), 0.0f);
    const int same = 1 + kEventDelay;
    EXPECT_EQ(Trace(), TraceTable({
                           {same, kEnd, "Same"},
                           {same + 1, kStart, "Same"},
                           {same + 1, kEnd, "Same"},
                           {stuck, kEnd, "Stuck"},
                           {stuck + 1, kStart, "Stuck"},
                           {stuck + kEventDelay, kEnd, "Stuck"},
                       }));
}

// A repeatable step: a second trigger during its fade starts the fade again from the volume
// reached; after the change it listens again, and a later trigger (to the piece now playing)
// starts and ends at once.
TEST_F(ChangeBGMScenarioTest, ARepeatableStepRestartsItsFadeAndFiresAgain)
{
    ExpectQuietStderr();
    Load(Scene(R"(
object "Again"
    component ChangeBGMScenario
        ScenarioTriggerId = Go
        ScenarioStringId = Again
        NextBGMName = Music_Quest.ogg
        FadeSpeed = 1
        OrigVol = 0.75
        Repeatable = 1
)"));
    RunTo(1);
    Say(LEVEL_EVENT_END, "Go");
    const int first = 1 + kEventDelay;
    RunTo(first + 31);  // half a second: 0.5 left
    EXPECT_NEAR(Music()->GetVolume(), 0.5f, 1e-4f);
    Say(LEVEL_EVENT_END, "Go");
    const int second = first + 31 + kEventDelay;
    RunTo(second - 1);
    const float reached = Music()->GetVolume();
    RunTo(second + 8);
    EXPECT_NEAR(Music()->GetVolume(), reached - 9.0f / 64.0f, 1e-4f) << "from where it stood";
    auto* step = Get<ChangeBGMScenario>("Again");
    RunTo(second + 64);
    EXPECT_EQ(Music()->GetClipName(), "Music_Quest.ogg");
    EXPECT_FLOAT_EQ(Music()->GetVolume(), 0.75f);
    EXPECT_TRUE(step->IsActive());
    EXPECT_FALSE(step->IsTriggered()) << "listening again";
    Say(LEVEL_EVENT_END, "Go");
    const int third = Frame() + kEventDelay;
    RunTo(third + 1);
    std::vector<std::string> again;
    for (const std::string& line : Trace())
        if (line.find("\"Again\"") != std::string::npos)
            again.push_back(line.substr(line.find(' ') + 1));
    EXPECT_EQ(again, (std::vector<std::string>{"level LEVEL_EVENT_START \"Again\"", "level LEVEL_EVENT_START \"Again\"",
                                               "level LEVEL_EVENT_END \"Again\"", "level LEVEL_EVENT_START \"Again\"",
                                               "level LEVEL_EVENT_END \"Again\""}));
}

}  // namespace
