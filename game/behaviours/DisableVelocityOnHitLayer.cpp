/*
 * Exposes the layer as the HitLayer property and forwards each new contact to the shared
 * hitlayer::StopBodyOnHit with its own event type.
 */
#include "game/behaviours/DisableVelocityOnHitLayer.h"

void DisableVelocityOnHitLayer::RegisterProperties()
{
    AddProperty<&DisableVelocityOnHitLayer::m_hitLayer>("HitLayer");
}

TW_REGISTER_COMPONENT(DisableVelocityOnHitLayer);

void DisableVelocityOnHitLayer::OnCollisionEnter(Collision3D* other)
{
    hitlayer::StopBodyOnHit(GetGameObject(), other, m_hitLayer, false, true, kHitStoppedVelocityEvent);
}
