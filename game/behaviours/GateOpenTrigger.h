#pragma once
// Swings a gate's grill open once anything touches the gate: over RotationTime seconds from the
// first contact the grill (the first object named "TilePark_Gate_Grill" in the gate's hierarchy,
// the gate included) turns to EndAngle degrees, its rotation set to the Euler angles UpVector x
// the angle. It then stays open and the component switches itself off. Later contacts change
// nothing. A RotationTime of zero or less opens the grill at once. A gate without a grill says so
// once on stderr.
#include "game/Gameplay.h"

class GateOpenTrigger : public GameComponent<GateOpenTrigger, "GateOpenTrigger"> {
public:
    static constexpr const char* kGrillName = "TilePark_Gate_Grill";

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnCollisionEnter(Collision3D* other) override;

    bool IsTriggered() const { return m_triggered; }
    // Degrees turned so far.
    float Angle() const { return m_angle; }

    float m_endAngle = 90.0f;    // degrees
    float m_rotationTime = 1.0f; // seconds
    Vector3 m_up{0.0f, 1.0f, 0.0f};

private:
    CompHandle<Transform> m_grill;
    float m_rate = 0.0f;  // degrees per second
    float m_angle = 0.0f;
    float m_elapsed = 0.0f;
    bool m_triggered = false;
};
