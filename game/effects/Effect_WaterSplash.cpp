/*
 * Start finds the ship's body above the object and the emitters below it, and Update turns the
 * body's velocity into one emission count for all of them. Both are kept as handles, so a body
 * that has gone counts as standing.
 */
#include "game/effects/Effect_WaterSplash.h"

void Effect_WaterSplash::RegisterProperties()
{
    AddProperty<&Effect_WaterSplash::m_parentWithRigidBody>("ParentWithRigidBody");
}

TW_REGISTER_COMPONENT(Effect_WaterSplash);

void Effect_WaterSplash::Start()
{
    const Transform* own = GetTransform();
    m_body = {};
    // The walk begins at the parent, so the object's own name is not considered. It ends at the
    // first match, even one without a RigidBody.
    for (GameObject* o = own ? own->GetParentObject() : nullptr; o; o = o->GetTransform()->GetParentObject()) {
        if (o->m_name == m_parentWithRigidBody) {
            m_body = CompHandle<RigidBody>(o->GetRigidBody());
            break;
        }
    }

    m_emitters.clear();
    for (const char* name : {"waterSportLeft", "waterSportRight"})
        if (GameObject* emitter = FindBelow(name))
            if (ParticleSystem* particles = emitter->GetParticleSystem())
                m_emitters.emplace_back(particles);
    const ParticleSystem* first = m_emitters.empty() ? nullptr : m_emitters.front().Get();
    // Must be read before the SetEmission(0) below, or the count to restore would be 0.
    m_savedEmission = first ? first->GetParticlesPerEmit() : 0;
    SetEmission(0);
}

void Effect_WaterSplash::Update(float)
{
    const RigidBody* body = m_body.Get();
    const bool moving = body && body->GetVelocity().LengthSquared() > 0.0f;
    SetEmission(moving ? m_savedEmission : 0);
}

void Effect_WaterSplash::SetEmission(uint32_t perEmit) const
{
    for (const auto& handle : m_emitters)
        if (ParticleSystem* particles = handle.Get())
            particles->SetParticlesPerEmit(perEmit);
}
