#pragma once
// The generic engine system (a pool of components by value with a free-index list), the system
// table through which the engine reaches every system by type index, and component handles.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/StablePool.h"

// Type indices of the engine component classes. Index 10 has no class and no system.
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
    kSystemTypeCount = 13,  // type indices with a system: 0 to 12 but 10
};

inline constexpr int kPoolReserve = 5000;

// One row of the system table: how the engine reaches a system by type index. A row whose system
// is null is skipped by every caller; a row that is set has every operation (those the system
// does not have do nothing).
struct SystemOps {
    void* system = nullptr;
    void (*Remove)(void* system, int32_t index) = nullptr;
    Component* (*Get)(void* system, int32_t index) = nullptr;
    void (*Init)(void* system) = nullptr;   // engine start
    void (*Start)(void* system) = nullptr;  // level start
    void (*Clear)(void* system) = nullptr;  // level unload
    void (*SetPaused)(void* system, bool paused) = nullptr;
};

// The row of a type index; an empty row for index 10 or one outside 0 to 12.
const SystemOps& SystemRow(int typeIndex);
// Calls f(row) on every row whose system is set, in type-index order.
template <class F>
void ForEachSystemRow(F&& f)
{
    for (int typeIndex = 0; typeIndex < kSystemTypeCount; ++typeIndex) {
        const SystemOps& row = SystemRow(typeIndex);
        if (row.system)
            f(row);
    }
}

// Writes a row; a later call for the same index overwrites it. Nothing for an index without a row.
void SetSystemRow(int typeIndex, const SystemOps& row);
// Empties a row when its system goes away (only when the row still holds that system).
void ClearSystemRow(int typeIndex, const void* system);

// The row of a system class, from its operations of uniform names: Remove(index), Get(index) and
// Clear(), and where the class has them Init() (engine start) and Start() (level start). SetPaused
// writes the paused byte of the System base. A system registers itself in its constructor:
//     RegisterSystemRow(this, kTypeLight);
template <class S>
void RegisterSystemRow(S* system, int typeIndex)
{
    SystemOps row;
    row.system = system;
    row.Remove = [](void* s, int32_t index) { static_cast<S*>(s)->Remove(index); };
    row.Get = [](void* s, int32_t index) -> Component* { return static_cast<S*>(s)->Get(index); };
    row.Init = [](void* s) {
        if constexpr (requires(S& sys) { sys.Init(); })
            static_cast<S*>(s)->Init();
    };
    row.Start = [](void* s) {
        if constexpr (requires(S& sys) { sys.Start(); })
            static_cast<S*>(s)->Start();
    };
    row.Clear = [](void* s) { static_cast<S*>(s)->Clear(); };
    row.SetPaused = [](void* s, bool paused) { static_cast<S*>(s)->S::SystemBase::SetPaused(paused); };
    SetSystemRow(typeIndex, row);
}

// System<TSystem, T>: the pool of T by value and the free-index list. Element addresses are stable
// (the pool is chunked), so references survive later additions.
template <class TSystem, class T>
class System {
public:
    using SystemBase = System;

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

    // Returns the record at index to the free list: in-use 0 (no handle resolves to it from here
    // on); the record stays in the pool.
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

// A gameplay component's record by logic-system index and generation; null when the index is
// -1 or outside the table, the component was removed, or the generation differs (defined with
// LogicSystem).
LogicComponent* ResolveLogicComponent(int32_t index, int32_t generation);

// Names one component of class T, engine or gameplay, across frames: its index in its system and
// the generation of its record. Get() gives the component while it lives and null from the moment
// it is removed, also after its slot is taken again (an engine component's freed record is out of
// use until then, and of a new generation after; a gameplay component is deleted). A component
// goes when its object is destroyed at the end of a frame, so the handle is null from the next
// frame on.
//
//     CompHandle<Transform> m_player;                       // kept across frames
//     m_player = CompHandle(player->GetTransform());        // T deduced; null pointer: null handle
//     if (Transform* player = m_player.Get()) ...           // null once it is gone
//
// A gameplay class resolves through the logic system's table, an engine class through its
// system's pool (T::SystemType). The handle of a null pointer is the null handle.
template <class T>
struct CompHandle {
    int32_t index = -1;
    int32_t generation = 0xffff;

    CompHandle() = default;
    CompHandle(int32_t idx, int32_t gen) : index(idx), generation(gen) {}
    explicit CompHandle(const T* component)
    {
        if (component) {
            index = component->m_index;
            generation = component->m_generation;
        }
    }
    // The same for a pointer of a base class (the caller knows it is a T).
    static CompHandle FromComponent(const Component* c)
    {
        CompHandle h;
        if (c) {
            h.index = c->m_index;
            h.generation = c->m_generation;
        }
        return h;
    }

    // The component, or null (see above).
    T* Get() const;
    bool IsValid() const { return Get() != nullptr; }
    bool IsNull() const { return index == -1; }
    void Clear() { *this = CompHandle(); }
    bool operator==(const CompHandle&) const = default;
};

template <class T>
T* CompHandle<T>::Get() const
{
    if (index < 0)
        return nullptr;
    if constexpr (std::is_base_of_v<LogicComponent, T>) {
        return static_cast<T*>(ResolveLogicComponent(index, generation));
    } else {
        auto* sys = T::SystemType::Instance();
        if (!sys)
            return nullptr;
        T* rec = sys->GetRecord(index);
        if (!rec || !rec->m_inUse || rec->m_generation != generation)
            return nullptr;
        return rec;
    }
}
