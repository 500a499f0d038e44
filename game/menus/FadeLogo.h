#pragma once
// A logo card: the GUI image on the same object fades in from transparent white over FadeInTime,
// stays for StillTime, fades out over FadeOutTime and then loads NextSceneName (a file of the
// scene folder; the request repeats each frame until the scene changes). A skip input jumps to the
// fade-out and loads SkipSceneName instead. A time of 0.016 s or less is an instant fade. The
// alpha is not clamped: it may pass 0 or 1 by one frame's step before the phase changes. Without
// an image the same phases run on the alpha the component keeps.
#include <cstdint>
#include <string>

#include "game/menus/LogoScreen.h"

class FadeLogo : public GameComponent<FadeLogo, "FadeLogo", LogoScreen> {
public:
    enum Phase : int32_t { kFadeIn = 0, kHold = 1, kFadeOut = 2 };

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    Phase CurrentPhase() const { return m_phase; }

    float m_fadeInTime = 1.0f;
    float m_stillTime = 1.0f;  // counted down in place
    float m_fadeOutTime = 1.0f;
    std::string m_nextSceneName;

private:
    float Alpha() const;
    void SetAlpha(float alpha);

    float m_fadeInRate = 1.0f;
    float m_fadeOutRate = 1.0f;
    float m_alpha = 0.0f;
    Phase m_phase = kFadeIn;
};
