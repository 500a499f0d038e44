#pragma once
// The sound layer: a system with a listener, sounds decoded from files, channels that play them and
// channel groups that pause, mute and scale whole sets of channels. Built over OpenAL Soft and
// libsndfile; nothing of either shows through this header.
//
// Every call returns a SoundResult; answers come back through out pointers. Coordinates are the
// engine's left-handed ones (+X right, +Y up, +Z forward). Main thread only.
//
// Ownership: the system owns its sounds and groups. Sound::Release and SoundChannelGroup::Release
// free one early; SoundSystem::Close (and the destructor) free what is left, after which pointers
// to them must not be used. Channels are small value handles: a channel that has been stopped,
// has finished, whose sound was released, or whose system has closed answers
// kSoundErrInvalidHandle and does nothing.
//
// Without a sound device everything still works as no-ops: groups keep their state, sounds are
// created silent, and PlaySound succeeds with a channel that has already finished.
#include <cstdint>
#include <memory>
#include <string>

enum SoundResult : int32_t {
    kSoundOk = 0,
    kSoundErrInvalidParam = 1,   // a null out pointer, a bad value, an unknown or wrong object
    kSoundErrInvalidHandle = 2,  // a channel that is no longer playing (or never was)
    kSoundErrUninitialized = 3,  // the system is not initialised, or closed
    kSoundErrInitialized = 4,    // Init on a system that is already initialised
    kSoundErrFile = 5,           // the file is missing or could not be decoded (the sound is silent)
    kSoundErrNoChannel = 6,      // every channel is in use
    kSoundErrNeeds3D = 7,        // a 3-D call on a 2-D sound's channel
    kSoundErrOutput = 8,         // no sound device could be opened (the system runs silent)
};

// Sound open modes, combined with |. Without kSound3D a sound is 2-D; without kSoundLoopNormal it
// plays once.
using SoundMode = uint32_t;
inline constexpr SoundMode kSoundDefault = 0;
inline constexpr SoundMode kSoundLoopOff = 0x1;
inline constexpr SoundMode kSoundLoopNormal = 0x2;
inline constexpr SoundMode kSound2D = 0x8;
inline constexpr SoundMode kSound3D = 0x10;

enum SoundOpenState : int32_t {
    kSoundOpenReady = 0,    // decoded and playable
    kSoundOpenPlaying = 1,  // reserved for streaming; never reported while sounds are decoded whole
    kSoundOpenError = 2,    // the file could not be read; the sound is silent
};

struct SoundVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class SoundSystem;
class SoundChannelGroup;

// A sound decoded whole into memory. 3-D sounds are mixed down to mono when they are opened, since
// only mono sources are placed in space. The minimum and maximum distances belong to the sound and
// apply to every channel playing it.
class Sound {
public:
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Stops every channel playing this sound, then frees it.
    SoundResult Release();
    // Inverse roll-off: full volume up to min, then min / (min + rolloff * (d - min)), held from max on.
    SoundResult Set3DMinMaxDistance(float minDistance, float maxDistance);
    SoundResult Get3DMinMaxDistance(float* minDistance, float* maxDistance) const;
    SoundResult GetOpenState(SoundOpenState* state) const;
    SoundResult GetLength(uint32_t* milliseconds) const;
    SoundResult GetMode(SoundMode* mode) const;
    // Channels held by the decoded data (1 or 2; 0 for a silent sound).
    SoundResult GetChannelCount(int* channels) const;
    const std::string& GetPath() const { return m_path; }

private:
    friend class SoundSystem;
    friend class SoundChannel;
    Sound() = default;
    ~Sound() = default;

    SoundSystem* m_system = nullptr;
    std::string m_path;
    SoundMode m_mode = kSoundDefault;
    SoundOpenState m_openState = kSoundOpenReady;
    uint32_t m_buffer = 0;        // the decoded data on the device, 0 for a silent sound
    uint32_t m_frames = 0;
    uint32_t m_sampleRate = 0;
    int m_channels = 0;
    float m_minDistance = 1.0f;
    float m_maxDistance = 10000.0f;
};

// A handle to one playing (or paused) sound. Copyable; the default handle is no channel. A handle
// carries a generation, so one kept after its channel ended never reaches the channel's next use.
class SoundChannel {
public:
    SoundChannel() = default;

    // True when the handle was ever given a channel (it may have ended since: see IsPlaying).
    explicit operator bool() const { return m_system != 0; }
    bool operator==(const SoundChannel&) const = default;
    void Clear() { *this = SoundChannel{}; }

