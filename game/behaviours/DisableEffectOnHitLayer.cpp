/*
 * Changes a rigid body's motion on contact and announces it with an event. StopBodyOnHit filters
 * by layer and passes matches to StopBody, which changes the body first and dispatches last, so
 * observers hear of it after the change.
 */
#include "game/behaviours/DisableEffectOnHitLayer.h"

namespace hitlayer {

void StopBody(GameObject& object, bool gravity, bool velocity, int32_t eventId)
{
    RigidBody* body = object.GetRigidBody();
    if (!body)
        return;
    if (gravity) {
        // CharacterController reads gravity being off as the sign that a jump has ended.
        body->SetGravityEnabled(false);
        if (velocity) {
            body->SetVelocity({});
        } else {
            // Clears the vertical part alone: (3, -9, 2) becomes (3, 0, 2), so the object keeps
            // sliding.
            Vector3 v = body->GetRelativeVelocity();
            v.y = 0.0f;
            body->SetRelativeVelocity(v);
        }
    } else if (velocity) {
        body->SetVelocity({});
    }
    if (Event* events = object.GetEvent())
        events->Dispatch(GenericEventType(eventId));
}

void StopBodyOnHit(GameObject* object, const Collision3D* other, uint32_t hitLayer, bool gravity, bool velocity,
                   int32_t eventId)
{
    if (object && other && other->GetMaskLayerValue() == hitLayer)
        StopBody(*object, gravity, velocity, eventId);
}

}  // namespace hitlayer

void DisableEffectOnHitLayer::RegisterProperties()
{
    AddProperty<&DisableEffectOnHitLayer::m_gravity, kPropBool>("Gravity");
    AddProperty<&DisableEffectOnHitLayer::m_velocity, kPropBool>("Velocity");
    AddProperty<&DisableEffectOnHitLayer::m_hitLayer>("HitLayer");
}

TW_REGISTER_COMPONENT(DisableEffectOnHitLayer);

void DisableEffectOnHitLayer::OnCollisionEnter(Collision3D* other)
{
    hitlayer::StopBodyOnHit(GetGameObject(), other, m_hitLayer, m_gravity, m_velocity, kHitStoppedBodyEvent);
}
