/*
 * Spreads the fade over the updates at a rate fixed once in Start, using the Renderer's own
 * material alpha as the only record of progress. Update reads that alpha, lowers it and grows the
 * scale by the same frame time, so both stop together.
 */
#include "game/effects/MusicEffect.h"

void MusicEffect::RegisterProperties()
{
    AddProperty<&MusicEffect::m_expireTime>("ExpireTime");
    AddProperty<&MusicEffect::m_scaleSpeed>("ScaleSpeed");
}

TW_REGISTER_COMPONENT(MusicEffect);

void MusicEffect::Start()
{
    m_renderer = CompHandle<Renderer>(GetComponent<Renderer>());
    // An alpha of 0.8 with an ExpireTime of 1.25 gives 0.64 per second.
    if (const Renderer* renderer = m_renderer.Get(); renderer && m_expireTime > 0.0f)
        m_fadeRate = renderer->m_material.colour.a / m_expireTime;
}

void MusicEffect::Update(float dt)
{
    Renderer* renderer = m_renderer.Get();
    if (!renderer)
        return;
    float& alpha = renderer->m_material.colour.a;
    // The last step is not clamped, so the alpha may come to rest slightly below 0.
    if (alpha <= 0.0f)
        return;
    // A note with no time to live is gone in its first update.
    alpha = m_expireTime > 0.0f ? alpha - m_fadeRate * dt : 0.0f;
    if (Transform* transform = GetTransform()) {
        const Vector3& scale = transform->GetScale();
        const float grow = m_scaleSpeed * dt;
        transform->SetScale({scale.x + grow, scale.y + grow, scale.z + grow});
    }
}
