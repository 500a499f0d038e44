#pragma once
// Shakes a camera rig: placed on the camera object, it moves that object's parent (the rig) in
// the parent's local x-y plane toward random points on a circle whose radius shrinks linearly to
// zero over the shake, a new point every Interval seconds, and puts the rig back at (0, 0, 0) in
// its own parent's space when the shake ends. A shake starts at Start with AwakeShake, or through
// Shake, which other components call on the camera object's CameraShake:
//
//     if (CameraShake* shake = camera->GetComponent<CameraShake>())
//         shake->Shake(0.4f, 0.8f, 0.03f);
//
// Shake leaves its arguments in the published Duration, Radius and Interval. It does not look at
// the Active flag: an inactive component keeps the shake armed and plays it once it is updated
// again. Start wipes a shake asked for before it. A camera object without a parent is not moved.
//
// An Interval of zero or less puts the rig on each new point at once, a new point every update
// (the motion toward a point divides by the interval).
#include "game/Gameplay.h"

class CameraShake : public GameComponent<CameraShake, "CameraShake"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // Duration := duration, Radius := magnitude, Interval := interval, then a new shake begins,
    // replacing the one running.
    void Shake(float duration, float magnitude, float interval);
    bool IsShaking() const { return m_shaking; }
    // The shake's current amplitude (the radius of the next point's circle).
    float Amplitude() const { return m_amplitude; }

    float m_duration = 0.5f;  // seconds
    float m_interval = 0.03f;  // seconds between two points
    float m_radius = 1.0f;     // amplitude at the start of a shake
    bool m_awakeShake = false;

private:
    void Begin();

    CompHandle<Transform> m_shaken;  // the owner's parent transform; null when it has none
    bool m_shaking = false;
    float m_timeLeft = 0.0f;
    float m_decay = 0.0f;  // amplitude lost per second
    float m_amplitude = 0.0f;
    float m_targetTimer = 0.0f;
    Vector3 m_target{};
    Vector3 m_velocity{};
};
