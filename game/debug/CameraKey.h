#pragma once
// A debug component for looking through a scene's other cameras by hand: each press of its
// binding (player 0) makes the next in-use and Active camera the current one, in the camera
// pool's order (the order the scene made them), going round to the first after the last.
#include "game/Gameplay.h"

class CameraKey : public GameComponent<CameraKey, "CameraKey"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    InputBinding m_key;
};
