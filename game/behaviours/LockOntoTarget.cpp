#include "game/behaviours/LockOntoTarget.h"

#include <cmath>

namespace {

struct Turn {
    float angle;   // radians
    bool reached;  // the aim was within this frame's step
};

// One axis's turn toward the aim, from the aim's offsets in the turn's plane: lateral across the
// forward axis (x for yaw, y for pitch) and forward along it. sign is the turn's sign toward a
// positive lateral: +1 for yaw (a positive turn about y swings forward toward +x), -1 for pitch
// (a positive turn about x swings it down, away from +y). An aim behind the object (forward <= 0)
// is turned toward by a full step to the side of lateral's sign.
Turn StepToward(float lateral, float forward, float speed, float dt, float sign)
{
    float angle = speed;
    if (forward > 0.0f) {
        // An aim point at the object itself needs no turn.
        const bool onTheObject = std::fabs(lateral) <= kMathEpsilon && std::fabs(forward) <= kMathEpsilon;
        angle = onTheObject ? 0.0f : sign * std::atan2(lateral, forward);
    }
    const float step = speed * dt;
    if (std::fabs(angle) >= step)
        return {lateral >= 0.0f ? sign * step : -sign * step, false};
    return {angle, true};
}

// A turn that would take the total past its limit is refused whole.
bool WithinLimit(bool clamp, float limit, float& total, float angle)
{
    if (clamp && std::fabs(total + angle) > limit)
        return false;
    total += angle;
    return true;
}

}  // namespace

void LockOntoTarget::RegisterProperties()
{
    AddProperty<&LockOntoTarget::GetRotateXAxis, &LockOntoTarget::SetRotateXAxis>("RotateXAxis");
    AddProperty<&LockOntoTarget::m_turnSpeedX>("TurnSpeedXAxis");
    AddProperty<&LockOntoTarget::GetRotateYAxis, &LockOntoTarget::SetRotateYAxis>("RotateYAxis");
    AddProperty<&LockOntoTarget::m_turnSpeedY>("TurnSpeedYAxis");
    AddProperty<&LockOntoTarget::m_turnObj>("TurnObj");
    AddProperty<&LockOntoTarget::m_offset>("Offset");
    AddProperty<&LockOntoTarget::m_clampX>("ClampXAxis");
    AddProperty<&LockOntoTarget::m_clampY>("ClampYAxis");
    AddProperty<&LockOntoTarget::m_clampXAmount>("ClampXAxisAmt");
    AddProperty<&LockOntoTarget::m_clampYAmount>("ClampYAxisAmt");
}

TW_REGISTER_COMPONENT(LockOntoTarget);

void LockOntoTarget::Start()
{
    m_totalPitch = 0.0f;
    m_totalYaw = 0.0f;
    m_locked = false;
    m_holdTimer = 0.0f;
    m_turnObjAudio.Clear();
    Transform* own = GetTransform();
    TransformSystem* transforms = Transforms();
    if (own && transforms && !m_turnObj.empty()) {
        if (Transform* turnObj = transforms->FindByName(own, m_turnObj.c_str()))
            if (const GameObject* object = turnObj->GetGameObject())
                m_turnObjAudio = CompHandle<Audio>(object->GetEngineComponent<Audio>());
    }
}

void LockOntoTarget::SetTarget(const ObjectHandle& object)
{
    if (const GameObject* o = object.Resolve(); o && o->GetTransform())
        m_target = CompHandle(o->GetTransform());
}

void LockOntoTarget::Update(float dt)
{
    Transform* target = m_target.Get();
    if (!target) {
        m_locked = false;
        return;
    }
    bool ok = true;
    if (GetRotateYAxis() || GetRotateXAxis()) {
        // The aim point in the object's own frame; without a frame to see it in, nothing turns
        // and the aim is not reached.
        Transform* own = GetTransform();
        Matrix4x4 toOwn;
        if (own && InvertMatrix4x4(own->GetWorldMatrix(), toOwn)) {
            const Vector3 aim = target->GetWorldPosition() + m_offset + Vector3{0.0f, kAimHeight, 0.0f};
            const Vector3 local = toOwn.TransformPoint(aim);
            if (GetRotateYAxis()) {
                const Turn yaw = StepToward(local.x, local.z, m_turnSpeedY, dt, 1.0f);
                const bool taken = WithinLimit(m_clampY, m_clampYAmount, m_totalYaw, yaw.angle);
                if (taken)
                    own->Rotate(0.0f, yaw.angle, 0.0f);
                ok = taken && yaw.reached;
            }
            if (GetRotateXAxis()) {
                const Turn pitch = StepToward(local.y, local.z, m_turnSpeedX, dt, -1.0f);
                const bool taken = WithinLimit(m_clampX, m_clampXAmount, m_totalPitch, pitch.angle);
                if (taken)
                    own->Rotate(pitch.angle, 0.0f, 0.0f);
                ok = ok && taken && pitch.reached;
            }
        } else {
            ok = false;
        }
    }
    if (ok) {
        m_holdTimer = kHoldTime;
        m_locked = true;
    } else if (m_holdTimer <= 0.0f) {
        m_locked = false;
    }
    m_holdTimer -= dt;
}
