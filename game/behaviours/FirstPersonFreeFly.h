#pragma once
// A debug fly-through mover for a camera object, read from player 0's bindings: MoveInput moves
// it along its own axes (x sideways, y forward) and RiseInput's y along its own up axis, Speed
// units a second at full input. It looks with the mouse (UseMouse) or with RotateInput (x turns,
// y tilts), RotationFactor radians per unit of movement or input; the tilt stops at straight up
// and straight down, the turn is not limited. Each update the object's local rotation is set from
// the turn and the tilt. SpawnButton pressed drops a copy of SpawnObject SpawnDistance ahead of it.
//
// Held R puts the object's rotation back to none for as long as it is held (nothing else moves
// then); the turn and tilt it had come back when R is let go. The B button of the second pad
// flips the sign gameplay applies to the first pad's right-stick vertical axis and rumbles the
// first pad for a frame.
#include <cstdint>

#include "game/Gameplay.h"

class FirstPersonFreeFly : public GameComponent<FirstPersonFreeFly, "FirstPersonFreeFly"> {
public:
    static constexpr int32_t kResetKey = 0x13;  // R
    static constexpr float kPitchLimit = 1.5707964f;

    static void RegisterProperties();
    void Update(float dt) override;

    float Yaw() const { return m_yaw; }
    float Pitch() const { return m_pitch; }

    float m_rotationFactor = 0.01f;
    int32_t m_spawnObject = -1;
    float m_spawnDistance = 0.0f;
    bool m_useMouse = true;
    InputBinding m_moveInput;
    InputBinding m_riseInput;
    InputBinding m_spawnButton;
    InputBinding m_rotateInput;
    float m_speed = 30.0f;

private:
    float m_yaw = 0.0f;    // radians
    float m_pitch = 0.0f;  // radians
};
