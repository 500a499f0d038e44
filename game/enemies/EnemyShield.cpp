/*
 * Switches a shield up and down on one timer, with both directions going through Switch so that
 * the state, fade, collider and timer change together. An engaging cannon overrides the timed
 * cycle.
 */
#include "game/enemies/EnemyShield.h"

void EnemyShield::RegisterProperties()
{
    AddProperty<&EnemyShield::m_upDuration>("UpDuration");
    AddProperty<&EnemyShield::m_downDuration>("DownDuration");
}

TW_REGISTER_COMPONENT(EnemyShield);

void EnemyShield::Start()
{
    const GameObject* cannon1 = FindBelow("Cannon1");
    const GameObject* cannon2 = FindBelow("Cannon2");
    m_cannon1 = CompHandle<EnemyTurret>(cannon1 ? cannon1->GetComponent<EnemyTurret>() : nullptr);
    m_cannon2 = CompHandle<EnemyTurret>(cannon2 ? cannon2->GetComponent<EnemyTurret>() : nullptr);
    const GameObject* shield = FindBelow("Shield");
    m_shield = ObjectHandle(shield);
    m_fade = CompHandle<Effect_RendererFade>(shield ? shield->GetComponent<Effect_RendererFade>() : nullptr);
    m_collider = CompHandle<Collision3D>(shield ? shield->GetCollision3D() : nullptr);
}

void EnemyShield::Update(float dt)
{
    m_timer += dt;
    // m_timer counts the time in the current phase. With the defaults the shield drops after 3
    // seconds up and returns after 5 seconds down.
    if (m_up && m_timer >= m_upDuration)
        LowerShield();
    else if (!m_up && m_timer >= m_downDuration)
        RaiseShield();
    // This test comes last so that it wins over a raise made in the same update. Each lowering
    // also sets the timer to zero, which holds the shield down for as long as a cannon engages.
    if (CannonEngaging())
        LowerShield();
}

// A missing cannon, or one without an EnemyTurret, counts as not engaging.
bool EnemyShield::CannonEngaging() const
{
    const EnemyTurret* cannon1 = m_cannon1.Get();
    if (cannon1 && cannon1->IsEngaging())
        return true;
    const EnemyTurret* cannon2 = m_cannon2.Get();
    return cannon2 && cannon2->IsEngaging();
}

void EnemyShield::RaiseShield() { Switch(true); }

void EnemyShield::LowerShield() { Switch(false); }

void EnemyShield::Switch(bool up)
{
    m_up = up;
    if (Effect_RendererFade* fade = m_fade.Get()) {
        if (up)
            fade->StartFadeIn();
        else
            fade->StartFadeOut();
    }
    m_timer = 0.0f;
    if (m_shield.Resolve())
        if (Collision3D* collider = m_collider.Get())
            collider->SetActive(up);
}
