#pragma once
// One of the collision spheres round the player ship (see ShipColSphereSpawner). While it keeps
// touching a collider of layer 3 (enemies), 10 (destructibles) or 14, every frame after the
// first of the contact: the ShipDriver on its parent's object loses speed (times
// ColVelScaleReduce, never below ColMinSpd, and not at all once at or below it), and its
// parent's parent (the ship's root) is pushed ColScaleDirPush units horizontally away from the
// sphere.
#include "game/Gameplay.h"

class ShipDriver;

class ShipColSphereReaction : public GameComponent<ShipColSphereReaction, "ShipColSphereReaction"> {
public:
    static void RegisterProperties();
    void Start() override;
    void OnCollisionStay(Collision3D* other) override;

    float m_colVelScaleReduce = 0.5f;
    float m_colMinSpd = 5.0f;
    float m_colScaleDirPush = 0.5f;

private:
    CompHandle<ShipDriver> m_driver;
    CompHandle<Transform> m_pushed;
};
