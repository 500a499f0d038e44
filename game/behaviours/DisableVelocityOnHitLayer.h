#pragma once
// When a collider on "HitLayer" starts touching its object, the object's body stops altogether;
// then the object's own observers hear GenericEventType 16. The fixed form of
// DisableEffectOnHitLayer (see there).
#include <cstdint>

#include "game/behaviours/DisableEffectOnHitLayer.h"

class DisableVelocityOnHitLayer : public GameComponent<DisableVelocityOnHitLayer, "DisableVelocityOnHitLayer"> {
public:
    static void RegisterProperties();
    void OnCollisionEnter(Collision3D* other) override;

    uint32_t m_hitLayer = kNoLayer;
};
