#pragma once
// The ship's missile, flown in four stages from the launching ship: it rises straight up to
// ShipHeightOffset (SPAWNING); above the ship it tips its nose over toward its heading (Direction,
// x and z on the sea) while creeping up and forward, for as long as it touches the ship (layer 1)
// and three updates more (ABOVE SHIP); then it drops toward the sea (DROPPING) and skims at
// WaterHeightOffset along its heading at full speed (ABOVE WATER) until it touches an enemy or
// LifeTime runs out. It does no damage itself. With a RigidBody on its object only its lifetime
// counts.
#include <cstdint>
#include <string>

#include "game/Gameplay.h"

class ProjectileMissile : public GameComponent<ProjectileMissile, "ProjectileMissile"> {
public:
    enum State : int32_t { kNone = 0, kSpawning = 1, kAboveShip = 2, kDropping = 3, kAboveWater = 4 };

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnCollisionEnter(Collision3D* other) override;
    void OnCollisionStay(Collision3D* other) override;

    // The stage by name ("SPAWNING", "ABOVE SHIP", "DROPPING", "ABOVE WATER"); an unknown name
    // keeps the stage. Either way the stage's entry action runs.
    void SetMissileState(const std::string& name);
    // "NONE" for 0, "ERROR" outside 0 to 4.
    std::string GetMissileState() const;
    void EnterState();

    State StateValue() const { return static_cast<State>(m_state); }

    uint32_t m_damage = 1;
    float m_lifeTime = 20.0f;
    float m_lifeDuration = 0.0f;
    float m_speed = 25.0f;
    float m_descendMultiplier = 0.75f;
    float m_shipHeightOffset = 12.0f;
    float m_waterHeightOffset = 2.0f;
    Vector2 m_direction{};
    float m_dirInterp = 0.0f;
    float m_dirSpeed = 1.25f;

    int32_t m_state = kSpawning;
    uint8_t m_shipCounter = 0;

private:
    void TipOver(float dt);

    CompHandle<RigidBody> m_body;
};
