#pragma once
// Keeps its object facing the point on the ground (height 0) below a target transform, with
// UpVector as up; the target's height is ignored. The target is given by code (SetTarget); until
// then, or once it is gone, the object is left as it is.
#include "game/Gameplay.h"

class LookAtTarget : public GameComponent<LookAtTarget, "LookAtTarget"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    // Faces the object's Transform from now on; a handle that does not resolve to an alive object
    // with a Transform changes nothing.
    void SetTarget(const ObjectHandle& object);

    Vector3 m_up{0.0f, 1.0f, 0.0f};
    CompHandle<Transform> m_target;
};
