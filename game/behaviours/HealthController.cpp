/*
 * Drives an object's regeneration, health display, low-health effect and death from a
 * GenericHealth it looks up once in Start. Each Update heals first, then computes one fraction
 * that both the particles and the bar use, and tests for death last. The hit sound is separate and
 * runs from the collision callback. Looked-up components are kept as handles and resolved at each
 * use, so one that is missing is skipped.
 */
#include "game/behaviours/HealthController.h"

#include <algorithm>
#include <iostream>

#include "game/ship/GenericHealth.h"

void HealthController::RegisterProperties()
{
    AddProperty<&HealthController::m_destroyOnDeath, kPropBool>("DestroyOnDeath");
    AddProperty<&HealthController::m_onDeathFeedback, kPropPrefab>("OnDeathFeedback");
    AddProperty<&HealthController::m_healthRegen>("HealthRegen");
    AddProperty<&HealthController::m_regenInv>("RegenInv");
    AddProperty<&HealthController::m_onHealthLowFeedback, kPropPrefab>("OnHealthLowFeedback");
    AddProperty<&HealthController::m_healthLowPerc>("HealthLowPerc");
    AddProperty<&HealthController::m_onHitSound>("OnHitSound");
    AddProperty<&HealthController::m_healthBarName>("HealthBarName");
    AddProperty<&HealthController::m_dispatchEventOnHeal, kPropBool>("DispatchEventOnHeal");
    AddProperty<&HealthController::m_dispatchEventRepeatable, kPropBool>("DispatchEventRepeatable");
    AddProperty<&HealthController::m_dispatchEventOnRegenAmt>("DispatchEventOnRegenAmt");
    AddProperty<&HealthController::m_dispatchEventStr>("DispatchEventStr");
}

TW_REGISTER_COMPONENT(HealthController);

namespace {

float Fraction(const GenericHealth& health)
{
    const float maximum = health.GetMaxHealth();
    return maximum > 0.0f ? health.GetHealth() / maximum : 0.0f;
}

}  // namespace

void HealthController::Start()
{
    m_health = CompHandle<GenericHealth>(GetComponent<GenericHealth>());
    if (m_health.IsNull())
        ReportMissing("no GenericHealth on its object");
    // The copy is parented to this object even when it has no particle system; only the later
    // switching needs one.
    if (GameObject* feedback = Instantiate(m_onHealthLowFeedback)) {
        if (ParticleSystem* particles = feedback->GetParticleSystem()) {
            particles->SetActive(false);  // until health is low
            m_lowParticles = CompHandle<ParticleSystem>(particles);
        }
        feedback->GetTransform()->SetParentObject(GetGameObject());
    }
    m_audio = CompHandle<Audio>(GetComponent<Audio>());
    m_bar = CompHandle<GenericProgressBar>(FindBelow<GenericProgressBar>(m_healthBarName.c_str()));
}

float HealthController::HealthFraction() const
{
    const GenericHealth* health = m_health.Get();
    return health ? Fraction(*health) : 0.0f;
}

void HealthController::Update(float dt)
{
    GenericHealth* health = m_health.Get();
    if (!health) {
        std::cout << "Generic Health Component missing!!" << std::endl;
        return;
    }
    Regenerate(*health, dt);
    const float fraction = Fraction(*health);
    if (ParticleSystem* particles = m_lowParticles.Get())
        particles->SetActive(m_healthLowPerc >= fraction);
    if (GenericProgressBar* bar = m_bar.Get()) {
        bar->SetVisible(true);
        bar->progress = fraction;
    }
    if (health->GetHealth() > 0.0f) {
        // Rearms the death feedback, so a revived object gets it again at its next death.
        m_deathPlaced = false;
        return;
    }
    if (!m_deathPlaced)
        PlaceDeathFeedback();
    m_deathPlaced = true;
    GameObject* own = GetGameObject();
    // The queue test keeps a later update from asking for the destruction a second time.
    if (m_destroyOnDeath && own && !own->IsDestroyQueued())
        own->Destroy();
}

void HealthController::Regenerate(GenericHealth& health, float dt)
{
    m_regenTimer += dt;
    // With RegenInv 0 this passes on every update.
    if (!(m_regenTimer >= m_regenInv))
        return;
    // The overshoot is dropped, not carried over: with RegenInv 1 and updates of 0.3 s, ticks come
    // every 1.2 s. The reset also precedes the full-health test, so the timer keeps cycling at
    // full health.
    m_regenTimer = 0.0f;
    const float maximum = health.GetMaxHealth();
    if (!(Fraction(health) < 1.0f))
        return;
    if (m_dispatchEventOnHeal) {
        // Measured before the Heal call below, since healing would shrink the missing amount. The
        // floor of 0 keeps the bounds of std::clamp in order when health exceeds the maximum. At
        // 95 of 100 with HealthRegen 20, only 5 is counted.
        const float missing = std::max(maximum - health.GetHealth(), 0.0f);
        m_regenerated += std::clamp(m_healthRegen, 0.0f, missing);
        if (m_regenerated >= m_dispatchEventOnRegenAmt) {
            QueueLevelEvent(LEVEL_EVENT_END, m_dispatchEventStr);
            // Restarting at 0 discards any excess: a sum of 12 against a threshold of 10 does not
            // leave 2 for the next round.
            if (m_dispatchEventRepeatable)
                m_regenerated = 0.0f;
            else
                m_dispatchEventOnHeal = false;
        }
    }
    health.Heal(m_healthRegen);
}

void HealthController::PlaceDeathFeedback()
{
    Transform* own = GetTransform();
    GameObject* feedback = own ? Instantiate(m_onDeathFeedback) : nullptr;
    if (feedback)
        feedback->GetTransform()->SetWorldPosition(own->GetWorldPosition());
}

void HealthController::OnCollisionEnter(Collision3D* other)
{
    if (!other || other->GetMaskLayer() != kLayerShipShot)
        return;
    if (Audio* audio = m_audio.Get())
        audio->PlayClip(m_onHitSound);
}
