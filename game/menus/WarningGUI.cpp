/*
 * Drives the picture's alpha up and down between 0 and 1 as a small state machine, with the sound
 * running alongside. StartWarning enters the cycle, Update advances it, and the way back to idle
 * is taken just at a dark point.
 */
#include "game/menus/WarningGUI.h"

void WarningGUI::RegisterProperties()
{
    AddProperty<&WarningGUI::m_flashSpeed>("FlashSpeed");
    AddProperty<&WarningGUI::m_flashDuration>("FlashDuration");
}

TW_REGISTER_COMPONENT(WarningGUI);

void WarningGUI::Start()
{
    TakeHandles();
    // A warning started before this (by a component that started first) plays on.
    if (m_state != kIdle)
        return;
    m_elapsed = 0.0f;
    m_alpha = 0.0f;
    ShowAlpha(0.0f);
}

void WarningGUI::TakeHandles()
{
    // Both Start and StartWarning come here, since either may run first; the lookup is done once.
    if (m_handlesTaken)
        return;
    m_handlesTaken = true;
    m_image = CompHandle<GUIImageComp>(GetComponent<GUIImageComp>());
    m_audio = CompHandle<Audio>(GetComponent<Audio>());
}

// Red, green and blue are set to 1 each time, so the picture shows untinted.
void WarningGUI::ShowAlpha(float alpha)
{
    if (GUIImageComp* image = m_image.Get())
        image->SetColor({1.0f, 1.0f, 1.0f, alpha});
}

void WarningGUI::StartWarning()
{
    TakeHandles();
    m_state = kFadingIn;
    m_elapsed = 0.0f;
    m_alpha = 0.0f;
    ShowAlpha(0.0f);
    if (Audio* audio = m_audio.Get())
        audio->Play();
}

void WarningGUI::Update(float dt)
{
    switch (m_state) {
    case kIdle:
        return;
    case kFadingIn:
        m_elapsed += dt;
        m_alpha += m_flashSpeed * dt;
        if (m_alpha >= 1.0f) {
            m_alpha = 1.0f;
            m_state = kFadingOut;
        }
        break;
    case kFadingOut:
        m_elapsed += dt;
        m_alpha -= m_flashSpeed * dt;
        if (m_alpha <= 0.0f) {
            m_alpha = 0.0f;
            // Checked only when the picture is dark, so a flash is never cut short: at speed 2 and
            // duration 2.5 the dark points come near 1, 2 and 3 s, and it stops at the third.
            if (m_elapsed >= m_flashDuration) {
                m_state = kIdle;
                if (Audio* audio = m_audio.Get())
                    audio->Stop();
            } else {
                m_state = kFadingIn;
            }
        }
        break;
    }
    ShowAlpha(m_alpha);
}
