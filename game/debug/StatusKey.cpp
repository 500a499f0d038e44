/*
 * Turns a press by player 0 into one call on the target's GenericEffectStatus, chosen by Kind,
 * with the effect built afresh from the settings at each press.
 */
#include "game/debug/StatusKey.h"

void StatusKey::RegisterProperties()
{
    AddProperty<&StatusKey::m_target>("Target");
    AddProperty<&StatusKey::m_key>("Key");
    AddProperty<&StatusKey::m_kind>("Kind");
    AddProperty<&StatusKey::m_duration>("Duration");
    AddProperty<&StatusKey::m_amount>("Amount");
    AddProperty<&StatusKey::m_impulse>("Impulse");
}

TW_REGISTER_COMPONENT(StatusKey);

void StatusKey::Start()
{
    Require(m_target);
}

void StatusKey::Update(float)
{
    if (!m_key.IsPressed(0))
        return;
    GenericEffectStatus* status = m_target.Get();
    if (!status)
        return;
    // Kind has to equal a single effect bit. A sum such as 6 (knockback and slow) matches no case
    // and does nothing, and so does a negative Kind, which the cast turns into a very large
    // number.
    switch (static_cast<unsigned>(m_kind)) {
    case 0: status->PressToBreakFree(); break;
    case kEffectDamageOverTime: status->ApplyEffect(kEffectDamageOverTime, DamageOverTimeEffect(m_duration, m_amount)); break;
    case kEffectKnockback: status->ApplyEffect(kEffectKnockback, KnockbackEffect(m_duration, m_impulse)); break;
    case kEffectSlow: status->ApplyEffect(kEffectSlow, SlowEffect(m_duration, m_amount)); break;
    case kEffectStun: status->ApplyEffect(kEffectStun, StunEffect(m_duration)); break;
    default: break;
    }
}
