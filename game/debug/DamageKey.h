#pragma once
// A debug component for seeing health by hand: each press of its binding deals Amount damage to
// the GenericHealth of the object named Target (a negative Amount heals). Once that object is
// gone the next press looks the name up again, so one key works its way through ships of the
// same name that come and go; a press when no such object was ever found says so once on stderr.
#include "game/Gameplay.h"
#include "game/ship/GenericHealth.h"

class DamageKey : public GameComponent<DamageKey, "DamageKey"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    ComponentRef<GenericHealth> m_target;
    InputBinding m_key;
    float m_amount = 10.0f;

private:
    bool m_targetSeen = false;  // a target was found and is gone since
};
