/*
 * Runs the trap as a three-state loop through a member function pointer: Update calls the current
 * tick, which feeds the shared timer through Elapsed and, on expiry, installs the next tick.
 * m_state mirrors that pointer for readers, so the two must change together. The charging tick
 * springs the trap once, just before the sprung state begins.
 */
#include "game/ship/EntangleTrap.h"

#include <cstdint>

#include "game/ship/GenericEffectStatus.h"

void EntangleTrap::RegisterProperties()
{
    AddProperty<&EntangleTrap::m_interval>("Interval");
    AddProperty<&EntangleTrap::m_chargeDuration>("ChargeDuration");
    AddProperty<&EntangleTrap::m_duration>("Duration");
    AddProperty<&EntangleTrap::m_mashCount>("MashCount");
}

TW_REGISTER_COMPONENT(EntangleTrap);

void EntangleTrap::Start()
{
    m_contacts.reserve(kContactRoom);
    m_timer = 0.0f;
    m_state = kWaiting;
    m_tick = &EntangleTrap::TickWaiting;
    if (!GetComponent<Collision3D>())
        ReportMissing("no Collision3D on its object");
}

bool EntangleTrap::Elapsed(float dt, float length)
{
    m_timer += dt;
    if (m_timer < length)
        return false;
    // The overshoot is dropped: with length 1.0 and frames of 0.3, the fourth frame reaches 1.2
    // and the next state starts at 0, not 0.2.
    m_timer = 0.0f;
    return true;
}

void EntangleTrap::TickWaiting(float dt)
{
    if (!Elapsed(dt, m_interval))
        return;
    m_state = kCharging;
    m_tick = &EntangleTrap::TickCharging;
}

void EntangleTrap::TickCharging(float dt)
{
    if (!Elapsed(dt, m_chargeDuration))
        return;
    Spring();
    m_state = kSprung;
    m_tick = &EntangleTrap::TickSprung;
}

void EntangleTrap::TickSprung(float dt)
{
    if (!Elapsed(dt, m_duration))
        return;
    m_state = kWaiting;
    m_tick = &EntangleTrap::TickWaiting;
}

int32_t EntangleTrap::MashCountGiven() const
{
    // A negative count could never be pressed down to 0; one past the int range has no int form.
    if (!(m_mashCount > 0.0f))
        return 0;
    // The literal rounds to 2^31 as a float; the largest float below it, 2147483520, still fits
    // the cast.
    if (m_mashCount >= 2147483647.0f)
        return INT32_MAX;
    return static_cast<int32_t>(m_mashCount);
}

void EntangleTrap::Spring()
{
    const Collision3D* collider = GetComponent<Collision3D>();
    if (!collider)
        return;
    collider->GetContactObjects(m_contacts);
    // A count that truncates to 0, such as 0.5, ends the entanglement at the object's next status
    // update.
    const EntangleEffect effect(m_duration, MashCountGiven());
    for (const ObjectHandle& handle : m_contacts) {
        const GameObject* object = handle.Resolve();
        if (auto* status = object ? object->GetComponent<GenericEffectStatus>() : nullptr)
            status->ApplyEffect(kEffectEntangle, effect);
    }
}
