#pragma once
// A knock-back post: whatever runs into it (a contact that begins) is stunned for KnockBackDuration
// seconds through its GenericEffectStatus, pushed away horizontally (KnockBackForce along the
// horizontal line from the post to it, added to its RigidBody's impulse as a world vector) and
// takes Damage through its GenericHealth. An object still stunned or knocked back is left alone
// entirely. Without a status component the object is only damaged; without a body it is not
// pushed. Straight above or below the post the push has no horizontal part.
#include "game/Gameplay.h"

class ObjectKnockBack : public GameComponent<ObjectKnockBack, "ObjectKnockBack"> {
public:
    static void RegisterProperties();
    void OnCollisionEnter(Collision3D* other) override;

    float m_damage = 1.0f;
    float m_knockBackForce = 100.0f;
    float m_knockBackDuration = 1.0f;
};
