/*
 * Plays decoded sound files through OpenAL, with channels mixed through a tree of groups. Init
 * opens the device and makes the master group, CreateSound decodes a file into an OpenAL buffer,
 * and PlaySound ties that buffer to a channel slot and returns a handle made of system serial,
 * slot index and generation. Each channel call resolves its handle first, so a channel that has
 * ended answers with an error. Setters change the stored state and then push the combined channel
 * and group state to the source. Without a device the system still counts as initialised, and
 * sounds are created and played silently.
 */
#include "engine/platform/SoundSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/platform/SoundDecoder.h"

// One channel slot. Its source is generated on first use and kept until the system closes; the
// slot's generation rises every time a channel in it ends, which makes older handles stale.
struct SoundChannelSlot {
    // While inUse is set, source is valid and sound and group are not null: PlaySound fills them
    // in, and freeing a sound or releasing a group first retires or moves the slots that use it.
    ALuint source = 0;
    uint32_t generation = 1;
    bool inUse = false;
    bool started = false;  // the source has been played at least once since the slot was taken
    bool paused = false;   // the channel's own flag
    bool mute = false;
    float volume = 1.0f;
    // GetPosition reports this until started is set; after that the position comes from the source
    // itself.
    uint32_t pendingMs = 0;  // position asked for before the source first played
    Sound* sound = nullptr;
    SoundChannelGroup* group = nullptr;
    SoundVector position;
    SoundVector velocity;
};

// The state behind a SoundSystem. It owns the sounds, the groups, the slots and the OpenAL
// objects. Nothing here takes a lock, so calls on one system, and the handles that lead to it,
// belong on one thread.
struct SoundSystem::Impl {
    SoundSystem* self = nullptr;
    uint32_t serial = 0;
    bool loopback = false;
    int loopbackRate = 48000;
    bool initialised = false;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    bool directChannels = false;  // stereo buffers can go straight to the left and right outputs
    int maxChannels = 0;
    float rolloff = 1.0f;

    std::vector<SoundChannelSlot> slots;
    // Indices of retired slots. Their sources are kept, so the next sound played reuses one
    // instead of generating another.
    std::vector<uint32_t> freeSlots;
    std::vector<Sound*> sounds;
    std::vector<SoundChannelGroup*> groups;  // groups[0] is the master group while initialised
    SoundChannelGroup* master = nullptr;

    // Makes this system's context current before OpenAL calls, since those act on whichever
    // context is current and several systems may be alive at once. False means there is no
    // context, and the caller must then skip its OpenAL work.
    bool Bind() const
    {
        if (!context)
            return false;
        if (alcGetCurrentContext() != context)
            alcMakeContextCurrent(context);
        return true;
    }

    // Tests the owner and that the system is open, not whether the object is still in the list;
    // the pointer itself must be live.
    bool OwnsSound(const Sound* s) const { return s && s->m_system == self && initialised; }
    bool OwnsGroup(const SoundChannelGroup* g) const { return g && g->m_system == self && initialised; }

    // Effective state of a group chain. Parents never form a cycle (AddGroup refuses one), and the
    // walk is bounded by the number of groups besides.
    void Chain(const SoundChannelGroup* g, bool& paused, bool& mute, float& volume) const
    {
        paused = false;
        mute = false;
        volume = 1.0f;
        // Pause and mute add up along the chain and volumes multiply: a group at 0.5 under a
        // parent at 0.5 gives 0.25, and a channel at 0.8 in it plays at 0.2.
        for (std::size_t steps = 0; g && steps <= groups.size(); ++steps, g = g->m_parent) {
            paused = paused || g->m_paused;
            mute = mute || g->m_mute;
            volume *= g->m_volume;
        }
    }

    // Brings the source in line with the channel's own state and its groups'.
    void Apply(SoundChannelSlot& slot)
    {
        if (!slot.source || !Bind())
            return;
        bool groupPaused, groupMute;
        float groupVolume;
        Chain(slot.group, groupPaused, groupMute, groupVolume);
        const bool paused = slot.paused || groupPaused;
        // Muting only zeroes the gain sent to the source. The stored volume is untouched, so
        // unmuting brings the old level back, and a muted sound goes on advancing.
        const float gain = (slot.mute || groupMute) ? 0.0f : slot.volume * groupVolume;
        alSourcef(slot.source, AL_GAIN, gain);
        ALint state = AL_INITIAL;
        alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
        // A stopped source matches neither branch: it has played to its end and must not start
        // again because a volume or a group changed. A source still in its initial state that is
        // to be paused is left alone and starts at the first Apply that finds it unpaused.
        if (paused) {
            if (state == AL_PLAYING)
                alSourcePause(slot.source);
        } else if (state == AL_INITIAL || state == AL_PAUSED) {
            alSourcePlay(slot.source);
            slot.started = true;
        }
    }

    void ApplyAll()
    {
        for (auto& slot : slots)
            if (slot.inUse)
                Apply(slot);
    }

