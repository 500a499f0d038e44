#include "game/debug/EffectKey.h"

void EffectKey::RegisterProperties()
{
    AddProperty<&EffectKey::m_target>("Target");
    AddProperty<&EffectKey::m_key>("Key");
    AddProperty<&EffectKey::m_kind>("Kind");
    AddProperty<&EffectKey::m_duration>("Duration");
    AddProperty<&EffectKey::m_amount>("Amount");
    AddProperty<&EffectKey::m_impulse>("Impulse");
}

TW_REGISTER_COMPONENT(EffectKey);

void EffectKey::Start()
{
    Require(m_target);
}

void EffectKey::Update(float)
{
    if (!m_key.IsPressed(0))
        return;
    GenericEffectStatus* status = m_target.Get();
    if (!status)
        return;
    switch (static_cast<unsigned>(m_kind)) {
    case 0: status->PressToBreakFree(); break;
    case kEffectDamageOverTime: status->ApplyEffect(kEffectDamageOverTime, DamageOverTimeEffect(m_duration, m_amount)); break;
    case kEffectKnockback: status->ApplyEffect(kEffectKnockback, KnockbackEffect(m_duration, m_impulse)); break;
    case kEffectSlow: status->ApplyEffect(kEffectSlow, SlowEffect(m_duration, m_amount)); break;
    case kEffectStun: status->ApplyEffect(kEffectStun, StunEffect(m_duration)); break;
    default: break;
    }
}
