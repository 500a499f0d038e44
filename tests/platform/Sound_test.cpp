// The sound layer, rendered through an offline (loopback) device so that what a channel plays can be
// measured sample by sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/SoundSystem.h"
#include "support/SoundFixtures.h"

namespace fs = std::filesystem;

namespace {

using soundfix::kRate;
using soundfix::Levels;
using soundfix::TempDir;

// Joins the name to the folder and returns what the fixture's writer gives back, which the tests
// hand straight to Load or CreateSound as a path. Tests that need to tell two tones apart by level
// pass a different hz.
std::string WriteTone(const fs::path& dir, const char* name, int ms, int channels = 1, float hz = 440.0f)
{
    return soundfix::WriteTone(dir / name, ms, channels, hz);
}

// TW_TEST_DATA_DIR has to be a string defined by the build. The files under it are shared by the
// tests and only read; anything a test writes goes into its own temp folder.
std::string DataFile(const char* name)
{
    return std::string(TW_TEST_DATA_DIR) + "/sounds/" + name;
}

// A loopback system with a temp folder for generated files.
class SoundTest : public ::testing::Test {
protected:
    // With a loopback device, sound time advances only when RenderLoopback is called, not with the
    // clock. That is why the tests can predict positions to within 2 ms.
    SoundSystem sys{SoundLoopbackTag{}, kRate};
    TempDir dir;

    // A failed ASSERT here keeps the test body from running, so the bodies use sys and dir without
    // checking them again.
    void SetUp() override
    {
        // The argument is how many channels can exist at once; 64 is far more than any test on
        // this fixture starts. ChannelsRunOutAndComeBackWhenFinished shows the limit with a system
        // of 2.
        ASSERT_EQ(sys.Init(64), kSoundOk);
        ASSERT_TRUE(sys.HasDevice());
        ASSERT_FALSE(dir.path.empty());
    }

    // Uses EXPECT because ASSERT cannot return from a function that has a result. After a failure
    // the test goes on with whatever sound came back.
    Sound* Load(const std::string& path, SoundMode mode)
    {
        Sound* s = nullptr;
        EXPECT_EQ(sys.CreateSound(path.c_str(), mode, &s), kSoundOk) << path;
        return s;
    }

    // Renders ms milliseconds and returns the RMS level of each side.
    Levels Render(int ms)
    {
        // Multiplies before dividing, so a rate that is no multiple of 1000 loses less than one
        // frame. At 44100 frames a second, 20 ms gives 882 frames; dividing first would give 880.
        const int frames = kRate * ms / 1000;
        // Each frame holds two floats, one for each side. RenderLoopback takes its length in
        // frames, so the buffer must be twice that count.
        std::vector<float> buf(static_cast<std::size_t>(frames) * 2);
        EXPECT_EQ(sys.RenderLoopback(buf.data(), frames), kSoundOk);
        return soundfix::Measure(buf);
    }

    // Lets gain ramps settle, then measures.
    Levels Settle(int ms = 100)
    {
        // The level of these first 30 ms is thrown away, but channels still advance through them:
        // a plain Settle() moves a playing channel on by 130 ms. Keep this in mind when a test
        // compares positions or uses a short clip.
        Render(30);
        return Render(ms);
    }

    // Only for sounds that really play. The handle comes back by value, and the caller may drop it
    // without stopping the channel, as a loop does until it is stopped or its sound is released.
    SoundChannel Play(Sound* s, bool paused = false, SoundChannelGroup* group = nullptr)
    {
        SoundChannel ch;
        EXPECT_EQ(sys.PlaySound(s, group, paused, &ch), kSoundOk);
        EXPECT_TRUE(static_cast<bool>(ch));
        return ch;
    }

