/*
 * Turns effect notifications into velocity changes on a rigid body, and drains health in Update
 * while the burn switch is on. The velocity calls share one remembered value: the first saves it
 * through Remember, later ones work from it, and OnEffectRemoved restores it, then lets it go once
 * no velocity effect is held.
 */
#include "game/ship/GenericStatsChange.h"

#include "game/ship/GenericEffectStatus.h"
#include "game/ship/GenericHealth.h"

void GenericStatsChange::RegisterProperties()
{
    AddProperty<&GenericStatsChange::m_mainObjectName>("Main Object Name");
}

TW_REGISTER_COMPONENT(GenericStatsChange);

void GenericStatsChange::Start()
{
    GameObject* own = GetGameObject();
    m_body.Clear();
    if (m_mainObjectName.empty()) {
        m_body = ObjectHandle(own);
    } else if (own && (own->m_name == "CBody" || own->m_name == "Body")) {
        m_body = ObjectHandle(own->GetTransform() ? own->GetTransform()->GetParentObject() : nullptr);
    }
    m_health = CompHandle<GenericHealth>(GetComponent<GenericHealth>());
    m_status = CompHandle<GenericEffectStatus>(GetComponent<GenericEffectStatus>());
    m_damageOverTime = 0;
}

void GenericStatsChange::Update(float dt)
{
    if (!m_damageOverTime)
        return;
    GenericHealth* health = m_health.Get();
    const GenericEffectStatus* status = m_status.Get();
    // The rate is per second, scaled by the frame: 10 with a dt of 0.02 takes 0.2, and each
    // accepted call raises the damaged event.
    if (health && status)
        health->TakeDamage(status->m_damageOverTime.m_damagePerSecond * dt);
}

RigidBody* GenericStatsChange::Body() const
{
    const GameObject* body = m_body.Resolve();
    return body ? body->GetComponent<RigidBody>() : nullptr;
}

void GenericStatsChange::Remember(const RigidBody& body)
{
    // A second effect must not save the already slowed or stopped velocity as the one to restore.
    if (m_remembering)
        return;
    m_rememberedVelocity = body.GetVelocity();
    m_remembering = true;
}

void GenericStatsChange::Halt()
{
    if (RigidBody* body = Body()) {
        Remember(*body);
        body->SetVelocity({});
    }
    m_rememberedVelocity = {};
}

void GenericStatsChange::SetSlowPercent(float percent)
{
    if (RigidBody* body = Body()) {
        Remember(*body);
        // Scaled from the remembered velocity, so slows do not compound: a total of 50 percent
        // after 30 gives half the original, not half of the remaining 70 percent.
        body->SetVelocity(m_rememberedVelocity * ((100.0f - percent) * 0.01f));
    }
}

void GenericStatsChange::StopBody()
{
    if (RigidBody* body = Body()) {
        Remember(*body);
        body->SetVelocity({});
    }
}

void GenericStatsChange::OnEffectRemoved(int32_t kind)
{
    if (kind == static_cast<int32_t>(kEffectDamageOverTime)) {
        m_damageOverTime = 0;
        return;
    }
    const auto k = static_cast<unsigned>(kind);
    if (k != kEffectKnockback && k != kEffectSlow && k != kEffectStun && k != kEffectEntangle)
        return;
    // Without a remembered velocity the effects never changed the body's, so it is left as it is.
    if (RigidBody* body = Body(); body && m_remembering)
        body->SetVelocity(m_rememberedVelocity);
    const GenericEffectStatus* status = m_status.Get();
    if (!status || !status->Holds(kEffectsOnVelocity))
        m_remembering = false;
}
