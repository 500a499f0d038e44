#pragma once
// A fountain of prefab instances: SpawnPerSecond times a second it launches one SpawnObjectPrefab
// from its object's world position into a cone about Direction (SpreadAngle degrees from the
// axis at most), at a speed between MinSpeed and MaxSpeed, given to the instance's RigidBody (one
// is added when the prefab has none) as an impulse. With SpreadControl of 2 or more, consecutive
// launches walk round that many equal sectors about the axis; with 0 or 1 each heading is random.
// Without a prefab or with a zero Direction it switches itself off at start.
//
// A rate above kMaxSpawnPerSecond is read as that maximum, with one line on stderr
// (game/common/PropertyBounds.h), and an update launches kMaxLaunchesPerUpdate instances at most;
// a SpreadAngle that is no usable angle reads as 0, with one line.
#include <cstdint>

#include "game/Gameplay.h"

class EnemySpawnEffect : public GameComponent<EnemySpawnEffect, "EnemySpawnEffect"> {
public:
    static constexpr float kMaxSpawnPerSecond = 120.0f;
    static constexpr int kMaxLaunchesPerUpdate = 16;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // Absolute value, reduced by 360 while above 360 (in one step).
    float GetSpreadAngle() const { return m_spreadAngle; }
    void SetSpreadAngle(float degrees);
    float SpreadRadians() const { return m_spreadRadians; }
    // Stored normalised (a zero vector stays zero).
    const Vector3& GetDirection() const { return m_direction; }
    void SetDirection(const Vector3& direction);
    // Restarts the launch accumulator; held to kMaxSpawnPerSecond.
    float GetSpawnPerSecond() const { return m_spawnPerSecond; }
    void SetSpawnPerSecond(float perSecond);
    float Accumulator() const { return m_accumulator; }

    // The launch direction for a tilt from the axis and a turn about it, both in radians.
    static Vector3 LaunchDirection(const Vector3& axis, float tilt, float turn);

    float m_minSpeed = 5.0f;
    float m_maxSpeed = 10.0f;
    uint32_t m_spreadControl = 4;
    uint32_t m_currentDirection = 0;  // sector of the next launch
    int32_t m_spawnObjectPrefab = -1;  // prefab index, -1 none

private:
    void Launch();

    float m_spreadAngle = 45.0f;
    float m_spreadRadians = 0.7853982f;
    Vector3 m_direction{0.0f, 1.0f, 0.0f};
    float m_spawnPerSecond = 1.0f;
    float m_accumulator = 0.0f;
};
