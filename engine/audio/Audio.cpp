/*
 * Turns play requests and property changes into calls on two sound channels. Play, PlayFrom and
 * the settings that reopen a sound meet in StartMainChannel, which loads on demand through
 * LoadClip and the audio system's cache; PlayClip takes the same steps for the one-shot channel.
 * Init has to come first, since it fetches the two system pointers the rest depends on. Update
 * then handles what belongs to a frame: the delayed first play and the 3-D positions.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"

TW_REGISTER_COMPONENT(Audio);

namespace {

constexpr const char* kSoundFolder = "Assets\\Sounds\\";

SoundVector ToSoundVector(const Vector3& v)
{
    return SoundVector{v.x, v.y, v.z};
}

}  // namespace

void Audio::RegisterProperties()
{
    AddProperty<&Audio::IsListener, &Audio::SetIsListener>("IsListener");
    AddProperty<&Audio::GetClipName, &Audio::SetClip>("AudioClip");
    AddProperty<&Audio::IsMute, &Audio::SetMute>("Mute");
    // The properties bound to a plain field have no immediate effect: this one is read by the
    // first update that is not a listener's, "SoundPausable" and "IsStream" when a sound starts.
    AddProperty<&Audio::m_playOnAwake, kPropBool>("PlayOnAwake");
    AddProperty<&Audio::IsLoop, &Audio::SetLoop>("Loop");
    AddProperty<&Audio::Is3D, &Audio::Set3D>("3DSound");
    AddProperty<&Audio::GetVolume, &Audio::SetVolume>("Volume");
    AddProperty<&Audio::GetMinDistance, &Audio::SetMinDistance>("MinDistance");
    AddProperty<&Audio::GetMaxDistance, &Audio::SetMaxDistance>("MaxDistance");
    AddProperty<&Audio::m_soundPausable, kPropBool>("SoundPausable");
    AddProperty<&Audio::m_isStream, kPropBool>("IsStream");
}

Component* Audio::Create(int32_t owner)
{
    AudioSystem* sys = AudioSystem::Instance();
    return sys ? sys->AddComponent(owner) : nullptr;
}

void Audio::Init(int32_t owner)
{
    m_owner = owner;
    // A zero static id falls back to the hash of the type's name.
    m_typeId = s_typeId ? s_typeId : HashName(kTypeName);
    m_audioSystem = AudioSystem::Instance();
    // May be null for a component added before AudioSystem::Init, which later fills the pointer in
    // for the whole pool.
    m_soundSystem = m_audioSystem ? m_audioSystem->GetSoundSystem() : nullptr;
    // Records are reused, so a previous owner's channel handles must not carry over.
    m_mainChannel.Clear();
    m_oneShotChannel.Clear();
    m_transform.Clear();
    if (SceneMgr* scene = GetSceneMgr())
        if (GameObject* object = scene->ObjectAtIndex(owner))
            m_transform = CompHandle<Transform>::FromComponent(object->GetTransform());
    // Playing waits for an update, so that the clip and flags set after this call are in place.
    m_awakePending = 1;
}

Transform* Audio::OwnerTransform() const
{
    return m_transform.Get();
}

void Audio::Update()
{
    if (m_isListener) {
        Transform* t = OwnerTransform();
        if (t && m_soundSystem) {
            const SoundVector position = ToSoundVector(t->GetWorldPositionCached());
            // Only the position follows the object; the orientation is fixed at forward +z and up
            // +y, so turning the object does not turn the listener.
            const SoundVector velocity{0.0f, 0.0f, 0.0f};
            const SoundVector forward{0.0f, 0.0f, 1.0f};
            const SoundVector up{0.0f, 1.0f, 0.0f};
            m_lastResult = m_soundSystem->Set3DListenerAttributes(0, &position, &velocity, &forward, &up);
        }
        // Leaves the awake check pending: a component that stops being a listener still gets it on
        // its next update.
        return;
    }
    if (m_awakePending) {
        if (m_playOnAwake)
            Play();
        // Cleared whether or not Play started anything, so a failed start is not repeated each
        // frame.
        m_awakePending = 0;
    }
    // Comes after the awake check, so a sound started above is placed in the same update.
    if (m_clip.m_is3D) {
        Transform* t = OwnerTransform();
        if (!t)
            return;
        const SoundVector position = ToSoundVector(t->GetWorldPositionCached());
        const SoundVector velocity{0.0f, 0.0f, 0.0f};
        if (m_mainChannel)
            m_lastResult = m_mainChannel.Set3DAttributes(&position, &velocity);
        if (m_oneShotChannel)
            m_lastResult = m_oneShotChannel.Set3DAttributes(&position, &velocity);
    }
}

// With "IsStream" set and "SoundPausable" clear, the main channel still goes to "BGM", which
// SetPaused pauses, while the one-shot channel goes to "UNPAUSABLE_EFF".
SoundChannelGroup* Audio::GroupFor(bool mainChannel) const
{
    if (!m_audioSystem)
        return nullptr;
    if (mainChannel && m_isStream)
        return m_audioSystem->GetBGMGroup();
    return m_soundPausable ? m_audioSystem->GetEffectsGroup() : m_audioSystem->GetUnpausableGroup();
}

void Audio::Play()
{
    if (m_isListener || m_clip.m_name.empty() || !m_soundSystem)
        return;
    Sound* current = nullptr;
    // Unless the handle still leads to a sound, control falls through to a fresh start.
    if (m_mainChannel && m_mainChannel.GetCurrentSound(&current) == kSoundOk && current) {
        bool paused = false;
        m_lastResult = m_mainChannel.GetPaused(&paused);
        if (!paused) {
            // Rewinding in place keeps the channel, with its group and volume.
            m_lastResult = m_mainChannel.SetPosition(0);
        } else {
            m_lastResult = m_mainChannel.SetPaused(false);
            // A one-shot paused along with the main channel resumes with it.
            m_oneShotChannel.SetPaused(false);
        }
        return;
    }
    StartMainChannel(0);
}

void Audio::StartMainChannel(uint32_t milliseconds)
{
    if (!m_clip.m_sound)
        LoadClip(m_clip);
    // A sound that is not ready is not queued: the request ends here and has to be made again.
    if (!m_clip.IsReady())
        return;
    // Started paused, so that the group and the start position are set before anything is heard.
    m_lastResult = m_soundSystem->PlaySound(m_clip.m_sound, nullptr, true, &m_mainChannel);
    if (m_lastResult != kSoundOk)
        return;
    m_mainChannel.SetChannelGroup(GroupFor(true));
    if (milliseconds > 0)
        m_mainChannel.SetPosition(milliseconds);
    m_lastResult = m_mainChannel.SetPaused(false);
    // Volume and mute are kept in the component, so each newly started channel has to be given
    // them.
    ApplyVolume();
}

void Audio::PlayFrom(uint32_t milliseconds)
{
    if (m_isListener || m_clip.m_name.empty() || !m_soundSystem)
        return;
    bool playing = false;
    m_mainChannel.IsPlaying(&playing);
    // StartMainChannel overwrites the handle; a sound left playing could no longer be stopped
    // through it.
    if (playing)
        m_mainChannel.Stop();
    StartMainChannel(milliseconds);
}

void Audio::PlayClip(const AudioClip& clip)
{
    if (m_isListener || clip.m_name.empty() || !m_soundSystem)
        return;
    // The caller's clip stays as it is; the cache makes the next load of it cheap. A clip loaded
    // already plays as it is.
    AudioClip loaded;
    const AudioClip* toPlay = &clip;
    if (!clip.m_sound) {
        loaded = clip;
        LoadClip(loaded);
        toPlay = &loaded;
    }
    if (!toPlay->IsReady())
        return;
    // Overwrites the handle of an earlier one-shot, which is from then on out of reach of Stop,
    // mute, volume and position updates.
    m_lastResult = m_soundSystem->PlaySound(toPlay->m_sound, nullptr, true, &m_oneShotChannel);
    if (m_lastResult != kSoundOk)
        return;
    m_oneShotChannel.SetChannelGroup(GroupFor(false));
    m_lastResult = m_oneShotChannel.SetPaused(false);
    ApplyVolume();
}

void Audio::Stop()
{
    m_mainChannel.Stop();
    m_oneShotChannel.Stop();
}

bool Audio::IsPlaying() const
{
    if (m_isListener)
        return false;
    bool main = false, oneShot = false;
    m_mainChannel.IsPlaying(&main);
    m_oneShotChannel.IsPlaying(&oneShot);
    return main || oneShot;
}

bool Audio::LoadClip(AudioClip& clip)
{
    if (clip.m_name.empty())
        return false;
    // True here means only that the clip has a name; callers test IsReady to learn whether a sound
    // was loaded.
    if (!m_audioSystem)
        return true;
    SoundMode mode = m_clip.m_is3D ? kSound3D : kSound2D;
    if (m_clip.m_loop)
        mode |= kSoundLoopNormal;
    // The loop flag also decides between a stream and a whole sound; "IsStream" only picks the
    // channel group.
    m_lastResult = m_audioSystem->LoadSound(kSoundFolder + clip.m_name, mode, m_clip.m_loop != 0, clip.m_sound);
    // The distances are set on the sound itself, which the cache shares, so the latest load of the
    // same path and mode sets them for the other holders too.
    if (m_clip.m_is3D && clip.m_sound)
        clip.m_sound->Set3DMinMaxDistance(m_minDistance, m_maxDistance);
    return true;
}

void Audio::ApplyVolume()
{
    m_mainChannel.SetMute(m_mute != 0);
    m_mainChannel.SetVolume(m_volume);
    m_oneShotChannel.SetMute(m_mute != 0);
    m_oneShotChannel.SetVolume(m_volume);
}

void Audio::SetIsListener(bool listener)
{
    m_isListener = listener ? 1 : 0;
    if (!listener && IsPlaying())
        Stop();
}

void Audio::SetClip(const std::string& name)
{
    if (name == m_clip.m_name)
        return;
    bool playing = false;
    m_mainChannel.IsPlaying(&playing);
    if (playing)
        m_mainChannel.Stop();
    m_clip.m_name = name;
    // Only the pointer is dropped, as the cache owns the sound; the next play loads the new name.
    m_clip.m_sound = nullptr;
}

void Audio::SetMute(bool mute)
{
    m_mute = mute ? 1 : 0;
    m_mainChannel.SetMute(mute);
    m_oneShotChannel.SetMute(mute);
}

void Audio::SetVolume(float volume)
{
    // NaN fails both tests and is taken as 0.
    m_volume = volume > 1.0f ? 1.0f : (volume >= 0.0f ? volume : 0.0f);
    m_mainChannel.SetVolume(m_volume);
    m_oneShotChannel.SetVolume(m_volume);
}

void Audio::ReopenPlaying()
{
    // Forces LoadClip to run again: a changed loop or 3-D flag gives another mode and so another
    // cache entry. When nothing plays, the reload waits for the next play.
    m_clip.m_sound = nullptr;
    bool playing = false;
    m_mainChannel.IsPlaying(&playing);
    if (!playing)
        return;
    uint32_t position = 0;
    // Read before PlayFrom stops the channel. A sound 3000 ms in is stopped, loaded with the new
    // settings and started again at 3000 ms.
    m_lastResult = m_mainChannel.GetPosition(&position);
    m_savedPosition = position;
    PlayFrom(m_savedPosition);
}

void Audio::SetLoop(bool loop)
{
    m_clip.m_loop = loop ? 1 : 0;
    ReopenPlaying();
}

void Audio::Set3D(bool is3D)
{
    m_clip.m_is3D = is3D ? 1 : 0;
    ReopenPlaying();
}

void Audio::SetMinDistance(float distance)
{
    m_minDistance = distance;
    // The mode stays the same, so the reload finds the cached sound and LoadClip puts the new
    // distance on it if it is 3-D.
    ReopenPlaying();
}

void Audio::SetMaxDistance(float distance)
{
    m_maxDistance = distance;
    ReopenPlaying();
}
