#pragma once
// Lobs its object along a parabola: from the start point it reaches the end point after MaxTime
// seconds under the rigid bodies' gravity, moving evenly across and rising and falling in height.
// The flight does not stop at the end point; something else (a contact, a timer) ends it. The
// launcher (GroundTargetting) writes both points before the first update.
#include <cstdint>

#include "game/Gameplay.h"

class Ballistics : public GameComponent<Ballistics, "Ballistics"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    float m_maxTime = 1.0f;  // seconds from start to end point; above 0
    Vector3 m_start{};
    Vector3 m_end{};

private:
    CompHandle<Transform> m_own;
    float m_elapsed = 0.0f;
    float m_vy = 0.0f;
    float m_gravity = 0.0f;
    uint8_t m_restart = 0;
};
