/*
 * Moves a logo card through fade-in, hold and fade-out in small steps, then asks for the next
 * scene. Start turns the two fade times into alpha per second, so it has to run before Update. The
 * alpha lives in the image's colour when there is an image and in m_alpha otherwise, and the
 * phases advance on whichever Alpha returns.
 */
#include "game/menus/FadeLogo.h"

namespace {

// Fade times at or below this are instant.
constexpr float kInstantFadeTime = 0.016f;
constexpr float kInstantFadeRate = 9999999.0f;

float FadeRate(float seconds)
{
    return seconds > kInstantFadeTime ? 1.0f / seconds : kInstantFadeRate;
}

}  // namespace

void FadeLogo::RegisterProperties()
{
    AddProperty<&FadeLogo::m_fadeInTime>("FadeInTime");
    AddProperty<&FadeLogo::m_stillTime>("StillTime");
    AddProperty<&FadeLogo::m_fadeOutTime>("FadeOutTime");
    AddProperty<&FadeLogo::m_nextSceneName>("NextSceneName");
    AddProperties(&LogoScreen::SkipProperties);
}

TW_REGISTER_COMPONENT(FadeLogo);

float FadeLogo::Alpha() const
{
    const GUIImageComp* image = GetComponent<GUIImageComp>();
    return image ? image->GetColor().a : m_alpha;
}

void FadeLogo::SetAlpha(float alpha)
{
    m_alpha = alpha;
    if (GUIImageComp* image = GetComponent<GUIImageComp>())
        image->SetColor(Color{1.0f, 1.0f, 1.0f, alpha});
}

void FadeLogo::Start()
{
    SetAlpha(0.0f);
    m_fadeInRate = FadeRate(m_fadeInTime);
    m_fadeOutRate = FadeRate(m_fadeOutTime);
}

void FadeLogo::Update(float dt)
{
    if (SkipReleased()) {
        m_nextSceneName = m_skipSceneName;
        m_phase = kFadeOut;
    }
    // Read once, so the phase tests below see the alpha from before this update's step. They are
    // separate ifs, so a phase that ends hands over within the same update.
    const float a = Alpha();
    if (m_phase == kFadeIn) {
        if (a < 1.0f)
            SetAlpha(a + m_fadeInRate * dt);
        else
            m_phase = kHold;
    }
    if (m_phase == kHold) {
        m_stillTime -= dt;
        if (m_stillTime < 0.0f)
            m_phase = kFadeOut;
    }
    if (m_phase == kFadeOut) {
        if (a > 0.0f)
            SetAlpha(a - m_fadeOutRate * dt);
        else
            RequestSceneLoad(m_nextSceneName.c_str(), true);
    }
}
