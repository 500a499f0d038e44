/*
 * Keeps a flag bit and a timer or counter for the effects held, and passes their bodily
 * consequences to GenericStatsChange. ApplyEffect raises its event, checks the record's class
 * against the kind, then sets the bit and values; Update runs the timers down and ends expired
 * effects, mostly through RemoveEffect. The stats component is optional: without it the flags and
 * timers still work, but the velocity and health changes it makes are absent.
 */
#include "game/ship/GenericEffectStatus.h"

#include "game/ship/GenericStatsChange.h"

void GenericEffectStatus::RegisterProperties()
{
    AddProperty<&GenericEffectStatus::m_stunDurationFromSlow>("Stun Duration from Slow");
    AddProperty<&GenericEffectStatus::m_burningPrefab, kPropPrefab>("Burning prefab");
}

TW_REGISTER_COMPONENT(GenericEffectStatus);

namespace {

// A remaining duration after dt, floored at 0.
float CountDown(float remaining, float dt)
{
    // Landing on exactly 0 lets callers test expiry with ==: 0.1 left and a frame of 0.25 give 0,
    // not -0.15.
    remaining -= dt;
    return remaining > 0.0f ? remaining : 0.0f;
}

}  // namespace

void GenericEffectStatus::Start()
{
    m_flags = 0;
    m_statsChange = CompHandle<GenericStatsChange>(GetComponent<GenericStatsChange>());
}

void GenericEffectStatus::Raise(int32_t id) const
{
    const GameObject* object = GetGameObject();
    if (Event* events = object ? object->GetEvent() : nullptr)
        events->Dispatch(GenericEventType(id));
}

GenericStatsChange* GenericEffectStatus::GetStatsChange() const
{
    return m_statsChange.Get();
}

float GenericEffectStatus::GetSlowSum() const
{
    float sum = 0.0f;
    for (const SlowEffect& slow : m_slows)
        sum += slow.m_amount;
    return sum;
}

bool GenericEffectStatus::PressToBreakFree()
{
    if (!Holds(kEffectEntangle | kEffectImprison))
        return false;
    // Reaching 0 does not free the object here; Update sees the 0 and ends the effect, so the
    // removal event comes from there.
    if (m_mashCount > 0)
        --m_mashCount;
    if (m_holdValue > 0)
        --m_holdValue;
    return true;
}

void GenericEffectStatus::StartBurning()
{
    GameObject* burning = Instantiate(m_burningPrefab);
    m_burning = ObjectHandle(burning);
    if (!burning)
        return;
    const GenericStatsChange* stats = m_statsChange.Get();
    if (GameObject* body = stats ? stats->GetBody() : nullptr)
        burning->GetTransform()->SetParentObject(body);
}

void GenericEffectStatus::ApplyEffect(unsigned kind, const GenericEffectDataBase& record)
{
    if (!IsActive())
        return;
    Raise(kEffectAppliedEvent);
    switch (kind) {
    case kEffectDamageOverTime:
        if (const auto* dot = dynamic_cast<const DamageOverTimeEffect*>(&record)) {
            // Tested before the bit is set, so renewing a burn replaces its values without
            // creating a second burning object.
            if (!Holds(kEffectDamageOverTime))
                StartBurning();
            Set(kEffectDamageOverTime);
            m_damageOverTime = *dot;
            if (GenericStatsChange* stats = m_statsChange.Get())
                stats->SetDamageOverTime(true);
        }
        break;
    case kEffectKnockback:
        if (const auto* knock = dynamic_cast<const KnockbackEffect*>(&record)) {
            // This raises the removal event even when no stun is held, and gives the body back any
            // remembered velocity before Halt takes over.
            RemoveEffect(kEffectStun);
            Set(kEffectKnockback);
            m_knockbackRemaining = knock->m_duration;
            // Halt zeroes the remembered velocity too, so the body comes to rest when the
            // knockback ends instead of resuming its old motion.
            if (GenericStatsChange* stats = m_statsChange.Get())
                stats->Halt();
            // This is the object's own rigid body, while Halt acts on the body GenericStatsChange
            // chose, which may be the parent's; only the vertical speed is cleared here.
            if (RigidBody* body = GetComponent<RigidBody>()) {
                Vector3 v = body->GetVelocity();
                v.y = 0.0f;
                body->SetVelocity(v);
                body->AddRelativeForce(knock->m_impulse);
                if (knock->m_impulse.y > 0.0f)
                    body->SetGravityEnabled(true);
            }
        }
        break;
    case kEffectSlow:
        if (const auto* slow = dynamic_cast<const SlowEffect*>(&record)) {
            Set(kEffectSlow);
            m_slows.push_back(*slow);
            // Slows add up: 30 and 20 give 50, half speed, while 60 and 50 give 110 and become a
            // stun.
            const float sum = GetSlowSum();
            if (sum >= 100.0f) {
                // The list must be emptied, since Update holds a stun's timer still while any slow
                // remains. The nested ApplyEffect raises the applied event a second time.
                RemoveEffect(kEffectSlow);
                ApplyEffect(kEffectStun, StunEffect(m_stunDurationFromSlow));
            } else if (GenericStatsChange* stats = m_statsChange.Get()) {
                stats->SetSlowPercent(sum);
            }
        }
        break;
    case kEffectStun:
        if (dynamic_cast<const StunEffect*>(&record)) {
            Set(kEffectStun);
            m_stun.m_duration = record.m_duration;
            if (GenericStatsChange* stats = m_statsChange.Get())
                stats->Halt();
        }
        break;
    case kEffectEntangle:
        if (const auto* entangle = dynamic_cast<const EntangleEffect*>(&record)) {
            Set(kEffectEntangle);
            m_entangleRemaining = entangle->m_duration;
            m_mashCount = entangle->m_mashCount;
            if (GenericStatsChange* stats = m_statsChange.Get())
                stats->StopBody();
        }
        break;
    case kEffectImprison:
        if (const auto* imprison = dynamic_cast<const ImprisonEffect*>(&record)) {
            Set(kEffectImprison);
            m_holdValue = imprison->m_holdValue;
        }
        break;
    case kEffectInvulnerable:
        if (const auto* invul = dynamic_cast<const InvulEffect*>(&record)) {
            Set(kEffectInvulnerable);
            m_invulRemaining = invul->m_duration;
            m_invulIndefinite = invul->m_indefinite;
        }
        break;
    default:
        break;
    }
}

