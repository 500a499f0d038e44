#pragma once
// Sinks an enemy when its health is used up: in the first update that finds the object's
// GenericHealth at 0 or below, the whole enemy object (and everything below it) is queued for
// destruction at the end of the frame. Without a GenericHealth it does nothing.
#include "game/Gameplay.h"

class EnemyStatsController : public GameComponent<EnemyStatsController, "EnemyStatsController"> {
public:
    static void RegisterProperties() {}
    void Update(float dt) override;
};