    // The result code is ignored and p starts false, so a handle whose channel is gone counts as
    // not playing unless the call itself says otherwise.
    static bool Playing(const SoundChannel& ch)
    {
        bool p = false;
        ch.IsPlaying(&p);
        return p;
    }
};

// An RMS limit 120 dB below full scale. Levels are compared with it rather than with zero, to
// allow for rounding in the mix; the tests use 0.05 as the usual mark for clearly audible.
constexpr double kSilent = 1e-6;

TEST_F(SoundTest, DecodesEachFormatAndKeepsOrMixesDownChannels)
{
    // left_only.wav appears twice on purpose: the same two-channel file keeps both channels as a
    // 2-D sound and reports one as a 3-D sound.
    struct Case {
        const char* file;
        SoundMode mode;
        int channels;
        uint32_t ms;
    } cases[] = {
        {"tone.wav", kSound2D, 1, 1000},     {"tone.flac", kSound2D, 1, 1000},    {"tone.ogg", kSound3D, 1, 1000},
        {"left_only.wav", kSound2D, 2, 500}, {"left_only.wav", kSound3D, 1, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Sound* s = Load(DataFile(c.file), c.mode);
        ASSERT_NE(s, nullptr);
        // Starts at the opposite of the expected answer, so a call that writes nothing fails the
        // check below.
        SoundOpenState state = kSoundOpenError;
        uint32_t ms = 0;
        int channels = 0;
        EXPECT_EQ(s->GetOpenState(&state), kSoundOk);
        EXPECT_EQ(state, kSoundOpenReady);
        EXPECT_EQ(s->GetLength(&ms), kSoundOk);
        EXPECT_NEAR(ms, c.ms, 2u);
        s->GetChannelCount(&channels);
        EXPECT_EQ(channels, c.channels);
        SoundChannel ch = Play(s);
        // Renders 80 ms in total, well inside the shortest clip of 500 ms. The channel is
        // therefore still running when the sound is released, and the last check shows that
        // Release ended it.
        EXPECT_GT(Settle(50).both(), 0.05);
        EXPECT_EQ(s->Release(), kSoundOk);
        EXPECT_FALSE(Playing(ch));
    }
}

// Covers four kinds of bad input: a path that does not exist, a damaged file, an empty file and a
// folder. Each must still hand back a usable sound object along with the error code.
TEST_F(SoundTest, UnreadableFilesGiveOneLineAndASilentSound)
{
    const std::string missing = (dir.path / "no_such_sound.wav").string();
    const std::string empty = (dir.path / "empty.wav").string();
    // Opening the stream for output creates the file, and closing it at once leaves it with no
    // bytes.
    std::ofstream(empty).close();
    for (const std::string& path : {missing, DataFile("broken.wav"), empty, dir.path.string()}) {
        SCOPED_TRACE(path);
        Sound* s = nullptr;
        // Capture surrounds just the one call, so the newline count below covers that call alone.
        // A second message, from a decoder for example, would make the count 2 and fail.
        testing::internal::CaptureStderr();
        const SoundResult r = sys.CreateSound(path.c_str(), kSound3D | kSoundLoopNormal, &s);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(r, kSoundErrFile);
        EXPECT_NE(err.find(path), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        ASSERT_NE(s, nullptr);
        SoundOpenState state = kSoundOpenReady;
        s->GetOpenState(&state);
        EXPECT_EQ(state, kSoundOpenError);

        // It plays harmlessly: a channel that has already ended, and no sound.
        SoundChannel ch;
        // Playing reports success although nothing will sound, so callers need no special path for
        // a file that failed to load. Setting distances and releasing succeed in the same way.
        EXPECT_EQ(sys.PlaySound(s, nullptr, false, &ch), kSoundOk);
        EXPECT_FALSE(Playing(ch));
        EXPECT_EQ(ch.SetVolume(1.0f), kSoundErrInvalidHandle);
        EXPECT_LT(Render(20).both(), kSilent);
        EXPECT_EQ(s->Set3DMinMaxDistance(2.0f, 20.0f), kSoundOk);
        EXPECT_EQ(s->Release(), kSoundOk);
    }
}

TEST_F(SoundTest, LoopingClipLoopsAndAOneShotEnds)
{
    const std::string tone = WriteTone(dir.path, "short.wav", 100);
    Sound* looping = Load(tone, kSound2D | kSoundLoopNormal);
    Sound* once = Load(tone, kSound2D);
    SoundChannel loopCh = Play(looping);
    SoundChannel onceCh = Play(once);
    Render(250);  // two and a half times the clip
    sys.Update();
    EXPECT_TRUE(Playing(loopCh));
    EXPECT_FALSE(Playing(onceCh));
    EXPECT_EQ(onceCh.SetPaused(true), kSoundErrInvalidHandle);
    uint32_t pos = 0;
    EXPECT_EQ(loopCh.GetPosition(&pos), kSoundOk);
    // 250 ms into a 100 ms loop is two full turns and 50 ms, so the position counts within the
    // clip and not from the start of playback.
    EXPECT_NEAR(pos, 50u, 2u);
    // Only the looping channel is left, and it still sounds after many turns.
    const double loopLevel = Render(500).both();
    EXPECT_GT(loopLevel, 0.05);
    loopCh.Stop();
    EXPECT_LT(Settle(50).both(), kSilent);
}

TEST_F(SoundTest, ChannelStartedPausedIsSilentUntilUnpaused)
{
    Sound* s = Load(WriteTone(dir.path, "tone.wav", 1000), kSound2D);
    SoundChannel ch = Play(s, true);
    bool paused = false;
    EXPECT_EQ(ch.GetPaused(&paused), kSoundOk);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(Playing(ch));  // a paused channel still exists
    EXPECT_LT(Render(100).both(), kSilent);
    // Starts at a value that cannot be right, so that reading 0 proves the call wrote it and that
    // 100 ms of rendering did not move the paused channel.
    uint32_t pos = 99;
    ch.GetPosition(&pos);
    EXPECT_EQ(pos, 0u);

    // A position set while paused is where it starts.
    EXPECT_EQ(ch.SetPosition(500), kSoundOk);
    ch.GetPosition(&pos);
    EXPECT_EQ(pos, 500u);
    // The clip is 1000 ms long, so 1000 is the first position refused. The refusal leaves the
    // earlier 500 in place: after 100 ms of playing, the position reads about 600.
    EXPECT_EQ(ch.SetPosition(1000), kSoundErrInvalidParam);  // past the end
    EXPECT_EQ(ch.SetPaused(false), kSoundOk);
    EXPECT_GT(Render(100).both(), 0.05);
    ch.GetPosition(&pos);
    EXPECT_NEAR(pos, 600u, 2u);

    // Pausing a playing channel holds its position.
    ch.SetPaused(true);
    // Gives the pause time to take hold, and any fade to finish, before the position is noted and
    // silence is measured.
    Render(20);
    uint32_t held = 0, later = 0;
    ch.GetPosition(&held);
    EXPECT_LT(Render(100).both(), kSilent);
    ch.GetPosition(&later);
    EXPECT_EQ(held, later);
}

TEST_F(SoundTest, GroupPauseHoldsChannelsWithoutChangingTheirOwnFlag)
{
    // Tones of different pitch, so that levels add up whatever their phases.
    Sound* low = Load(WriteTone(dir.path, "low.wav", 2000, 1, 440.0f), kSound2D | kSoundLoopNormal);
    Sound* mid = Load(WriteTone(dir.path, "mid.wav", 2000, 1, 660.0f), kSound2D | kSoundLoopNormal);
    Sound* high = Load(WriteTone(dir.path, "high.wav", 2000, 1, 880.0f), kSound2D | kSoundLoopNormal);
    SoundChannelGroup* master = nullptr;
    SoundChannelGroup* bgm = nullptr;
    SoundChannelGroup* effects = nullptr;
    SoundChannelGroup* unpausable = nullptr;
    ASSERT_EQ(sys.GetMasterChannelGroup(&master), kSoundOk);
    ASSERT_EQ(sys.CreateChannelGroup("BGM", &bgm), kSoundOk);
    ASSERT_EQ(sys.CreateChannelGroup("EFFECTS", &effects), kSoundOk);
    ASSERT_EQ(sys.CreateChannelGroup("UNPAUSABLE_EFF", &unpausable), kSoundOk);
    for (SoundChannelGroup* g : {bgm, effects, unpausable})
        ASSERT_EQ(master->AddGroup(g), kSoundOk);
    SoundChannel music = Play(low, false, bgm);
    SoundChannel effect = Play(mid, false, effects);
    SoundChannel other = Play(high, false, unpausable);
    // Tones of different pitch add in power, so three equally loud ones measure about 1.73 times
    // one alone. That gap is far wider than the 5% tolerance used below.
    const double all = Settle().both();
    // Muted, not paused, so that all three channels keep advancing while the level of a single
    // tone is taken.
    effect.SetMute(true);
    other.SetMute(true);
    const double one = Settle().both();
    ASSERT_GT(one, 0.05);
    effect.SetMute(false);
    other.SetMute(false);

    // The game's pause: music and effects hold, the unpausable group plays on.
    bgm->SetPaused(true);
    effects->SetPaused(true);
    uint32_t musicAt = 0, musicLater = 0, otherAt = 0, otherLater = 0;
    Render(30);
    music.GetPosition(&musicAt);
    other.GetPosition(&otherAt);
    // What still sounds here is the 880 Hz tone, while the reference was taken from the 440 Hz
    // one. The comparison works because the tones are written equally loud, so keep their levels
    // the same.
    EXPECT_NEAR(Render(100).both(), one, one * 0.05);
    music.GetPosition(&musicLater);
    other.GetPosition(&otherLater);
    EXPECT_EQ(musicAt, musicLater);
    // The subtraction is unsigned and needs a position that has not wrapped round. This channel
    // has played about 290 ms at the first reading and 390 ms at the second, out of 2000.
    EXPECT_NEAR(otherLater - otherAt, 100u, 2u);
    bool paused = true;
    music.GetPaused(&paused);
    // GetPaused on a channel gives the channel's own flag, which stays false while its group holds
    // it. IsPlaying stays true as well.
    EXPECT_FALSE(paused);
    EXPECT_TRUE(Playing(music));

    // A channel paused on its own stays paused when its group resumes.
    effect.SetPaused(true);
    bgm->SetPaused(false);
    effects->SetPaused(false);
    // With the other two muted, the effect is the only channel that could be heard, so silence
    // shows that its own pause outlived the group's.
    music.SetMute(true);
    other.SetMute(true);
    EXPECT_LT(Settle().both(), kSilent);
    effect.SetPaused(false);
    music.SetMute(false);
    other.SetMute(false);
    EXPECT_NEAR(Settle().both(), all, all * 0.05);

    // The master group holds everything, groups under it included.
    master->SetPaused(true);
    // Silence here includes the group that the game's pause leaves running, because a pause on a
    // parent reaches every group below it. The child's own flag is not touched, as the next check
    // shows.
    EXPECT_LT(Settle().both(), kSilent);
    bool groupPaused = true;
    unpausable->GetPaused(&groupPaused);
    EXPECT_FALSE(groupPaused);
    master->SetPaused(false);
    EXPECT_NEAR(Settle().both(), all, all * 0.05);
}

TEST_F(SoundTest, MuteIsIndependentOfVolume)
{
    Sound* s = Load(WriteTone(dir.path, "tone.wav", 2000), kSound2D | kSoundLoopNormal);
    SoundChannelGroup* group = nullptr;
    ASSERT_EQ(sys.CreateChannelGroup("EFFECTS", &group), kSoundOk);
    SoundChannel ch = Play(s, false, group);
    const double full = Settle().both();
    ASSERT_GT(full, 0.05);

    struct Case {
        float volume;
        bool channelMute;
        bool groupMute;
        float groupVolume;
        // Channel volume times group volume, or 0 when either is muted: 0.5 with a group at 0.5
        // gives 0.25. A negative volume counts as 0.
        double expected;  // of full
    } cases[] = {
        {0.5f, false, false, 1.0f, 0.5},  {0.5f, true, false, 1.0f, 0.0}, {0.5f, false, true, 1.0f, 0.0},
        {0.5f, false, false, 0.5f, 0.25}, {-0.2f, false, false, 1.0f, 0.0}, {1.0f, false, false, 1.0f, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " mute " << c.channelMute << " group mute "
                                        << c.groupMute << " group volume " << c.groupVolume);
        ch.SetVolume(c.volume);
        ch.SetMute(c.channelMute);
        group->SetMute(c.groupMute);
        group->SetVolume(c.groupVolume);
        EXPECT_NEAR(Settle().both() / full, c.expected, 0.02);
        // Muting never changes the stored volume, and the reverse.
        float v = -1.0f;
        // Starts as the opposite of the expected flag, so a GetMute that writes nothing fails.
        bool m = !c.channelMute;
        ch.GetVolume(&v);
        ch.GetMute(&m);
        // The volume is clamped when stored: after setting -0.2, GetVolume returns 0.
        EXPECT_FLOAT_EQ(v, std::max(c.volume, 0.0f));
        EXPECT_EQ(m, c.channelMute);
    }
    // Unmuting brings back the volume set while muted.
    ch.SetMute(true);
    ch.SetVolume(0.5f);
    group->SetMute(false);
    group->SetVolume(1.0f);
    ch.SetMute(false);
    EXPECT_NEAR(Settle().both() / full, 0.5, 0.02);
}

// The source stays 5 units along +X and only the listener's facing changes, so the distance is the
// same in each case and any difference between the sides comes from direction.
TEST_F(SoundTest, SourcePansAsTheListenerTurns)
{
    Sound* s = Load(WriteTone(dir.path, "tone.wav", 2000), kSound3D | kSoundLoopNormal);
    SoundChannel ch = Play(s);
    const SoundVector right{5.0f, 0.0f, 0.0f};
    ASSERT_EQ(ch.Set3DAttributes(&right, nullptr), kSoundOk);
    const SoundVector origin{0.0f, 0.0f, 0.0f};
    const SoundVector up{0.0f, 1.0f, 0.0f};

    struct Case {
        SoundVector forward;
        int side;  // +1 right louder, -1 left louder, 0 even
    } cases[] = {
        {{0.0f, 0.0f, 1.0f}, +1},   // facing +Z (left-handed): +X is on the right
        {{0.0f, 0.0f, -1.0f}, -1},  // turned round: it is on the left
        {{1.0f, 0.0f, 0.0f}, 0},    // facing it
        {{-1.0f, 0.0f, 0.0f}, 0},   // back to it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "forward " << c.forward.x << " " << c.forward.y << " " << c.forward.z);
        ASSERT_EQ(sys.Set3DListenerAttributes(0, &origin, nullptr, &c.forward, &up), kSoundOk);
        const Levels lv = Settle();
        // Comparing the two sides means little when both are close to silence, so the test first
        // makes sure there is something to compare.
        ASSERT_GT(lv.both(), 0.01);
        if (c.side > 0)
            EXPECT_GT(lv.right, 2.0 * lv.left);
        else if (c.side < 0)
            EXPECT_GT(lv.left, 2.0 * lv.right);
        else
            EXPECT_NEAR(lv.left / lv.right, 1.0, 0.1);
    }

    // Moving the listener past the source swaps the sides too.
    const SoundVector forward{0.0f, 0.0f, 1.0f};
    // From x = 10, the source at x = 5 lies 5 units towards -X. Facing +Z, that is the left side.
    const SoundVector beyond{10.0f, 0.0f, 0.0f};
    sys.Set3DListenerAttributes(0, &beyond, nullptr, &forward, &up);
    const Levels lv = Settle();
    EXPECT_GT(lv.left, 2.0 * lv.right);
}

TEST_F(SoundTest, SourceFadesBetweenMinAndMaxDistance)
{
    Sound* s = Load(WriteTone(dir.path, "tone.wav", 2000), kSound3D | kSoundLoopNormal);
    ASSERT_EQ(s->Set3DMinMaxDistance(2.0f, 8.0f), kSoundOk);
    SoundChannel ch = Play(s);
    // Moves the source along Z only, so it stays centred and distance is the one thing that
    // changes the level. The expected gains rely on the listener still being at the origin, where
    // it is left until the 2-D part at the end.
    auto levelAt = [&](float z) {
        const SoundVector p{0.0f, 0.0f, z};
        ch.Set3DAttributes(&p, nullptr);
        return Settle().both();
    };
    // Half a unit is inside the minimum distance of 2, so this is the level at full gain that the
    // later readings are divided by.
    const double near = levelAt(0.5f);
    ASSERT_GT(near, 0.05);
    // Full up to min, then min / d, held from max on.
    const struct {
        float distance;
        // With min 2 and max 8, a source at 4 gets 2 / 4 = 0.5 and one at 8 gets 2 / 8 = 0.25.
        // Beyond 8 the gain stays at 0.25 and does not fall to silence.
        double gain;
    } cases[] = {{1.0f, 1.0}, {2.0f, 1.0}, {4.0f, 0.5}, {8.0f, 0.25}, {16.0f, 0.25}, {100.0f, 0.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_NEAR(levelAt(c.distance) / near, c.gain, 0.02);
    }

    // New distances reach a channel that is already playing; invalid ones are refused.
    ASSERT_EQ(s->Set3DMinMaxDistance(4.0f, 100.0f), kSoundOk);
    // At 8 units the old minimum of 2 gave 0.25; the new minimum of 4 gives 4 / 8 = 0.5. The
    // channel was not restarted in between.
    EXPECT_NEAR(levelAt(8.0f) / near, 0.5, 0.02);
    EXPECT_EQ(s->Set3DMinMaxDistance(5.0f, 1.0f), kSoundErrInvalidParam);
    EXPECT_EQ(s->Set3DMinMaxDistance(-1.0f, 1.0f), kSoundErrInvalidParam);
    // Both refused calls must leave the last valid pair, 4 and 100, as it was.
    float mn = 0.0f, mx = 0.0f;
    s->Get3DMinMaxDistance(&mn, &mx);
    EXPECT_EQ(mn, 4.0f);
    EXPECT_EQ(mx, 100.0f);

    // A 2-D sound stays where it is, whatever the listener does.
    Sound* flat = Load(WriteTone(dir.path, "flat.wav", 2000), kSound2D | kSoundLoopNormal);
    ch.Stop();
    SoundChannel flatCh = Play(flat);
    const double flatNear = Settle().both();
    const SoundVector far{0.0f, 0.0f, 500.0f};
    EXPECT_EQ(flatCh.Set3DAttributes(&far, nullptr), kSoundErrNeeds3D);
    // At this distance a 3-D sound with the range set above would drop to 4 / 100 of its level, so
    // an unchanged level shows that distance is not applied to a 2-D sound.
    sys.Set3DListenerAttributes(0, &far, nullptr, nullptr, nullptr);
    EXPECT_NEAR(Settle().both(), flatNear, flatNear * 0.02);
}

TEST_F(SoundTest, StereoFileIsMixedDownForA3DSound)
{
    // The file sounds only on its left channel. In 2-D it stays there; in 3-D it is one mono source
    // that follows its position, here to the listener's right.
    Sound* flat = Load(DataFile("left_only.wav"), kSound2D | kSoundLoopNormal);
    SoundChannel flatCh = Play(flat);
    Levels lv = Settle();
    EXPECT_GT(lv.left, 0.05);
    EXPECT_LT(lv.right, kSilent);
    flatCh.Stop();

    Sound* placed = Load(DataFile("left_only.wav"), kSound3D | kSoundLoopNormal);
    SoundChannel ch = Play(placed);
    const SoundVector right{1.0f, 0.0f, 0.0f};
    ch.Set3DAttributes(&right, nullptr);
    // Had the file's own left side survived the mix, the left would be louder here. The right wins
    // because only the position decides.
    lv = Settle();
    EXPECT_GT(lv.right, 2.0 * lv.left);
}

TEST_F(SoundTest, ReleasedSoundStopsItsChannels)
{
    Sound* s = Load(WriteTone(dir.path, "tone.wav", 2000), kSound2D | kSoundLoopNormal);
    Sound* keep = Load(WriteTone(dir.path, "other.wav", 2000, 1, 660.0f), kSound2D | kSoundLoopNormal);
    SoundChannel a = Play(s);
    SoundChannel b = Play(s, true);
    SoundChannel c = Play(keep);
    // Mutes the channel of the sound that is kept, so it adds nothing to the levels. The silence
    // after Release then speaks for the released sound alone, while this channel goes on existing.
    c.SetMute(true);
    ASSERT_GT(Settle().both(), 0.05);
    EXPECT_EQ(s->Release(), kSoundOk);
    EXPECT_FALSE(Playing(a));
    EXPECT_FALSE(Playing(b));
    EXPECT_EQ(a.SetPaused(false), kSoundErrInvalidHandle);
    EXPECT_EQ(b.SetPaused(false), kSoundErrInvalidHandle);
    EXPECT_LT(Settle().both(), kSilent);
    EXPECT_TRUE(Playing(c));
    Sound* current = nullptr;
    EXPECT_EQ(c.GetCurrentSound(&current), kSoundOk);
    EXPECT_EQ(current, keep);
    // current still holds the sound from the call before, so finding null afterwards proves that a
    // failed call clears the output and does not leave an old pointer in it.
    EXPECT_EQ(a.GetCurrentSound(&current), kSoundErrInvalidHandle);
    EXPECT_EQ(current, nullptr);
}

TEST_F(SoundTest, StaleChannelHandleFailsHarmlessly)
{
    Sound* s = Load(WriteTone(dir.path, "tone.wav", 2000), kSound2D | kSoundLoopNormal);
    SoundChannel old = Play(s);
    EXPECT_EQ(old.Stop(), kSoundOk);
    EXPECT_EQ(old.Stop(), kSoundErrInvalidHandle);
    // The next channel takes the same slot; the old handle must not reach it.
    SoundChannel fresh = Play(s);
    const double level = Settle().both();
    ASSERT_GT(level, 0.05);
    uint32_t ms = 0;
    bool flag = false;
    float v = 0.0f;
    SoundVector p;
    SoundChannelGroup* g = nullptr;
    // Several of these calls would silence, hold or rewind the new channel if the old handle
    // reached it, and the level measured afterwards would show the first two.
    EXPECT_EQ(old.SetVolume(0.0f), kSoundErrInvalidHandle);
    EXPECT_EQ(old.SetMute(true), kSoundErrInvalidHandle);
    EXPECT_EQ(old.SetPaused(true), kSoundErrInvalidHandle);
    EXPECT_EQ(old.SetPosition(0), kSoundErrInvalidHandle);
    // The new channel plays a 2-D sound, which would answer kSoundErrNeeds3D. Getting the invalid
    // handle error instead shows that the call did not reach it.
    EXPECT_EQ(old.Set3DAttributes(&p, &p), kSoundErrInvalidHandle);
    EXPECT_EQ(old.SetChannelGroup(nullptr), kSoundErrInvalidHandle);
    EXPECT_EQ(old.GetPosition(&ms), kSoundErrInvalidHandle);
    EXPECT_EQ(old.GetPaused(&flag), kSoundErrInvalidHandle);
    EXPECT_EQ(old.GetVolume(&v), kSoundErrInvalidHandle);
    EXPECT_EQ(old.GetChannelGroup(&g), kSoundErrInvalidHandle);
    EXPECT_EQ(old.Stop(), kSoundErrInvalidHandle);
    EXPECT_TRUE(Playing(fresh));
    EXPECT_NEAR(Settle().both(), level, level * 0.02);

    // No channel at all, and a channel whose system has gone.
    SoundChannel none;
    EXPECT_FALSE(static_cast<bool>(none));
    EXPECT_EQ(none.SetVolume(1.0f), kSoundErrInvalidHandle);
    // Declared outside the block so that it outlives the system it belongs to. Using it afterwards
    // must give an error and not touch the destroyed system.
    SoundChannel orphan;
    {
        SoundSystem other{SoundLoopbackTag{}, kRate};
        ASSERT_EQ(other.Init(4), kSoundOk);
        Sound* os = nullptr;
        other.CreateSound(WriteTone(dir.path, "o.wav", 500).c_str(), kSound2D, &os);
        ASSERT_EQ(other.PlaySound(os, nullptr, false, &orphan), kSoundOk);
        EXPECT_TRUE(Playing(orphan));
        // Another system's sounds and groups are refused here.
        SoundChannel cross;
        EXPECT_EQ(sys.PlaySound(os, nullptr, false, &cross), kSoundErrInvalidParam);
    }
    EXPECT_FALSE(Playing(orphan));
    EXPECT_EQ(orphan.Stop(), kSoundErrInvalidHandle);
    EXPECT_TRUE(Playing(fresh));
}

TEST_F(SoundTest, GroupTreeRefusesLoopsAndReleaseMovesChannelsToMaster)
{
    Sound* s = Load(WriteTone(dir.path, "tone.wav", 2000), kSound2D | kSoundLoopNormal);
    SoundChannelGroup *master = nullptr, *a = nullptr, *b = nullptr;
    sys.GetMasterChannelGroup(&master);
    sys.CreateChannelGroup("A", &a);
    sys.CreateChannelGroup("B", &b);
    EXPECT_EQ(a->AddGroup(b), kSoundOk);
    // a already contains b, so putting a under b would close a loop. The next two checks refuse a
    // group under itself and the master under one of its descendants or any other group.
    EXPECT_EQ(b->AddGroup(a), kSoundErrInvalidParam);
    EXPECT_EQ(b->AddGroup(b), kSoundErrInvalidParam);
    EXPECT_EQ(a->AddGroup(master), kSoundErrInvalidParam);
    EXPECT_EQ(master->Release(), kSoundErrInvalidParam);

    SoundChannel ch = Play(s, false, b);
    a->SetMute(true);  // a parent's mute reaches the channel in its child
    EXPECT_LT(Settle().both(), kSilent);
    // The mute belonged to a and goes with it, so the channel in b becomes audible again without
    // any call on b or on the channel.
    EXPECT_EQ(a->Release(), kSoundOk);  // b and its channel move under master
    SoundChannelGroup* parent = nullptr;
    b->GetParent(&parent);
    EXPECT_EQ(parent, master);
    EXPECT_GT(Settle().both(), 0.05);
    b->Stop();
    EXPECT_FALSE(Playing(ch));
}

TEST_F(SoundTest, ChannelsRunOutAndComeBackWhenFinished)
{
    SoundSystem small{SoundLoopbackTag{}, kRate};
    ASSERT_EQ(small.Init(2), kSoundOk);
    Sound* s = nullptr;
    small.CreateSound(WriteTone(dir.path, "tone.wav", 50).c_str(), kSound2D, &s);
    SoundChannel a, b, c;
    EXPECT_EQ(small.PlaySound(s, nullptr, false, &a), kSoundOk);
    EXPECT_EQ(small.PlaySound(s, nullptr, false, &b), kSoundOk);
    EXPECT_EQ(small.PlaySound(s, nullptr, false, &c), kSoundErrNoChannel);
    // A refused PlaySound leaves the handle empty, so testing the handle is enough to tell that no
    // channel was given.
    EXPECT_FALSE(static_cast<bool>(c));
    // 100 ms of two-sided sound, twice the length of the clip, so both channels have finished
    // before the next PlaySound. No call to Update is needed for their places to be reused.
    std::vector<float> buf(kRate / 10 * 2);
    small.RenderLoopback(buf.data(), kRate / 10);
    EXPECT_EQ(small.PlaySound(s, nullptr, false, &c), kSoundOk);  // a finished channel is reused
    EXPECT_FALSE(Playing(a));
    EXPECT_FALSE(Playing(b));
}

// With no device the whole interface still answers and plays nothing. Run in a child process that
// sets an output list naming no driver before the sound library first starts.
[[noreturn]] void RunWithoutDevice()
{
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    SoundSystem sys;
    // Checks in the child end it with an exit code of their own, since a failed EXPECT there would
    // not reach the parent. The code in the failure report tells which step went wrong, from 1 to
    // 7.
    if (sys.Init(1000) != kSoundErrOutput || sys.HasDevice())
        std::exit(1);
    Sound* s = nullptr;
    if (sys.CreateSound(DataFile("tone.wav").c_str(), kSound3D | kSoundLoopNormal, &s) != kSoundOk || !s)
        std::exit(2);
    SoundChannelGroup *master = nullptr, *bgm = nullptr;
    sys.GetMasterChannelGroup(&master);
    sys.CreateChannelGroup("BGM", &bgm);
    if (!master || !bgm || master->AddGroup(bgm) != kSoundOk)
        std::exit(3);
    bgm->SetMute(true);
    bool mute = false;
    bgm->GetMute(&mute);
    if (!mute)
        std::exit(4);
    SoundChannel ch;
    if (sys.PlaySound(s, bgm, false, &ch) != kSoundOk)
        std::exit(5);
    bool playing = true;
    ch.IsPlaying(&playing);
    if (playing || ch.SetVolume(0.5f) != kSoundErrInvalidHandle)
        std::exit(6);
    const SoundVector p{1.0f, 2.0f, 3.0f};
    // The chain stops at the first call that fails, and all of them share code 7. The sound and
    // the group are released before the system is closed.
    if (sys.Set3DListenerAttributes(0, &p, nullptr, nullptr, nullptr) != kSoundOk ||
        sys.Set3DSettings(1.0f, 1.0f, 1.0f) != kSoundOk || sys.Update() != kSoundOk ||
        s->Set3DMinMaxDistance(1.0f, 10.0f) != kSoundOk || s->Release() != kSoundOk ||
        bgm->Release() != kSoundOk || sys.Close() != kSoundOk)
        std::exit(7);
    std::exit(0);
}

TEST(SoundNoDevice, EverythingWorksAsNoOps)
{
    // The threadsafe style starts the test program afresh for the child, where the default only
    // forks. The sound library has therefore not started there when the environment variables are
    // set.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunWithoutDevice(), testing::ExitedWithCode(0), "");
}

// A machine without a sound card, as the ALSA output sees it (a device name that names nothing, so
// the same on any machine): the libraries' own lines stay off stderr and one line of ours says the
// game runs without sound.
[[noreturn]] void OpenWithoutASoundCard(const std::string& config)
{
    setenv("ALSOFT_DRIVERS", "alsa", 1);
    setenv("ALSOFT_CONF", config.c_str(), 1);
    // A log level inherited from the environment could make the library print lines of its own,
    // and the exact match on stderr would then fail.
    unsetenv("ALSOFT_LOGLEVEL");
    SoundSystem sys;
    std::exit(sys.Init(1000) == kSoundErrOutput && !sys.HasDevice() ? 0 : 1);
}

TEST(SoundNoDevice, OneLineSaysTheGameRunsWithoutSound)
{
    // The child runs this test again from the top, so it makes a temp folder and config file of
    // its own before it reaches the death test.
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string config = (dir.path / "alsoft.conf").string();
    std::ofstream(config) << "[alsa]\ndevice = tw-no-such-device\n";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is anchored at both ends, so one extra line from any library on stderr fails the
    // test even when the exit code is 0.
    EXPECT_EXIT(OpenWithoutASoundCard(config), testing::ExitedWithCode(0),
                "^Sound: no sound device could be opened; the game runs without sound\n$");
}

}  // namespace
