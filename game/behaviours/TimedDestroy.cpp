/*
 * Subtracts each frame's time from the remaining lifetime and destroys the object at zero.
 */
#include "game/behaviours/TimedDestroy.h"

void TimedDestroy::RegisterProperties()
{
    AddProperty<&TimedDestroy::m_killTime>("KillTime");
}

TW_REGISTER_COMPONENT(TimedDestroy);

void TimedDestroy::Update(float dt)
{
    m_killTime -= dt;
    // A KillTime of 0 ends it in the first update.
    if (m_killTime <= 0.0f)
        GetGameObject()->Destroy();
}
