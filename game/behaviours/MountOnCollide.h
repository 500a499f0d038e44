#pragma once
// Makes the object named "Plim" ride along while it touches this component's object: when a
// contact with it begins, Plim (when it has a rigid body) becomes a child of this object, and
// when the contact ends while it is still this object's child it goes back to the root. Either
// way it keeps its world position and its body's velocity, constant acceleration and force as
// world vectors; its local rotation is kept. Any other object is left alone.
#include <cstdint>

#include "game/Gameplay.h"

class MountOnCollide : public GameComponent<MountOnCollide, "MountOnCollide"> {
public:
    static constexpr const char* kRiderName = "Plim";

    static void RegisterProperties();
    void OnCollisionEnter(Collision3D* other) override;
    void OnCollisionExit(Collision3D* other) override;

    uint32_t m_hitLayer = kLayerDefault;  // published for the content; the component does not read it

private:
    // Moves the rider under parent (null: the root) as described above.
    static void Remount(Transform& rider, RigidBody& body, Transform* parent);
};
