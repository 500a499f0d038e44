/*
 * Polls the turret's lock in each update and acts only when it differs from the state last shown,
 * so the lamp is painted on changes alone.
 */
#include "game/debug/LockLamp.h"

#include <cstdio>

void LockLamp::RegisterProperties()
{
    AddProperty<&LockLamp::m_turret>("Turret");
    AddProperty<&LockLamp::m_lockedColor>("LockedColor");
    AddProperty<&LockLamp::m_searchingColor>("SearchingColor");
}

TW_REGISTER_COMPONENT(LockLamp);

void LockLamp::Update(float)
{
    const LockOntoTarget* turret = Require(m_turret);
    const bool locked = turret && turret->m_locked;
    if (m_shown && locked == m_locked)
        return;
    // A first update that finds no lock paints the lamp but prints nothing, since no lock was
    // lost.
    if (m_shown || locked)
    {
        std::printf("%s: %s\n", m_turret.Name().c_str(), locked ? "locked on" : "lock lost");
        std::fflush(stdout);
    }
    m_shown = true;
    m_locked = locked;
    if (Renderer* lamp = GetComponent<Renderer>())
        lamp->SetColor(locked ? m_lockedColor : m_searchingColor);
}
