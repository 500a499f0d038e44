/*
 * Drains a set amount of health from a target, at once or in timed portions. Prepare checks the
 * numbers and the target, then either finishes on the spot or leaves the work to Update, which
 * turns elapsed time into whole intervals and tracks the total in m_dealt.
 */
#include "game/scenarios/DamageTargetScenario.h"

#include <cmath>
#include <limits>

#include "game/ship/GenericHealth.h"

namespace {
constexpr float kInstant = std::numeric_limits<float>::epsilon();
}

void DamageTargetScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&DamageTargetScenario::m_targetName>("TargetName");
    AddProperty<&DamageTargetScenario::m_damageLimit>("DamageLimit");
    AddProperty<&DamageTargetScenario::m_damagePerInterval>("DamagePerInterval");
    AddProperty<&DamageTargetScenario::m_damageInterval>("DamageInterval");
    AddProperty<&DamageTargetScenario::m_intervalAccumulator>("IntervalAccumulator");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(DamageTargetScenario);

void DamageTargetScenario::Prepare()
{
    // Both factors are non-zero here, so a product of 0 or more means their signs agree: -100 with
    // -10 passes, 100 with -10 does not.
    const bool valid = m_damageLimit != 0.0f && m_damagePerInterval != 0.0f &&
                       m_damageLimit * m_damagePerInterval >= 0.0f && m_damageInterval >= -kInstant;
    GameObject* target = !valid ? nullptr : (m_targetName.empty() ? GetGameObject() : FindObject(m_targetName.c_str()));
    GenericHealth* health = target ? target->GetComponent<GenericHealth>() : nullptr;
    if (!health) {
        SetActive(false);
        return;
    }
    m_target = ObjectHandle(target);
    if (m_damageInterval > kInstant) {
        m_dealt = 0.0f;
        return;
    }
    health->m_health -= m_damageLimit;
    m_dealt = m_damageLimit;
    End();
}

void DamageTargetScenario::Update(float dt)
{
    if (!m_isTriggered)
        return;
    m_intervalAccumulator += dt;
    if (!(m_intervalAccumulator > m_damageInterval))
        return;
    // A long frame can cover several intervals. With an interval of 0.5 and 1.3 accumulated, n is
    // 2 and 0.3 is kept for later.
    const float n = std::trunc(m_intervalAccumulator / m_damageInterval);
    m_intervalAccumulator -= n * m_damageInterval;
    GameObject* target = m_target.Resolve();
    GenericHealth* health = target ? target->GetComponent<GenericHealth>() : nullptr;
    const float amount = m_damagePerInterval * n;
    const float left = m_damageLimit - m_dealt;
    // Magnitudes are compared so that negative amounts work too. A limit of 25 in portions of 10
    // gives 10, 10 and 5.
    if (std::fabs(amount) >= std::fabs(left)) {
        if (health)
            health->TakeDamage(left);
        m_dealt = m_damageLimit;
        End();
    } else {
        if (health)
            health->TakeDamage(amount);
        m_dealt += amount;
    }
    // Sent once per update that deals a portion, however many intervals it covered.
    if (Event* events = target ? target->GetEvent() : nullptr)
        events->Dispatch(GenericEventType(kHealthDamagedEvent));
}
