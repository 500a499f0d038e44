/*
 * Runs a one-shot sequence of three stages on one timer. Start turns the durations into per-second
 * rates; Update adds these to a single scale and a single alpha and writes both to the model. The
 * scale carries over between stages, so the explosion grows on from the size the charge reached.
 * The children are held through handles that are tested at each use, so the sequence runs to its
 * end without them.
 */
#include "game/enemies/EnemyBoss_BurstAtk.h"

#include <algorithm>

#include "game/common/Tween.h"

void EnemyBoss_BurstAtk::RegisterProperties()
{
    AddProperty<&EnemyBoss_BurstAtk::m_fuseDuration>("FuseDuration");
    AddProperty<&EnemyBoss_BurstAtk::m_explosionChargeEndScale>("ExplosionChargeEndScale");
    AddProperty<&EnemyBoss_BurstAtk::m_explosionChargeStartScale>("ExplosionChargeStartScale");
    AddProperty<&EnemyBoss_BurstAtk::m_explosionDuration>("ExplosionDuration");
    AddProperty<&EnemyBoss_BurstAtk::m_explosionExpansionRate>("ExplosionExpansionRate");
    AddProperty<&EnemyBoss_BurstAtk::m_explosionShakeMag>("ExplosionShakeMag");
    AddProperty<&EnemyBoss_BurstAtk::m_pauseDuration>("PauseDuration");
}

TW_REGISTER_COMPONENT(EnemyBoss_BurstAtk);

void EnemyBoss_BurstAtk::Start()
{
    GameObject* charge = FindBelow(kChargeName);
    m_charge = CompHandle<ParticleSystem>(charge ? charge->GetComponent<ParticleSystem>() : nullptr);
    if (!m_charge.Get())
        ReportMissing(std::string("no ParticleSystem \"") + kChargeName + "\" below it");
    GameObject* model = FindBelow(kExplosionName);
    m_model = CompHandle<Transform>(model ? model->GetTransform() : nullptr);
    m_modelRenderer = CompHandle<Renderer>(model ? model->GetComponent<Renderer>() : nullptr);
    if (!m_model.Get() || !m_modelRenderer.Get())
        ReportMissing(std::string("no Renderer \"") + kExplosionName + "\" below it");

    m_timer = 0.0f;
    m_alpha = 1.0f;
    m_stage = kCharge;
    // The guard keeps a zero fuse from dividing by zero. With the defaults the rate is (18 - 1) /
    // 3, about 5.67 scale units a second.
    if (m_fuseDuration > 0.0f) {
        m_scale = m_explosionChargeStartScale;
        m_chargeRate = (m_explosionChargeEndScale - m_explosionChargeStartScale) / m_fuseDuration;
    } else {
        m_scale = m_explosionChargeEndScale;
        m_chargeRate = 0.0f;
    }
    // A rate of 0 marks an explosion without duration, which Update reads as alpha 0 at once; 3 s
    // gives a third of the alpha per second.
    m_fadeRate = m_explosionDuration > 0.0f ? 1.0f / m_explosionDuration : 0.0f;

    if (WarningGUI* warning = m_warning.Get())
        warning->StartWarning();
}

void EnemyBoss_BurstAtk::Update(float dt)
{
    m_timer += dt;
    switch (m_stage) {
    case kCharge:
        m_scale += m_chargeRate * dt;
        ApplyScale();
        if (m_timer >= m_fuseDuration) {
            // The emit rate is an interval between particles, so a huge value stops the emission.
            if (ParticleSystem* particles = m_charge.Get())
                particles->m_emitRate = 99999.0f;
            m_timer = 0.0f;
            m_stage = kPause;
        }
        break;
    case kPause:
        if (m_timer >= m_pauseDuration) {
            m_timer = 0.0f;
            m_stage = kExplosion;
            // The stage is changed first, so this runs once; growth and fading begin in the next
            // frame.
            Explode();
        }
        break;
    case kExplosion:
        // The frame in which the explosion ends is still drawn: its alpha stops at 0.
        m_alpha = m_fadeRate > 0.0f ? std::max(m_alpha - m_fadeRate * dt, 0.0f) : 0.0f;
        SetRendererAlpha(m_modelRenderer, m_alpha);
        m_scale += m_explosionExpansionRate * dt;
        ApplyScale();
        if (m_timer >= m_explosionDuration)
            GetGameObject()->Destroy();
        break;
    }
}

void EnemyBoss_BurstAtk::ApplyScale()
{
    if (Transform* model = m_model.Get())
        model->SetScale({m_scale, m_scale, m_scale});
}

// The fourth vibration value is three quarters of the duration, 2.25 s of the default 3 s.
void EnemyBoss_BurstAtk::Explode()
{
    // Every pad index, connected or not: full strength for the first quarter, then fading out.
    for (int pad = 0; pad < kPads; ++pad)
        Input().AddVibration({1.0f, 1.0f, m_explosionDuration, m_explosionDuration - 0.25f * m_explosionDuration, pad});
    // Testing the object first keeps a missing camera silent, while Require reports a camera that
    // lacks the component.
    if (m_shake.Object())
        if (CameraShake* shake = Require(m_shake))
            shake->Shake(m_explosionDuration, m_explosionShakeMag, m_explosionDuration * 0.005f);
}
