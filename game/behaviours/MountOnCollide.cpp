/*
 * Changes the rider's parent as contacts begin and end. Both callbacks filter the other object
 * through Rider and leave the change to Remount, which reads the rider's motion and place before
 * the switch and writes them back after it.
 */
#include "game/behaviours/MountOnCollide.h"

void MountOnCollide::RegisterProperties()
{
    AddProperty<&MountOnCollide::m_hitLayer>("HitLayer");
}

TW_REGISTER_COMPONENT(MountOnCollide);

namespace {

// The rider's Transform and body when other is the object named "Plim" with a rigid body.
bool Rider(Collision3D* other, Transform*& transform, RigidBody*& body)
{
    // The two out parameters are meant for use only after a true result; a false one may leave
    // either null.
    const GameObject* object = other ? other->GetGameObject() : nullptr;
    if (!object || object->GetName() != MountOnCollide::kRiderName)
        return false;
    transform = object->GetTransform();
    body = object->GetRigidBody();
    return transform && body;
}

}  // namespace

void MountOnCollide::Remount(Transform& rider, RigidBody& body, Transform* parent)
{
    TransformSystem* transforms = Transforms();
    if (transforms && parent && parent->IsDirty())
        transforms->UpdateWorldMatrix(parent->m_index);
    // Read before SetParent, which keeps the local position: under a new parent that same local
    // position would mean a different world point.
    const Vector3 world = rider.GetWorldPosition();
    const Vector3 velocity = body.GetRelativeVelocity();
    const Vector3 acceleration = body.GetRelativeConstantAcceleration();
    const Vector3 force = body.GetRelativeForce();
    rider.SetParent(parent);
    body.SetRelativeVelocity(velocity);
    body.SetRelativeConstantAcceleration(acceleration);
    body.SetRelativeForce(force);
    rider.SetWorldPosition(world);
}

void MountOnCollide::OnCollisionEnter(Collision3D* other)
{
    Transform* rider = nullptr;
    RigidBody* body = nullptr;
    Transform* own = GetTransform();
    if (own && Rider(other, rider, body))
        Remount(*rider, *body, own);
}

void MountOnCollide::OnCollisionExit(Collision3D* other)
{
    Transform* rider = nullptr;
    RigidBody* body = nullptr;
    Transform* own = GetTransform();
    // The parent test matters when the rider touches a second mount before leaving this one: it is
    // then that mount's child and must stay so.
    if (own && Rider(other, rider, body) && rider->GetParent() == own)
        Remount(*rider, *body, nullptr);
}
