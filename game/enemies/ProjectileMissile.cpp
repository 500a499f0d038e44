/*
 * Runs the flight as a state machine that moves the transform itself, taking one step of the
 * current stage per update. Update makes the stage changes, while OnCollisionStay feeds the
 * counter that decides when the stage above the ship ends. EnterState prepares a stage chosen by
 * name or present at start. TipOver serves the two middle stages, and its progress also scales
 * their forward speed.
 */
#include "game/enemies/ProjectileMissile.h"

#include <algorithm>
#include <cmath>

#include "game/ship/GenericHealth.h"

namespace {
constexpr const char* kStateNames[] = {"NONE", "SPAWNING", "ABOVE SHIP", "DROPPING", "ABOVE WATER"};
}

void ProjectileMissile::RegisterProperties()
{
    AddProperty<&ProjectileMissile::GetMissileState, &ProjectileMissile::SetMissileState>("MissileState");
    AddProperty<&ProjectileMissile::m_damage>("Damage");
    AddProperty<&ProjectileMissile::m_lifeTime>("LifeTime");
    AddProperty<&ProjectileMissile::m_lifeDuration>("LifeDuration");
    AddProperty<&ProjectileMissile::m_speed>("Speed");
    AddProperty<&ProjectileMissile::m_descendMultiplier>("DescendMultiplier");
    AddProperty<&ProjectileMissile::m_shipHeightOffset>("ShipHeightOffset");
    AddProperty<&ProjectileMissile::m_waterHeightOffset>("WaterHeightOffset");
    AddProperty<&ProjectileMissile::m_direction>("Direction");
    AddProperty<&ProjectileMissile::m_dirInterp>("DirInterp");
    AddProperty<&ProjectileMissile::m_dirSpeed>("DirSpeed");
}

TW_REGISTER_COMPONENT(ProjectileMissile);

void ProjectileMissile::SetMissileState(const std::string& name)
{
    // The search begins at SPAWNING, so "NONE" counts as an unknown name and cannot be used to
    // stop the missile.
    for (int32_t s = kSpawning; s <= kAboveWater; ++s)
        if (name == kStateNames[s])
            m_state = s;
    EnterState();
}

std::string ProjectileMissile::GetMissileState() const
{
    return m_state >= kNone && m_state <= kAboveWater ? kStateNames[m_state] : "ERROR";
}

void ProjectileMissile::EnterState()
{
    if (m_state == kSpawning) {
        Transform* own = GetTransform();
        if (!own)
            return;
        const Vector3 angles = own->GetRotation().ToEuler();
        // The clamp keeps asin from returning NaN when rounding puts x just past 1. As asin covers
        // only the half turn with y at or above 0, a negative y is mirrored through pi: (0, 1)
        // gives yaw 0, (1, 0) gives pi/2 and (0, -1) gives pi.
        const float s = std::asin(std::clamp(m_direction.x, -1.0f, 1.0f));
        const float yaw = m_direction.y < 0.0f ? kPi - s : s;
        own->SetEulerAngles(-kHalfPi, yaw, angles.z);
    } else if (m_state == kAboveShip) {
        m_shipCounter = 2;
    }
}

void ProjectileMissile::Start()
{
    m_body = CompHandle<RigidBody>(GetGameObject()->GetRigidBody());
    // Repeats the entry action with the Direction held now, and covers the default stage, which
    // never went through SetMissileState.
    EnterState();
}

void ProjectileMissile::TipOver(float dt)
{
    // The progress runs from 0 to 1 and stops there, so the pitch goes from minus a quarter turn
    // (nose up) to level and no further. At the default DirSpeed of 1.25 this takes 0.8 seconds.
    if (m_dirInterp < 1.0f)
        m_dirInterp = std::min(1.0f, m_dirInterp + m_dirSpeed * dt);
    Transform* own = GetTransform();
    const Vector3 angles = own->GetRotation().ToEuler();
    own->SetEulerAngles((1.0f - m_dirInterp) * -kHalfPi, angles.y, angles.z);
}

void ProjectileMissile::Update(float dt)
{
    m_lifeDuration += dt;
    if (m_lifeDuration >= m_lifeTime)
        GetGameObject()->Destroy();
    if (m_body.Get())
        return;
    Transform* own = GetTransform();
    Vector3 p = own->GetPosition();
    const float e = m_speed * dt;
    switch (m_state) {
    case kSpawning:
        if (m_shipHeightOffset > p.y + e) {
            p.y += e;
        } else {
            // The height is set to the offset exactly, so the next stage starts from the same
            // height whatever the frame time.
            p.y = m_shipHeightOffset;
            m_shipCounter = 2;
            m_state = kAboveShip;
        }
        break;
    case kAboveShip:
        TipOver(dt);
        p.x += m_direction.x * e * m_dirInterp;
        p.y += m_descendMultiplier * e;
        p.z += m_direction.y * e * m_dirInterp;
        // From 2 with no contact, the updates leave 1, then 0, and the third changes the stage. A
        // reported hull contact adds one back, which offsets one update's decrement.
        if (m_shipCounter != 0)
            --m_shipCounter;
        else
            m_state = kDropping;
        break;
    case kDropping: {
        TipOver(dt);
        p.x += m_direction.x * e * m_dirInterp;
        p.z += m_direction.y * e * m_dirInterp;
        const float y = p.y - m_descendMultiplier * e;
        // Landing is tested on the height after the step, so a fast drop cannot pass below the
        // water offset: from 2.3 with a step of 0.375 the result is 1.925, and the height becomes
        // 2.
        if (m_waterHeightOffset >= y) {
            p.y = m_waterHeightOffset;
            m_state = kAboveWater;
        } else {
            p.y = y;
        }
        break;
    }
    case kAboveWater:
        p.x += m_direction.x * e;
        p.z += m_direction.y * e;
        break;
    default:
        break;
    }
    own->SetPosition(p);
}

void ProjectileMissile::OnCollisionStay(Collision3D* other)
{
    // The upper limit stops the 8-bit counter from wrapping to 0, which would start the drop while
    // the missile still touches the ship.
    if (other && m_state == kAboveShip && other->GetMaskLayer() == kLayerHull && m_shipCounter < UINT8_MAX)
        ++m_shipCounter;
}

void ProjectileMissile::OnCollisionEnter(Collision3D* other)
{
    // An enemy collider whose own object has no GenericHealth does not stop the missile.
    if (other && other->GetMaskLayer() == kLayerEnemy && other->GetGameObject()->GetComponent<GenericHealth>())
        GetGameObject()->Destroy();
}
