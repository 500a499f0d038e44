#pragma once
// Destroys its object once the object has no child left (an object that starts without children
// goes in its first update); the component then switches itself off.
#include "game/Gameplay.h"

class WaitChildren : public GameComponent<WaitChildren, "WaitChildren"> {
public:
    void Update(float dt) override;

private:
    std::vector<Transform*> m_children;  // scratch
};
