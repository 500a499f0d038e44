#pragma once
// Blinks its object's Renderer: every Interval seconds the Renderer is hidden or shown again, the
// first switch hiding it. The time past a switch carries over; one update switches at most once.
#include "game/Gameplay.h"

class Blinking : public GameComponent<Blinking, "Blinking"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    float Timer() const { return m_timer; }
    bool Shown() const { return m_shown; }

    float m_interval = 0.1f;

private:
    CompHandle<Renderer> m_renderer;
    float m_timer = 0.0f;
    bool m_shown = true;
};
