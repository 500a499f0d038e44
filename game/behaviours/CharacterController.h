#pragma once
// A character on foot, driven by one player's bindings through its object's rigid body. Each
// early update the body's horizontal world velocity becomes MoveInput's axis (x sideways, y
// forward) times Speed, turned to the heading of the object named "GameCamera" (the y angle of
// its local rotation; none: the world's axes), so forward always walks away from the camera; the
// vertical velocity is the body's own. JumpBtn pressed adds JumpForce to the vertical velocity
// and switches the body's gravity on. The descendant named "body" (the visible character) turns
// to face the way the character moves; standing still leaves it facing as it was.
//
// A jump lasts until the character's world height goes below 0, or until its fall is stopped
// (something switched the body's gravity off again, as a hit-layer reaction on landing does);
// only then can it jump again. What holds the character up is the scene's: it walks with its
// gravity off until its first jump, and the floor it lands on stops the fall (a
// DisableGravityOnHitLayer on the character does that).
//
// The object's own entity events: GenericEventType 11 freezes the character (no walking input, no
// jump; it keeps its vertical velocity) and 12 releases it. On 1 (damaged), a character whose
// GenericHealth is at 0 or below is stunned for 3 seconds through its GenericEffectStatus and
// its health set back to the maximum. While the GenericEffectStatus holds a knockback, a stun or
// an entanglement the body's velocity is left to the physics and no jump is taken. Without a
// GenericEffectStatus nothing blocks the character; without an Event component it hears nothing.
//
// The level's directing component (the arena's level manager) writes PlayerIndex, MoveInput and
// JumpBtn through their published names.
#include <cstdint>

#include "game/Gameplay.h"

class CharacterController : public GameComponent<CharacterController, "CharacterController"> {
public:
    static constexpr float kStunSeconds = 3.0f;

    static void RegisterProperties();
    void Start() override;
    void EarlyUpdate(float dt) override;
    void Update(float dt) override;

    bool IsJumping() const { return m_jumping; }
    bool IsFrozen() const { return m_frozen; }

    uint32_t m_playerIndex = 0;
    InputBinding m_moveInput;
    float m_speed = 20.0f;  // units per second at full input
    InputBinding m_jumpBtn;
    float m_jumpForce = 1.0f;  // upward speed a jump adds

private:
    void OnDamaged(const EventType& event);
    void OnFreeze(const EventType& event);
    void OnRelease(const EventType& event);

    // The game camera's heading in radians (0 without one); the rig is looked up again whenever
    // the one found before is gone.
    float CameraYaw();

    ObjectHandle m_camera;         // the object named "GameCamera"
    CompHandle<Transform> m_body;  // the "body" descendant that turns
    bool m_jumping = false;
    bool m_frozen = false;
    Vector3 m_velocity{};  // the body's world velocity after the last walking write
};
