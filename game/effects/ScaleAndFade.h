#pragma once
// Grows its object's uniform scale by ScaleRate in every update (not per second: the growth per
// second follows the frame rate) and, once NoFadeDuration has passed, fades its Renderer out over
// FadeDuration; when the fade is through, the Renderer is switched off (no longer drawn). The
// object itself stays; the component keeps running.
#include "game/Gameplay.h"

class ScaleAndFade : public GameComponent<ScaleAndFade, "ScaleAndFade"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    float m_noFadeDuration = 1.0f;
    float m_fadeDuration = 2.0f;
    float m_scaleRate = 30.0f;  // added to the uniform scale in every update

private:
    CompHandle<Renderer> m_renderer;
    float m_currentScale = 1.0f;
    float m_timer = 0.0f;
};
