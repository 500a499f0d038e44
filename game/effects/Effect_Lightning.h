#pragma once
// Random lightning strikes. After a wait drawn between MinWait and MaxWait seconds a strike
// begins: the Light of the object named Sun goes to Intensity, the object's own Audio plays (the
// thunder), and the water's two scatter colours become WaterLit_S ("ScatterMin") and WaterLit_D
// ("ScatterMax"). LitTime later (the first update at which the strike's time has run out: about
// LitTime plus a frame) the light's intensity and the two colours are put back as they were, a new
// wait is drawn and the next one counts from the update after. The first wait is
// MinWait + Random::Next() / 32767 x (MaxWait - MinWait), the later ones Random::Range.
// Without that light (or object) a strike still thunders and lights the water; without an Audio
// it is silent; without a water surface the colours are left alone.
#include <string>

#include "game/Gameplay.h"

class Effect_Lightning : public GameComponent<Effect_Lightning, "Effect_Lightning"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    // A strike under way when the component goes is ended, so the light and the water are not left
    // lit.
    void OnDestroy() override;

    bool IsLit() const { return m_lit; }
    float WaitTimer() const { return m_waitTimer; }

    float m_minWait = 6.0f;
    float m_maxWait = 8.0f;
    float m_litTime = 0.2f;
    float m_intensity = 1.5f;
    std::string m_sun;
    Color m_waterLitS{0.0f, 0.0f, 0.0f, 0.0f};
    Color m_waterLitD{0.0f, 0.0f, 0.0f, 0.0f};

private:
    void Strike(float dt);
    void EndStrike();
    void RestoreLight() const;

    CompHandle<Light> m_light;
    CompHandle<Audio> m_audio;
    Color m_savedScatterMin{};
    Color m_savedScatterMax{};
    float m_savedIntensity = 0.0f;
    float m_waitTimer = 0.0f;
    float m_strikeTimer = 0.0f;
    bool m_lit = false;
};
