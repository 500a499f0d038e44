#pragma once
// Scales its object from StartScale to EndScale over ScaleDuration, waits PauseDuration, fades its
// Renderer's alpha from StartAlpha to EndAlpha over FadeDuration (red, green and blue kept), then
// destroys its object at the end of the first frame past the fade. Gameplay that places one
// may set the two scales and switch the component on; m_elapsed is the time it has run.
#include "game/Gameplay.h"

class Effect_TimedScaleFade : public GameComponent<Effect_TimedScaleFade, "Effect_TimedScaleFade"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    Vector3 m_startScale{1.0f, 1.0f, 1.0f};
    Vector3 m_endScale{0.0f, 0.0f, 0.0f};
    float m_scaleDuration = 1.0f;
    float m_fadeDuration = 0.5f;
    float m_startAlpha = 1.0f;
    float m_endAlpha = 0.0f;
    float m_pauseDuration = 0.0f;
    float m_elapsed = 0.0f;

private:
    CompHandle<Renderer> m_renderer;
};
