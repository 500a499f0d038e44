// The Audio component and its system over an offline (loopback) sound device, in a scene with
// transforms; sounds are generated into Assets/Sounds of a temporary working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/platform/SoundSystem.h"
#include "support/SoundFixtures.h"

namespace fs = std::filesystem;
using soundfix::kRate;
using soundfix::Levels;

namespace {

// Checks how an audio component turns property changes and play calls into sounds, channels and
// channel groups, and how its system caches, pauses and drops them. The fixture owns a scene, a
// transform system and an audio system whose sound device renders only on request, so playback
// advances as far as a test asks. Many tests set properties as text, start playback, render some
// milliseconds, then read positions, flags or levels. A frame updates transforms before audio,
// because 3-D sources and the listener are placed from their object's transform. The last test
// drives a default-built system through its row of operations.
class AudioTest : public ::testing::Test {
protected:
    soundfix::TempDir dir;
    fs::path oldCwd;
    SceneMgr scene;
    TransformSystem transforms;
    // Declared last, so it is destroyed first, while the transforms, the scene and the temporary
    // folder object still exist.
    AudioSystem audio{std::make_unique<SoundSystem>(SoundLoopbackTag{}, kRate)};

    void SetUp() override
    {
        ComponentTypeRegistry::RegisterAllProperties();
        ASSERT_FALSE(dir.path.empty());
        const fs::path sounds = dir.path / "Assets" / "Sounds";
        fs::create_directories(sounds);
        // The second argument is the length in milliseconds. Tests rely on it: 200 ms of rendering
        // outlasts Short.wav, while Tone.wav is still playing after 400 ms.
        soundfix::WriteTone(sounds / "Tone.wav", 2000);
        soundfix::WriteTone(sounds / "Short.wav", 100, 1, 660.0f);
        soundfix::WriteTone(sounds / "Other.wav", 2000, 1, 880.0f);
        oldCwd = fs::current_path();
        // Sounds are opened by a path relative to the working folder, such as
        // Assets/Sounds/Other.wav, so the process has to stand in the temporary folder before a
        // clip loads.
        fs::current_path(dir.path);
        SetSceneMgr(&scene);
        audio.Init();
        ASSERT_TRUE(audio.GetSoundSystem()->HasDevice());
    }
    // Empties the scene and both component pools before the global scene pointer is cleared, then
    // puts back the working folder, which the whole process shares with the tests that follow.
    void TearDown() override
    {
        scene.Clear();
        audio.Clear();
        transforms.Clear();
        SetSceneMgr(nullptr);
        fs::current_path(oldCwd);
    }

    // An object at a position with an Audio component.
    Audio* MakeAudio(const char* name, Vector3 position = {0.0f, 0.0f, 0.0f})
    {
        GameObject* object = scene.CreateObject(name);
        object->GetTransform()->SetPosition(position);
        // Brings the world matrix in line with the new position before the component is added, so
        // a test that plays at once does not start from an outdated place.
        transforms.Update();
        Audio* a = object->AddEngineComponent<Audio>();
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_NE(a, nullptr);
        return a;
    }

    // The engine's frame steps for audio: world matrices, then the audio pass.
    void Frame()
    {
        transforms.Update();
        audio.Update();
    }

    // Advances playback by the given time and returns the levels of just that stretch.
    Levels Render(int ms)
    {
        // Multiplying before dividing keeps the integer result exact for short times: at a rate of
        // 48000, 30 ms would give 1440 frames, while 30 / 1000 taken first would give 0.
        const int frames = kRate * ms / 1000;
        // Two samples per frame, one for the left and one for the right.
        std::vector<float> buf(static_cast<std::size_t>(frames) * 2);
        audio.GetSoundSystem()->RenderLoopback(buf.data(), frames);
        return soundfix::Measure(buf);
    }
    // Renders 30 ms and throws its levels away, so that the measured stretch starts after a change
    // such as a mute, a stop or a move has worked its way through. Playback moves on by 30 ms more
    // than the argument says.
    Levels Settle(int ms = 100)
    {
        Render(30);
        return Render(ms);
    }