    SoundResult Stop();
    // True while the channel exists, paused or not; false (and kSoundErrInvalidHandle) once ended.
    SoundResult IsPlaying(bool* playing) const;
    // The channel's own paused flag; a paused group silences a channel without changing it.
    SoundResult SetPaused(bool paused);
    SoundResult GetPaused(bool* paused) const;
    // Volume 0..1 (negative values are taken as 0). Mute does not change the volume.
    SoundResult SetVolume(float volume);
    SoundResult GetVolume(float* volume) const;
    SoundResult SetMute(bool mute);
    SoundResult GetMute(bool* mute) const;
    // Playback position in milliseconds; a position past the end is kSoundErrInvalidParam.
    SoundResult SetPosition(uint32_t milliseconds);
    SoundResult GetPosition(uint32_t* milliseconds) const;
    // Position and velocity in the engine's coordinates; null leaves a value as it is.
    SoundResult Set3DAttributes(const SoundVector* position, const SoundVector* velocity);
    SoundResult Get3DAttributes(SoundVector* position, SoundVector* velocity) const;
    SoundResult GetCurrentSound(Sound** sound) const;
    // Null puts the channel in the master group.
    SoundResult SetChannelGroup(SoundChannelGroup* group);
    SoundResult GetChannelGroup(SoundChannelGroup** group) const;

private:
    friend class SoundSystem;
    uint32_t m_system = 0;      // serial of the owning system, 0 for no channel
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};

// A named set of channels and child groups. A group's pause, mute and volume act on everything
// under it, on top of each channel's own settings and without changing them.
class SoundChannelGroup {
public:
    SoundChannelGroup(const SoundChannelGroup&) = delete;
    SoundChannelGroup& operator=(const SoundChannelGroup&) = delete;

    SoundResult SetPaused(bool paused);
    SoundResult GetPaused(bool* paused) const;
    SoundResult SetMute(bool mute);
    SoundResult GetMute(bool* mute) const;
    SoundResult SetVolume(float volume);
    SoundResult GetVolume(float* volume) const;
    // Makes child a group under this one (moving it from its old parent). Refused for the master
    // group, for this group itself and for a group above this one.
    SoundResult AddGroup(SoundChannelGroup* child);
    SoundResult GetParent(SoundChannelGroup** parent) const;
    // Stops every channel in this group and the groups under it.
    SoundResult Stop();
    // Frees the group; its channels and child groups move to the master group. Refused for master.
    SoundResult Release();
    const std::string& GetName() const { return m_name; }

private:
    friend class SoundSystem;
    SoundChannelGroup() = default;
    ~SoundChannelGroup() = default;

    SoundSystem* m_system = nullptr;
    SoundChannelGroup* m_parent = nullptr;
    std::string m_name;
    bool m_paused = false;
    bool m_mute = false;
    float m_volume = 1.0f;
};

// Opens an offline device instead of the default output (see SoundSystem's loopback constructor).
struct SoundLoopbackTag {};

class SoundSystem {
public:
    SoundSystem();
    // For tests: the system mixes into an offline stereo float device at sampleRate, only when
    // RenderLoopback asks for samples.
    SoundSystem(SoundLoopbackTag, int sampleRate);
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Opens the device with room for maxChannels channels and creates the master group. When no
    // device opens, answers kSoundErrOutput and the system runs on silently.
    SoundResult Init(int maxChannels);
    // Frees every sound, group and channel and closes the device. Init may be called again.
    SoundResult Close();
    // Once per frame: retires the channels that have finished.
    SoundResult Update();
    bool HasDevice() const;

    SoundResult Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    // Only listener 0 exists. Null leaves a value as it is; forward and up must not be parallel.
    SoundResult Set3DListenerAttributes(int listener, const SoundVector* position, const SoundVector* velocity,
                                        const SoundVector* forward, const SoundVector* up);

    // Decodes the file (WAV, OGG, FLAC and whatever else libsndfile reads). A file that is missing
    // or cannot be decoded writes one line naming it to stderr and answers kSoundErrFile; *sound is
    // then still a silent sound (open state kSoundOpenError) that the system owns like any other.
    SoundResult CreateSound(const char* path, SoundMode mode, Sound** sound);
    // The same as CreateSound: sounds are decoded whole.
    SoundResult CreateStream(const char* path, SoundMode mode, Sound** sound);
    SoundResult CreateChannelGroup(const char* name, SoundChannelGroup** group);
    SoundResult GetMasterChannelGroup(SoundChannelGroup** group);
    // Starts sound on a free channel in group (null: master), paused or not. A silent sound, or a
    // system without a device, answers kSoundOk with a channel that has already ended.
    SoundResult PlaySound(Sound* sound, SoundChannelGroup* group, bool paused, SoundChannel* channel);

    // Loopback systems only: mixes the next frames into out (frames * 2 interleaved floats, L R).
    SoundResult RenderLoopback(float* out, int frames);

private:
    struct Impl;
    friend class Sound;
    friend class SoundChannel;
    friend class SoundChannelGroup;
    static SoundSystem* FromSerial(uint32_t serial);

    std::unique_ptr<Impl> m_impl;
};
