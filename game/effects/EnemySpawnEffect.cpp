/*
 * Collects fractions of a launch in an accumulator and makes one instance for each whole launch
 * that has built up. The property setters prepare what Launch needs: the spread in radians and a
 * direction of unit length. Launch draws a tilt and a turn, has LaunchDirection convert them to a
 * vector, and places and pushes the new instance. m_currentDirection carries the sector from one
 * launch to the next.
 */
#include "game/effects/EnemySpawnEffect.h"

#include <cmath>

#include "game/common/PropertyBounds.h"

void EnemySpawnEffect::RegisterProperties()
{
    AddProperty<&EnemySpawnEffect::m_minSpeed>("MinSpeed");
    AddProperty<&EnemySpawnEffect::m_maxSpeed>("MaxSpeed");
    AddProperty<&EnemySpawnEffect::GetSpreadAngle, &EnemySpawnEffect::SetSpreadAngle>("SpreadAngle");
    AddProperty<&EnemySpawnEffect::m_spreadControl>("SpreadControl");
    AddProperty<&EnemySpawnEffect::m_currentDirection>("CurrentDirection[READ-ONLY]");
    AddProperty<&EnemySpawnEffect::GetDirection, &EnemySpawnEffect::SetDirection>("Direction");
    AddProperty<&EnemySpawnEffect::m_spawnObjectPrefab, kPropPrefab>("SpawnObjectPrefab");
    AddProperty<&EnemySpawnEffect::GetSpawnPerSecond, &EnemySpawnEffect::SetSpawnPerSecond>("SpawnPerSecond");
}

TW_REGISTER_COMPONENT(EnemySpawnEffect);

namespace {

constexpr float kEpsilon = 1.1920929e-7f;

// v turned by angle about a unit axis (Rodrigues).
Vector3 Turn(const Vector3& v, const Vector3& axis, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return v * c + Vector3::Cross(axis, v) * s + axis * (Vector3::Dot(axis, v) * (1.0f - c));
}

}  // namespace

void EnemySpawnEffect::SetSpreadAngle(float degrees)
{
    // The sign is dropped before the reduction: -400 becomes 400 and then 40.
    const float value = bounds::ReduceDegreesAbove360(std::fabs(bounds::AngleProperty(*this, "SpreadAngle", degrees)));
    m_spreadAngle = value;
    // Launch uses only the radians, so both fields have to change together.
    m_spreadRadians = value * kTwoPi / 360.0f;
}

void EnemySpawnEffect::SetDirection(const Vector3& direction)
{
    const float length = direction.Length();
    // The zero vector is kept apart because it has no length to divide by, and Start tests for
    // exactly that value.
    m_direction = length > 0.0f ? direction * (1.0f / length) : Vector3{};
}

void EnemySpawnEffect::SetSpawnPerSecond(float perSecond)
{
    m_spawnPerSecond = bounds::AtMost(*this, "SpawnPerSecond", perSecond, kMaxSpawnPerSecond);
    m_accumulator = 0.0f;
}

void EnemySpawnEffect::Start()
{
    if (m_spawnObjectPrefab < 0 || m_direction == Vector3{})
        SetActive(false);
}

void EnemySpawnEffect::Update(float dt)
{
    m_accumulator += m_spawnPerSecond * dt;
    // The comparison is strict, so an accumulator of exactly 1 waits for a later update. A value
    // of 3.5 launches three times and leaves 0.5.
    for (int launches = 0; m_accumulator > 1.0f; ++launches) {
        // Starting from 20.5, sixteen launches leave 4.5, and taking off the floor of 4 leaves 0.5
        // for the next update.
        if (launches == kMaxLaunchesPerUpdate) {
            // A frame far longer than the game's own is not caught up on: the whole launches
            // left over beyond one update's are dropped, the fraction kept.
            m_accumulator -= std::floor(m_accumulator);
            break;
        }
        Launch();
        m_accumulator -= 1.0f;
    }
}

// The tilt axis is perpendicular to the cone's axis: the axis crossed with up, or with a
// horizontal reference when the axis is vertical itself. It is normalised, so that the tilt is
// the angle drawn whatever the axis.
Vector3 EnemySpawnEffect::LaunchDirection(const Vector3& axis, float tilt, float turn)
{
    // Up crossed with a vertical axis would give a zero tilt axis and so no usable tilt; the two
    // branches below swap in a horizontal reference for an axis pointing up or down.
    Vector3 reference{0.0f, 1.0f, 0.0f};
    if (axis.y > 0.0f && 1.0f - axis.y < kEpsilon)
        reference = {0.0f, 0.0f, -1.0f};
    else if (axis.y <= 0.0f && 1.0f - std::fabs(axis.y) < kEpsilon)
        reference = {0.0f, 0.0f, 1.0f};
    Vector3 tiltAxis = Vector3::Cross(axis, reference);
    const float length = tiltAxis.Length();
    if (length > 0.0f)
        tiltAxis = tiltAxis * (1.0f / length);
    // The first turn leans the axis outward and the second carries the leaned vector round the
    // cone. For axis (1, 0, 0) the tilt axis is (0, 0, 1), so a tilt of 90 degrees alone gives (0,
    // 1, 0).
    const Vector3 launch = Turn(Turn(axis, tiltAxis, tilt), axis, turn);
    const float launchLength = launch.Length();
    return launchLength > 0.0f ? launch * (1.0f / launchLength) : axis;
}

void EnemySpawnEffect::Launch()
{
    GameObject* instance = Instantiate(m_spawnObjectPrefab);
    Transform* t = instance ? instance->GetTransform() : nullptr;
    // Leaves before the sector advances, so a failed launch does not use up its sector.
    if (!t)
        return;
    // The angle itself is drawn evenly, so launches lie denser near the axis than at the rim of
    // the cone.
    const float tilt = Random::Value01() * m_spreadRadians;
    float turn = 0.0f;
    if (m_spreadControl <= 1) {
        turn = Random::Value01() * kTwoPi;
    } else {
        const float sector = kTwoPi / static_cast<float>(m_spreadControl);
        // With SpreadControl 4 a sector is 90 degrees, and sector 1 yields turns from 90 to 180
        // degrees.
        turn = static_cast<float>(m_currentDirection) * sector + Random::Value01() * sector;
        // Testing with >= also brings back a sector left too high when SpreadControl has been
        // lowered.
        if (++m_currentDirection >= m_spreadControl)
            m_currentDirection = 0;
    }
    const Vector3 launch = LaunchDirection(m_direction, tilt, turn);
    t->SetEulerAngles(launch.x, launch.y, launch.z);
    if (Transform* own = GetTransform())
        t->SetWorldPosition(own->GetWorldPosition());
    const float speed = Random::Range(m_minSpeed, m_maxSpeed);
    RigidBody* body = instance->GetRigidBody();
    if (!body)
        body = instance->AddEngineComponent<RigidBody>();
    if (body)
        body->AddRelativeForce(launch * speed);
}
