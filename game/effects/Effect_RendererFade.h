#pragma once
// Fades its object's Renderer alpha between MinAlpha and MaxAlpha over Duration when asked:
// StartFadeIn and StartFadeOut carry on from the Renderer's current alpha (exactly so when MinAlpha
// is 0), so one called during a fade reverses it from where it is. At the end of a fade the
// component is idle again with its elapsed time at 0.
//
// MaxAlpha and MinAlpha are given on a 0 to 255 scale; Start turns the fields into fractions (0 to
// 1), which is what the fade and its callers use from then on. Their published text stays on the
// 0 to 255 scale, so a copy of a started component made through its properties fades the same.
// Other components may also start a fade by writing m_mode and m_elapsed themselves.
#include <cstdint>

#include "game/Gameplay.h"

class Effect_RendererFade : public GameComponent<Effect_RendererFade, "Effect_RendererFade"> {
public:
    enum Mode : int32_t { kIdle = 0, kFadingIn = 1, kFadingOut = 2 };

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // Mode := fading out, elapsed := Duration - (alpha / MaxAlpha) x Duration.
    void StartFadeOut();
    // Mode := fading in, elapsed := Duration - (1 - alpha / MaxAlpha) x Duration.
    void StartFadeIn();

    // The published 0 to 255 forms of MaxAlpha and MinAlpha.
    float GetMaxAlpha255() const { return m_started ? m_maxAlpha * 255.0f : m_maxAlpha; }
    void SetMaxAlpha255(float value) { m_maxAlpha = m_started ? value / 255.0f : value; }
    float GetMinAlpha255() const { return m_started ? m_minAlpha * 255.0f : m_minAlpha; }
    void SetMinAlpha255(float value) { m_minAlpha = m_started ? value / 255.0f : value; }

    float m_maxAlpha = 255.0f;  // a fraction once started
    float m_minAlpha = 0.0f;    // a fraction once started
    float m_duration = 0.5f;    // a full fade, seconds
    float m_elapsed = 0.0f;
    int32_t m_mode = kIdle;

private:
    // The current alpha as a fraction of MaxAlpha (1 when MaxAlpha is 0 or less); false without
    // a Renderer.
    bool AlphaRatio(float& ratio) const;

    CompHandle<Renderer> m_renderer;
    bool m_started = false;
};
