#pragma once
// The turning transit screen: reveals the scene once, at Start when FadeOutOnAwake is set. The
// image "BlackOverlay" under this object starts at MaximumScale screen ratios turned by
// MaximumRotation degrees and shrinks and turns back to nothing, then the completion action runs;
// "LoadOverlay" is hidden meanwhile. CurrentDuration grows by dt / FadeOutDuration and is measured
// against FadeOutDuration, so the reveal lasts FadeOutDuration squared seconds (4 s with the
// default 2); a FadeOutDuration of 0 or less reveals at once. FadeInDuration and LoadIconDuration
// are read from the scene and not used.
#include "game/menus/TransitScreen.h"

class FadingTransitScreen : public GameComponent<FadingTransitScreen, "FadingTransitScreen", TransitScreen> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    void StartReveal();
    bool Revealing() const { return m_revealing; }

    float m_currentDuration = 0.0f;
    float m_fadeInDuration = 2.0f;
    float m_fadeOutDuration = 2.0f;
    float m_loadIconDuration = 1.0f;
    float m_maximumScale = 1.0f;
    float m_maximumRotation = 3600.0f;
    bool m_fadeOutOnAwake = false;

private:
    void StepReveal(float dt);

    bool m_revealing = false;
    float m_rate = 0.0f;
    CompHandle<GUIImageComp> m_blackOverlay;
    CompHandle<GUIImageComp> m_loadOverlay;
};
