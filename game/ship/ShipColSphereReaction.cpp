/*
 * Brakes the ship and shoves it aside for as long as the sphere on this object touches something
 * on a blocking layer. Start climbs from the sphere to its parent and grandparent, so the sphere
 * must be parented by then; without a parent both handles stay empty and contacts have no effect.
 */
#include "game/ship/ShipColSphereReaction.h"

#include <algorithm>

#include "game/ship/ShipDriver.h"

namespace {

bool Blocks(int32_t layer)
{
    return layer == kLayerEnemy || layer == kLayerDestructible || layer == kLayerExposedHull;
}

}  // namespace

void ShipColSphereReaction::RegisterProperties()
{
    AddProperty<&ShipColSphereReaction::m_colVelScaleReduce>("ColVelScaleReduce");
    AddProperty<&ShipColSphereReaction::m_colMinSpd>("ColMinSpd");
    AddProperty<&ShipColSphereReaction::m_colScaleDirPush>("ColScaleDirPush");
}

TW_REGISTER_COMPONENT(ShipColSphereReaction);

void ShipColSphereReaction::Start()
{
    Transform* self = GetTransform();
    Transform* parent = self ? self->GetParent() : nullptr;
    if (!parent)
        return;
    m_driver = CompHandle<ShipDriver>(parent->GetGameObject()->GetComponent<ShipDriver>());
    m_pushed = CompHandle<Transform>(parent->GetParent());
}

void ShipColSphereReaction::OnCollisionStay(Collision3D* other)
{
    if (!other || !Blocks(other->GetMaskLayer()))
        return;
    if (ShipDriver* driver = m_driver.Get()) {
        // With a factor of 0.5 and a floor of 5, a speed of 12 becomes 6 and then 5. Each touching
        // sphere brakes on its own, so several contacts in one frame add up.
        if (driver->m_velocity > m_colMinSpd)
            driver->m_velocity = std::max(driver->m_velocity * m_colVelScaleReduce, m_colMinSpd);
    }
    Transform* pushed = m_pushed.Get();
    Transform* self = GetTransform();
    if (!pushed || !self)
        return;
    const Vector3 s = self->GetWorldPositionCached();
    const Vector3 p = pushed->GetWorldPositionCached();
    // Height is left out, so the push cannot lift or sink the ship.
    Vector3 d{p.x - s.x, 0.0f, p.z - s.z};
    const float length = d.Length();
    // Touched right on the ship's vertical axis there is no way out to push along.
    if (length < 1e-6f)
        return;
    d *= m_colScaleDirPush / length;
    pushed->SetWorldPosition(p + d);
}
