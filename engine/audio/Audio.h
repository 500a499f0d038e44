#pragma once
// The sound-source component (type index 3): names one sound file and plays it on its own main
// channel with its volume, mute, loop and 3-D settings; plays other clips once on a second
// (one-shot) channel; follows its object's position every frame. With "IsListener" set it is the
// 3-D listener instead and plays nothing.
//
// Gameplay may act on the two channels directly (volume, stop); a channel handle that has no
// channel, or whose channel has ended, does nothing.
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/EngineComponent.h"
#include "engine/platform/SoundSystem.h"

class AudioSystem;
class Transform;

class Audio : public EngineComponent<Audio, AudioSystem, "Audio", kTypeAudio> {
public:
    static void RegisterProperties();
    // Adds a component for the owner to the audio system; null without one.
    static Component* Create(int32_t owner);

    // Binds the record to its owner and system: no channels, the owner's Transform handle, and
    // the play-on-awake check pending for the first update.
    void Init(int32_t owner);
    // Per frame (also while the game is paused): listener position, play on awake, 3-D position.
    void Update();

    // Plays the own clip on the main channel: from 0 ms again when it plays, resumed when paused,
    // otherwise loaded on demand and started. Nothing for a listener or an empty clip name.
    void Play();
    // Restarts the own clip at a position in milliseconds.
    void PlayFrom(uint32_t milliseconds);
    // Plays another clip once on the one-shot channel, with this component's 3-D and loop
    // settings; an earlier one-shot plays on.
    void PlayClip(const AudioClip& clip);
    void Stop();
    // False for a listener; else whether the main or the one-shot channel plays.
    bool IsPlaying() const;
    // Loads the clip's sound through the audio system's cache ("Assets\Sounds\" + its name) with
    // this component's 3-D and loop settings; a 3-D sound takes this component's distances.
    // False for an empty name.
    bool LoadClip(AudioClip& clip);
    // Mute and volume onto both channels.
    void ApplyVolume();

    // Published properties.
    bool IsListener() const { return m_isListener != 0; }
    void SetIsListener(bool listener);
    const std::string& GetClipName() const { return m_clip.m_name; }
    void SetClip(const std::string& name);
    bool IsMute() const { return m_mute != 0; }
    void SetMute(bool mute);
    bool IsLoop() const { return m_clip.m_loop != 0; }
    void SetLoop(bool loop);
    bool Is3D() const { return m_clip.m_is3D != 0; }
    void Set3D(bool is3D);
    float GetVolume() const { return m_volume; }
    // Clamped to 0..1.
    void SetVolume(float volume);
    float GetMinDistance() const { return m_minDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_maxDistance; }
    void SetMaxDistance(float distance);

    const AudioClip& GetClip() const { return m_clip; }
    SoundChannel& MainChannel() { return m_mainChannel; }
    SoundChannel& OneShotChannel() { return m_oneShotChannel; }
    int32_t LastResult() const { return m_lastResult; }

    uint8_t m_soundPausable = 1;
    uint8_t m_isStream = 0;
    uint8_t m_isListener = 0;
    uint8_t m_playOnAwake = 0;
    uint8_t m_mute = 0;
    float m_volume = 1.0f;
    float m_minDistance = 1.0f;
    float m_maxDistance = 10000.0f;
    AudioClip m_clip;
    AudioSystem* m_audioSystem = nullptr;
    SoundSystem* m_soundSystem = nullptr;
    SoundChannel m_mainChannel;
    SoundChannel m_oneShotChannel;
    int32_t m_lastResult = 0;
    uint32_t m_savedPosition = 0;
    uint8_t m_awakePending = 0;
    CompHandle<Transform> m_transform;

private:
    // The group a channel of this component plays in: "BGM" for the main channel of a stream,
    // else "EFFECTS" or "UNPAUSABLE_EFF" by "SoundPausable".
    SoundChannelGroup* GroupFor(bool mainChannel) const;
    // Loads the clip when needed and starts it on the main channel, from a position in ms.
    void StartMainChannel(uint32_t milliseconds);
    // After a setting that changes how the clip is opened: reopen and continue where it was.
    void ReopenPlaying();
    Transform* OwnerTransform() const;
};
