/*
 * Keeps the object's world position up to date while it lives, so that copies can still be placed
 * there once it is being destroyed. Start caches the transform handle, Start and Update refresh
 * the position through TakeWorldPosition, and OnDestroy reads it for every spawn it queues.
 */
#include "game/behaviours/PrefabInstantiatorOnDestroy.h"

#include <algorithm>

#include "game/common/PropertyBounds.h"

void PrefabInstantiatorOnDestroy::RegisterProperties()
{
    AddProperty<&PrefabInstantiatorOnDestroy::m_numOfSpawn>("NumOfSpawn");
    AddProperty<&PrefabInstantiatorOnDestroy::m_prefab, kPropPrefab>("Prefab");
    AddProperty<&PrefabInstantiatorOnDestroy::m_randomAngleRange>("RandomAngleRange");
    AddProperty<&PrefabInstantiatorOnDestroy::m_randomScaleFactor>("RandomScaleFactor");
}

TW_REGISTER_COMPONENT(PrefabInstantiatorOnDestroy);

void PrefabInstantiatorOnDestroy::Start()
{
    m_numOfSpawn = bounds::AtMost(*this, "NumOfSpawn", m_numOfSpawn, kMaxSpawns);
    m_transform = CompHandle<Transform>(GetTransform());
    TakeWorldPosition();
}

void PrefabInstantiatorOnDestroy::Update(float)
{
    TakeWorldPosition();
}

void PrefabInstantiatorOnDestroy::TakeWorldPosition()
{
    // When the handle no longer resolves, the last position taken is kept.
    if (Transform* own = m_transform.Get())
        m_lastWorldPosition = own->GetWorldPosition();
}

void PrefabInstantiatorOnDestroy::OnDestroy()
{
    PigeonManager* pigeons = Require(m_pigeons);
    if (!pigeons)
        return;
    if (!IsStarted()) {  // gone before its first frame: where it stands now
        m_transform = CompHandle<Transform>(GetTransform());
        TakeWorldPosition();
    }
    // Held again because Start, which also caps the field, has not run for an object destroyed
    // before its first frame.
    const uint32_t count = std::min(m_numOfSpawn, kMaxSpawns);
    for (uint32_t i = 0; i < count; ++i) {
        // A range of 90 gives -45 to 45 degrees; a scale factor of 1 gives s from 0.5 to 1.5.
        const float angle = Random::Range(-m_randomAngleRange * 0.5f, m_randomAngleRange * 0.5f);
        const float s = 1.0f + Random::Range(-m_randomScaleFactor * 0.5f, m_randomScaleFactor * 0.5f);
        pigeons->QueueSpawn(m_prefab, m_lastWorldPosition, {s, s, s}, {0.0f, angle, 0.0f});
    }
}
