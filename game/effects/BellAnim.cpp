/*
 * Update advances the clock whether or not the bell moves, then either takes one step of decay and
 * writes the angle or turns the object back to no rotation.
 */
#include "game/effects/BellAnim.h"

#include <cmath>

#include "game/effects/MotionTime.h"

void BellAnim::RegisterProperties()
{
    AddProperty<&BellAnim::m_initialAmplitudeForce>("InitialAmplitudeForce");
    AddProperty<&BellAnim::m_initialSpeed>("InitialSpeed");
    AddProperty<&BellAnim::m_decayRate>("DecayRate");
}

TW_REGISTER_COMPONENT(BellAnim);

void BellAnim::Start()
{
    m_frequency = 0.0f;
    m_amplitude = 0.0f;
}

void BellAnim::Update(float dt)
{
    m_time = AdvanceMotionTime(m_time, dt);
    Transform* transform = GetTransform();
    if (!transform)
        return;
    if (m_amplitude > 0.0f) {
        // The last step can pass 0: an amplitude of 0.005 less 0.5 x 0.02 gives -0.005, and the
        // next update takes the rest branch.
        m_amplitude -= m_decayRate * dt;
        transform->SetEulerAngles(0.0f, 0.0f, std::sin(m_frequency * m_time) * m_amplitude);
    } else if (transform->GetRotation().ToEuler().z != 0.0f) {
        transform->SetEulerAngles(0.0f, 0.0f, 0.0f);
    }
}
