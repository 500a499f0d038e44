/*
 * Fades the music out, swaps its clip and starts the new one, steered by two flags: Update works
 * only while m_isTriggered and m_fading are both set. BeginChange samples the volume, Update
 * lowers it and Switch replaces the clip. Each way out publishes the end first and then calls
 * Finish.
 */
#include "game/scenarios/ChangeBGMScenario.h"

#include <algorithm>

void ChangeBGMScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperties(&ScenarioStep::IdProperties);
    AddProperty<&ChangeBGMScenario::m_nextBGMName>("NextBGMName");
    AddProperty<&ChangeBGMScenario::m_fadeSpeed>("FadeSpeed");
    AddProperty<&ChangeBGMScenario::m_origVol>("OrigVol");
    AddProperty<&ChangeBGMScenario::m_repeatable>("Repeatable");
}

TW_REGISTER_COMPONENT(ChangeBGMScenario);

void ChangeBGMScenario::Start()
{
    // The music is looked up and the fade state reset before ScenarioStep::Start, because an armed
    // step begins its change in there; a reset afterwards would cancel that fade.
    GameObject* object = FindObject(kMusicObject);
    m_music = CompHandle<Audio>(object ? object->GetEngineComponent<Audio>() : nullptr);
    if (!object)
        ReportMissing(MissingObjectText(kMusicObject));
    else if (!m_music.Get())
        ReportMissing("object \"" + std::string(kMusicObject) + "\" has no Audio");
    m_fading = false;
    m_fadeVolume = 0.0f;
    ScenarioStep::Start();
}

void ChangeBGMScenario::OnTriggered()
{
    m_isTriggered = true;
    BeginChange();
}

void ChangeBGMScenario::BeginChange()
{
    Audio* music = m_music.Get();
    if (!music || music->GetClipName() == m_nextBGMName) {
        Publish(LEVEL_EVENT_END, m_stringId);
        Finish();
        return;
    }
    // The fade starts from the volume in force, so its length varies: from 0.5 at a FadeSpeed of
    // 0.2 it takes 2.5 seconds.
    m_fadeVolume = music->GetVolume();
    m_fading = true;
}

void ChangeBGMScenario::Update(float dt)
{
    if (!m_isTriggered || !m_fading)
        return;
    Audio* music = m_music.Get();
    if (!music) {
        m_fading = false;
        Publish(LEVEL_EVENT_END, m_stringId);
        Finish();
        return;
    }
    m_fadeVolume -= m_fadeSpeed * dt;
    const float volume = std::clamp(m_fadeVolume, 0.0f, 1.0f);
    music->m_volume = volume;
    SetChannelVolumes(*music, volume);
    // A fade that loses nothing (FadeSpeed 0 or less, or NaN) would never end: switch now.
    if (m_fadeVolume <= 0.0f || !(m_fadeSpeed > 0.0f))
        Switch(*music);
}

void ChangeBGMScenario::Switch(Audio& music)
{
    music.MainChannel().Stop();
    music.OneShotChannel().Stop();
    music.SetClip(m_nextBGMName);
    const float volume = std::clamp(m_origVol, 0.0f, 1.0f);
    music.m_volume = volume;
    SetChannelVolumes(music, volume);
    music.Play();
    Publish(LEVEL_EVENT_END, m_stringId);
    Finish();
}

void ChangeBGMScenario::Finish()
{
    // A repeating step stays Active to hear its next trigger, and the cleared m_isTriggered holds
    // Update back until then.
    if (Repeats())
        m_isTriggered = false;
    else
        SetActive(false);
}

void ChangeBGMScenario::SetChannelVolumes(Audio& music, float volume)
{
    music.MainChannel().SetVolume(volume);
    music.OneShotChannel().SetVolume(volume);
}
