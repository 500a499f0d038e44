/*
 * Checks the height every update until the object reaches the line, then clamps it, stills its
 * body and deactivates the component.
 */
#include "game/behaviours/StopAtWaterLine.h"

void StopAtWaterLine::RegisterProperties()
{
    AddProperty<&StopAtWaterLine::m_height>("Height");
}

TW_REGISTER_COMPONENT(StopAtWaterLine);

void StopAtWaterLine::Update(float)
{
    Transform* own = GetTransform();
    Vector3 at = own->GetWorldPosition();
    // With Height 0, y = 0.2 keeps falling, while 0 or -0.3 ends at 0.
    if (at.y > m_height)
        return;
    at.y = m_height;
    own->SetWorldPosition(at);
    if (RigidBody* body = GetComponent<RigidBody>()) {
        body->SetVelocity({});
        body->SetConstantAcceleration({});
        body->SetGravityEnabled(false);
    }
    SetActive(false);
}
