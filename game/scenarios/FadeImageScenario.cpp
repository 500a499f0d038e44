/*
 * Advances a stored clock and turns it into the alpha of one image. FindImage runs at the trigger
 * or armed start and keeps a handle, which Update checks before each write. The clock runs on
 * without an image, so steps waiting for the end event are not held up.
 */
#include "game/scenarios/FadeImageScenario.h"

#include <algorithm>

void FadeImageScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&FadeImageScenario::m_imageObject>("ImageObject");
    AddProperty<&FadeImageScenario::m_fadeIn>("FadeIn");
    AddProperty<&FadeImageScenario::m_fadeDuration>("FadeDuration");
    AddProperty<&FadeImageScenario::m_fadeTime>("FadeTime");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(FadeImageScenario);

void FadeImageScenario::FindImage()
{
    GameObject* object = m_imageObject.empty() ? GetGameObject() : FindObject(m_imageObject.c_str());
    if (!object) {
        ReportMissing(MissingObjectText(m_imageObject));
        return;  // the handle stays as it was
    }
    m_image = CompHandle<GUIImageComp>(object->GetComponent<GUIImageComp>());
    if (!m_image.Get())
        ReportMissing("object \"" + object->GetName() + "\" has no GUIImageComp");
}

float FadeImageScenario::Alpha() const
{
    float t;
    // With a FadeDuration of 2 and a FadeTime of 0.5, t is 0.25: alpha 0.25 fading in, 0.75 fading
    // out. The test also keeps a zero duration out of the division.
    if (m_fadeDuration > 0.0f)
        t = m_fadeTime / m_fadeDuration;
    else
        t = m_fadeTime >= m_fadeDuration ? 1.0f : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return m_fadeIn ? t : 1.0f - t;
}

void FadeImageScenario::Update(float dt)
{
    if (!m_isTriggered)
        return;
    m_fadeTime += dt;
    if (m_fadeTime > m_fadeDuration)
        m_fadeTime = m_fadeDuration;
    if (GUIImageComp* image = m_image.Get()) {
        Color colour = image->GetColor();
        colour.a = Alpha();
        image->SetColor(colour);
    }
    // The equality is reliable because the clamp above assigns FadeDuration itself once the time
    // passes it.
    if (m_fadeTime == m_fadeDuration)
        End();
}
