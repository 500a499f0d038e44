#pragma once
// Keeps its object YOffSet above the sea at its x and z, every frame. The local position is
// taken as the world position, as it is for an object without a parent.
#include "game/Gameplay.h"

class FloatOnWater : public GameComponent<FloatOnWater, "FloatOnWater"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    float m_yOffset = 0.0f;
};
