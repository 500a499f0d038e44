#pragma once
// Destroys its object when KillTime runs out. KillTime counts down in place, so reading it gives
// the time left; the count runs only while the component is Active (it may be placed inactive and
// switched on by another component).
#include "game/Gameplay.h"

class TimedDestroy : public GameComponent<TimedDestroy, "TimedDestroy"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    float m_killTime = 0.0f;  // seconds left
};
