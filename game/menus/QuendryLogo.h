#pragma once
// The studio logo: the image "Logo" under this object flashes between white (with the image
// "Logo_glow" shown) and black every Interval seconds; after NoOfFlash dark phases it stays white,
// the glow fades out at GlowFadeOutSpd alpha a second, then the scene's "black_overlay" image fades
// in at ChangeScnFadeSpd a second and NextScene (a file of the scene folder) loads. A skip input
// starts the black fade at once, at 2 a second, towards SkipSceneName; the flashing goes on under
// it. A missing image is skipped: its fade then runs on an alpha the component keeps (the glow's
// from opaque, the overlay's from clear), so the scene still changes.
//
// With the defaults the logo lights at 0.2, 0.6, 1.0 and 1.4 s, the flashing stops at 1.6 s, the
// glow fades for up to 2 s and the overlay then fades in over 1 s.
#include <cstdint>
#include <string>

#include "game/menus/LogoScreen.h"

class QuendryLogo : public GameComponent<QuendryLogo, "QuendryLogo", LogoScreen> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    bool Flashing() const { return m_flashing; }
    bool GlowFading() const { return m_glowFading; }
    bool SceneFading() const { return m_sceneFading; }

    float m_interval = 0.2f;
    float m_glowFadeOutSpd = 0.5f;
    float m_changeScnFadeSpd = 1.0f;
    std::string m_nextScene;
    int32_t m_noOfFlash = 3;

private:
    void FadeScene(float dt);
    void FadeGlowOrFlash(float dt);

    CompHandle<GUIImageComp> m_logo;
    CompHandle<GUIImageComp> m_glow;
    ComponentRef<GUIImageComp> m_blackOverlay{"black_overlay"};
    bool m_flashing = false;
    bool m_lit = false;
    bool m_glowFading = false;
    bool m_sceneFading = false;
    int32_t m_darkPhases = 0;
    float m_flashTimer = 0.0f;
    float m_glowAlpha = 1.0f;
    float m_overlayAlpha = 0.0f;
};
