#pragma once
// Pulses the alpha of the GUI image on its object (its GUIImageComp) between 0 and 1 at FadeSpeed
// per second, for ever: while FadeIn is set the alpha rises, and on reaching 1 it is held at
// exactly 1 and FadeIn clears; then it falls, and at 0 it is held at exactly 0 and FadeIn sets
// again. Red, green and blue are left as they are. One pulse takes 2 / FadeSpeed seconds.
#include "game/Gameplay.h"

class Effect_GUIImgFadeInOut : public GameComponent<Effect_GUIImgFadeInOut, "Effect_GUIImgFadeInOut"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    bool m_fadeIn = true;
    float m_fadeSpeed = 1.0f;

private:
    CompHandle<GUIImageComp> m_image;
};
