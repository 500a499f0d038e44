/*
 * Applies damage and healing to one stored value and reports each accepted change through the
 * object's Event. Start fixes the maximum and finds that Event; TakeDamage and Heal return early
 * when refused, otherwise they store the new value before raising the event, so observers read the
 * result.
 */
#include "game/ship/GenericHealth.h"

#include <iostream>

#include "game/ship/GenericEffectStatus.h"

void GenericHealth::RegisterProperties()
{
    AddProperty<&GenericHealth::m_health>("Health");
}

TW_REGISTER_COMPONENT(GenericHealth);

void GenericHealth::Start()
{
    m_maxHealth = m_health;
    const GameObject* object = GetGameObject();
    m_eventTarget = CompHandle<Event>(object ? object->GetEvent() : nullptr);
}

void GenericHealth::TakeDamage(float amount)
{
    if (!IsActive())
        return;
    if (const auto* status = GetComponent<GenericEffectStatus>(); status && status->Holds(kEffectInvulnerable))
        return;
    m_health -= amount;
    if (m_health <= 0.0f)
        m_health = 0.0f;
    Raise(kHealthDamagedEvent);
}

void GenericHealth::Heal(float amount)
{
    if (!IsActive())
        return;
    m_health += amount;
    // Before start the maximum is the health just raised, so nothing is capped: 5 healed by 3
    // gives 8 against a limit of 8.
    const float maximum = GetMaxHealth();
    if (m_health > maximum)
        m_health = maximum;
    Raise(kHealthHealedEvent);
}

void GenericHealth::ResetToMax()
{
    if (!IsActive())
        return;
    std::cout << " max health: " << GetMaxHealth() << std::endl;
    m_health = GetMaxHealth();
}

void GenericHealth::Raise(int32_t id) const
{
    // The handle alone could outlive the object's destruction until its slot is reused.
    const GameObject* object = GetGameObject();
    Event* target = m_eventTarget.Get();
    if (target && object && object->GetEvent() == target)
        target->Dispatch(GenericEventType(id));
}
