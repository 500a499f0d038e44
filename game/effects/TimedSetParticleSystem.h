#pragma once
// Switches its object's particle system on once StartTime seconds have passed (in the first
// update whose running time is beyond it), then switches itself off for good. On an object
// without a particle system it only switches itself off.
#include "game/Gameplay.h"

class TimedSetParticleSystem : public GameComponent<TimedSetParticleSystem, "TimedSetParticleSystem"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    float m_startTime = 0.0f;

private:
    float m_timer = 0.0f;
};
