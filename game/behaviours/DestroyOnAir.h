#pragma once
// Destroys its object once its world height is above MaxY (exactly MaxY does not count);
// see HeightDestroy for the feedback, the emitter stop and the delay.
#include "game/behaviours/HeightDestroy.h"

class DestroyOnAir : public GameComponent<DestroyOnAir, "DestroyOnAir", HeightDestroy> {
public:
    static void RegisterProperties();

    float m_maxY = 1000.0f;

protected:
    bool Beyond(float worldY) const override { return worldY > m_maxY; }
};
