#pragma once
// The logic system: owns every gameplay component, starts each one once, and runs the two update
// passes of the frame (before collision and after the first rigid-body step). Components are
// heap objects reached through a table of pointers; a component's index is its table position.
// The free-index list of the base is reused by AddComponent, but nothing fills it, so indices are
// not reused within a level.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/System.h"

class LogicSystem : public System<LogicSystem, LogicComponent*> {
public:
    LogicSystem();
    ~LogicSystem() override;

    // Takes the component into the system (generation + 1, in use, Active, index) and lists it
    // for the next first pass. Returns its index, or -1 for a null component.
    int32_t AddComponent(LogicComponent* component);

    // First pass: starts the components added since the last one (and those still waiting), then
    // calls EarlyUpdate on every started, updatable component.
    void StartAndEarlyUpdate(float dt);
    // Second pass: Update on every started, updatable component.
    void Update(float dt);

    // OnDestroy, then deletes the component; its table entry becomes null. Nothing for an empty
    // entry or an index outside the table.
    void Remove(int32_t index);
    // Level reset: deletes every component without OnDestroy and empties the table and lists.
    void Clear();

    // The component at index, or null (outside the table or removed).
    LogicComponent* Get(int32_t index) const
    {
        if (index < 0 || index >= static_cast<int32_t>(m_table.size()))
            return nullptr;
        return m_table[static_cast<std::size_t>(index)];
    }
    int32_t TableSize() const { return static_cast<int32_t>(m_table.size()); }

    // Inspection, for tools and tests.
    const std::vector<int32_t>& AddedList() const { return m_added; }
    const std::vector<int32_t>& PendingStartList() const { return m_pendingStart; }
    const std::vector<int32_t>& UpdateList() const { return m_updateList; }

private:
    enum class Pass { Early, Late };
    void WalkUpdateList(Pass pass, float dt);
    bool ShouldRun(const LogicComponent& c) const
    {
        return c.IsUpdatable() && (!m_paused || !c.IsPausable());
    }
    // Swaps the entry with the list's last entry and drops it.
    static void DropAt(std::vector<int32_t>& list, std::size_t i)
    {
        list[i] = list.back();
        list.pop_back();
    }

    std::vector<LogicComponent*> m_table;
    std::vector<int32_t> m_added;
    std::vector<int32_t> m_pendingStart;
    std::vector<int32_t> m_updateList;
};
