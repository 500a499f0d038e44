/*
 * Advances an angle by the frame time and places the object at that angle on a level circle, while
 * one flag, flipped by player 0's binding, drives both the systems' pause and the audio's.
 */
#include "game/debug/AudioDemo.h"

#include <cmath>

void AudioDemo::RegisterProperties()
{
    AddProperty<&AudioDemo::m_radius>("Radius");
    AddProperty<&AudioDemo::m_speed>("Speed");
    AddProperty<&AudioDemo::m_pauseToggle>("PauseToggle");
}

TW_REGISTER_COMPONENT(AudioDemo);

void AudioDemo::Update(float dt)
{
    if (m_pauseToggle.IsPressed(0)) {
        m_paused = !m_paused;
        SetSystemsPaused(m_paused);
        if (AudioSystem* audio = AudioSys())
            audio->SetPaused(m_paused);
    }
    // The component may itself keep running during a pause, so it has to hold the object still
    // here.
    if (m_paused)
        return;
    // Wrapping at a full turn keeps the angle small, so a frame's small step is not lost to float
    // rounding after a long run.
    m_angle = std::fmod(m_angle + m_speed * dt, 6.2831855f);
    if (Transform* t = GetTransform())
        t->SetPosition(Vector3{m_radius * std::cos(m_angle), 0.0f, m_radius * std::sin(m_angle)});
}
