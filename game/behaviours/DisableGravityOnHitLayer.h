#pragma once
// When a collider on "HitLayer" starts touching its object, the object's body has its gravity
// switched off and its world vertical velocity set to 0, the horizontal kept; then the object's
// own observers hear GenericEventType 15. The fixed form of DisableEffectOnHitLayer (see there).
#include <cstdint>

#include "game/behaviours/DisableEffectOnHitLayer.h"

class DisableGravityOnHitLayer : public GameComponent<DisableGravityOnHitLayer, "DisableGravityOnHitLayer"> {
public:
    static void RegisterProperties();
    void OnCollisionEnter(Collision3D* other) override;

    uint32_t m_hitLayer = kNoLayer;
};
