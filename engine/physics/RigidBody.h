#pragma once
// The rigid body (engine component, type index 8): moves its object by a linear and an angular
// velocity with drag, a constant acceleration, gravity and one-shot impulses. It knows nothing of
// collisions; gameplay writes the responses through the operations below.
//
// Frames: velocity, angular velocity, constant acceleration and the pending impulse are kept in
// the body frame (along the object's own right, up and forward axes) and applied through the
// transform's self-relative Rotate and Translate. The Relative accessors take and return world
// vectors and convert with R, the rotation matrix of the owner's world rotation (R turns a body
// vector into a world one, its transpose the other way). Gravity always pulls toward world -y.
//
// The frame loop runs two passes over the bodies: ApplyVelocity before the logic update and
// ApplyForces after it, so a velocity set in an update moves the object in the next frame.
#include <cstdint>

#include "engine/core/EngineComponent.h"
#include "engine/core/Maths.h"
#include "engine/core/Transform.h"

class RigidBodySystem;

class RigidBody : public EngineComponent<RigidBody, RigidBodySystem, "RigidBody", kTypeRigidBody> {
public:
    static void RegisterProperties();
    // The registered factory: a body for the owner from the rigid-body system (null without one).
    static Component* Create(int32_t owner);

    RigidBody() = default;

    // Binds the record to its owner: type id, the owner's Transform handle (null when it has
    // none), zero velocities, impulse and constant acceleration, no drag, mass 1, gravity on.
    void Init(int32_t owner);

    // First pass: turn by angular velocity x dt, move by velocity x dt along the axes after the
    // turn, then apply both drags (k = 1 - dt x drag, unclamped).
    void ApplyVelocity(float dt);
    // Second pass: velocity += (R^T g + constant acceleration) dt + impulse x inverse mass; the
    // impulse is cleared.
    void ApplyForces(float dt);

    // World-vector accessors. Without a resolvable Transform the setters change nothing and the
    // getters answer (0, 0, 0).
    void AddRelativeForce(const Vector3& world);
    void SetRelativeForce(const Vector3& world);
    Vector3 GetRelativeForce() const;
    void SetRelativeVelocity(const Vector3& world);
    Vector3 GetRelativeVelocity() const;
    void SetRelativeConstantAcceleration(const Vector3& world);
    Vector3 GetRelativeConstantAcceleration() const;

    // Body-frame values (also the published properties).
    const Vector3& GetVelocity() const { return m_velocity; }
    void SetVelocity(const Vector3& v) { m_velocity = v; }
    const Vector3& GetAngularVelocity() const { return m_angularVelocity; }  // radians per second
    void SetAngularVelocity(const Vector3& v) { m_angularVelocity = v; }
    // "AngularVelocity" in degrees per second.
    Vector3 GetAngularVelocityDeg() const { return m_angularVelocity * kRadToDeg; }
    void SetAngularVelocityDeg(const Vector3& degrees) { m_angularVelocity = degrees * kDegToRad; }
    const Vector3& GetConstantAcceleration() const { return m_constantAcceleration; }
    void SetConstantAcceleration(const Vector3& a) { m_constantAcceleration = a; }
    const Vector3& GetForce() const { return m_force; }
    void SetForce(const Vector3& f) { m_force = f; }
    float GetVelocityDrag() const { return m_velocityDrag; }
    void SetVelocityDrag(float drag) { m_velocityDrag = drag; }
    float GetAngularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag) { m_angularDrag = drag; }
    bool IsGravityEnabled() const { return m_gravityEnabled != 0; }
    void SetGravityEnabled(bool enabled) { m_gravityEnabled = enabled ? 1 : 0; }
    // 1 / inverse mass; 0 for a body that impulses do not move.
    float GetMass() const;
    // A mass of 0 or less, or not finite, gives an inverse mass of 0: impulses do not move the body.
    void SetMass(float mass);
    float GetInverseMass() const { return m_inverseMass; }

    // The owner's Transform through the cached handle; null when it does not resolve.
    Transform* OwnerTransform() const;
    // The rotation matrix of the owner's world rotation (QuaternionFromAxes of its world right,
    // up and forward axes). False when the Transform does not resolve.
    bool WorldRotationMatrix(Matrix4x4& out) const;

    Vector3 m_velocity{};
    Vector3 m_angularVelocity{};
    float m_velocityDrag = 0.0f;
    float m_angularDrag = 0.0f;
    uint8_t m_gravityEnabled = 1;
    float m_inverseMass = 1.0f;
    Vector3 m_constantAcceleration{};
    Vector3 m_force{};
    CompHandle<Transform> m_transform;
};

// R v and R^T v for the rotation part of a matrix.
inline Vector3 RotateToWorld(const Matrix4x4& r, const Vector3& v)
{
    return r.TransformVector(v);
}
inline Vector3 RotateToBody(const Matrix4x4& r, const Vector3& v)
{
    return {r.m[0] * v.x + r.m[4] * v.y + r.m[8] * v.z,
            r.m[1] * v.x + r.m[5] * v.y + r.m[9] * v.z,
            r.m[2] * v.x + r.m[6] * v.y + r.m[10] * v.z};
}
