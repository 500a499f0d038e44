#pragma once
// Fades the GUI image of the same object in over FadeInDuration, holds it opaque for
// StayDuration, fades it out over FadeOutDuration and then, with DestroyOnComplete, destroys the
// object at the end of the frame; otherwise it stays transparent and idle. Only the alpha
// changes. The applied alpha is kept within 0..1 (a fade of 0 s is instant).
#include <cstdint>

#include "game/Gameplay.h"

class UIFadeInOut : public GameComponent<UIFadeInOut, "UIFadeInOut"> {
public:
    enum Phase : int32_t { kFadeIn = 0, kStay = 1, kFadeOut = 2, kDone = 3 };

    static void RegisterProperties();
    void Update(float dt) override;

    Phase CurrentPhase() const { return m_phase; }

    float m_fadeInDuration = 0.5f;
    float m_fadeOutDuration = 0.5f;
    float m_stayDuration = 3.0f;
    bool m_destroyOnComplete = true;

private:
    float m_timer = 0.0f;
    Phase m_phase = kFadeIn;
};
