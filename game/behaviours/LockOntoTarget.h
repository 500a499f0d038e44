#pragma once
// Turns its object step by step toward a target transform, separately about its own vertical
// axis (yaw) and its own horizontal axis (pitch), each at its own speed and within an optional
// limit on the total turn, and reports a locked state that aiming components use to decide when
// to fire.
//
// The aim point is the target's world position plus Offset plus one unit up, seen in the object's
// own frame (x right, y up, z forward). Each frame an enabled axis turns by the angle to the aim
// point or by one step (speed x dt) toward it, whichever is smaller; an aim behind the object is
// turned toward by a full step. A step that would take the total turn past its limit is not
// taken at all. The aim counts as reached when every enabled axis reached it this frame; locked
// is then set, and stays set for 0.2 s after the last frame that reached it. Without a target
// the lock clears at once.
//
// TurnObj names a descendant object that is looked up at start (its Audio is kept); the turn is
// the component's own object's.
#include <cstdint>
#include <string>

#include "game/Gameplay.h"

class LockOntoTarget : public GameComponent<LockOntoTarget, "LockOntoTarget"> {
public:
    static constexpr uint8_t kRotateYBit = 1;
    static constexpr uint8_t kRotateXBit = 2;
    static constexpr float kHoldTime = 0.2f;   // seconds the lock outlives the aim
    static constexpr float kAimHeight = 1.0f;  // the aim point's rise above target + Offset

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // Aims at the object's Transform when the handle resolves to an alive object with one;
    // anything else changes nothing.
    void SetTarget(const ObjectHandle& object);

    bool GetRotateXAxis() const { return (m_rotateFlags & kRotateXBit) != 0; }
    void SetRotateXAxis(bool on) { SetFlag(kRotateXBit, on); }
    bool GetRotateYAxis() const { return (m_rotateFlags & kRotateYBit) != 0; }
    void SetRotateYAxis(bool on) { SetFlag(kRotateYBit, on); }

    // The sums of the turns made since start, radians.
    float TotalPitch() const { return m_totalPitch; }
    float TotalYaw() const { return m_totalYaw; }

    // The transform aimed at; the components that aim with this one write it directly.
    CompHandle<Transform> m_target;
    // The lock and its hold timer (seconds): read by the aiming components, and cleared together
    // by the one that stops aiming once locked.
    bool m_locked = false;
    float m_holdTimer = 0.0f;

    uint8_t m_rotateFlags = kRotateYBit | kRotateXBit;
    float m_turnSpeedX = 1.0f;  // radians per second
    float m_turnSpeedY = 1.0f;
    std::string m_turnObj;
    Vector3 m_offset{};
    bool m_clampX = false;
    bool m_clampY = false;
    float m_clampXAmount = 1.0f;  // largest total pitch either way, radians
    float m_clampYAmount = 1.0f;

private:
    void SetFlag(uint8_t bit, bool on) { m_rotateFlags = on ? (m_rotateFlags | bit) : (m_rotateFlags & ~bit); }

    float m_totalPitch = 0.0f;
    float m_totalYaw = 0.0f;
    CompHandle<Audio> m_turnObjAudio;
};
