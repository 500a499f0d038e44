#pragma once
// A debug component for driving the renderer effects by hand: each press of its binding (player
// 0) makes one call on an effect of the object named Target. Call names it:
//   FadeIn, FadeOut    Effect_RendererFade::StartFadeIn, StartFadeOut
//   ApplyColor         SetAllRenderSameColor::ApplyColor
//   NewColours         SpawnEffect::Play(1), toward its new colours
//   SavedColours       SpawnEffect::Play(2), back to the authored ones
//   Explode            Effect_ManyExplosion::Play, the staged death explosion (it plays once)
// A Target that finds nothing, one without that effect, or a Call it does not know is reported
// once on stderr.
#include <string>

#include "game/Gameplay.h"

class EffectKey : public GameComponent<EffectKey, "EffectKey"> {
public:
    enum class Call { kNone, kFadeIn, kFadeOut, kApplyColor, kNewColours, kSavedColours, kExplode };

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // The call a Call text names; kNone for any other text.
    static Call CallNamed(const std::string& name);

    InputBinding m_key;
    ObjectRef m_target;
    std::string m_call;

private:
    // The target's component of class T, reported when the target has none.
    template <class T>
    T* Effect(GameObject& target) const;
};
