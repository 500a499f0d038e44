#pragma once
// Keeps its object facing a fixed point given in its parent's space (DirVector), with UpVector as
// up. A point at the object's own position, or a direction along UpVector, leaves the rotation
// as it is.
#include "game/Gameplay.h"

class LookAtPosition : public GameComponent<LookAtPosition, "LookAtPosition"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    Vector3 m_up{0.0f, 1.0f, 0.0f};
    Vector3 m_point{};
};
