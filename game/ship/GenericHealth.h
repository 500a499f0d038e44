#pragma once
// The one health of the game: every object that can be hurt carries one, and every hit, hazard,
// projectile, damage over time, scenario and debug key goes through TakeDamage or Heal. Each call
// that is not refused tells the object's own observers at once: GenericEventType 1 (damaged) or
// 2 (healed), no payload.
//
// "Health" is the current health; the value it has when the component starts is also the maximum,
// which nothing changes afterwards (writing "Health" later changes the current health only).
// Damage is refused while the component is inactive or the object's GenericEffectStatus holds
// the invulnerable bit; healing only while inactive. A negative damage amount heals, with no cap
// at the maximum: callers rely on it.
#include "game/Gameplay.h"

class GenericHealth : public GameComponent<GenericHealth, "GenericHealth"> {
public:
    static void RegisterProperties();
    void Start() override;

    // Current health -= amount (unchanged, whatever its sign), floored at 0; then event 1, also
    // when the health was 0 already or the amount is 0.
    void TakeDamage(float amount);
    // Current health += amount, capped at the maximum; then event 2, also when already full.
    void Heal(float amount);
    // Current health := maximum, with one stdout line and no event.
    void ResetToMax();

    // The maximum: taken at start; before start, the current health (what start will take).
    float GetMaxHealth() const { return IsStarted() ? m_maxHealth : m_health; }
    float GetHealth() const { return m_health; }

    float m_health = 0.0f;  // "Health": the current health; read and written directly by others

private:
    void Raise(int32_t id) const;

    float m_maxHealth = 0.0f;
    CompHandle<Event> m_eventTarget;  // the object's Event at start; null when it had none
};
