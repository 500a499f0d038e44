/*
 * Moves the parent transform of its object toward random points while a countdown runs. Start
 * caches the parent and clears the state, Begin arms a shake from the published values, and Update
 * does the moving. Timers and amplitude are lowered at the end of Update, so each frame moves with
 * the values the last one left.
 */
#include "game/behaviours/CameraShake.h"

#include <algorithm>

void CameraShake::RegisterProperties()
{
    AddProperty<&CameraShake::m_duration>("Duration");
    AddProperty<&CameraShake::m_interval>("Interval");
    AddProperty<&CameraShake::m_radius>("Radius");
    AddProperty<&CameraShake::m_awakeShake>("AwakeShake");
}

TW_REGISTER_COMPONENT(CameraShake);

void CameraShake::Start()
{
    m_shaken.Clear();
    if (Transform* own = GetTransform())
        m_shaken = CompHandle<Transform>(own->GetParent());
    m_timeLeft = m_decay = m_amplitude = m_targetTimer = 0.0f;
    m_shaking = false;
    m_target = m_velocity = Vector3{};
    if (m_awakeShake)
        Begin();
}

void CameraShake::Shake(float duration, float magnitude, float interval)
{
    m_duration = duration;
    m_radius = magnitude;
    m_interval = interval;
    Begin();
}

void CameraShake::Begin()
{
    // With the default values the decay is 1.0 / 0.5 = 2 per second, so 0.25 seconds in, a new
    // point lies 0.5 from the centre.
    m_amplitude = m_radius;
    m_timeLeft = m_duration;
    // A shake of no length ends in the next update; its decay is never used.
    m_decay = m_duration > 0.0f ? m_radius / m_duration : 0.0f;
    // Zero makes the next Update pick a point at once.
    m_targetTimer = 0.0f;
    m_shaking = true;
}

void CameraShake::Update(float dt)
{
    if (!m_shaking)
        return;
    Transform* shaken = m_shaken.Get();
    if (m_timeLeft <= 0.0f) {
        m_shaking = false;
        if (shaken)
            shaken->SetPosition(Vector3{});
        return;
    }
    if (m_targetTimer <= 0.0f) {
        m_targetTimer = m_interval;
        const Vector2 u = Random::OnUnitCircle();
        m_target = Vector3{m_amplitude * u.x, m_amplitude * u.y, 0.0f};
        if (shaken && m_interval > 0.0f) {
            // Aimed from where the rig is now, to arrive in one interval: from x 0 to 0.6 in 0.03
            // seconds is 20 units per second.
            const Vector3& p = shaken->GetPosition();
            m_velocity = Vector3{(m_target.x - p.x) / m_interval, (m_target.y - p.y) / m_interval, 0.0f};
        }
    }
    if (shaken) {
        Vector3 p = shaken->GetPosition();
        if (m_interval > 0.0f) {
            // Never past the target: a frame longer than the interval would otherwise overshoot,
            // and the next target's velocity, aimed from there, would overshoot further each time.
            const float step = std::min(dt, m_targetTimer);
            p.x += m_velocity.x * step;
            p.y += m_velocity.y * step;
        } else {
            p.x = m_target.x;
            p.y = m_target.y;
        }
        shaken->SetPosition(p);
    }
    m_timeLeft -= dt;
    m_targetTimer -= dt;
    m_amplitude -= m_decay * dt;
}
