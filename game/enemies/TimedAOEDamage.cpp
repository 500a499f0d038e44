/*
 * Update keeps the clock that both ends the blast and tells OnCollisionEnter whether a contact may
 * hurt yet.
 */
#include "game/enemies/TimedAOEDamage.h"

#include <iostream>

#include "game/ship/GenericHealth.h"

void TimedAOEDamage::RegisterProperties()
{
    AddProperty<&TimedAOEDamage::m_startTime>("StartTime");
}

TW_REGISTER_COMPONENT(TimedAOEDamage);

void TimedAOEDamage::Start()
{
    m_elapsed = 0.0f;
    m_firstFrame = true;
}

void TimedAOEDamage::Update(float dt)
{
    if (m_firstFrame) {
        m_firstFrame = false;
        return;
    }
    m_elapsed += dt;
    // The comparison is strict so that contacts can still hurt at StartTime itself: with 0.5 and
    // counted steps of 0.25, the blast survives at 0.5 and goes at 0.75.
    if (m_elapsed > m_startTime)
        GetGameObject()->Destroy();
}

void TimedAOEDamage::OnCollisionEnter(Collision3D* other)
{
    if (!other || m_elapsed < m_startTime)
        return;
    std::cout << "Mine exploding hit" << std::endl;
    const GameObject* object = other->GetGameObject();
    if (auto* health = object ? object->GetComponent<GenericHealth>() : nullptr)
        health->TakeDamage(m_damage);
}