    // Sends the stored position and velocity to a 3D source, turning the caller's left-handed axes
    // into OpenAL's right-handed ones by negating z: (1, 2, 3) goes out as (1, 2, -3). The slot
    // keeps the caller's values, so Get3DAttributes returns them unflipped.
    void Place(SoundChannelSlot& slot)
    {
        if (!slot.source || !slot.sound || !(slot.sound->m_mode & kSound3D) || !Bind())
            return;
        alSource3f(slot.source, AL_POSITION, slot.position.x, slot.position.y, -slot.position.z);
        alSource3f(slot.source, AL_VELOCITY, slot.velocity.x, slot.velocity.y, -slot.velocity.z);
    }

    // Copies the sound's distance range and the system's rolloff to a 3D source. Slots that play
    // 2D sounds are skipped, which keeps the zero rolloff PlaySound gave them.
    void ApplyDistances(SoundChannelSlot& slot)
    {
        if (!slot.source || !slot.sound || !(slot.sound->m_mode & kSound3D) || !Bind())
            return;
        alSourcef(slot.source, AL_REFERENCE_DISTANCE, slot.sound->m_minDistance);
        alSourcef(slot.source, AL_MAX_DISTANCE, slot.sound->m_maxDistance);
        alSourcef(slot.source, AL_ROLLOFF_FACTOR, rolloff);
    }

    // Ends the channel in a slot and makes the slot available again. The slot stays in the vector,
    // so callers may retire while they loop over indices. Retiring a slot that is not in use does
    // nothing, which keeps an index from entering freeSlots twice.
    void Retire(uint32_t index)
    {
        SoundChannelSlot& slot = slots[index];
        if (!slot.inUse)
            return;
        if (slot.source && Bind()) {
            // The source has to stop before its buffer may be changed, and letting go of the
            // buffer is what allows FreeSound to delete it.
            alSourceStop(slot.source);
            alSourcei(slot.source, AL_BUFFER, 0);
        }
        slot.inUse = false;
        slot.started = false;
        slot.sound = nullptr;
        slot.group = nullptr;
        // Handles carry the generation they were given, so this step cuts them off before the slot
        // is reused. Zero is skipped when the counter wraps.
        if (++slot.generation == 0)
            slot.generation = 1;
        freeSlots.push_back(index);
    }

    // True once a source that has been started reports that it stopped. Looping and paused sources
    // never report that by themselves, so their channels last until something stops them.
    bool Finished(const SoundChannelSlot& slot) const
    {
        if (!slot.started || !slot.source || !Bind())
            return false;
        ALint state = AL_INITIAL;
        alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
        return state == AL_STOPPED;
    }

    // The slot a handle names, or null when the handle is stale; a channel found finished is
    // retired on the way.
    SoundChannelSlot* Resolve(uint32_t index, uint32_t generation)
    {
        if (!initialised || index >= slots.size())
            return nullptr;
        SoundChannelSlot& slot = slots[index];
        if (!slot.inUse || slot.generation != generation)
            return nullptr;
        if (Finished(slot)) {
            Retire(index);
            return nullptr;
        }
        return &slot;
    }

    // Retires the channels whose sounds have run out. Update does this regularly; TakeSlot does it
    // when it would otherwise have to refuse.
    void Reap()
    {
        for (uint32_t i = 0; i < slots.size(); ++i)
            if (slots[i].inUse && Finished(slots[i]))
                Retire(i);
    }

    // A free slot with a source, or -1 when every channel is taken.
    int64_t TakeSlot()
    {
        // Reaping asks OpenAL for the state of each slot in use, so it is left until no free slot
        // remains and no new one may be made.
        if (freeSlots.empty() && static_cast<int>(slots.size()) >= maxChannels)
            Reap();
        if (!freeSlots.empty()) {
            const uint32_t index = freeSlots.back();
            freeSlots.pop_back();
            return index;
        }
        if (static_cast<int>(slots.size()) >= maxChannels || !Bind())
            return -1;
        // Clears any error left by earlier calls, so that the check below sees only the result of
        // alGenSources.
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR || source == 0) {
            maxChannels = static_cast<int>(slots.size());  // the device has no more sources
            return -1;
        }
        // Growth stops at maxChannels, for which Init reserved storage, so the vector does not
        // reallocate and references to slots stay valid.
        slots.emplace_back();
        slots.back().source = source;
        return static_cast<int64_t>(slots.size() - 1);
    }

    // Frees a sound that the caller has taken, or is about to clear, from the sounds list. The
    // channels playing it are retired first: OpenAL refuses to delete a buffer that is still
    // attached to a source, and a slot in use must not point at a deleted sound.
    void FreeSound(Sound* s)
    {
        for (uint32_t i = 0; i < slots.size(); ++i)
            if (slots[i].inUse && slots[i].sound == s)
                Retire(i);
        if (s->m_buffer && Bind()) {
            ALuint buffer = s->m_buffer;
            alDeleteBuffers(1, &buffer);
        }
        delete s;
    }

    // The caller must already have taken the group out of the list and moved its channels and
    // child groups elsewhere, or be closing the whole system.
    void DeleteGroup(SoundChannelGroup* g) { delete g; }

    // Each SoundSystem that exists, open or closed. Channel handles hold a serial rather than a
    // pointer, and FromSerial looks it up here, so a handle that outlives its system finds nothing
    // instead of a dangling address.
    static std::vector<SoundSystem*>& Live()
    {
        static std::vector<SoundSystem*> live;
        return live;
    }
    // Never gives 0, which FromSerial takes to mean no system.
    static uint32_t NextSerial()
    {
        static uint32_t next = 0;
        if (++next == 0)
            ++next;
        return next;
    }
};

