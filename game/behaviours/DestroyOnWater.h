#pragma once
// Destroys its object once its world height is below MinY (exactly MinY does not count);
// see HeightDestroy for the feedback, the emitter stop and the delay.
#include "game/behaviours/HeightDestroy.h"

class DestroyOnWater : public GameComponent<DestroyOnWater, "DestroyOnWater", HeightDestroy> {
public:
    static void RegisterProperties();

    float m_minY = -0.5f;

protected:
    bool Beyond(float worldY) const override { return worldY < m_minY; }
};
