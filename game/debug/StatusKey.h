#pragma once
// A debug component for seeing the timed status effects by hand: each press of its binding
// applies one effect to the GenericEffectStatus of the object named Target. Kind is the effect's
// bit (2 knockback with Impulse, a world vector; 4 slow by Amount percent; 8 stun; 1 damage over
// time at Amount per second), lasting Duration seconds. Kind 0 is the break-free button of a
// character instead: each press lowers an entanglement's mash count (and an imprisonment's hold
// value) by one.
#include "game/Gameplay.h"
#include "game/ship/GenericEffectStatus.h"

class StatusKey : public GameComponent<StatusKey, "StatusKey"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    ComponentRef<GenericEffectStatus> m_target;
    InputBinding m_key;
    int32_t m_kind = 0;
    float m_duration = 1.0f;
    float m_amount = 50.0f;
    Vector3 m_impulse{};
};
