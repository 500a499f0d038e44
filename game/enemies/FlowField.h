#pragma once
// Keeps an enemy ship off what its sensor touches. The component sits on a sensor child of the
// ship (an object with a Collision3D); its radius is the sensor's local X scale at start. Each
// update, for every object in contact, the ship's move target is pushed away from that object by
// (radius + the object's local X scale) / distance units: one unit at that reach, two at half
// of it. Every push starts from the move target's position as the last transform pass left it,
// so with several contacts in a frame the last one in the contact list decides. A push tells the
// ship's EnemyOrbit, which then holds off for a while.
#include <vector>

#include "game/Gameplay.h"

class FlowField : public GameComponent<FlowField, "FlowField"> {
public:
    static void RegisterProperties() {}
    void Start() override;
    void Update(float dt) override;

    float Radius() const { return m_radius; }

private:
    CompHandle<Transform> m_moveTarget;
    float m_radius = 0.0f;
    std::vector<ObjectHandle> m_contacts;
};
