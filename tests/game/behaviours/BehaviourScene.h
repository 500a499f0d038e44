#pragma once
// The gameplay test base (GameTest) stepping at kStepDt, a sixteenth of a second, for the
// behaviour, effect, enemy and ship tests.
#include "game/GameTest.h"

class BehaviourScene : public GameTest {
protected:
    BehaviourScene() : GameTest(kStepDt) {}
};
