#pragma once
// Moves, turns and scales an object (TargetName, the newest object of that name in the scene; the
// step's own object when empty) from a start pose to an end pose, in its parent's space: at once
// when ShiftDuration is negative, else over ShiftDuration seconds, then ends. Positions follow a
// straight line or, with CircularTranslation, a half circle about MidPoint whose axis is the part
// of MidUpAxis across the start-to-end line (an axis along that line, or none, leaves no plane: the
// object then goes straight, at the pace of the circle's shadow on the line); QuadraticShift eases
// the time with a sine ease-in-out. Rotations are Euler angles in degrees, blended angle by angle,
// so 190 to -170 turns a whole circle round. With IsOffset, start and end are added to the pose the
// object has when the step starts.
//
// Each of the three channels (position, rotation, scale) is decided when the step starts: it
// changes when its start and end differ, else it is left alone (and stays free for others to set).
// The decisions live in InternalStates: its lowest byte holds the IsOffset (bit 0), QuadraticShift
// (bit 1) and CircularTranslation (bit 2) flags, the next three bytes the position, rotation and
// scale channels (2 undecided, 1 changes, 0 left alone). A step with nothing to change ends at once.
// A target that is gone ends the step where it stands.
#include <cstdint>

#include "game/scenarios/ScenarioStep.h"

class TransformScenario : public GameComponent<TransformScenario, "TransformScenario", ScenarioStep> {
public:
    static constexpr uint32_t kOffsetBit = 1u << 0;
    static constexpr uint32_t kQuadraticBit = 1u << 1;
    static constexpr uint32_t kCircularBit = 1u << 2;
    enum Channel : uint8_t { kLeftAlone = 0, kChanges = 1, kUndecided = 2 };

    static void RegisterProperties();
    void Update(float dt) override;

    // Decides the channels, applies the offsets and sets up the half circle; an instant step
    // also applies the end pose and ends.
    void PrepareTransform();
    // The position on the half circle at time fraction t (0 the start, 1 the end).
    Vector3 CircularPosition(float t) const;

    bool IsOffset() const { return Flag(kOffsetBit); }
    void SetIsOffset(bool on) { SetFlag(kOffsetBit, on); }
    bool IsQuadraticShift() const { return Flag(kQuadraticBit); }
    void SetQuadraticShift(bool on) { SetFlag(kQuadraticBit, on); }
    bool IsCircularTranslation() const { return Flag(kCircularBit); }
    void SetCircularTranslation(bool on) { SetFlag(kCircularBit, on); }
    Channel PositionState() const { return ChannelState(1); }
    Channel RotationState() const { return ChannelState(2); }
    Channel ScaleState() const { return ChannelState(3); }

    const char* GetTargetName() const { return m_targetName.c_str(); }
    void SetTargetName(const char* name)
    {
        if (name)
            m_targetName = name;
    }

    float m_shiftDuration = -1.0f;
    float m_shiftTimer = 0.0f;  // not reset when the step starts
    Vector3 m_startPosition{};
    Vector3 m_startRotate{};
    Vector3 m_startScale{1.0f, 1.0f, 1.0f};
    Vector3 m_endPosition{};
    Vector3 m_endRotate{};
    Vector3 m_endScale{1.0f, 1.0f, 1.0f};
    Vector3 m_midPoint{};
    Vector3 m_midOffset{};  // from the centre to the start
    Vector3 m_midUpAxis{0.0f, 1.0f, 0.0f};
    uint32_t m_internalStates = 0x02020200u;

protected:
    void StartArmed() override { PrepareTransform(); }
    void OnTriggered() override { PrepareTransform(); }

private:
    bool Flag(uint32_t bit) const { return (m_internalStates & bit) != 0; }
    void SetFlag(uint32_t bit, bool on) { m_internalStates = on ? m_internalStates | bit : m_internalStates & ~bit; }
    Channel ChannelState(int byte) const { return static_cast<Channel>((m_internalStates >> (8 * byte)) & 0xffu); }
    void SetChannelState(int byte, Channel state)
    {
        m_internalStates = (m_internalStates & ~(0xffu << (8 * byte))) | (uint32_t{state} << (8 * byte));
    }
    // The target's Transform; null (and the step ended) when a named target is not there.
    Transform* FindTarget();
    void ApplyEnd(Transform& target) const;

    std::string m_targetName;
};
