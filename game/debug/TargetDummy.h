#pragma once
// A debug target for seeing damage by hand: each hit that its object's GenericHealth takes shows
// HitEffect (a prefab made a child of the object, so it moves with it); when a hit leaves the
// health at 0 the object is destroyed, once, with DeathEffect placed where it stood (a
// DispatchEventOnDestroy beside it tells the level).
#include "game/Gameplay.h"

class TargetDummy : public GameComponent<TargetDummy, "TargetDummy"> {
public:
    static void RegisterProperties();
    void Start() override;

    int32_t m_hitEffect = -1;    // prefab registry index; -1 none
    int32_t m_deathEffect = -1;  // prefab registry index; -1 none

private:
    void OnDamaged(const EventType& event);
};
