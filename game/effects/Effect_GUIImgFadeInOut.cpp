/*
 * Ramps the image's alpha up or down by FadeSpeed times the frame time, with the published FadeIn
 * flag doubling as the current direction.
 */
#include "game/effects/Effect_GUIImgFadeInOut.h"

void Effect_GUIImgFadeInOut::RegisterProperties()
{
    AddProperty<&Effect_GUIImgFadeInOut::m_fadeIn, kPropBool>("FadeIn");
    AddProperty<&Effect_GUIImgFadeInOut::m_fadeSpeed>("FadeSpeed");
}

TW_REGISTER_COMPONENT(Effect_GUIImgFadeInOut);

void Effect_GUIImgFadeInOut::Start()
{
    m_image = CompHandle<GUIImageComp>(GetComponent<GUIImageComp>());
}

void Effect_GUIImgFadeInOut::Update(float dt)
{
    GUIImageComp* image = m_image.Get();
    if (!image)
        return;
    Color colour = image->GetColor();
    const float step = m_fadeSpeed * dt;
    if (m_fadeIn) {
        colour.a += step;
        // The overshoot is dropped: alpha 0.95 plus a step of 0.1 is stored as 1, and the next
        // update falls from there.
        if (colour.a >= 1.0f) {
            colour.a = 1.0f;
            m_fadeIn = false;
        }
    } else {
        colour.a -= step;
        if (colour.a <= 0.0f) {
            colour.a = 0.0f;
            m_fadeIn = true;
        }
    }
    image->SetColor(colour);
}
