/*
 * Moves the object by small steps of velocity and stores no start position, so the bobbing adds to
 * other movement of the object.
 */
#include "game/effects/Bobble.h"

#include <cmath>

#include "game/effects/MotionTime.h"

void Bobble::RegisterProperties()
{
    AddProperty<&Bobble::m_magnitude>("Magnitude");
    AddProperty<&Bobble::m_speed>("Speed");
}

TW_REGISTER_COMPONENT(Bobble);

void Bobble::Start()
{
    m_time = 0.0f;
}

void Bobble::Update(float dt)
{
    m_time = AdvanceMotionTime(m_time, dt);
    // Magnitude 2 with Speed 4 swings about 0.5 units either side.
    if (Transform* transform = GetTransform())
        transform->Translate(m_magnitude.x * dt * std::cos(m_speed.x * m_time),
                             m_magnitude.y * dt * std::cos(m_speed.y * m_time),
                             m_magnitude.z * dt * std::cos(m_speed.z * m_time));
}