namespace {

// Keeps NaN and infinite coordinates from reaching OpenAL; callers reject the whole call before
// storing anything.
bool ValidVector(const SoundVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// ---- SoundSystem -------------------------------------------------------------------------------

SoundSystem::SoundSystem() : m_impl(std::make_unique<Impl>())
{
    m_impl->self = this;
    m_impl->serial = Impl::NextSerial();
    Impl::Live().push_back(this);
}

// Loopback mode: Init then opens a device that plays nothing by itself, and RenderLoopback pulls
// the mixed samples at this rate, held to 8000-192000.
SoundSystem::SoundSystem(SoundLoopbackTag, int sampleRate) : SoundSystem()
{
    m_impl->loopback = true;
    m_impl->loopbackRate = std::clamp(sampleRate, 8000, 192000);
}

SoundSystem::~SoundSystem()
{
    // Close comes before the entry is removed and does nothing on a system that was never opened
    // or is closed already.
    Close();
    auto& live = Impl::Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

SoundSystem* SoundSystem::FromSerial(uint32_t serial)
{
    if (serial == 0)
        return nullptr;
    for (SoundSystem* s : Impl::Live())
        if (s->m_impl->serial == serial)
            return s;
    return nullptr;
}

namespace {

// Keeps the sound libraries' own start-up chatter off stderr while the output device is opened:
// without a sound card ALSA and OpenAL Soft print a screenful of lines on every start, where one
// line of ours says the game runs without sound. OpenAL Soft's log stays quiet unless the user
// asks for it with ALSOFT_LOGLEVEL; ALSA's error handler is silenced only while the device opens
// (the library is looked up at run time, since OpenAL Soft loads it that way too).
class QuietDeviceOpen {
public:
    QuietDeviceOpen()
    {
        // The last argument 0 leaves a value the user has set alone. This has to run before the
        // library's first call, which is why Init creates this object ahead of its first alc call.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        m_alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (m_alsa)
            m_setHandler = reinterpret_cast<SetHandler>(dlsym(m_alsa, "snd_lib_error_set_handler"));
        if (m_setHandler)
            m_setHandler(&Discard);
    }
    ~QuietDeviceOpen()
    {
        if (m_setHandler)
            m_setHandler(nullptr);  // ALSA's own handler again
        if (m_alsa)
            dlclose(m_alsa);
    }
    QuietDeviceOpen(const QuietDeviceOpen&) = delete;
    QuietDeviceOpen& operator=(const QuietDeviceOpen&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    // Has to match ALSA's variadic handler type, since the library calls it through that pointer.
    static void Discard(const char*, int, const char*, int, const char*, ...) {}

    void* m_alsa = nullptr;
    SetHandler m_setHandler = nullptr;
};

}  // namespace

// Opens the system for at most maxChannels channels, held to 4096. On kSoundErrOutput the system
// is still initialised: sounds and groups can be made, plays succeed silently, and Close is needed
// before another Init.
SoundResult SoundSystem::Init(int maxChannels)
{
    Impl& m = *m_impl;
    if (m.initialised)
        return kSoundErrInitialized;
    if (maxChannels < 1)
        return kSoundErrInvalidParam;
    m.maxChannels = std::min(maxChannels, 4096);
    // The channel slots are made as sounds first play; their storage is taken once, so that a
    // sound played in the middle of a level allocates nothing.
    m.slots.reserve(static_cast<size_t>(m.maxChannels));
    m.freeSlots.reserve(static_cast<size_t>(m.maxChannels));
    // Set before the device is tried, so that the two failure returns below leave a system that
    // works without sound.
    m.initialised = true;
    m.rolloff = 1.0f;

    auto* master = new SoundChannelGroup();
    master->m_system = this;
    master->m_name = "master";
    m.master = master;
    m.groups.push_back(master);

    // Lives until Init returns, so it covers creating the context as well as opening the device.
    QuietDeviceOpen quiet;
    std::vector<ALCint> attrs;
    if (m.loopback) {
        // Loopback entry points are extensions and are looked up before any device exists, hence
        // the null device. If either is missing, m.device stays null and the common failure path
        // below takes over.
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        m.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") && open && m.renderSamples)
            m.device = open(nullptr);
        attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                 ALC_FREQUENCY, m.loopbackRate};
    } else {
        m.device = alcOpenDevice(nullptr);
    }
    if (!m.device) {
        std::fprintf(stderr, "Sound: no sound device could be opened; the game runs without sound\n");
        return kSoundErrOutput;
    }
    // The list is made of name and value pairs, closed by the single 0 pushed below; extra
    // attributes must go in before that.
    attrs.insert(attrs.end(), {ALC_MONO_SOURCES, m.maxChannels, ALC_STEREO_SOURCES, 0});
    if (m.loopback) {
        // Measurable output: plain panning and no limiter.
        if (alcIsExtensionPresent(m.device, "ALC_SOFT_HRTF"))
            attrs.insert(attrs.end(), {ALC_HRTF_SOFT, ALC_FALSE});
        if (alcIsExtensionPresent(m.device, "ALC_SOFT_output_limiter"))
            attrs.insert(attrs.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    }
    attrs.push_back(0);
    m.context = alcCreateContext(m.device, attrs.data());
    if (!m.context) {
        std::fprintf(stderr, "Sound: the sound device could not be started; the game runs without sound\n");
        alcCloseDevice(m.device);
        m.device = nullptr;
        return kSoundErrOutput;
    }
    m.Bind();
    m.directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    // Inverse distance, clamped to the sound's range: with minimum 1, maximum 100 and rolloff 1, a
    // sound at distance 4 plays at 1 / (1 + 3) = 0.25, and past 100 it gets no quieter.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    // Looking along -z with y up is OpenAL's right-handed form of a left-handed listener facing
    // +z.
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    return kSoundOk;
}

// Tears everything down in order of dependence: channels, sounds with their buffers, sources,
// groups, context, device. The Sound and SoundChannelGroup pointers handed out are deleted here,
// so callers must drop them. Init may be called again afterwards.
SoundResult SoundSystem::Close()
{
    Impl& m = *m_impl;
    if (!m.initialised)
        return kSoundErrUninitialized;
    for (uint32_t i = 0; i < m.slots.size(); ++i)
        m.Retire(i);
    // FreeSound leaves the list alone, so the loop may run over it; the clear follows.
    for (Sound* s : m.sounds)
        m.FreeSound(s);
    m.sounds.clear();
    if (m.Bind()) {
        for (auto& slot : m.slots)
            if (slot.source)
                alDeleteSources(1, &slot.source);
    }
    m.slots.clear();
    m.freeSlots.clear();
    for (SoundChannelGroup* g : m.groups)
        m.DeleteGroup(g);
    m.groups.clear();
    m.master = nullptr;
    if (m.context) {
        // A context should not be current while it is destroyed.
        if (alcGetCurrentContext() == m.context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(m.context);
        m.context = nullptr;
    }
    if (m.device) {
        alcCloseDevice(m.device);
        m.device = nullptr;
    }
    m.renderSamples = nullptr;
    m.initialised = false;
    return kSoundOk;
}

SoundResult SoundSystem::Update()
{
    Impl& m = *m_impl;
    if (!m.initialised)
        return kSoundErrUninitialized;
    m.Reap();
    return kSoundOk;
}

// Tells whether sound can really be heard or rendered; Init may have failed to open a device and
// still left the system initialised.
bool SoundSystem::HasDevice() const
{
    return m_impl->context != nullptr;
}

// Sets Doppler strength, world scale and distance rolloff for the whole system. The rolloff is
// stored as well as applied, because each source carries its own copy and 3D sounds played later
// need it too.
SoundResult SoundSystem::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    Impl& m = *m_impl;
    if (!m.initialised)
        return kSoundErrUninitialized;
    // Written as negated comparisons so that NaN, for which each comparison is false, is refused.
    if (!(dopplerScale >= 0.0f) || !(distanceFactor > 0.0f) || !(rolloffScale >= 0.0f) ||
        !std::isfinite(dopplerScale) || !std::isfinite(distanceFactor) || !std::isfinite(rolloffScale))
        return kSoundErrInvalidParam;
    m.rolloff = rolloffScale;
    if (m.Bind()) {
        alDopplerFactor(dopplerScale);
        // The speed is given in world units a second: a distanceFactor of 2 makes it 686.6.
        alSpeedOfSound(343.3f * distanceFactor);
    }
    for (auto& slot : m.slots)
        if (slot.inUse)
            m.ApplyDistances(slot);
    return kSoundOk;
}

// Moves the single listener, number 0. A null position or velocity leaves that part as it was;
// forward and up must come together or not at all, since OpenAL takes them as one six-value
// orientation. Without a device the arguments are still checked, then ignored.
SoundResult SoundSystem::Set3DListenerAttributes(int listener, const SoundVector* position, const SoundVector* velocity,
                                                 const SoundVector* forward, const SoundVector* up)
{
    Impl& m = *m_impl;
    if (!m.initialised)
        return kSoundErrUninitialized;
    if (listener != 0)
        return kSoundErrInvalidParam;
    if ((position && !ValidVector(*position)) || (velocity && !ValidVector(*velocity)) ||
        (forward && !ValidVector(*forward)) || (up && !ValidVector(*up)) || (!forward != !up))
        return kSoundErrInvalidParam;
    if (!m.Bind())
        return kSoundOk;
    // Left-handed to right-handed: z changes sign.
    if (position)
        alListener3f(AL_POSITION, position->x, position->y, -position->z);
    if (velocity)
        alListener3f(AL_VELOCITY, velocity->x, velocity->y, -velocity->z);
    if (forward && up) {
        const ALfloat orientation[6] = {forward->x, forward->y, -forward->z, up->x, up->y, -up->z};
        alListenerfv(AL_ORIENTATION, orientation);
    }
    return kSoundOk;
}

// Loads a whole file into an OpenAL buffer. After a decoding or device failure the call returns
// kSoundErrFile, yet *sound is set to a real object in the open-error state; it stays owned by the
// system until Release or Close, and playing it is silent. Only the argument and initialisation
// errors leave *sound null.
SoundResult SoundSystem::CreateSound(const char* path, SoundMode mode, Sound** sound)
{
    Impl& m = *m_impl;
    if (!sound)
        return kSoundErrInvalidParam;
    *sound = nullptr;
    if (!path)
        return kSoundErrInvalidParam;
    if (!m.initialised)
        return kSoundErrUninitialized;

    // Listed before anything can fail, so that Close frees it whatever happens next.
    auto* s = new Sound();
    s->m_system = this;
    s->m_path = path;
    s->m_mode = mode;
    m.sounds.push_back(s);
    *sound = s;
    if (!m.context)
        return kSoundOk;  // no device: a silent sound

    DecodedSound decoded;
    std::string error, warning;
    // 3D sounds are forced to mono because OpenAL positions only mono buffers; a stereo one would
    // play without panning or distance.
    if (!DecodeSoundFile(path, (mode & kSound3D) != 0, decoded, error, warning)) {
        std::fprintf(stderr, "Sound file \"%s\" could not be read: %s\n", path, error.c_str());
        s->m_openState = kSoundOpenError;
        return kSoundErrFile;
    }
    if (!warning.empty())
        std::fprintf(stderr, "Sound file \"%s\": %s\n", path, warning.c_str());
    m.Bind();
    // Drops older errors, so that the checks below judge only this buffer.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = decoded.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    if (alGetError() == AL_NO_ERROR && buffer) {
        alBufferData(buffer, format, decoded.samples.data(),
                     static_cast<ALsizei>(decoded.samples.size() * sizeof(int16_t)), decoded.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            buffer = 0;
        }
    } else {
        buffer = 0;
    }
    if (!buffer) {
        std::fprintf(stderr, "Sound file \"%s\" could not be loaded onto the sound device\n", path);
        s->m_openState = kSoundOpenError;
        return kSoundErrFile;
    }
    s->m_buffer = buffer;
    s->m_frames = decoded.frames;
    s->m_sampleRate = static_cast<uint32_t>(decoded.sampleRate);
    s->m_channels = decoded.channels;
    return kSoundOk;
}

// Does not stream: the file is decoded whole, under the same length limit as any other sound.
SoundResult SoundSystem::CreateStream(const char* path, SoundMode mode, Sound** sound)
{
    return CreateSound(path, mode, sound);
}

// New groups start under the master group; AddGroup moves them. The name may be null and is then
// stored empty.
SoundResult SoundSystem::CreateChannelGroup(const char* name, SoundChannelGroup** group)
{
    Impl& m = *m_impl;
    if (!group)
        return kSoundErrInvalidParam;
    *group = nullptr;
    if (!m.initialised)
        return kSoundErrUninitialized;
    auto* g = new SoundChannelGroup();
    g->m_system = this;
    g->m_name = name ? name : "";
    g->m_parent = m.master;
    m.groups.push_back(g);
    *group = g;
    return kSoundOk;
}

// Gives null together with the error while the system is not initialised, since Close clears the
// master pointer.
SoundResult SoundSystem::GetMasterChannelGroup(SoundChannelGroup** group)
{
    Impl& m = *m_impl;
    if (!group)
        return kSoundErrInvalidParam;
    *group = m.master;
    return m.initialised ? kSoundOk : kSoundErrUninitialized;
}

// Starts a sound in a free slot, in the master group when group is null. A sound without a buffer,
// because there is no device or the load failed, returns kSoundOk with a default handle and takes
// no slot. With paused set, the source is prepared but starts only when the channel and its groups
// are all unpaused.
SoundResult SoundSystem::PlaySound(Sound* sound, SoundChannelGroup* group, bool paused, SoundChannel* channel)
{
    Impl& m = *m_impl;
    if (!channel)
        return kSoundErrInvalidParam;
    *channel = SoundChannel{};
    if (!m.initialised)
        return kSoundErrUninitialized;
    if (!m.OwnsSound(sound) || (group && !m.OwnsGroup(group)))
        return kSoundErrInvalidParam;
    if (!sound->m_buffer)
        return kSoundOk;  // silent: a channel that has already ended
    const int64_t taken = m.TakeSlot();
    if (taken < 0)
        return kSoundErrNoChannel;
    const auto index = static_cast<uint32_t>(taken);
    SoundChannelSlot& slot = m.slots[index];
    // Slots are reused, so each field is set afresh; only the source and the generation carry
    // over.
    slot.inUse = true;
    slot.started = false;
    slot.paused = paused;
    slot.mute = false;
    slot.volume = 1.0f;
    slot.pendingMs = 0;
    slot.sound = sound;
    slot.group = group ? group : m.master;
    slot.position = SoundVector{};
    slot.velocity = SoundVector{};

    m.Bind();
    const ALuint src = slot.source;
    // A reused source is still in the stopped state, which Apply never starts. Rewinding returns
    // it to the initial state.
    alSourceRewind(src);
    alSourcei(src, AL_BUFFER, static_cast<ALint>(sound->m_buffer));
    alSourcei(src, AL_LOOPING, (sound->m_mode & kSoundLoopNormal) ? AL_TRUE : AL_FALSE);
    alSourcef(src, AL_PITCH, 1.0f);
    if (m.directChannels)
        alSourcei(src, AL_DIRECT_CHANNELS_SOFT, (sound->m_channels == 2) ? AL_TRUE : AL_FALSE);
    // The source keeps its settings from the last sound, so both branches set relative mode,
    // placement and rolloff. A 2D sound sits on the listener with no rolloff, which makes its
    // level independent of where the listener is.
    if (sound->m_mode & kSound3D) {
        alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
        m.ApplyDistances(slot);
        m.Place(slot);
    } else {
        alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(src, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSource3f(src, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        alSourcef(src, AL_ROLLOFF_FACTOR, 0.0f);
    }
    // Comes last because it may start the source, which needs its buffer, gain and placement by
    // then.
    m.Apply(slot);

    channel->m_system = m.serial;
    channel->m_index = index;
    channel->m_generation = slot.generation;
    return kSoundOk;
}

// Renders the next frames of the mix into out, which needs room for 2 * frames floats, left and
// right interleaved. Time in a loopback system advances only through this call. A system that is
// not loopback, or has no device, gets silence and kSoundErrOutput.
SoundResult SoundSystem::RenderLoopback(float* out, int frames)
{
    Impl& m = *m_impl;
    if (!out || frames < 0)
        return kSoundErrInvalidParam;
    if (!m.initialised)
        return kSoundErrUninitialized;
    if (!m.loopback || !m.renderSamples || !m.device) {
        std::fill(out, out + static_cast<std::size_t>(frames) * 2, 0.0f);
        return kSoundErrOutput;
    }
    m.Bind();
    m.renderSamples(m.device, out, frames);
    return kSoundOk;
}

// ---- Sound -------------------------------------------------------------------------------------

SoundResult Sound::Release()
{
    SoundSystem::Impl& m = *m_system->m_impl;
    auto it = std::find(m.sounds.begin(), m.sounds.end(), this);
    if (it == m.sounds.end())
        return kSoundErrInvalidParam;
    m.sounds.erase(it);
    m.FreeSound(this);
    return kSoundOk;
}

// Sets the range used by the distance model and updates channels already playing this sound. Equal
// distances are accepted. The negated tests refuse NaN, and a finite maximum bounds the minimum as
// well.
SoundResult Sound::Set3DMinMaxDistance(float minDistance, float maxDistance)
{
    if (!(minDistance >= 0.0f) || !(maxDistance >= minDistance) || !std::isfinite(maxDistance))
        return kSoundErrInvalidParam;
    m_minDistance = minDistance;
    m_maxDistance = maxDistance;
    SoundSystem::Impl& m = *m_system->m_impl;
    for (auto& slot : m.slots)
        if (slot.inUse && slot.sound == this)
            m.ApplyDistances(slot);
    return kSoundOk;
}

SoundResult Sound::Get3DMinMaxDistance(float* minDistance, float* maxDistance) const
{
    if (minDistance)
        *minDistance = m_minDistance;
    if (maxDistance)
        *maxDistance = m_maxDistance;
    return kSoundOk;
}

SoundResult Sound::GetOpenState(SoundOpenState* state) const
{
    if (!state)
        return kSoundErrInvalidParam;
    *state = m_openState;
    return kSoundOk;
}

// Works in 64 bits, since frames * 1000 passes 32 bits after about 97 seconds at 44.1 kHz. 66,150
// frames at 44,100 Hz give 1500 ms; fractions are cut off. A sound with no sample rate reports 0.
SoundResult Sound::GetLength(uint32_t* milliseconds) const
{
    if (!milliseconds)
        return kSoundErrInvalidParam;
    *milliseconds = m_sampleRate ? static_cast<uint32_t>(uint64_t(m_frames) * 1000u / m_sampleRate) : 0u;
    return kSoundOk;
}

SoundResult Sound::GetMode(SoundMode* mode) const
{
    if (!mode)
        return kSoundErrInvalidParam;
    *mode = m_mode;
    return kSoundOk;
}

SoundResult Sound::GetChannelCount(int* channels) const
{
    if (!channels)
        return kSoundErrInvalidParam;
    *channels = m_channels;
    return kSoundOk;
}

// ---- SoundChannel ------------------------------------------------------------------------------

// Resolves a handle to its system and slot; both null when it is stale.
#define TW_RESOLVE_CHANNEL(r)                                                   \
    SoundSystem* sys_ = SoundSystem::FromSerial(m_system);                      \
    if (!sys_)                                                                  \
        return kSoundErrInvalidHandle;                                          \
    SoundSystem::Impl& r = *sys_->m_impl;                                       \
    SoundChannelSlot* slot = r.Resolve(m_index, m_generation);           \
    if (!slot)                                                                  \
        return kSoundErrInvalidHandle

SoundResult SoundChannel::Stop()
{
    TW_RESOLVE_CHANNEL(m);
    m.Retire(m_index);
    return kSoundOk;
}

// True for as long as the handle resolves, so a paused channel counts as playing. Once the sound
// has run out, the answer is false together with kSoundErrInvalidHandle; the output is cleared
// first so that callers who ignore the result still read false.
SoundResult SoundChannel::IsPlaying(bool* playing) const
{
    if (playing)
        *playing = false;
    TW_RESOLVE_CHANNEL(m);
    (void)m;
    (void)slot;
    if (!playing)
        return kSoundErrInvalidParam;
    *playing = true;
    return kSoundOk;
}

// Changes only the channel's own flag. Unpausing does not start the sound while a group above it
// is paused; the group's own unpause then does.
SoundResult SoundChannel::SetPaused(bool paused)
{
    TW_RESOLVE_CHANNEL(m);
    slot->paused = paused;
    m.Apply(*slot);
    return kSoundOk;
}

SoundResult SoundChannel::GetPaused(bool* paused) const
{
    if (paused)
        *paused = false;
    TW_RESOLVE_CHANNEL(m);
    (void)m;
    if (!paused)
        return kSoundErrInvalidParam;
    *paused = slot->paused;
    return kSoundOk;
}

SoundResult SoundChannel::SetVolume(float volume)
{
    TW_RESOLVE_CHANNEL(m);
    // Negative, NaN and infinite volumes become silence; values above 1 are kept.
    slot->volume = (volume > 0.0f && std::isfinite(volume)) ? volume : 0.0f;
    m.Apply(*slot);
    return kSoundOk;
}

SoundResult SoundChannel::GetVolume(float* volume) const
{
    TW_RESOLVE_CHANNEL(m);
    (void)m;
    if (!volume)
        return kSoundErrInvalidParam;
    *volume = slot->volume;
    return kSoundOk;
}

SoundResult SoundChannel::SetMute(bool mute)
{
    TW_RESOLVE_CHANNEL(m);
    slot->mute = mute;
    m.Apply(*slot);
    return kSoundOk;
}

SoundResult SoundChannel::GetMute(bool* mute) const
{
    TW_RESOLVE_CHANNEL(m);
    (void)m;
    if (!mute)
        return kSoundErrInvalidParam;
    *mute = slot->mute;
    return kSoundOk;
}

// Converts to a frame offset: 1500 ms at 44,100 Hz is frame 66,150. An offset at or past the end
// is refused and the position stays as it was.
SoundResult SoundChannel::SetPosition(uint32_t milliseconds)
{
    TW_RESOLVE_CHANNEL(m);
    const Sound& s = *slot->sound;
    const uint64_t frame = uint64_t(milliseconds) * s.m_sampleRate / 1000u;
    if (frame >= s.m_frames)
        return kSoundErrInvalidParam;
    m.Bind();
    // A source that has not played yet keeps the offset for its first play.
    alSourcei(slot->source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
    // Remembered for GetPosition, which does not ask the source before it has started.
    if (!slot->started)
        slot->pendingMs = milliseconds;
    return kSoundOk;
}

SoundResult SoundChannel::GetPosition(uint32_t* milliseconds) const
{
    TW_RESOLVE_CHANNEL(m);
    if (!milliseconds)
        return kSoundErrInvalidParam;
    if (!slot->started) {
        *milliseconds = slot->pendingMs;
        return kSoundOk;
    }
    m.Bind();
    ALint frame = 0;
    alGetSourcei(slot->source, AL_SAMPLE_OFFSET, &frame);
    const uint32_t rate = slot->sound->m_sampleRate;
    *milliseconds = rate ? static_cast<uint32_t>(uint64_t(std::max(frame, 0)) * 1000u / rate) : 0u;
    return kSoundOk;
}

// Moves a 3D channel; a null argument keeps the stored value. Both vectors are checked before
// either is stored, so a refused call changes nothing.
SoundResult SoundChannel::Set3DAttributes(const SoundVector* position, const SoundVector* velocity)
{
    TW_RESOLVE_CHANNEL(m);
    if ((position && !ValidVector(*position)) || (velocity && !ValidVector(*velocity)))
        return kSoundErrInvalidParam;
    if (!(slot->sound->m_mode & kSound3D))
        return kSoundErrNeeds3D;
    if (position)
        slot->position = *position;
    if (velocity)
        slot->velocity = *velocity;
    m.Place(*slot);
    return kSoundOk;
}

SoundResult SoundChannel::Get3DAttributes(SoundVector* position, SoundVector* velocity) const
{
    TW_RESOLVE_CHANNEL(m);
    (void)m;
    if (position)
        *position = slot->position;
    if (velocity)
        *velocity = slot->velocity;
    return kSoundOk;
}

SoundResult SoundChannel::GetCurrentSound(Sound** sound) const
{
    if (sound)
        *sound = nullptr;
    TW_RESOLVE_CHANNEL(m);
    (void)m;
    if (!sound)
        return kSoundErrInvalidParam;
    *sound = slot->sound;
    return kSoundOk;
}

// Moves the channel to another group, or to the master group for null, and at once takes on the
// new chain's pause, mute and volume.
SoundResult SoundChannel::SetChannelGroup(SoundChannelGroup* group)
{
    TW_RESOLVE_CHANNEL(m);
    if (group && !m.OwnsGroup(group))
        return kSoundErrInvalidParam;
    slot->group = group ? group : m.master;
    m.Apply(*slot);
    return kSoundOk;
}

SoundResult SoundChannel::GetChannelGroup(SoundChannelGroup** group) const
{
    if (group)
        *group = nullptr;
    TW_RESOLVE_CHANNEL(m);
    (void)m;
    if (!group)
        return kSoundErrInvalidParam;
    *group = slot->group;
    return kSoundOk;
}

#undef TW_RESOLVE_CHANNEL

// ---- SoundChannelGroup -------------------------------------------------------------------------

SoundResult SoundChannelGroup::SetPaused(bool paused)
{
    m_paused = paused;
    // Channels in child groups are affected too, since Apply walks each channel's chain up to the
    // top; hence all slots are gone through, not only this group's.
    m_system->m_impl->ApplyAll();
    return kSoundOk;
}

SoundResult SoundChannelGroup::GetPaused(bool* paused) const
{
    if (!paused)
        return kSoundErrInvalidParam;
    *paused = m_paused;
    return kSoundOk;
}

SoundResult SoundChannelGroup::SetMute(bool mute)
{
    m_mute = mute;
    m_system->m_impl->ApplyAll();
    return kSoundOk;
}

SoundResult SoundChannelGroup::GetMute(bool* mute) const
{
    if (!mute)
        return kSoundErrInvalidParam;
    *mute = m_mute;
    return kSoundOk;
}

SoundResult SoundChannelGroup::SetVolume(float volume)
{
    m_volume = (volume > 0.0f && std::isfinite(volume)) ? volume : 0.0f;
    m_system->m_impl->ApplyAll();
    return kSoundOk;
}

SoundResult SoundChannelGroup::GetVolume(float* volume) const
{
    if (!volume)
        return kSoundErrInvalidParam;
    *volume = m_volume;
    return kSoundOk;
}

// Makes child a subgroup of this group, taking it away from its former parent. The master group
// can have no parent. With A under the master and B under A, B.AddGroup(A) is refused, because the
// walk up from B meets A.
SoundResult SoundChannelGroup::AddGroup(SoundChannelGroup* child)
{
    SoundSystem::Impl& m = *m_system->m_impl;
    if (!m.OwnsGroup(child) || child == m.master || child == this)
        return kSoundErrInvalidParam;
    // Refuse a child that sits above this group: that would close a loop.
    const SoundChannelGroup* g = m_parent;
    for (std::size_t steps = 0; g && steps <= m.groups.size(); ++steps, g = g->m_parent)
        if (g == child)
            return kSoundErrInvalidParam;
    child->m_parent = this;
    // The channels below child now inherit from a different chain.
    m.ApplyAll();
    return kSoundOk;
}

SoundResult SoundChannelGroup::GetParent(SoundChannelGroup** parent) const
{
    if (!parent)
        return kSoundErrInvalidParam;
    *parent = m_parent;
    return kSoundOk;
}

// Ends the channels of this group and of the groups below it, found by walking up from each
// channel's own group. Called on the master group, it ends them all. The groups themselves remain.
SoundResult SoundChannelGroup::Stop()
{
    SoundSystem::Impl& m = *m_system->m_impl;
    for (uint32_t i = 0; i < m.slots.size(); ++i) {
        if (!m.slots[i].inUse)
            continue;
        const SoundChannelGroup* g = m.slots[i].group;
        for (std::size_t steps = 0; g && steps <= m.groups.size(); ++steps, g = g->m_parent) {
            if (g == this) {
                m.Retire(i);
                break;
            }
        }
    }
    return kSoundOk;
}

// Deletes the group but not what it held: its channels and child groups go to the master group,
// not to this group's parent. The master group cannot be released.
SoundResult SoundChannelGroup::Release()
{
    SoundSystem::Impl& m = *m_system->m_impl;
    if (this == m.master)
        return kSoundErrInvalidParam;
    auto it = std::find(m.groups.begin(), m.groups.end(), this);
    if (it == m.groups.end())
        return kSoundErrInvalidParam;
    m.groups.erase(it);
    for (auto& slot : m.slots)
        if (slot.inUse && slot.group == this)
            slot.group = m.master;
    for (SoundChannelGroup* g : m.groups)
        if (g->m_parent == this)
            g->m_parent = m.master;
    // Runs after the moves, so that channels freed from this group's pause, mute or volume follow
    // the master group before the object is deleted.
    m.ApplyAll();
    m.DeleteGroup(this);
    return kSoundOk;
}
