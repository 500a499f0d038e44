#pragma once
// A debug target for seeing damage by hand: when a hit leaves its object's GenericHealth at 0,
// the object is destroyed (once; a DispatchEventOnDestroy beside it tells the level).
#include "game/Gameplay.h"

class TargetDummy : public GameComponent<TargetDummy, "TargetDummy"> {
public:
    void Start() override;

private:
    void OnDamaged(const EventType& event);
};
