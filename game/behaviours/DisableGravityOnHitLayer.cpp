#include "game/behaviours/DisableGravityOnHitLayer.h"

void DisableGravityOnHitLayer::RegisterProperties()
{
    AddProperty<&DisableGravityOnHitLayer::m_hitLayer>("HitLayer");
}

TW_REGISTER_COMPONENT(DisableGravityOnHitLayer);

void DisableGravityOnHitLayer::OnCollisionEnter(Collision3D* other)
{
    GameObject* object = GetGameObject();
    if (other && object && other->GetMaskLayerValue() == m_hitLayer)
        hitlayer::StopBody(*object, true, false, hitlayer::kGravityEvent);
}
