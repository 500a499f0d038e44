/*
 * Uncovers the scene by shrinking and turning a black image until nothing is left of it. Start
 * looks up the overlays first, because StartReveal works through their handles; Update then calls
 * StepReveal while m_revealing is set. The last step clears that flag before it runs the
 * completion action, so later updates do not repeat it.
 */
#include "game/menus/FadingTransitScreen.h"

void FadingTransitScreen::RegisterProperties()
{
    AddProperty<&FadingTransitScreen::m_currentDuration>("CurrentDuration");
    AddProperty<&FadingTransitScreen::m_fadeInDuration>("FadeInDuration");
    AddProperty<&FadingTransitScreen::m_fadeOutDuration>("FadeOutDuration");
    AddProperty<&FadingTransitScreen::m_loadIconDuration>("LoadIconDuration");
    AddProperty<&FadingTransitScreen::m_maximumScale>("MaximumScale");
    AddProperty<&FadingTransitScreen::m_maximumRotation>("MaximumRotation");
    AddProperty<&FadingTransitScreen::m_fadeOutOnAwake>("FadeOutOnAwake");
}

TW_REGISTER_COMPONENT(FadingTransitScreen);

void FadingTransitScreen::Start()
{
    m_blackOverlay = CompHandle<GUIImageComp>(FindBelow<GUIImageComp>("BlackOverlay"));
    m_loadOverlay = CompHandle<GUIImageComp>(FindBelow<GUIImageComp>("LoadOverlay"));
    if (m_fadeOutOnAwake)
        StartReveal();
}

void FadingTransitScreen::Update(float dt)
{
    if (m_revealing)
        StepReveal(dt);
}

void FadingTransitScreen::StartReveal()
{
    if (GUIImageComp* load = m_loadOverlay.Get())
        load->SetActive(false);
    if (GUIImageComp* black = m_blackOverlay.Get())
        black->SetActive(true);
    m_revealing = true;
    m_currentDuration = 0.0f;
    m_rate = m_fadeOutDuration > 0.0f ? 1.0f / m_fadeOutDuration : 0.0f;
}

void FadingTransitScreen::StepReveal(float dt)
{
    m_currentDuration += m_rate * dt;
    // r is the part still covered. At r = 0.25 with the default 3600 degrees, the image has a
    // quarter of its full scale and is turned by 900 degrees.
    const float r = 1.0f - Progress(m_currentDuration, m_fadeOutDuration);
    if (GUIImageComp* black = m_blackOverlay.Get()) {
        black->SetScale(Vector2{m_maximumScale * r, m_maximumScale * r});
        black->SetRotationDeg(m_maximumRotation * r);
    }
    if (r == 0.0f) {
        m_revealing = false;
        RunCompletion();
    }
}
