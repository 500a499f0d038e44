/*
 * Moves a game object by its velocity and turns forces, gravity and constant acceleration into
 * velocity. Velocity, force and acceleration are stored along the body's own axes; the Relative
 * accessors take and return world vectors, rotating them through the owner's world rotation. Force
 * gathers in one field until ApplyForces spends and clears it. Whatever needs the transform does
 * nothing, or returns zero, when the handle finds none.
 */
#include "engine/physics/RigidBody.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/TransformSystem.h"
#include "engine/physics/RigidBodySystem.h"

TW_REGISTER_COMPONENT(RigidBody);

void RigidBody::RegisterProperties()
{
    AddProperty<&RigidBody::GetVelocity, &RigidBody::SetVelocity>("Velocity");
    AddProperty<&RigidBody::GetAngularVelocityDeg, &RigidBody::SetAngularVelocityDeg>("AngularVelocity");
    AddProperty<&RigidBody::GetConstantAcceleration, &RigidBody::SetConstantAcceleration>("Constant Acceleration");
    AddProperty<&RigidBody::m_velocityDrag>("VelDrag");
    AddProperty<&RigidBody::m_angularDrag>("AngularDrag");
    // Goes through the accessors because the field holds the inverse of the mass; the drags below
    // and above are bound to their fields directly.
    AddProperty<&RigidBody::GetMass, &RigidBody::SetMass>("Mass");
    AddProperty<&RigidBody::m_gravityEnabled, kPropBool>("GravityEnabled");
    AddProperty<&RigidBody::GetForce, &RigidBody::SetForce>("Force/Impulse");
}

Component* RigidBody::Create(int32_t owner)
{
    RigidBodySystem* sys = RigidBodySystem::Instance();
    return sys ? sys->AddComponent(owner) : nullptr;
}

void RigidBody::Init(int32_t owner)
{
    m_owner = owner;
    m_typeId = s_typeId ? s_typeId : HashName(kTypeName);
    // Cleared first so that a reused record does not keep its last owner's transform when the
    // scene or the object is not found.
    m_transform.Clear();
    if (SceneMgr* scene = GetSceneMgr())
        if (GameObject* object = scene->ObjectAtIndex(owner))
            m_transform = CompHandle<Transform>::FromComponent(object->GetTransform());
    m_velocity = {};
    m_angularVelocity = {};
    m_force = {};
    m_constantAcceleration = {};
    m_velocityDrag = 0.0f;
    m_angularDrag = 0.0f;
    m_inverseMass = 1.0f;
    // A body falls unless told otherwise; a reused record does not inherit its last owner's flag.
    m_gravityEnabled = 1;
}

// An inverse mass of 0 reads back as mass 0, which SetMass turns into 0 again, so saving and
// restoring the value keeps it.
float RigidBody::GetMass() const
{
    return m_inverseMass != 0.0f ? 1.0f / m_inverseMass : 0.0f;
}

void RigidBody::SetMass(float mass)
{
    // Zero, negative, infinite and NaN masses all store 0, so forces no longer change the
    // velocity; gravity and constant acceleration still do, as they are not scaled by mass. A mass
    // of 4 stores 0.25.
    m_inverseMass = (mass > 0.0f && std::isfinite(mass)) ? 1.0f / mass : 0.0f;
}

Transform* RigidBody::OwnerTransform() const
{
    return m_transform.Get();
}

// Leaves out untouched when it returns false, so callers must test the result before using the
// matrix.
bool RigidBody::WorldRotationMatrix(Matrix4x4& out) const
{
    const Transform* t = OwnerTransform();
    if (!t)
        return false;
    out = t->WorldRotationMatrix();
    return true;
}

