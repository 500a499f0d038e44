#pragma once
// Carries out what the timed status effects of the object's GenericEffectStatus do to its body
// and health: burns the health while damage over time is on, and stops, slows and restores the
// velocity of the body's RigidBody.
//
// The body is the component's own object when "Main Object Name" is empty; otherwise the component
// sits on a child named "CBody" or "Body" and the body is that child's parent (under any other name
// there is no body). Only whether the name is empty matters. Health and effects are always the own
// object's.
//
// The remembered velocity is the body's velocity from before the effects: it is taken when the
// first effect that changes the velocity begins while none such is held (knockback, slow, stun,
// entanglement), slows scale it, Halt zeroes it and each removal of one of those kinds sets the
// body back to it.
#include "game/Gameplay.h"

class GenericHealth;
class GenericEffectStatus;

class GenericStatsChange : public GameComponent<GenericStatsChange, "GenericStatsChange"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // Called by GenericEffectStatus.
    void SetDamageOverTime(bool on) { m_damageOverTime = on ? 1 : 0; }
    // Velocity and remembered velocity := 0 (knockback, stun).
    void Halt();
    // Velocity := remembered velocity x (100 - percent) / 100 (a slow applied or expired).
    void SetSlowPercent(float percent);
    // Velocity := 0, the remembered velocity kept (entanglement).
    void StopBody();
    // Kind 1 switches damage over time off; 2, 4, 8 and 16 set the velocity back to the
    // remembered one.
    void OnEffectRemoved(int32_t kind);

    GameObject* GetBody() const { return m_body.Resolve(); }
    bool IsDamageOverTimeOn() const { return m_damageOverTime != 0; }
    const Vector3& GetRememberedVelocity() const { return m_rememberedVelocity; }

    std::string m_mainObjectName;

private:
    RigidBody* Body() const;
    // Takes the body's velocity as the remembered one unless an effect episode has taken it already.
    void Remember(const RigidBody& body);

    uint8_t m_damageOverTime = 0;
    ObjectHandle m_body;
    CompHandle<GenericHealth> m_health;
    CompHandle<GenericEffectStatus> m_status;
    Vector3 m_rememberedVelocity{};
    bool m_remembering = false;  // the remembered velocity belongs to the effects held now
};