void GenericEffectStatus::RemoveEffect(unsigned kind)
{
    // Observers run before the bit is cleared, so they still see an effect that was held.
    Raise(kEffectRemovedEvent);
    switch (kind) {
    case kEffectDamageOverTime:
        Clear(kind);
        m_damageOverTime.m_duration = 0.0f;
        if (GameObject* burning = m_burning.Resolve(); burning && !burning->IsDestroyQueued())
            burning->Destroy();
        m_burning.Clear();
        break;
    case kEffectKnockback:
        Clear(kind);
        m_knockbackRemaining = 0.0f;
        break;
    case kEffectSlow:
        Clear(kind);
        m_slows.clear();
        break;
    case kEffectStun:
        Clear(kind);
        m_stun.m_duration = 0.0f;
        break;
    case kEffectEntangle:
        Clear(kind);
        m_entangleRemaining = 0.0f;
        break;
    case kEffectImprison:
        Clear(kind);
        m_holdValue = 0;
        break;
    case kEffectInvulnerable:
        Clear(kind);
        break;
    default:
        break;
    }
    // Comes after the bit is cleared, because GenericStatsChange reads the flags to decide whether
    // another effect still needs the remembered velocity.
    if (GenericStatsChange* stats = m_statsChange.Get())
        stats->OnEffectRemoved(static_cast<int32_t>(kind));
}

void GenericEffectStatus::Update(float dt)
{
    // The timer is tested, not the bit: a burn applied with duration 0 is skipped here and lasts
    // until RemoveEffect.
    if (m_damageOverTime.m_duration != 0.0f) {
        m_damageOverTime.m_duration = CountDown(m_damageOverTime.m_duration, dt);
        if (m_damageOverTime.m_duration == 0.0f)
            RemoveEffect(kEffectDamageOverTime);
    }
    if (Holds(kEffectKnockback)) {
        m_knockbackRemaining = CountDown(m_knockbackRemaining, dt);
        if (m_knockbackRemaining == 0.0f)
            RemoveEffect(kEffectKnockback);
    }
    if (!m_slows.empty()) {
        for (std::size_t i = 0; i < m_slows.size();) {
            m_slows[i].m_duration = CountDown(m_slows[i].m_duration, dt);
            if (m_slows[i].m_duration == 0.0f) {
                // Erasing moves the next entry to index i, so i advances only past entries that
                // are kept. If a slow of 30 expires and one of 20 remains, the body goes to 80
                // percent of its remembered velocity.
                m_slows.erase(m_slows.begin() + static_cast<std::ptrdiff_t>(i));
                if (GenericStatsChange* stats = m_statsChange.Get())
                    stats->SetSlowPercent(GetSlowSum());
            } else {
                ++i;
            }
        }
        if (m_slows.empty())
            RemoveEffect(kEffectSlow);
    } else if (m_stun.m_duration != 0.0f) {
        // A stun does not count down while any slow is held.
        m_stun.m_duration = CountDown(m_stun.m_duration, dt);
        if (m_stun.m_duration == 0.0f)
            RemoveEffect(kEffectStun);
    }
    if (Holds(kEffectEntangle)) {
        m_entangleRemaining = CountDown(m_entangleRemaining, dt);
        // Unlike a burn or a stun, an entanglement of duration 0 ends on its first Update, as does
        // one with a mash count of 0.
        if (m_entangleRemaining == 0.0f || m_mashCount == 0)
            RemoveEffect(kEffectEntangle);
    }
    if (Holds(kEffectImprison) && m_holdValue == 0) {
        // Ends without RemoveEffect; the body needs no notice, since OnEffectRemoved does nothing
        // for this kind.
        Raise(kEffectRemovedEvent);
        Clear(kEffectImprison);
    }
    if (Holds(kEffectInvulnerable) && !m_invulIndefinite) {
        m_invulRemaining = CountDown(m_invulRemaining, dt);
        if (m_invulRemaining == 0.0f) {
            Raise(kEffectRemovedEvent);
            Clear(kEffectInvulnerable);
        }
    }
}
