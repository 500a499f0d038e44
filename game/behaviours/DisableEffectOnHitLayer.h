#pragma once
// Hit reactions that stop a falling or flying body when a collider of one layer ("HitLayer")
// starts touching its object: with "Gravity", the body's gravity goes off and its world vertical
// velocity to 0 (the horizontal kept); with "Velocity", the body stops altogether. Then the
// object's own observers hear GenericEventType 17, also when neither flag is set. An object
// without a RigidBody gets neither the change nor the event. Continuing and ending contacts are
// ignored. A "HitLayer" left unset matches no collider.
//
// DisableGravityOnHitLayer and DisableVelocityOnHitLayer are the two fixed forms (event 15 and
// 16).
#include <cstdint>

#include "game/Gameplay.h"

namespace hitlayer {

// The reaction on object: gravity and velocity as above, then the event id on its Event.
void StopBody(GameObject& object, bool gravity, bool velocity, int32_t eventId);
// The same when other is on hitLayer; nothing without an object or a collider.
void StopBodyOnHit(GameObject* object, const Collision3D* other, uint32_t hitLayer, bool gravity, bool velocity,
                   int32_t eventId);

}  // namespace hitlayer

class DisableEffectOnHitLayer : public GameComponent<DisableEffectOnHitLayer, "DisableEffectOnHitLayer"> {
public:
    static void RegisterProperties();
    void OnCollisionEnter(Collision3D* other) override;

    bool m_gravity = false;
    bool m_velocity = false;
    uint32_t m_hitLayer = kNoLayer;
};
