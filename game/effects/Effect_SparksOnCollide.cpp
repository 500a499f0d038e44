/*
 * A contact only begins the run and Update steps it; the result of StepRun is unused, so the
 * component stays ready for later contacts.
 */
#include "game/effects/Effect_SparksOnCollide.h"

void Effect_SparksOnCollide::RegisterProperties()
{
    AddProperty<&Effect_SparksOnCollide::m_collisionLayer>("CollisionLayer");
    AddProperties(&ColourRun::RunProperties);
}

TW_REGISTER_COMPONENT(Effect_SparksOnCollide);

void Effect_SparksOnCollide::Start()
{
    TakeRenderer();
}

void Effect_SparksOnCollide::Update(float dt)
{
    StepRun(dt);
}

void Effect_SparksOnCollide::OnCollisionEnter(Collision3D* other)
{
    // The layer must be equal, not part of a mask.
    if (other && other->GetMaskLayerValue() == m_collisionLayer && !IsPlaying())
        BeginRun();
}