    // The result starts at 0, so a channel that reports no position reads as 0. The next two
    // helpers do the same with false and null, which lets tests query channels that have already
    // ended.
    static uint32_t Position(const SoundChannel& ch)
    {
        uint32_t ms = 0;
        ch.GetPosition(&ms);
        return ms;
    }
    static bool Playing(const SoundChannel& ch)
    {
        bool p = false;
        ch.IsPlaying(&p);
        return p;
    }
    static SoundChannelGroup* Group(const SoundChannel& ch)
    {
        SoundChannelGroup* g = nullptr;
        ch.GetChannelGroup(&g);
        return g;
    }

    // Looks a property up by name and returns -1 when there is none. Wrapping the name in
    // std::string makes the comparison go by characters and not by pointer.
    static int PropertyIndex(const Audio& a, const char* name)
    {
        for (int i = 0; i < a.PropertyCount(); ++i)
            if (std::string(a.PropertyName(i)) == name)
                return i;
        return -1;
    }
    // Sets a property from text through the component's own ReadProperty, so the side effects of a
    // change, such as stopping or reopening a clip, happen as well. On an unknown name the ASSERT
    // leaves this helper only; the calling test runs on with a recorded failure.
    static void SetText(Audio& a, const char* name, const std::string& text)
    {
        const int i = PropertyIndex(a, name);
        ASSERT_GE(i, 0) << name;
        std::stringstream ss;
        a.ReadProperty(i, text, ss);
    }
    static std::string GetText(const Audio& a, const char* name)
    {
        const int i = PropertyIndex(a, name);
        return i < 0 ? "<missing>" : PropertyToText(i, a);
    }
};

// Pins names, order, name hashes, type codes and default texts together. The on/off properties
// carry code 9, and the clip name and the numbers carry code 0.
TEST_F(AudioTest, PublishesItsPropertiesInOrderWithTheirDefaults)
{
    const Audio* a = MakeAudio("source");
    const struct {
        const char* name;
        int32_t type;
        const char* text;
    } expected[] = {
        {"Active", 9, "1"},       {"IsListener", 9, "0"},      {"AudioClip", 0, ""},  {"Mute", 9, "0"},
        {"PlayOnAwake", 9, "0"},  {"Loop", 9, "0"},            {"3DSound", 9, "0"},   {"Volume", 0, "1"},
        {"MinDistance", 0, "1"},  {"MaxDistance", 0, "10000"}, {"SoundPausable", 9, "1"}, {"IsStream", 9, "0"},
    };
    // Fatal on a mismatch, because the loop below runs to the component's count and uses the same
    // index in the expected table.
    ASSERT_EQ(a->PropertyCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < a->PropertyCount(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(a->PropertyName(i), expected[i].name);
        EXPECT_EQ(a->PropertyHash(i), HashName(expected[i].name));
        EXPECT_EQ(a->PropertyType(i), expected[i].type);
        EXPECT_EQ(PropertyToText(i, *a), expected[i].text);
    }
    EXPECT_STREQ(a->TypeName(), "Audio");
    EXPECT_EQ(a->m_typeId, HashName("Audio"));
    ASSERT_NE(ComponentTypeRegistry::Find(HashName("Audio")), nullptr);
}

TEST_F(AudioTest, VolumeIsClampedAndReachesBothChannels)
{
    Audio* a = MakeAudio("source");
    SetText(*a, "AudioClip", "Tone.wav");
    a->Play();
    // Starts a one-shot next to the main clip, so that both channels are live and each volume
    // change can be read back from both.
    a->PlayClip(AudioClip("Short.wav"));
    // Text with no number keeps the old value.
    for (const auto& [text, stored] : std::vector<std::pair<std::string, float>>{
             {"1.5", 1.0f}, {"-0.2", 0.0f}, {"0.25", 0.25f}, {"loud", 0.25f}}) {
        SCOPED_TRACE(text);
        SetText(*a, "Volume", text);
        EXPECT_FLOAT_EQ(a->GetVolume(), stored);
        // Starts outside the range 0 to 1, so a getter that wrote nothing could not pass for a
        // stored volume.
        float v = -1.0f;
        a->MainChannel().GetVolume(&v);
        EXPECT_FLOAT_EQ(v, stored);
        a->OneShotChannel().GetVolume(&v);
        EXPECT_FLOAT_EQ(v, stored);
    }
    // NaN compares false against both bounds, so a clamp made of plain comparisons could let it
    // through; the stored volume has to become 0.
    a->SetVolume(std::nanf(""));
    EXPECT_EQ(a->GetVolume(), 0.0f);
    // Mute leaves the volume alone.
    SetText(*a, "Volume", "0.5");
    // The channel keeps reporting 0.5 while its output is silent, so unmuting needs no remembered
    // volume.
    SetText(*a, "Mute", "1");
    bool mute = false;
    float v = 0.0f;
    a->MainChannel().GetMute(&mute);
    a->MainChannel().GetVolume(&v);
    EXPECT_TRUE(mute);
    EXPECT_FLOAT_EQ(v, 0.5f);
    EXPECT_LT(Settle().both(), 1e-6);
}

// Reads and writes a clip through its property codec: the text, spaces included, becomes the name,
// and reading drops whatever the clip held before.
TEST_F(AudioTest, ClipTextIsTheWholeSoundName)
{
    using Codec = PropertyCodec<AudioClip, kPropAudioClip>;
    static_assert(DefaultPropertyCode<AudioClip>::value == kPropAudioClip);
    AudioClip clip("Old.wav");
    // Both flags are set beforehand, so that the zeros checked after the read prove a reset and
    // not just untouched defaults.
    clip.m_is3D = 1;
    clip.m_loop = 1;
    std::stringstream ss;
    ASSERT_TRUE(Codec::Read("Ship Horn 2.wav", ss, clip));
    EXPECT_EQ(clip.GetName(), "Ship Horn 2.wav");
    EXPECT_EQ(clip.m_is3D, 0);
    EXPECT_EQ(clip.m_loop, 0);
    EXPECT_FALSE(clip.HasSound());
    EXPECT_FALSE(clip.IsReady());
    std::string out;
    Codec::Write(clip, out, ss);
    EXPECT_EQ(out, "Ship Horn 2.wav");

    // A copy shares the loaded sound.
    Audio* a = MakeAudio("source");
    AudioClip loaded("Tone.wav");
    ASSERT_TRUE(a->LoadClip(loaded));
    ASSERT_TRUE(loaded.IsReady());
    AudioClip copy;
    copy.CopyConstruct(loaded);
    // Equal pointers show that copying a clip does not open the file a second time.
    EXPECT_EQ(copy.m_sound, loaded.m_sound);
    // The assignment yields the clip itself, now with an empty name, and loading a clip without a
    // name has to report false.
    EXPECT_FALSE(a->LoadClip(clip = AudioClip("")));
}

// The cache tells sounds apart by file and open mode. Two plain clips of Tone.wav give one entry,
// and the looping one adds a second for the same file.
TEST_F(AudioTest, SameClipAndModeShareOneSoundAndOtherModesOpenItAgain)
{
    Audio* a = MakeAudio("a");
    Audio* b = MakeAudio("b");
    Audio* looping = MakeAudio("c");
    for (Audio* x : {a, b, looping})
        SetText(*x, "AudioClip", "Tone.wav");
    SetText(*looping, "Loop", "1");
    a->Play();
    b->Play();
    EXPECT_EQ(audio.CachedSoundCount(), 1u);
    EXPECT_EQ(a->GetClip().m_sound, b->GetClip().m_sound);
    looping->Play();
    EXPECT_EQ(audio.CachedSoundCount(), 2u);
    EXPECT_NE(looping->GetClip().m_sound, a->GetClip().m_sound);
    SoundMode mode = 0;
    looping->GetClip().m_sound->GetMode(&mode);
    // Compares the whole mode, so an extra flag would fail as well as a missing one.
    EXPECT_EQ(mode, kSound2D | kSoundLoopNormal);

    // Level unload releases the cache and silences everything.
    const SoundChannel ch = a->MainChannel();
    // Clear empties the component pool too, so from here on the test uses the channel handle
    // copied just before and no longer touches the components.
    audio.Clear();
    EXPECT_EQ(audio.CachedSoundCount(), 0u);
    EXPECT_EQ(audio.PoolSize(), 0);
    EXPECT_FALSE(Playing(ch));
    EXPECT_LT(Settle().both(), 1e-6);
}

// Follows one channel by its position: 300 ms played, back to 0 on the second Play, 200 ms when
// paused, still 200 after 200 ms more of rendering, and 300 once resumed for 100 ms.
TEST_F(AudioTest, PlayRestartsAPlayingClipAndResumesAPausedOne)
{
    Audio* a = MakeAudio("source");
    SetText(*a, "AudioClip", "Tone.wav");
    a->Play();
    ASSERT_TRUE(a->IsPlaying());
    EXPECT_EQ(Group(a->MainChannel()), audio.GetEffectsGroup());
    Render(300);
    // Positions are compared with a tolerance of 2 ms, as rendered frames need not fall on whole
    // milliseconds.
    EXPECT_NEAR(Position(a->MainChannel()), 300u, 2u);
    const SoundChannel first = a->MainChannel();
    a->Play();  // restarts on the same channel
    EXPECT_EQ(a->MainChannel(), first);
    EXPECT_EQ(Position(a->MainChannel()), 0u);
    Render(200);
    a->MainChannel().SetPaused(true);
    Render(200);
    EXPECT_NEAR(Position(a->MainChannel()), 200u, 2u);
    a->Play();  // resumes where it was
    bool paused = true;
    a->MainChannel().GetPaused(&paused);
    EXPECT_FALSE(paused);
    Render(100);
    EXPECT_NEAR(Position(a->MainChannel()), 300u, 2u);

    // Once the clip has ended, Play starts it afresh on a new channel.
    Render(2000);
    // The clip stood near 300 ms of its 2000, so the 2000 ms just rendered carry it past its end;
    // the update then runs before the state is read.
    audio.Update();
    EXPECT_FALSE(a->IsPlaying());
    a->Play();
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_NE(a->MainChannel(), first);
}

// The loop flag is part of the mode a sound is opened with, so changing it during play means
// another sound on another channel. The new channel has to take over at the old position, here 400
// ms.
TEST_F(AudioTest, ChangingHowTheClipOpensContinuesFromTheSameMillisecond)
{
    Audio* a = MakeAudio("source");
    SetText(*a, "AudioClip", "Tone.wav");
    a->Play();
    Render(400);
    const SoundChannel before = a->MainChannel();
    SetText(*a, "Loop", "1");
    EXPECT_FALSE(Playing(before));
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_NEAR(Position(a->MainChannel()), 400u, 2u);
    // Nothing is rendered between the switch and this check, so the saved position and the
    // channel's position have to match exactly.
    EXPECT_EQ(a->m_savedPosition, Position(a->MainChannel()));
    SoundMode mode = 0;
    a->GetClip().m_sound->GetMode(&mode);
    EXPECT_EQ(mode, kSound2D | kSoundLoopNormal);
    // The sound opened without looping stays cached beside the looping one.
    EXPECT_EQ(audio.CachedSoundCount(), 2u);
    EXPECT_GT(Settle().both(), 0.05);

    // Distances of a 3-D clip reach its sound the same way.
    SetText(*a, "3DSound", "1");
    SetText(*a, "MinDistance", "3");
    SetText(*a, "MaxDistance", "30");
    float mn = 0.0f, mx = 0.0f;
    a->GetClip().m_sound->Get3DMinMaxDistance(&mn, &mx);
    EXPECT_EQ(mn, 3.0f);
    EXPECT_EQ(mx, 30.0f);
    EXPECT_TRUE(a->IsPlaying());

    // Before it plays, a change only forgets the loaded sound.
    Audio* idle = MakeAudio("idle");
    SetText(*idle, "AudioClip", "Tone.wav");
    // Loads without playing, to get a clip that has a sound but no running channel.
    idle->LoadClip(idle->m_clip);
    ASSERT_TRUE(idle->GetClip().HasSound());
    SetText(*idle, "Loop", "1");
    EXPECT_FALSE(idle->GetClip().HasSound());
    EXPECT_FALSE(idle->IsPlaying());
}

// Setting the name already in use must not interrupt playback. A different name stops the channel
// and drops the sound, and the new file is opened by the next Play.
TEST_F(AudioTest, NewClipNameStopsTheMainChannelAndTheSameNameDoesNothing)
{
    Audio* a = MakeAudio("source");
    SetText(*a, "AudioClip", "Tone.wav");
    a->Play();
    const SoundChannel ch = a->MainChannel();
    SetText(*a, "AudioClip", "Tone.wav");
    EXPECT_TRUE(Playing(ch));
    EXPECT_TRUE(a->GetClip().HasSound());
    SetText(*a, "AudioClip", "Other.wav");
    EXPECT_FALSE(Playing(ch));
    EXPECT_FALSE(a->GetClip().HasSound());
    a->Play();
    Sound* s = nullptr;
    a->MainChannel().GetCurrentSound(&s);
    ASSERT_NE(s, nullptr);
    // The bare clip name is looked up below Assets/Sounds.
    EXPECT_EQ(s->GetPath(), "Assets/Sounds/Other.wav");
}

TEST_F(AudioTest, ListenerPlaysNothingAndPlacesTheListener)
{
    Audio* ear = MakeAudio("ear", {10.0f, 0.0f, 0.0f});
    SetText(*ear, "AudioClip", "Tone.wav");
    SetText(*ear, "IsListener", "1");
    SetText(*ear, "PlayOnAwake", "1");
    // All three ways to play are tried, along with waking on the first frame. None may create a
    // channel or even load a sound, which the empty handles and the cache count of 0 show.
    ear->Play();
    ear->PlayClip(AudioClip("Short.wav"));
    ear->PlayFrom(100);
    Frame();
    EXPECT_FALSE(ear->IsPlaying());
    EXPECT_FALSE(static_cast<bool>(ear->MainChannel()));
    EXPECT_FALSE(static_cast<bool>(ear->OneShotChannel()));
    EXPECT_EQ(audio.CachedSoundCount(), 0u);

    // A 3-D source at the origin is on the left of a listener at +X facing +Z, and on its right
    // once the listener's object moves to -X.
    Audio* src = MakeAudio("source");
    SetText(*src, "AudioClip", "Tone.wav");
    SetText(*src, "Loop", "1");
    SetText(*src, "3DSound", "1");
    SetText(*src, "MinDistance", "5");
    src->Play();
    Frame();
    Levels lv = Settle();
    // A factor of two between the sides tells a clear direction without depending on exact panning
    // levels.
    EXPECT_GT(lv.left, 2.0 * lv.right);
    // Only the transform changes here. The Frame call after it carries the new place to the sound
    // device, so leaving it out would measure the old direction.
    scene.FindObject("ear")->GetTransform()->SetPosition({-10.0f, 0.0f, 0.0f});
    Frame();
    lv = Settle();
    EXPECT_GT(lv.right, 2.0 * lv.left);
    // The source follows its own object too.
    scene.FindObject("source")->GetTransform()->SetPosition({-20.0f, 0.0f, 0.0f});
    Frame();
    lv = Settle();
    // The listener is at x = -10 and the source now at -20, so the source lies 10 units towards
    // -X, on the left again.
    EXPECT_GT(lv.left, 2.0 * lv.right);
    SoundVector p;
    src->MainChannel().Get3DAttributes(&p, nullptr);
    EXPECT_EQ(p.x, -20.0f);
}

// The first frame starts the clip, 200 ms of rendering outlast its 100 ms, and two further frames
// must not start it again although the property is still set.
TEST_F(AudioTest, PlayOnAwakeStartsAtTheFirstUpdateOnly)
{
    Audio* a = MakeAudio("source");
    SetText(*a, "AudioClip", "Short.wav");
    SetText(*a, "PlayOnAwake", "1");
    EXPECT_FALSE(a->IsPlaying());
    Frame();
    EXPECT_TRUE(a->IsPlaying());
    Render(200);
    Frame();
    EXPECT_FALSE(a->IsPlaying());
    Frame();
    EXPECT_FALSE(a->IsPlaying());

    // An inactive component is not updated, so it does not wake.
    Audio* off = MakeAudio("off");
    SetText(*off, "AudioClip", "Short.wav");
    SetText(*off, "PlayOnAwake", "1");
    SetText(*off, "Active", "0");
    Frame();
    EXPECT_FALSE(off->IsPlaying());
}

// Covers the three groups side by side: a streamed clip goes to the music group, a plain one to
// the effects group, and one marked as not pausable to a group that the pause leaves running.
TEST_F(AudioTest, GamePauseHoldsMusicAndEffectsWhileUnpausableSoundsPlayOn)
{
    Audio* music = MakeAudio("music");
    SetText(*music, "AudioClip", "Tone.wav");
    SetText(*music, "IsStream", "1");
    SetText(*music, "Loop", "1");
    Audio* effect = MakeAudio("effect");
    SetText(*effect, "AudioClip", "Other.wav");
    Audio* menu = MakeAudio("menu");
    SetText(*menu, "AudioClip", "Other.wav");
    SetText(*menu, "SoundPausable", "0");
    SetText(*menu, "PlayOnAwake", "1");
    music->Play();
    effect->Play();
    EXPECT_EQ(Group(music->MainChannel()), audio.GetBGMGroup());
    EXPECT_EQ(Group(effect->MainChannel()), audio.GetEffectsGroup());

    audio.SetPaused(true);
    EXPECT_FALSE(audio.IsPaused());  // the paused byte is the row's, not this call's
    Frame();                         // updates go on: the menu sound wakes while paused
    ASSERT_TRUE(menu->IsPlaying());
    EXPECT_EQ(Group(menu->MainChannel()), audio.GetUnpausableGroup());
    // Positions are noted before rendering, so the checks compare progress: 0 ms for music and
    // effect, about 200 ms for the menu sound.
    const uint32_t musicAt = Position(music->MainChannel());
    const uint32_t effectAt = Position(effect->MainChannel());
    const uint32_t menuAt = Position(menu->MainChannel());
    Render(200);
    EXPECT_EQ(Position(music->MainChannel()), musicAt);
    EXPECT_EQ(Position(effect->MainChannel()), effectAt);
    EXPECT_NEAR(Position(menu->MainChannel()) - menuAt, 200u, 2u);
    EXPECT_TRUE(music->IsPlaying());
    // Starts as true, so the false below has to come from the channel. The pause sits on the
    // group, which is why the music still counts as playing and its own flag stays clear.
    bool ownPaused = true;
    music->MainChannel().GetPaused(&ownPaused);
    EXPECT_FALSE(ownPaused);

    audio.SetPaused(false);
    Render(100);
    EXPECT_NEAR(Position(music->MainChannel()) - musicAt, 100u, 2u);

    // The row's pause hook writes the byte only.
    SystemRow(kTypeAudio).SetPaused(&audio, true);
    EXPECT_TRUE(audio.IsPaused());
    const uint32_t running = Position(music->MainChannel());
    Render(100);
    EXPECT_NEAR(Position(music->MainChannel()) - running, 100u, 2u);
}

TEST_F(AudioTest, OneShotsGoToTheEffectGroupsAndOverlap)
{
    Audio* a = MakeAudio("source");
    // Marks the component as streaming, which would send its main clip to the music group, to show
    // that one-shots ignore it.
    SetText(*a, "IsStream", "1");
    AudioClip shot("Short.wav");
    a->PlayClip(shot);
    const SoundChannel first = a->OneShotChannel();
    ASSERT_TRUE(Playing(first));
    EXPECT_EQ(Group(first), audio.GetEffectsGroup());  // never "BGM"
    EXPECT_FALSE(shot.HasSound());                      // the caller's clip is left as it is
    // Uses up 50 of the clip's 100 ms. Nothing is rendered after this, so the first one-shot is
    // still running at every later check.
    Render(50);
    a->PlayClip(shot);
    EXPECT_NE(a->OneShotChannel(), first);
    EXPECT_TRUE(Playing(first));  // the earlier one-shot plays on
    // Overlapping one-shots play on separate channels but share one cached sound.
    EXPECT_EQ(audio.CachedSoundCount(), 1u);

    SetText(*a, "SoundPausable", "0");
    a->PlayClip(shot);
    EXPECT_EQ(Group(a->OneShotChannel()), audio.GetUnpausableGroup());
    a->Stop();
    EXPECT_FALSE(Playing(a->OneShotChannel()));
    EXPECT_TRUE(Playing(first));  // Stop reaches only the channels the component still holds

    // A muted component's one-shot plays muted.
    SetText(*a, "Mute", "1");
    a->PlayClip(AudioClip("Other.wav"));
    bool mute = false;
    a->OneShotChannel().GetMute(&mute);
    EXPECT_TRUE(mute);
}

// A failed load is remembered. The clip keeps a sound that is not ready, so two Play calls, a
// one-shot of the same name and a frame together print a single line.
TEST_F(AudioTest, MissingSoundFileGivesOneLineAndASilentClip)
{
    Audio* a = MakeAudio("source");
    SetText(*a, "AudioClip", "NoSuchSound.wav");
    testing::internal::CaptureStderr();
    a->Play();
    EXPECT_EQ(a->LastResult(), kSoundErrFile);
    a->Play();
    a->PlayClip(AudioClip("NoSuchSound.wav"));
    Frame();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Assets/Sounds/NoSuchSound.wav"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(a->GetClip().HasSound());
    EXPECT_FALSE(a->GetClip().IsReady());
    EXPECT_LT(Settle().both(), 1e-6);

    // The next level tries the file again.
    audio.Clear();
    audio.Start();
    Audio* b = MakeAudio("again");
    SetText(*b, "AudioClip", "NoSuchSound.wav");
    testing::internal::CaptureStderr();
    b->Play();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("NoSuchSound.wav"), std::string::npos);
}

TEST_F(AudioTest, RemovedComponentStopsItsChannelsAndItsHandleGoesStale)
{
    Audio* a = MakeAudio("source");
    SetText(*a, "AudioClip", "Tone.wav");
    a->Play();
    a->PlayClip(AudioClip("Other.wav"));
    // The channels, the handle and the index are copied first, because the removed component's
    // slot is handed out again further down.
    const SoundChannel main = a->MainChannel();
    const SoundChannel oneShot = a->OneShotChannel();
    const CompHandle<Audio> handle = CompHandle<Audio>::FromComponent(a);
    const int32_t index = a->m_index;
    SystemRow(kTypeAudio).Remove(&audio, index);
    EXPECT_FALSE(Playing(main));
    EXPECT_FALSE(Playing(oneShot));
    EXPECT_EQ(a->m_inUse, 0);
    EXPECT_EQ(a->m_active, 0);
    // Removal keeps the object in its slot and only marks it unused, so a lookup by index still
    // finds it.
    EXPECT_EQ(SystemRow(kTypeAudio).Get(&audio, index), a);
    SystemRow(kTypeAudio).Remove(&audio, index);  // twice changes nothing

    // Added without an owner, the component takes over the freed slot. The index is the same, yet
    // the old handle must not accept the new occupant, and nothing of the old clip may remain.
    Audio* reused = audio.AddComponent(-1);
    EXPECT_EQ(reused->m_index, index);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_FALSE(reused->IsPlaying());
    EXPECT_EQ(reused->GetClipName(), "");
    // Valid indices end at the pool size minus one; the pool size itself gives null.
    EXPECT_EQ(SystemRow(kTypeAudio).Get(&audio, audio.PoolSize()), nullptr);

    // Without an owner there is no Transform: 3-D and listener updates are skipped.
    SetText(*reused, "AudioClip", "Tone.wav");
    SetText(*reused, "3DSound", "1");
    reused->Play();
    Frame();
    EXPECT_TRUE(reused->IsPlaying());
    SetText(*reused, "IsListener", "1");
    Frame();
    SetText(*reused, "IsListener", "0");  // clearing the flag stops what still plays
    EXPECT_FALSE(reused->IsPlaying());
}

TEST(AudioSystemRow, FillsItsRowAndRunsSilentWithoutADeviceOfItsOwn)
{
    {
        // The inner block ends the system's life before the last check, which expects the row to
        // have let go of it.
        AudioSystem audio;
        const SystemOps& row = SystemRow(kTypeAudio);
        ASSERT_EQ(row.system, &audio);
        ASSERT_NE(row.Init, nullptr);
        row.Init(&audio);  // the default output (the null device in tests)
        ASSERT_NE(audio.GetSoundSystem(), nullptr);
        for (SoundChannelGroup* g : {audio.GetBGMGroup(), audio.GetEffectsGroup(), audio.GetUnpausableGroup()}) {
            ASSERT_NE(g, nullptr);
            SoundChannelGroup* parent = nullptr;
            g->GetParent(&parent);
            EXPECT_EQ(parent, audio.GetMasterGroup());
        }
        EXPECT_EQ(audio.GetBGMGroup()->GetName(), "BGM");
        EXPECT_EQ(audio.GetEffectsGroup()->GetName(), "EFFECTS");
        EXPECT_EQ(audio.GetUnpausableGroup()->GetName(), "UNPAUSABLE_EFF");
        row.Start(&audio);
        // The game's own sounds are in the working folder. The null device plays in real time, so
        // the clip loops to stay playing however slowly the test runs.
        Audio* a = audio.AddComponent(-1);
        // Names the missing file if the test is started from a folder without the game's sounds.
        for (const char* name : {"Music_Sea.ogg", "Cannon.wav", "Click.wav"})
            ASSERT_TRUE(fs::exists(std::string("Assets/Sounds/") + name)) << name;
        a->SetLoop(true);
        a->PlayClip(AudioClip("Music_Sea.ogg"));
        // Only a one-shot has been started, so IsPlaying has to count that channel too.
        EXPECT_TRUE(a->IsPlaying());
        EXPECT_TRUE(a->OneShotChannel().SetVolume(0.5f) == kSoundOk);
        row.Clear(&audio);
        EXPECT_EQ(audio.PoolSize(), 0);
    }
    EXPECT_EQ(SystemRow(kTypeAudio).system, nullptr);
}

}  // namespace
