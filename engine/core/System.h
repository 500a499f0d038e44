#pragma once
// The generic engine system (a pool of components by value with a free-index list), the global
// system table through which the engine reaches every system by type index, and component handles.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/StablePool.h"

// Type indices of the engine component classes (system-table rows). Row 10 is never filled.
enum ComponentTypeIndex : int {
    kTypeRenderer = 0,
    kTypeCamera = 1,
    kTypeAnimation3D = 2,
    kTypeAudio = 3,
    kTypeCollision3D = 4,
    kTypeEvent = 5,
    kTypeLight = 6,
    kTypeParticleSystem = 7,
    kTypeRigidBody = 8,
    kTypeTexWaterProjector = 9,
    kTypeUnused10 = 10,
    kTypeTransform = 11,
    kTypeLogic = 12,
    kEngineTypeCount = 12,  // engine types are 0 to 11
    kSystemTableRows = 13,
};

inline constexpr int kPoolReserve = 5000;

// One row of the system table. Every caller skips rows whose system is null.
struct SystemOps {
    void* system = nullptr;
    void (*Remove)(void* system, int32_t index) = nullptr;
    Component* (*Get)(void* system, int32_t index) = nullptr;
    void (*Init)(void* system) = nullptr;
    void (*Hook)(void* system) = nullptr;  // never called
    void (*Start)(void* system) = nullptr;
    void (*Clear)(void* system) = nullptr;
    void (*SetPaused)(void* system, bool paused) = nullptr;
};

SystemOps* GetSystemTable();  // kSystemTableRows rows
void RegisterSystemOps(void* system, void (*remove)(void*, int32_t), Component* (*get)(void*, int32_t),
                       void (*init)(void*), void (*hook)(void*), void (*start)(void*), void (*clear)(void*),
                       void (*setPaused)(void*, bool), int typeIndex);
// Empties a row when its system goes away.
void ClearSystemOps(int typeIndex, void* system);

// System<TSystem, T>: the pool of T by value and the free-index list. Element addresses are stable
// (the pool is chunked), so references survive later additions.
template <class TSystem, class T>
class System {
public:
    System()
    {
        m_pool.reserve(kPoolReserve);
        m_freeIndices.reserve(kPoolReserve);
        s_instance = this;
    }
    virtual ~System()
    {
        if (s_instance == this)
            s_instance = nullptr;
    }
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // The pointer is kept as the base and cast on the way out: while the base is being built or
    // torn down the object is not yet (or no longer) a TSystem.
    static TSystem* Instance() { return static_cast<TSystem*>(s_instance); }

    // Takes the last free index when there is one (the record there is reset and reused), else
    // appends a record; stamps it with ActivateSlot. The caller sets owner and type id.
    T* AddRecord()
    {
        int32_t slot;
        if (!m_freeIndices.empty()) {
            slot = m_freeIndices.back();
            m_freeIndices.pop_back();
            T& rec = m_pool[slot];
            const int32_t generation = rec.m_generation;
            rec.~T();
            ::new (static_cast<void*>(&rec)) T();
            rec.m_generation = generation;
        } else {
            slot = static_cast<int32_t>(m_pool.size());
            m_pool.emplace_back();
        }
        T& rec = m_pool[slot];
        rec.ActivateSlot(slot);
        return &rec;
    }

    // Returns the record at index to the free list: in-use 0; the record stays in the pool.
    void FreeRecord(int32_t index)
    {
        if (index < 0 || index >= static_cast<int32_t>(m_pool.size()))
            return;
        T& rec = m_pool[index];
        if (!rec.m_inUse)
            return;
        rec.m_inUse = 0;
        m_freeIndices.push_back(index);
    }

    // The record at index, or null when the index is outside the pool.
    T* GetRecord(int32_t index)
    {
        if (index < 0 || index >= static_cast<int32_t>(m_pool.size()))
            return nullptr;
        return &m_pool[index];
    }

    // Drops every record and empties the free-index list (level unload).
    void ClearRecords()
    {
        m_pool.clear();
        m_freeIndices.clear();
    }

    int32_t PoolSize() const { return static_cast<int32_t>(m_pool.size()); }
    StablePool<T>& Pool() { return m_pool; }
    bool IsPaused() const { return m_paused != 0; }
    void SetPaused(bool paused) { m_paused = paused ? 1 : 0; }

    // Calls f on every updatable record in pool order.
    template <class F>
    void ForEachUpdatable(F&& f)
    {
        const std::size_t n = m_pool.size();
        for (std::size_t i = 0; i < n; ++i) {
            T& rec = m_pool[i];
            if (rec.IsUpdatable())
                f(rec);
        }
    }

protected:
    StablePool<T> m_pool;
    std::vector<int32_t> m_freeIndices;
    uint8_t m_paused = 0;

    static inline System* s_instance = nullptr;
};

// Handle to a component of class T: index and generation, resolved against T's pool.
template <class T>
struct CompHandle {
    int32_t index = -1;
    int32_t generation = 0xffff;

    void Clear()
    {
        index = -1;
        generation = 0xffff;
    }
    static CompHandle FromComponent(const Component* c)
    {
        CompHandle h;
        if (c) {
            h.index = c->m_index;
            h.generation = c->m_generation;
        }
        return h;
    }
    // Null when the index is -1, outside the pool, or the record's generation differs.
    T* Get() const;
    bool IsValid() const { return Get() != nullptr; }
    bool operator==(const CompHandle&) const = default;
};

// Engine component types resolve through their system's pool (T::SystemType).
template <class T>
T* CompHandle<T>::Get() const
{
    if (index < 0)
        return nullptr;
    auto* sys = T::SystemType::Instance();
    if (!sys)
        return nullptr;
    T* rec = sys->GetRecord(index);
    if (!rec || rec->m_generation != generation)
        return nullptr;
    return rec;
}

// Gameplay components resolve through the logic system's table (defined with LogicSystem).
template <>
LogicComponent* CompHandle<LogicComponent>::Get() const;
