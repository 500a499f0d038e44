/*
 * Owns the sound system, its channel groups and the level's opened sounds, and runs the pool of
 * components that use them. Components ask LoadSound for a sound and keep the raw pointer, while
 * the cache keeps the ownership until Clear. Init may come after components have been added, and
 * then hands them the sound system.
 */
#include "engine/audio/AudioSystem.h"
#include "engine/core/Path.h"

#include <algorithm>

AudioSystem::AudioSystem(std::unique_ptr<SoundSystem> soundSystem) : m_soundSystem(std::move(soundSystem))
{
    RegisterSystemRow(this, kTypeAudio);
}

AudioSystem::~AudioSystem()
{
    ClearSystemRow(kTypeAudio, this);
    if (m_initialised) {
        // The master group is not released with these, because Init only looked it up and did not
        // create it.
        for (SoundChannelGroup* g : {m_bgmGroup, m_effectsGroup, m_unpausableGroup})
            if (g)
                g->Release();
    }
    m_bgmGroup = m_effectsGroup = m_unpausableGroup = m_masterGroup = nullptr;
    m_cache.clear();  // the sounds go with the sound system
    if (m_soundSystem)
        m_soundSystem->Close();
    m_soundSystem.reset();
}

void AudioSystem::Init()
{
    if (m_initialised)
        return;
    // Set before the work, so a step that fails is not tried again by a later call.
    m_initialised = true;
    if (!m_soundSystem)
        m_soundSystem = std::make_unique<SoundSystem>();
    SoundSystem& sys = *m_soundSystem;
    m_lastResult = sys.Init(kAudioChannelCount);
    m_lastResult = sys.CreateChannelGroup("BGM", &m_bgmGroup);
    m_lastResult = sys.CreateChannelGroup("EFFECTS", &m_effectsGroup);
    m_lastResult = sys.CreateChannelGroup("UNPAUSABLE_EFF", &m_unpausableGroup);
    m_lastResult = sys.GetMasterChannelGroup(&m_masterGroup);
    if (m_masterGroup) {
        for (SoundChannelGroup* g : {m_bgmGroup, m_effectsGroup, m_unpausableGroup})
            if (g)
                m_lastResult = m_masterGroup->AddGroup(g);
    }
    m_lastResult = sys.Set3DSettings(1.0f, 1.0f, 1.0f);
    // Components added before the sound system existed learn of it now.
    const std::size_t n = m_pool.size();
    for (std::size_t i = 0; i < n; ++i)
        m_pool[i].m_soundSystem = m_soundSystem.get();
}

void AudioSystem::Start()
{
    m_cache.clear();
}

void AudioSystem::Clear()
{
    for (CacheEntry& e : m_cache)
        if (e.sound)
            e.sound->Release();
    m_cache.clear();
    const std::size_t n = m_pool.size();
    for (std::size_t i = 0; i < n; ++i)
        if (m_pool[i].m_inUse)
            StopChannels(m_pool[i]);
    // The records hold raw pointers to the sounds just released, so they have to go in the same
    // call.
    ClearRecords();
}

void AudioSystem::StopChannels(Audio& audio)
{
    audio.m_mainChannel.Stop();
    audio.m_oneShotChannel.Stop();
}

void AudioSystem::Remove(int32_t index)
{
    Audio* a = GetRecord(index);
    // A second Remove of the same index ends here and does not free it twice.
    if (!a || !a->m_inUse)
        return;
    StopChannels(*a);
    a->m_active = 0;
    FreeRecord(index);
}

Audio* AudioSystem::AddComponent(int32_t owner)
{
    Audio* a = AddRecord();
    a->Init(owner);
    return a;
}

void AudioSystem::SetPaused(bool paused)
{
    if (m_effectsGroup)
        m_lastResult = m_effectsGroup->SetPaused(paused);
    if (m_bgmGroup)
        m_lastResult = m_bgmGroup->SetPaused(paused);
    if (m_soundSystem)
        m_lastResult = m_soundSystem->Update();
}

void AudioSystem::Update()
{
    // Components go first, so that the positions they set reach the sound system's update in the
    // same frame.
    ForEachUpdatable([](Audio& a) { a.Update(); });
    if (m_soundSystem)
        m_lastResult = m_soundSystem->Update();
}

int32_t AudioSystem::LoadSound(const std::string& path, SoundMode mode, bool stream, Sound*& out)
{
    // The result is kSoundOk although out is left untouched, so callers must check the pointer as
    // well.
    if (path.empty())
        return kSoundOk;
    for (const CacheEntry& e : m_cache) {
        // Both parts must match exactly: one file opened in 2-D and in 3-D makes two entries, and
        // so do two spellings of one path.
        if (e.mode == mode && e.path == path) {
            out = e.sound;
            return kSoundOk;
        }
    }
    if (!m_soundSystem)
        return kSoundErrUninitialized;
    Sound* sound = nullptr;
    const std::string local = ToNativePath(path);
    m_lastResult = stream ? m_soundSystem->CreateStream(local.c_str(), mode, &sound)
                          : m_soundSystem->CreateSound(local.c_str(), mode, &sound);
    // An unreadable file still gives a (silent) sound: it is cached like any other, so the file
    // is tried, and reported, once per level.
    if (!sound)
        return m_lastResult;
    out = sound;
    // Stored under the path as given, not its native form, because the lookup above compares the
    // caller's text.
    m_cache.push_back(CacheEntry{path, mode, sound});
    return m_lastResult;
}
