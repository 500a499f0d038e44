#pragma once
// An enemy shot that hurts the player ship once. When a contact begins with the player ship
// (layer 1), the ship's GenericHealth takes ExplosionDamage, unless the combined shield of the
// object named "ShieldController" (its ShipShieldsController) is up; either way the component
// switches itself off, so it strikes at most once. Without that controller the shot is harmless
// and stays armed. It neither moves nor removes its object: the shot's other components do.
#include "game/Gameplay.h"

class ExplosionProjectile : public GameComponent<ExplosionProjectile, "ExplosionProjectile"> {
public:

    static void RegisterProperties();
    void OnCollisionEnter(Collision3D* other) override;

    float m_explosionDamage = 5.0f;
};
