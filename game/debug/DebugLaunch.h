#pragma once
// A stand-in launcher for shots that a firing component hands a TargetPosition: at start the
// object is put at the launch point and its RigidBody sent straight at the target point at Speed
// (world frame; level when Level is set). Nothing happens without a TargetPosition or a body.
#include "game/Gameplay.h"

class DebugLaunch : public GameComponent<DebugLaunch, "DebugLaunch"> {
public:
    static void RegisterProperties();
    void Start() override;

    float m_speed = 20.0f;  // units per second
    bool m_level = true;
};
