#pragma once
// Sits on a shield's "ShieldMesh" (two levels below the ShipShield's object) and passes the
// contacts that begin on the mesh's collider on to that shield.
#include "game/Gameplay.h"

class ShipShield;

class ShipShieldSubCollider : public GameComponent<ShipShieldSubCollider, "ShipShieldSubCollider"> {
public:
    void Start() override;
    void OnCollisionEnter(Collision3D* other) override;

private:
    CompHandle<ShipShield> m_shield;
};
