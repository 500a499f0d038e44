#pragma once
// A grill trap with a lid on a fixed cycle: idle for Interval seconds, then ChargeDuration seconds
// of smoke ("SmokePS" under the lid) while the lid rattles, tilting VibratePower degrees about x
// one way and the other every VibrateInterval; then fire ("FirePS") for Duration seconds, and the
// lid closing over FlyDuration; then idle again.
//
// On entering the fire the trap bursts: every object touching its collider at that moment, in
// contact-list order, is knocked back (a 2 s KnockbackEffect through its GenericEffectStatus,
// the impulse (unit direction from the trap to the object + (0, KnockbackHeight, 0)) x
// KnockbackForce, a world vector) and takes Damage through its GenericHealth. An object that is
// already being knocked back is passed over entirely; the others still get their share. As the
// fire starts, the lid ("TilePark_BBQ_Lid" below the trap) flies Height units up over FlyDuration
// and stays up; closing brings it back down over FlyDuration.
//
// A state change runs the new state's entry action, then the old state's exit action. Leaving the
// charge sets the lid's tilt back to 0 and resets the smoke (a rattle due in the same frame still
// tilts it, and it burns so); leaving the fire resets the fire. A
// reset switches the particle system off, drops its live particles and primes it to emit at once
// when it is switched on again. Without the lid or either particle system the trap still cycles
// and bursts; the missing parts are named once on stderr. A FlyDuration of 0 or less moves the lid
// at once.
#include <cstdint>
#include <vector>

#include "game/Gameplay.h"

class FireTrap : public GameComponent<FireTrap, "FireTrap"> {
public:
    enum State : int32_t { kIdle = 0, kCharge = 1, kFire = 2, kClose = 3 };

    // The contacts' list has its room when the trap is made (a load or a spawn).
    FireTrap() { m_contacts.reserve(kContactRoom); }

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override { (this->*m_step)(dt); }

    State GetState() const { return m_state; }
    // The knockback and damage of the fire's start, on what touches the trap now.
    void Burst();

    float m_damage = 1.0f;
    float m_knockbackForce = 400.0f;
    float m_knockbackHeight = 2.0f;
    float m_interval = 1.0f;
    float m_chargeDuration = 1.0f;
    float m_duration = 3.0f;
    float m_vibrateInterval = 0.1f;
    float m_vibratePower = 1.0f;
    float m_height = 8.0f;
    float m_flyDuration = 0.2f;

private:
    using Step = void (FireTrap::*)(float);
    // The step operation of each state, by state number.
    static Step StepOf(State state);

    void ChangeState(State next);
    void Enter(State state);
    void Exit(State state);
    void StepIdle(float dt);
    void StepCharge(float dt);
    void StepFire(float dt);
    void StepClose(float dt);
    // The lid at fraction (0 down, 1 up) of its flight.
    void PlaceLid(float raised, float of);
    static void ResetParticles(ParticleSystem* particles);

    State m_state = kIdle;
    Step m_step = &FireTrap::StepIdle;
    CompHandle<Transform> m_lid;
    CompHandle<ParticleSystem> m_smoke;
    CompHandle<ParticleSystem> m_fire;
    Vector3 m_lidRest{};
    float m_idleTimer = 0.0f;
    float m_chargeTimer = 0.0f;
    float m_fireTimer = 0.0f;
    float m_closeTimer = 0.0f;
    float m_liftTimer = 0.0f;
    float m_rattleTimer = 0.0f;
    bool m_rattle = false;
    // Room for the objects one burst throws, so a burst allocates nothing.
    static constexpr std::size_t kContactRoom = 32;
    std::vector<ObjectHandle> m_contacts;
};
