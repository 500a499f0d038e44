/*
 * Destroys its object on the first contact with the chosen layer, then sets a flag that makes
 * later contacts return early.
 */
#include "game/behaviours/DestroyOnCollide.h"

void DestroyOnCollide::RegisterProperties()
{
    AddProperty<&DestroyOnCollide::m_collisionLayer>("CollisionLayer");
}

TW_REGISTER_COMPONENT(DestroyOnCollide);

void DestroyOnCollide::OnCollisionEnter(Collision3D* other)
{
    if (m_done || !other || other->GetMaskLayerValue() != m_collisionLayer)
        return;
    GetGameObject()->Destroy();
    m_done = true;
}
