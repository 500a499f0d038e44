#pragma once
// Recycles a falling rain drop (something else makes it fall: its RigidBody, say). When the drop's
// local height is below WaterY, a copy of RippleEffect is put where it is (its local position as
// the copy's position: drops are root objects) and the drop is lifted by FallY, its x and z kept.
// It never moves the drop down and does not use the frame time.
#include <cstdint>

#include "game/Gameplay.h"

class Effect_Rain : public GameComponent<Effect_Rain, "Effect_Rain"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    int32_t m_rippleEffect = -1;  // prefab index, -1 none
    float m_waterY = -1.0f;
    float m_fallY = 200.0f;
};
