/*
 * Runs a timed sequence in which m_elapsed picks the stage and m_countdown paces the small
 * explosions. Play only sets the component going and leaves both clocks as they are, so a stopped
 * sequence resumes where it was. Start clears the running flag, so Play has to come after it.
 * m_stage remembers the stage entered, which keeps Update from announcing it again in later
 * frames.
 */
#include "game/effects/Effect_ManyExplosion.h"

void Effect_ManyExplosion::RegisterProperties()
{
    AddProperty<&Effect_ManyExplosion::m_smallExplosionPrefab, kPropPrefab>("SmallExplosionPrefab");
    AddProperty<&Effect_ManyExplosion::m_smallExplosionTotalDuration>("SmallExplosionTotalDuration");
    AddProperty<&Effect_ManyExplosion::m_smallExplosionInterval>("SmallExplosionInterval");
    AddProperty<&Effect_ManyExplosion::m_bigExplosionStart>("BigExplosionStart");
    AddProperty<&Effect_ManyExplosion::m_bigExplosionPrefab, kPropPrefab>("BigExplosionPrefab");
    AddProperty<&Effect_ManyExplosion::m_bigExplosionEnd>("BigExplosionEnd");
}

TW_REGISTER_COMPONENT(Effect_ManyExplosion);

void Effect_ManyExplosion::Start()
{
    m_stage = 0;
    m_running = false;
}

void Effect_ManyExplosion::Play()
{
    SetActive(true);
    m_running = true;
}

void Effect_ManyExplosion::Update(float dt)
{
    if (!m_running)
        return;
    m_elapsed += dt;
    m_countdown -= dt;
    // The countdown begins at 0, so the first explosion comes in the first running update. It is
    // then set to the full interval, not added to: at 0.5 with frames of 0.2 s the next one
    // follows after 0.6 s, and one update never makes two.
    if (m_countdown <= 0.0f && m_elapsed <= m_smallExplosionTotalDuration) {
        SmallExplosion();
        m_countdown = m_smallExplosionInterval;
    }

    // The latest threshold is tested first. With thresholds of 3, 4 and 6, a step from 2.9 to 4.1
    // enters stage 2 directly and the event for stage 1 is not sent.
    if (m_elapsed >= m_bigExplosionEnd) {
        if (m_stage != 3) {
            m_stage = 3;
            Announce(kExplosionEndedEvent);
            m_running = false;
            SetActive(false);
        }
    } else if (m_elapsed >= m_bigExplosionStart) {
        if (m_stage != 2) {
            // The stage is stored before the event goes out, so a listener that reads m_stage
            // finds the new value.
            m_stage = 2;
            Announce(kExplosionBigEvent);
            if (GameObject* big = Instantiate(m_bigExplosionPrefab))
                if (Transform* own = GetTransform())
                    big->GetTransform()->SetWorldPosition(own->GetWorldPosition());
        }
    } else if (m_elapsed >= m_smallExplosionTotalDuration) {
        if (m_stage != 1) {
            m_stage = 1;
            Announce(kExplosionSmallOverEvent);
        }
    }
}

// A point near the collider's surface: on each local axis between 0.75 and 1 times the collider's
// dimension, on a random side, carried by the collider's world matrix. Without a collider the
// explosion goes off at the object's own position.
void Effect_ManyExplosion::SmallExplosion()
{
    GameObject* small = Instantiate(m_smallExplosionPrefab);
    if (!small)
        return;
    const GameObject* own = GetGameObject();
    const Collision3D* collider = own ? own->GetCollision3D() : nullptr;
    Vector3 at;
    if (collider) {
        const Vector3& d = collider->GetDimensions();
        // The three distances are drawn as positive numbers and then mirrored axis by axis. A
        // dimension of 4 gives 3 to 4 or -4 to -3, so the points lie towards the eight corners of
        // the box.
        Vector3 local{Random::Range(0.75f * d.x, d.x), Random::Range(0.75f * d.y, d.y),
                      Random::Range(0.75f * d.z, d.z)};
        if (Random::Next() % 2 == 0)
            local.x = -local.x;
        if (Random::Next() % 2 == 0)
            local.y = -local.y;
        if (Random::Next() % 2 == 0)
            local.z = -local.z;
        // The point is local to the collider, so the matrix makes it follow the object's position
        // and rotation.
        at = collider->GetWorldMatrix().TransformPoint(local);
    } else if (Transform* t = GetTransform()) {
        at = t->GetWorldPosition();
    }
    small->GetTransform()->SetWorldPosition(at);
}

void Effect_ManyExplosion::Announce(int32_t id) const
{
    // Without an Event component nothing is sent and the sequence runs on.
    const GameObject* own = GetGameObject();
    if (Event* events = own ? own->GetEvent() : nullptr)
        events->Dispatch(GenericEventType(id));
}
