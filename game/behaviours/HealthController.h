#pragma once
// Turns the GenericHealth on its own object into gameplay: every RegenInv seconds it heals
// HealthRegen (only while health is below its maximum), keeps the GenericProgressBar of the
// object named HealthBarName (searched from its own object down) filled with the health fraction,
// runs the particle system of its OnHealthLowFeedback copy (made at start as a child of its
// object) while the fraction is at or below HealthLowPerc, plays OnHitSound on its object's Audio
// when a collider of the ship-shot layer (2) starts touching it, and at no health places
// OnDeathFeedback at its object's world position and, with DestroyOnDeath, removes the object.
//
// The heal event: with DispatchEventOnHeal set, the health a tick gives back (HealthRegen held to
// the health missing, never below 0) adds up; once the sum reaches DispatchEventOnRegenAmt a
// LEVEL_EVENT_END named DispatchEventStr is queued, and then the sum starts again from 0
// (DispatchEventRepeatable) or the event is disarmed for good (DispatchEventOnHeal cleared).
//
// The health fraction is current over maximum health, 0 when the maximum is 0 or less. Regeneration
// runs before the death test, so a tick that lifts health above 0 in the same update saves the
// object. The death feedback is placed once per death: with DestroyOnDeath clear it is placed
// again only after health has risen above 0 and fallen back.
//
// Without a GenericHealth at start it writes one line on stderr (the base's Require form) and, in
// every update, "Generic Health Component missing!!" on stdout, and does nothing else; a health
// removed later gives the stdout lines alone. The other look-ups are optional and stay silent.
#include <cstdint>
#include <string>

#include "game/Gameplay.h"

class GenericHealth;

class HealthController : public GameComponent<HealthController, "HealthController"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnCollisionEnter(Collision3D* other) override;

    // Current over maximum health; 0 without a health or for a maximum of 0 or less.
    float HealthFraction() const;
    float RegenTimer() const { return m_regenTimer; }
    float RegeneratedAmount() const { return m_regenerated; }
    // The low-health feedback's particle system; null when it has none.
    ParticleSystem* LowHealthParticles() const { return m_lowParticles.Get(); }

    bool m_destroyOnDeath = true;
    int32_t m_onDeathFeedback = -1;  // prefab index, -1 none
    float m_healthRegen = 0.0f;
    float m_regenInv = 0.0f;
    int32_t m_onHealthLowFeedback = -1;  // prefab index, -1 none
    float m_healthLowPerc = 0.3f;
    AudioClip m_onHitSound;
    std::string m_healthBarName = "UIHealthBar";
    bool m_dispatchEventOnHeal = false;
    bool m_dispatchEventRepeatable = false;
    float m_dispatchEventOnRegenAmt = 0.0f;
    std::string m_dispatchEventStr;

private:
    void Regenerate(GenericHealth& health, float dt);
    void PlaceDeathFeedback();

    CompHandle<GenericHealth> m_health;
    CompHandle<ParticleSystem> m_lowParticles;
    CompHandle<Audio> m_audio;
    CompHandle<GenericProgressBar> m_bar;
    float m_regenTimer = 0.0f;
    float m_regenerated = 0.0f;
    bool m_deathPlaced = false;  // the feedback of the current death is placed
};
