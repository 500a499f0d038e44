/*
 * Runs one timer through the phases fade in, stay and fade out, and writes the resulting alpha to
 * the image each frame until the last phase is over. The timer restarts at 0 with each phase, so
 * the overshoot of a frame isn't carried into the next one.
 */
#include "game/menus/UIFadeInOut.h"

#include <algorithm>

#include "engine/gui/GUIImageComp.h"

namespace {

// The share of a fade done after elapsed of duration seconds; a fade of no length is done.
float FadeShare(float elapsed, float duration)
{
    return duration > 0.0f ? elapsed / duration : 1.0f;
}

}  // namespace

void UIFadeInOut::RegisterProperties()
{
    AddProperty<&UIFadeInOut::m_fadeInDuration>("FadeInDuration");
    AddProperty<&UIFadeInOut::m_fadeOutDuration>("FadeOutDuration");
    AddProperty<&UIFadeInOut::m_stayDuration>("StayDuration");
    AddProperty<&UIFadeInOut::m_destroyOnComplete>("DestroyOnComplete");
}

TW_REGISTER_COMPONENT(UIFadeInOut);

void UIFadeInOut::Update(float dt)
{
    if (m_phase == kDone)
        return;
    m_timer += dt;
    float alpha = 1.0f;
    if (m_phase == kFadeIn) {
        alpha = FadeShare(m_timer, m_fadeInDuration);
        if (m_timer >= m_fadeInDuration) {
            m_phase = kStay;
            m_timer = 0.0f;
        }
    }
    // Tested apart from the fade-in, so a stay of 0 s moves on to the fade-out in the same update.
    if (m_phase == kStay && m_timer >= m_stayDuration) {
        m_phase = kFadeOut;
        m_timer = 0.0f;
    }
    if (m_phase == kFadeOut) {
        alpha = 1.0f - FadeShare(m_timer, m_fadeOutDuration);
        if (m_timer >= m_fadeOutDuration) {
            m_phase = kDone;
            m_timer = 0.0f;
            if (m_destroyOnComplete)
                GetGameObject()->Destroy();
        }
    }
    if (GUIImageComp* image = GetComponent<GUIImageComp>()) {
        Color color = image->GetColor();
        // The share can pass 1 in a fade's last frame: 0.51 s of a 0.5 s fade gives 1.02.
        color.a = std::clamp(alpha, 0.0f, 1.0f);
        image->SetColor(color);
    }
}
