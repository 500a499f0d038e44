#pragma once
// Fades the alpha of the Renderer on the same object: StartTime seconds after its first update it
// goes from StartAlpha to EndAlpha over Interval seconds, linearly (TweenType 0) or easing in
// quadratically (TweenType 1; any other type fades linearly), and keeps writing the end alpha
// after. Red, green and blue are kept. Without a Renderer on its object it does nothing.
#include <cstdint>

#include "game/Gameplay.h"

class Fading : public GameComponent<Fading, "Fading"> {
public:
    enum Tween : uint32_t { kLinear = 0, kEaseIn = 1 };

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    float Alpha() const { return m_alpha; }

    float m_startTime = 4.0f;
    float m_interval = 0.5f;
    float m_startAlpha = 1.0f;
    float m_endAlpha = 0.0f;
    uint32_t m_tweenType = kLinear;

private:
    float m_elapsed = 0.0f;
    float m_alpha = 0.0f;
    CompHandle<Renderer> m_renderer;
};
