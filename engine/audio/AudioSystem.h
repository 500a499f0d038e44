#pragma once
// The audio system (system-table row 3): the pool of Audio components, the sound system with its
// three channel groups under the master group, and the cache of sounds opened in this level.
//
//   "BGM"             the main channel of components with "IsStream" set   paused by SetPaused
//   "EFFECTS"         every other sound of "SoundPausable" components       paused by SetPaused
//   "UNPAUSABLE_EFF"  every other sound of the other components             plays on
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/System.h"
#include "engine/platform/SoundSystem.h"

inline constexpr int kAudioChannelCount = 1000;

class AudioSystem : public System<AudioSystem, Audio> {
public:
    // soundSystem: the sound system to drive (tests pass an offline one); null makes the default
    // output's at Init.
    explicit AudioSystem(std::unique_ptr<SoundSystem> soundSystem = nullptr);
    ~AudioSystem() override;

    // Row Init (engine start): the sound system with 1000 channels, the three groups added under
    // the master group, 3-D settings (1, 1, 1). Results are kept as the last result; none stops it.
    void Init();
    // Row Start (level start): forgets the cache list without releasing anything.
    void Start();
    // Row Clear (level unload): releases every cached sound, stops every component's channels,
    // drops every record.
    void Clear();
    // Row Remove: stops the component's channels, clears its in-use and Active bytes, frees the
    // index.
    void Remove(int32_t index);
    // The record at index, or null outside the pool.
    Audio* Get(int32_t index) { return GetRecord(index); }

    // A new component for owner (a reused index last freed first), initialised for it.
    Audio* AddComponent(int32_t owner = -1);

    // The game's sound pause: pauses or resumes "BGM" and "EFFECTS" (not "UNPAUSABLE_EFF"), then
    // updates the sound system. Does not touch the system's paused byte.
    void SetPaused(bool paused);
    // The system's paused byte (System::SetPaused, written by the row's set-paused operation);
    // nothing in the audio path reads it.

    // Per frame: every in-use and Active component's update in pool order, then the sound
    // system's update.
    void Update();

    // The sound for path (an "Assets\..." path) opened with mode: the cached one with the same
    // path text and mode, else a newly opened one (a stream when stream is set) that is cached.
    // Nothing for an empty path. A file that cannot be read is cached as a silent sound, so it is
    // reported once per level. Returns the sound system's result for a new sound, kSoundOk for a
    // cached one.
    int32_t LoadSound(const std::string& path, SoundMode mode, bool stream, Sound*& out);

    SoundSystem* GetSoundSystem() const { return m_soundSystem.get(); }
    SoundChannelGroup* GetMasterGroup() const { return m_masterGroup; }
    SoundChannelGroup* GetBGMGroup() const { return m_bgmGroup; }
    SoundChannelGroup* GetEffectsGroup() const { return m_effectsGroup; }
    SoundChannelGroup* GetUnpausableGroup() const { return m_unpausableGroup; }
    int32_t LastResult() const { return m_lastResult; }
    std::size_t CachedSoundCount() const { return m_cache.size(); }

private:
    struct CacheEntry {
        std::string path;
        SoundMode mode = kSoundDefault;
        Sound* sound = nullptr;  // owned: released at Clear
    };

    void StopChannels(Audio& audio);

    std::unique_ptr<SoundSystem> m_soundSystem;
    int32_t m_lastResult = 0;
    SoundChannelGroup* m_masterGroup = nullptr;
    SoundChannelGroup* m_bgmGroup = nullptr;
    SoundChannelGroup* m_effectsGroup = nullptr;
    SoundChannelGroup* m_unpausableGroup = nullptr;
    std::vector<CacheEntry> m_cache;
    bool m_initialised = false;
};