void RigidBody::ApplyVelocity(float dt)
{
    Transform* t = OwnerTransform();
    if (!t)
        return;
    // A body at rest leaves its transform as it is (and clean, so nothing downstream redoes it).
    const Vector3& w = m_angularVelocity;
    if (w.x != 0.0f || w.y != 0.0f || w.z != 0.0f)
        t->Rotate(w.x * dt, w.y * dt, w.z * dt);
    const Vector3& v = m_velocity;
    if (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f)
        t->Translate(v.x * dt, v.y * dt, v.z * dt);
    // Drag acts after the move, so this step still covers the full velocity. With drag 0.5 and dt
    // 0.02 the velocity keeps 0.99 of itself.
    const float k = 1.0f - dt * m_velocityDrag;
    m_velocity = m_velocity * k;
    const float ka = 1.0f - dt * m_angularDrag;
    m_angularVelocity = m_angularVelocity * ka;
}

void RigidBody::ApplyForces(float dt)
{
    const Transform* t = OwnerTransform();
    // Returning here keeps the pending force for a later call that does find the transform.
    if (!t)
        return;
    RigidBodySystem* sys = RigidBodySystem::Instance();
    const float gravity = (m_gravityEnabled && sys) ? sys->GetGravity() : 0.0f;
    const Vector3 g{0.0f, gravity, 0.0f};
    // Without gravity R^T g is a zero whose signs follow R (for a finite R: that of a root with a
    // finite rotation); added to a constant acceleration with no negative zero in it, it gives
    // that acceleration (a zero as +0) whatever R is, so R is not needed.
    const Vector3& a = m_constantAcceleration;
    const Quaternion& q = t->m_rotation;
    Vector3 turned;
    // Only a root qualifies, since a child's world rotation also depends on its ancestors; a
    // rotation that is not finite takes the full path so that its NaNs still reach the velocity.
    if (gravity == 0.0f && t->m_parent < 0 && std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) &&
        std::isfinite(q.z) && !(a.x == 0.0f && std::signbit(a.x)) && !(a.y == 0.0f && std::signbit(a.y)) &&
        !(a.z == 0.0f && std::signbit(a.z)))
        turned = Vector3{} + a;
    else
        turned = RotateToBody(t->WorldRotationMatrix(), g) + a;
    // The force is not multiplied by dt, so it acts as an impulse: 8 on a mass of 4 adds 2 to the
    // velocity whatever the step length. Clearing it afterwards keeps it from being applied again.
    m_velocity = m_velocity + turned * dt + m_force * m_inverseMass;
    m_force = {};
}

// Adds to whatever is already pending, so several calls before the next ApplyForces sum up;
// SetRelativeForce replaces it instead.
void RigidBody::AddRelativeForce(const Vector3& world)
{
    Matrix4x4 r;
    if (WorldRotationMatrix(r))
        m_force += RotateToBody(r, world);
}

void RigidBody::SetRelativeForce(const Vector3& world)
{
    Matrix4x4 r;
    if (WorldRotationMatrix(r))
        m_force = RotateToBody(r, world);
}

Vector3 RigidBody::GetRelativeForce() const
{
    Matrix4x4 r;
    return WorldRotationMatrix(r) ? RotateToWorld(r, m_force) : Vector3{};
}

// The world vector is converted once, with the rotation of this moment. If the body turns later,
// the stored velocity turns with it.
void RigidBody::SetRelativeVelocity(const Vector3& world)
{
    Matrix4x4 r;
    if (WorldRotationMatrix(r))
        m_velocity = RotateToBody(r, world);
}

Vector3 RigidBody::GetRelativeVelocity() const
{
    Matrix4x4 r;
    return WorldRotationMatrix(r) ? RotateToWorld(r, m_velocity) : Vector3{};
}

// As the value is held in body axes, a caller wanting a fixed world direction must set it again
// after the body rotates.
void RigidBody::SetRelativeConstantAcceleration(const Vector3& world)
{
    Matrix4x4 r;
    if (WorldRotationMatrix(r))
        m_constantAcceleration = RotateToBody(r, world);
}

Vector3 RigidBody::GetRelativeConstantAcceleration() const
{
    Matrix4x4 r;
    return WorldRotationMatrix(r) ? RotateToWorld(r, m_constantAcceleration) : Vector3{};
}
