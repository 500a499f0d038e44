#include "game/behaviours/DisableVelocityOnHitLayer.h"

void DisableVelocityOnHitLayer::RegisterProperties()
{
    AddProperty<&DisableVelocityOnHitLayer::m_hitLayer>("HitLayer");
}

TW_REGISTER_COMPONENT(DisableVelocityOnHitLayer);

void DisableVelocityOnHitLayer::OnCollisionEnter(Collision3D* other)
{
    GameObject* object = GetGameObject();
    if (other && object && other->GetMaskLayerValue() == m_hitLayer)
        hitlayer::StopBody(*object, false, true, hitlayer::kVelocityEvent);
}
