#pragma once
// A debug component for seeing a turret's lock by hand: tints its own object's Renderer with
// LockedColor while the LockOntoTarget on the object named Turret is locked and with
// SearchingColor otherwise, and prints a line on stdout each time the lock comes or goes.
#include "game/Gameplay.h"
#include "game/behaviours/LockOntoTarget.h"

class LockLamp : public GameComponent<LockLamp, "LockLamp"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    ComponentRef<LockOntoTarget> m_turret;
    Color m_lockedColor{0.1f, 1.0f, 0.2f, 1.0f};
    Color m_searchingColor{1.0f, 0.15f, 0.1f, 1.0f};

private:
    bool m_shown = false;   // a colour has been set
    bool m_locked = false;  // the lock the colour shows
};
