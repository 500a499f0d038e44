/*
 * Watches the object's height until it triggers, then counts down to its destruction. Beyond
 * supplies the limit test, so a subclass decides only the direction and the height.
 */
#include "game/behaviours/HeightDestroy.h"

#include <limits>

void HeightDestroy::Start()
{
    m_triggered = false;
    m_delayTimer = 0.0f;
}

void HeightDestroy::Update(float dt)
{
    Transform* own = GetTransform();
    if (!own)
        return;
    // Time is added before the trigger test, so the triggering update does not count toward the
    // delay. A DestroyDelay of 0 still destroys the object in that same update.
    if (m_triggered)
        m_delayTimer += dt;
    const Vector3 position = own->GetWorldPositionCached();
    if (!m_triggered && Beyond(position.y))
        Trigger(position);
    if (m_triggered && m_delayTimer >= m_destroyDelay)
        GetGameObject()->Destroy();
}

void HeightDestroy::Trigger(const Vector3& worldPosition)
{
    if (GameObject* feedback = Instantiate(m_onDestroyFeedback))
        if (Transform* t = feedback->GetTransform())
            t->SetWorldPosition(worldPosition);
    m_triggered = true;
    // No further emission: the next batch would be due after the largest float of seconds.
    if (ParticleSystem* particles = GetComponent<ParticleSystem>())
        particles->m_emitRate = std::numeric_limits<float>::max();
}
