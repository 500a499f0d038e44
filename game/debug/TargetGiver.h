#pragma once
// A debug component for seeing the aiming and following behaviours by hand: when it starts it
// gives the object named Target to the behaviours on its own object that are given their target
// by the game's directing components (LockOntoTarget, LookAtTarget, FollowTarget, the race
// opponent's Enemy_EventRaceBoss, and KidnapFollower, which then keeps its own object on the
// target), and to the GameCamera, which is given every object of that name to keep in view.
#include "game/Gameplay.h"

class TargetGiver : public GameComponent<TargetGiver, "TargetGiver"> {
public:
    static void RegisterProperties();
    void Start() override;

    ObjectRef m_target;
};
