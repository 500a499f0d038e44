#pragma once
// Bobs its object along its own right, up and forward axes: each axis moves as a velocity of
// Magnitude x cos(Speed x t), so it swings about Magnitude / Speed either side of where it
// started; an axis with Speed 0 drifts at a steady Magnitude units a second.
#include "game/Gameplay.h"

class Bobble : public GameComponent<Bobble, "Bobble"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    float Time() const { return m_time; }
    void SetTime(float t) { m_time = t; }

    Vector3 m_magnitude;  // peak speed along each own axis, units per second
    Vector3 m_speed;      // angular frequency along each own axis, radians per second

private:
    float m_time = 0.0f;
};
