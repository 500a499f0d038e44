/*
 * Shows a fraction as the length of an image and tints that image by what last happened to the
 * bar. Start records the image's full scale and position, and SetProgress works from that record,
 * not from the current size, so repeated calls don't compound; Start must therefore have run
 * first. Update picks the colour anew each frame.
 */
#include "game/menus/UIBarProgress.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/GUIImageComp.h"

void UIBarProgress::RegisterProperties()
{
    AddProperty<&UIBarProgress::m_scaleByX>("ScaleByX");
    AddProperty<&UIBarProgress::m_minPos>("MinPos");
    AddProperty<&UIBarProgress::m_maxPos>("MaxPos");
    AddProperty<&UIBarProgress::m_normalColor>("NormalColor");
    AddProperty<&UIBarProgress::m_flickerColor>("FlickerColor");
    AddProperty<&UIBarProgress::m_regenColor>("RegenColor");
}

TW_REGISTER_COMPONENT(UIBarProgress);

void UIBarProgress::Start()
{
    m_fraction = 1.0f;
    m_flickerTimeLeft = 0.0f;
    m_flickerPeriod = 0.1f;
    m_regenPending = false;
    if (GUIImageComp* image = GetComponent<GUIImageComp>()) {
        m_startScale = image->GetScale();
        m_startPosition = image->GetPosition();
        image->SetColor(m_normalColor);
    }
}

void UIBarProgress::SetProgress(float fraction)
{
    m_fraction = fraction;
    GUIImageComp* image = GetComponent<GUIImageComp>();
    if (!image)
        return;
    // With the defaults 0.26 and 0.74, a fraction of 0.5 gives 0.26 + 0.48 * 0.5 * 0.5 = 0.38,
    // while a full bar is centred at 0.50.
    const float centre = m_minPos + (m_maxPos - m_minPos) * 0.5f * fraction;
    if (m_scaleByX) {
        image->SetScale(Vector2{m_startScale.x * fraction, m_startScale.y});
        image->SetPosition(Vector2{centre, m_startPosition.y});
    } else {
        image->SetScale(Vector2{m_startScale.x, m_startScale.y * fraction});
        image->SetPosition(Vector2{m_startPosition.x, centre});
    }
}

void UIBarProgress::Update(float dt)
{
    Color color = m_normalColor;
    // A heal wins over the flicker for this frame, and the flicker time doesn't run down
    // meanwhile.
    if (m_regenPending) {
        color = m_regenColor;
        m_regenPending = false;
    } else if (m_flickerTimeLeft > 0.0f) {
        m_flickerTimeLeft = std::max(0.0f, m_flickerTimeLeft - dt);
        // A period of 0 would divide by zero; such a flicker shows one steady flicker colour.
        const float s = m_flickerPeriod > 0.0f ? std::sin(m_flickerTimeLeft / m_flickerPeriod * kPi) : 1.0f;
        // The sign changes every m_flickerPeriod seconds: at 0.1, 0.25 s left gives sin(2.5 pi) =
        // 1 and the flicker colour, 0.15 s left gives -1 and the normal one.
        if (s > 0.0f)
            color = m_flickerColor;
    }
    if (GUIImageComp* image = GetComponent<GUIImageComp>())
        image->SetColor(color);
}
