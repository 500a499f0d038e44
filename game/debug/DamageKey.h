#pragma once
// A debug component for seeing health by hand: each press of its binding deals Amount damage to
// the GenericHealth of the object named Target (a negative Amount heals).
#include "game/Gameplay.h"
#include "game/ship/GenericHealth.h"

class DamageKey : public GameComponent<DamageKey, "DamageKey"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    ComponentRef<GenericHealth> m_target;
    InputBinding m_key;
    float m_amount = 10.0f;
};
