#pragma once
// The race opponent's link to its mover: while in the chase state (1, the only state with
// behaviour) every update hands its own target to the ship's EnemyMoveToTrans, overwriting what
// else was written there; a null target stops the mover from steering. The target and the state
// are written by the race's controller.
#include <cstdint>

#include "game/Gameplay.h"

class Enemy_EventRaceBoss : public GameComponent<Enemy_EventRaceBoss, "Enemy_EventRaceBoss"> {
public:
    static constexpr int32_t kChase = 1;

    static void RegisterProperties() {}
    void Update(float dt) override;

    CompHandle<Transform> m_target;
    int32_t m_state = kChase;
};
