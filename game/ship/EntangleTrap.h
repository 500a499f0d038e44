#pragma once
// A hazard on a fixed cycle: it waits "Interval" seconds, charges for "ChargeDuration", then
// entangles everything touching its collider at that moment and stays sprung for "Duration"
// before it starts over. Entangling applies an EntangleEffect (the "Duration", and "MashCount"
// presses to break free) to each touching object's GenericEffectStatus; objects without one, and
// objects that arrive while it is sprung, are left alone. Each state moves on when its timer
// reaches the state's length (the timer starts again at 0), so one frame moves one state at most.
#include <vector>

#include "game/Gameplay.h"

class EntangleTrap : public GameComponent<EntangleTrap, "EntangleTrap"> {
public:
    enum State : int32_t { kWaiting = 0, kCharging = 1, kSprung = 2 };

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override { (this->*m_tick)(dt); }

    void Spring();
    State GetState() const { return m_state; }
    float GetTimer() const { return m_timer; }
    // "MashCount" as the entanglement gets it: truncated toward zero, and never below 0.
    int32_t MashCountGiven() const;

    float m_interval = 1.0f;
    float m_chargeDuration = 1.0f;
    float m_duration = 3.0f;
    float m_mashCount = 20.0f;

private:
    void TickWaiting(float dt);
    void TickCharging(float dt);
    void TickSprung(float dt);
    // Adds dt; true (the timer back at 0) when the state's length is reached.
    bool Elapsed(float dt, float length);

    State m_state = kWaiting;
    float m_timer = 0.0f;
    void (EntangleTrap::*m_tick)(float) = &EntangleTrap::TickWaiting;
    // Room for the objects the trap catches at once, so springing it allocates nothing.
    static constexpr std::size_t kContactRoom = 32;
    std::vector<ObjectHandle> m_contacts;
};
