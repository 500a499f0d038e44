#pragma once
// A debug mover: while T, F, G or H is held its object's rigid body moves at 10 units a second,
// up, down, toward -x or toward +x in world axes, the first held key in that order deciding; with
// none of them held the body is stopped, every update. At start it lets collision layer 0 meet
// itself.
#include <cstdint>

#include "game/Gameplay.h"

class InputObjMover : public GameComponent<InputObjMover, "InputObjMover"> {
public:
    static void RegisterProperties() {}
    void Start() override;
    void Update(float dt) override;
};
