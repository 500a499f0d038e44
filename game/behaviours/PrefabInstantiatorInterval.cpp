/*
 * Runs a small state machine on three timers: the start-up delay, the wait between cycles and the
 * gap between copies. Update passes through them in that order, with m_spawning telling whether a
 * cycle is open.
 */
#include "game/behaviours/PrefabInstantiatorInterval.h"

#include <algorithm>

#include "game/common/OwedRepeats.h"

void PrefabInstantiatorInterval::RegisterProperties()
{
    AddProperty<&PrefabInstantiatorInterval::m_spawnOnAwake, kPropBool>("SpawnOnAwake");
    AddProperty<&PrefabInstantiatorInterval::m_prefab, kPropPrefab>("Prefab");
    AddProperty<&PrefabInstantiatorInterval::m_startUpDelay>("StartUpDelay");
    AddProperty<&PrefabInstantiatorInterval::m_amount>("Amount");
    AddProperty<&PrefabInstantiatorInterval::m_numOfCycle>("NumOfCycle");
    AddProperty<&PrefabInstantiatorInterval::m_interval>("Interval");
    AddProperty<&PrefabInstantiatorInterval::m_spawnInterval>("SpawnInterval");
}

TW_REGISTER_COMPONENT(PrefabInstantiatorInterval);

void PrefabInstantiatorInterval::Start()
{
    // Presents the wait as already over, so the first update past the start-up delay opens a
    // cycle.
    if (m_spawnOnAwake)
        m_cycleTimer = m_interval;
}

void PrefabInstantiatorInterval::Update(float dt)
{
    // The update that completes the delay also returns here; cycles are first considered in the
    // one after it.
    if (m_startUpTimer < m_startUpDelay) {
        m_startUpTimer += dt;
        return;
    }
    // Tested only between cycles, so the last one counted can still place its copies.
    if (!m_spawning && m_numOfCycle != 0 && m_cyclesStarted >= m_numOfCycle)
        return;
    if (!m_spawning)
        m_cycleTimer += dt;
    if (m_cycleTimer >= m_interval) {
        if (m_numOfCycle != 0)
            ++m_cyclesStarted;
        m_cycleTimer = 0.0f;
        m_spawning = true;
    }
    if (!m_spawning)
        return;
    m_spawnTimer += dt;
    if (!(m_spawnTimer >= m_spawnInterval))
        return;
    const uint32_t left = m_amount > m_spawnedInCycle ? m_amount - m_spawnedInCycle : 0;
    // With SpawnInterval 0.5 and 1.2 seconds gathered, two copies are owed and 0.2 stays in the
    // timer, provided the cycle has two left.
    const uint32_t owed = TakeOwedRepeats(m_spawnTimer, m_spawnInterval, std::min(left, kMaxSpawnsPerUpdate));
    for (uint32_t i = 0; i < owed; ++i)
        Spawn();
    m_spawnedInCycle += owed;
    if (m_spawnedInCycle >= m_amount) {
        m_spawnedInCycle = 0;
        // Cleared so that time left over from this cycle does not bring the next one's first copy
        // forward.
        m_spawnTimer = 0.0f;
        m_spawning = false;
    }
}

void PrefabInstantiatorInterval::Spawn() const
{
    Transform* own = GetTransform();
    GameObject* copy = own ? Instantiate(m_prefab) : nullptr;
    if (!copy)
        return;
    Transform* t = copy->GetTransform();
    t->SetWorldPosition(own->GetWorldPosition());
    t->SetRotation(own->GetRotation());
}
