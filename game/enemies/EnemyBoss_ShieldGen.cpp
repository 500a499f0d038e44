/*
 * Polls the health of a child and, once it is used up, does all the work of dying in one frame: it
 * notifies the shield, places the spawns and queues its own destruction. The shield object's
 * presence decides whether the first two steps happen.
 */
#include "game/enemies/EnemyBoss_ShieldGen.h"

#include <cmath>

#include "game/common/PropertyBounds.h"
#include "game/enemies/EnemyBoss_ShieldSys.h"
#include "game/ship/GenericHealth.h"

void EnemyBoss_ShieldGen::RegisterProperties()
{
    AddProperty<&EnemyBoss_ShieldGen::m_expSpawn, kPropPrefab>("ExpSpawn");
    AddProperty<&EnemyBoss_ShieldGen::m_deathSpawn, kPropPrefab>("DeathSpawn");
    AddProperty<&EnemyBoss_ShieldGen::m_numSpawns>("NumSpawns");
}

TW_REGISTER_COMPONENT(EnemyBoss_ShieldGen);

void EnemyBoss_ShieldGen::Start()
{
    m_numSpawns = bounds::AtMost(*this, "NumSpawns", m_numSpawns, kMaxSpawns);
    GameObject* collider = FindBelow("Collider");
    const GenericHealth* health = collider ? collider->GetComponent<GenericHealth>() : nullptr;
    if (!health)
        ReportMissing("no GenericHealth on a \"Collider\" below it");
    m_health = CompHandle<GenericHealth>(health);
    m_collider = CompHandle<Transform>(collider ? collider->GetTransform() : nullptr);
}

void EnemyBoss_ShieldGen::Update(float)
{
    const GenericHealth* health = m_health.Get();
    // Without a health component the generator never destroys itself here.
    if (!health || health->GetHealth() > 0.0f)
        return;
    GameObject* own = GetGameObject();
    // Tests the object, not the component: a shield object lacking the component gets no call, but
    // the spawns still appear.
    if (m_shields.Object()) {
        if (EnemyBoss_ShieldSys* shields = m_shields.Get())
            shields->OnGeneratorDestroyed();
        Transform* collider = m_collider.Get();
        // Falls back to the generator's own position when the collider is gone.
        const Vector3 at = collider ? collider->GetWorldPosition() : GetTransform()->GetWorldPosition();
        if (m_numSpawns > 0) {
            // This is a full turn divided by the count: 2 spawns stand half a turn apart, at x +
            // 10 and x - 10, and 4 a quarter turn apart.
            const float step = 3.14159265f / (static_cast<float>(m_numSpawns) * 0.5f);
            for (int32_t i = 0; i < m_numSpawns; ++i) {
                const float angle = static_cast<float>(i) * step;
                if (GameObject* spawn = Instantiate(m_deathSpawn))
                    spawn->GetTransform()->SetWorldPosition(
                        {at.x + kRingRadius * std::cos(angle), at.y, at.z + kRingRadius * std::sin(angle)});
            }
        }
        if (GameObject* explosion = Instantiate(m_expSpawn))
            explosion->GetTransform()->SetWorldPosition(at);
    }
    // The destruction may already be queued by this point, so it is not requested twice.
    if (!own->IsDestroyQueued())
        own->Destroy();
}
