/*
 * Runs a one-shot swing: a contact only sets a flag, and Update then adds up time and writes the
 * grill's angle until it is open. Start has to come first, because it finds the grill and derives
 * the turn rate.
 */
#include "game/behaviours/GateOpenTrigger.h"

#include <string>

void GateOpenTrigger::RegisterProperties()
{
    AddProperty<&GateOpenTrigger::m_endAngle>("EndAngle");
    AddProperty<&GateOpenTrigger::m_rotationTime>("RotationTime");
    AddProperty<&GateOpenTrigger::m_up>("UpVector");
}

TW_REGISTER_COMPONENT(GateOpenTrigger);

void GateOpenTrigger::Start()
{
    Transform* own = GetTransform();
    TransformSystem* transforms = Transforms();
    Transform* grill = own && transforms ? transforms->FindByName(own, kGrillName) : nullptr;
    if (!grill)
        ReportMissing(std::string("no object named \"") + kGrillName + "\" in its hierarchy");
    m_grill = CompHandle<Transform>(grill);
    // 90 degrees over 2 s gives 45 degrees a second; the test avoids dividing by zero.
    m_rate = m_rotationTime > 0.0f ? m_endAngle / m_rotationTime : 0.0f;
}

void GateOpenTrigger::OnCollisionEnter(Collision3D*)
{
    m_triggered = true;
}

void GateOpenTrigger::Update(float dt)
{
    if (!m_triggered)
        return;
    m_elapsed += dt;
    if (m_elapsed > m_rotationTime) {
        // Open: the last turn lands on the end angle itself.
        m_elapsed = m_rotationTime;
        m_angle = m_endAngle;
        SetActive(false);
    } else {
        m_angle = m_rate * m_elapsed;
    }
    // The rotation is set from the total angle, not added to, so frame steps build up no error.
    if (Transform* grill = m_grill.Get())
        grill->SetEulerAnglesDegVec(m_up * m_angle);
}
