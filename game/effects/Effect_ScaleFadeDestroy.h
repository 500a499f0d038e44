#pragma once
// Three independent timed stages, counted from Start: while the elapsed time lies inside
// [ScaleStartTime, ScaleEndTime] the object's scale goes from StartScale to EndScale; inside
// [StartAlphaTime, EndAlphaTime] its Renderer's alpha goes from StartAlpha to EndAlpha (red, green
// and blue kept); from DestroyTime on the object (or, with DestroyParent, its parent's object) is
// destroyed at the end of the frame. A negative start time switches its stage off. A stage writes
// only inside its window, so its last value is that of the last update inside it. Gameplay may
// restart the effect by zeroing m_elapsed and switching the component on.
#include "game/Gameplay.h"

class Effect_ScaleFadeDestroy : public GameComponent<Effect_ScaleFadeDestroy, "Effect_ScaleFadeDestroy"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    Vector3 m_startScale{1.0f, 1.0f, 1.0f};
    Vector3 m_endScale{1.0f, 1.0f, 1.0f};
    float m_startAlpha = 1.0f;
    float m_endAlpha = 1.0f;
    float m_scaleStartTime = -1.0f;
    float m_scaleEndTime = -1.0f;
    float m_startAlphaTime = -1.0f;
    float m_endAlphaTime = -1.0f;
    float m_destroyTime = -1.0f;
    bool m_destroyParent = false;
    float m_elapsed = 0.0f;  // seconds since Start

private:
    CompHandle<Renderer> m_renderer;
};
