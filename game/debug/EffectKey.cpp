/*
 * Turns a text property into one effect call per key press. Start checks the target and the text
 * early, so a mistake shows before any key is pressed. On a press, Update finds the target again,
 * translates the text, and fetches the effect component that the chosen call needs; a failed
 * lookup ends the press without a call.
 */
#include "game/debug/EffectKey.h"

#include "game/effects/Effect_ManyExplosion.h"
#include "game/effects/Effect_RendererFade.h"
#include "game/effects/SetAllRenderSameColor.h"
#include "game/effects/SpawnEffect.h"

void EffectKey::RegisterProperties()
{
    AddProperty<&EffectKey::m_key>("Key");
    AddProperty<&EffectKey::m_target>("Target");
    AddProperty<&EffectKey::m_call>("Call");
}

TW_REGISTER_COMPONENT(EffectKey);

// The match is exact, including case: "FadeIn" is known, but "fadein" gives kNone. A new call
// needs a value in the enum, a line here and a case in Update.
EffectKey::Call EffectKey::CallNamed(const std::string& name)
{
    if (name == "FadeIn")
        return Call::kFadeIn;
    if (name == "FadeOut")
        return Call::kFadeOut;
    if (name == "ApplyColor")
        return Call::kApplyColor;
    if (name == "NewColours")
        return Call::kNewColours;
    if (name == "SavedColours")
        return Call::kSavedColours;
    if (name == "Explode")
        return Call::kExplode;
    return Call::kNone;
}

void EffectKey::Start()
{
    Require(m_target);
    if (CallNamed(m_call) == Call::kNone)
        ReportMissing("no call named \"" + m_call + "\"");
}

// Looks the component up anew at each press and keeps no pointer, so nothing dangles when the
// target goes away. Each class T must have a kTypeName, which the report uses; callers must test
// the result for null.
template <class T>
T* EffectKey::Effect(GameObject& target) const
{
    T* effect = target.GetComponent<T>();
    if (!effect)
        ReportMissing("object \"" + m_target.Name() + "\" has no " + T::kTypeName);
    return effect;
}

void EffectKey::Update(float)
{
    if (!m_key.IsPressed(0))
        return;
    GameObject* target = Require(m_target);
    if (!target)
        return;
    // The text is translated at each press, so a changed Call takes effect on the next one. An
    // unknown text does nothing here, as Start has the report for it.
    switch (CallNamed(m_call)) {
    case Call::kFadeIn:
        if (auto* fade = Effect<Effect_RendererFade>(*target))
            fade->StartFadeIn();
        break;
    case Call::kFadeOut:
        if (auto* fade = Effect<Effect_RendererFade>(*target))
            fade->StartFadeOut();
        break;
    case Call::kApplyColor:
        if (auto* paint = Effect<SetAllRenderSameColor>(*target))
            paint->ApplyColor();
        break;
    case Call::kNewColours:
        if (auto* spawn = Effect<SpawnEffect>(*target))
            spawn->Play(SpawnEffect::kToNewColours);
        break;
    case Call::kSavedColours:
        if (auto* spawn = Effect<SpawnEffect>(*target))
            spawn->Play(SpawnEffect::kToSavedColours);
        break;
    case Call::kExplode:
        if (auto* explosion = Effect<Effect_ManyExplosion>(*target))
            explosion->Play();
        break;
    case Call::kNone:
        break;
    }
}
