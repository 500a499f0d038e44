/*
 * Steps the logo through flashing, glow fade and scene fade by three flags: the first two phases
 * each clear their own flag and set the next one's. Update handles the scene fade before the glow,
 * so the overlay starts to move one frame after the glow is gone. Both fades continue from the
 * image's present alpha, or from the kept copy without an image. The end of the scene fade
 * requests the scene named in m_nextScene, which a skip overwrites.
 */
#include "game/menus/QuendryLogo.h"

namespace {

// The black fade's speed after a skip, whatever ChangeScnFadeSpd says.
constexpr float kSkipFadeSpeed = 2.0f;

constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};

// The image's alpha, or the one kept in its place when the image is missing.
float AlphaOf(const GUIImageComp* image, float kept)
{
    return image ? image->GetColor().a : kept;
}

// Sets the alpha of the image (its red, green and blue kept) and of the copy kept.
void SetAlpha(GUIImageComp* image, float& kept, float alpha)
{
    kept = alpha;
    if (!image)
        return;
    Color c = image->GetColor();
    c.a = alpha;
    image->SetColor(c);
}

}  // namespace

void QuendryLogo::RegisterProperties()
{
    AddProperty<&QuendryLogo::m_interval>("Interval");
    AddProperty<&QuendryLogo::m_glowFadeOutSpd>("GlowFadeOutSpd");
    AddProperty<&QuendryLogo::m_changeScnFadeSpd>("ChangeScnFadeSpd");
    AddProperty<&QuendryLogo::m_nextScene>("NextScene");
    AddProperty<&QuendryLogo::m_noOfFlash>("NoOfFlash");
    AddProperties(&LogoScreen::SkipProperties);
}

TW_REGISTER_COMPONENT(QuendryLogo);

void QuendryLogo::Start()
{
    m_logo = CompHandle<GUIImageComp>(FindBelow<GUIImageComp>("Logo"));
    m_glow = CompHandle<GUIImageComp>(FindBelow<GUIImageComp>("Logo_glow"));
    m_blackOverlay.Get();
    m_glowAlpha = 1.0f;
    m_overlayAlpha = 0.0f;
    m_flashing = true;
    m_lit = true;
    m_glowFading = false;
    m_sceneFading = false;
    m_darkPhases = 0;
    m_flashTimer = m_interval;
}

void QuendryLogo::Update(float dt)
{
    if (SkipReleased()) {
        // The overlay's alpha is left alone, so a skip during the scene fade only speeds it up and
        // changes its target.
        m_nextScene = m_skipSceneName;
        m_sceneFading = true;
        m_changeScnFadeSpd = kSkipFadeSpeed;
    }
    if (m_sceneFading)
        FadeScene(dt);
    FadeGlowOrFlash(dt);
}

void QuendryLogo::FadeScene(float dt)
{
    GUIImageComp* overlay = m_blackOverlay.Get();
    float a = AlphaOf(overlay, m_overlayAlpha) + m_changeScnFadeSpd * dt;
    if (a >= 1.0f) {
        a = 1.0f;
        // Cleared along with the request, so that the following updates do not ask for the scene
        // again.
        m_sceneFading = false;
        RequestSceneLoad(m_nextScene.c_str(), true);
    }
    SetAlpha(overlay, m_overlayAlpha, a);
}

void QuendryLogo::FadeGlowOrFlash(float dt)
{
    GUIImageComp* glow = m_glow.Get();
    if (m_glowFading) {
        // An image authored at alpha 0.6 is gone after 1.2 s at 0.5 a second.
        float a = AlphaOf(glow, m_glowAlpha) - m_glowFadeOutSpd * dt;
        if (a <= 0.0f) {
            a = 0.0f;
            m_glowFading = false;
            m_sceneFading = true;
        }
        SetAlpha(glow, m_glowAlpha, a);
        return;
    }
    if (!m_flashing)
        return;
    m_flashTimer -= dt;
    if (m_flashTimer > 0.0f)
        return;
    GUIImageComp* logo = m_logo.Get();
    if (m_lit) {
        if (glow)
            glow->SetActive(true);
        if (logo)
            logo->SetColor(kWhite);
    } else {
        // With NoOfFlash 3 and an interval of 0.2 s, the dark turns at 0.4, 0.8 and 1.2 s raise
        // the count to 3; the one at 1.6 s finds it reached and returns before darkening, which
        // leaves the logo white. A NoOfFlash of 0 ends the flashing after the first lit phase.
        if (m_darkPhases == m_noOfFlash) {
            m_flashing = false;
            m_glowFading = true;
            return;
        }
        ++m_darkPhases;
        if (glow)
            glow->SetActive(false);
        if (logo)
            logo->SetColor(kBlack);
    }
    // Starts a full interval again and drops any overshoot, so a long frame makes one change at
    // most.
    m_flashTimer = m_interval;
    m_lit = !m_lit;
}
