#include "engine/core/LogicSystem.h"

#include <utility>

#include "engine/core/EngineComponent.h"

LogicSystem::LogicSystem()
{
    m_table.reserve(kPoolReserve);
    m_added.reserve(kPoolReserve);
    m_pendingStart.reserve(kPoolReserve);
    m_updateList.reserve(kPoolReserve);
    RegisterSystemRow(this, kTypeLogic);
}

LogicSystem::~LogicSystem()
{
    Clear();
    ClearSystemRow(kTypeLogic, this);
}

int32_t LogicSystem::AddComponent(LogicComponent* component)
{
    if (!component)
        return -1;
    int32_t index;
    if (!m_freeIndices.empty()) {
        index = m_freeIndices.back();
        m_freeIndices.pop_back();
        m_table[static_cast<std::size_t>(index)] = component;
    } else {
        index = static_cast<int32_t>(m_table.size());
        m_table.push_back(component);
    }
    component->ActivateSlot(index);
    m_added.push_back(index);
    return index;
}

void LogicSystem::StartAndEarlyUpdate(float dt)
{
    // 1. The components added since the last pass wait for their start, last added first.
    for (auto it = m_added.rbegin(); it != m_added.rend(); ++it)
        m_pendingStart.push_back(*it);
    m_added.clear();

    // 2. Start whatever is in use and Active (paused or not). Components added by a Start land on
    // the added list and wait for the next frame. A dropped entry takes the last one's place,
    // which is examined next.
    std::size_t i = 0;
    while (i < m_pendingStart.size()) {
        const int32_t index = m_pendingStart[i];
        LogicComponent* c = Get(index);
        if (!c) {
            DropAt(m_pendingStart, i);
            continue;
        }
        if (!c->IsUpdatable()) {
            ++i;
            continue;
        }
        c->Start();
        // Start may have removed the component (or, at a level reset, everything): look again
        // rather than touch it.
        if (i >= m_pendingStart.size())
            break;
        if (LogicComponent* still = Get(index)) {
            still->MarkStarted();
            m_updateList.push_back(index);
        }
        DropAt(m_pendingStart, i);
    }

    // 3. Early update of the started components.
    WalkUpdateList(Pass::Early, dt);
}

void LogicSystem::Update(float dt) { WalkUpdateList(Pass::Late, dt); }

void LogicSystem::WalkUpdateList(Pass pass, float dt)
{
    // Every live entry gets exactly one call: the entry moved into a dropped one's place is
    // visited next. The component is not touched after its call returns, so it may remove itself
    // (or others) from inside the call.
    std::size_t i = 0;
    while (i < m_updateList.size()) {
        LogicComponent* c = Get(m_updateList[i]);
        if (!c) {
            DropAt(m_updateList, i);
            continue;
        }
        ++i;
        if (!ShouldRun(*c))
            continue;
        if (pass == Pass::Early)
            c->EarlyUpdate(dt);
        else
            c->Update(dt);
    }
}

void LogicSystem::Remove(int32_t index)
{
    LogicComponent* c = Get(index);
    if (!c)
        return;
    c->OnDestroy();
    // OnDestroy may itself have removed the component, or reset the level.
    const std::size_t slot = static_cast<std::size_t>(index);
    if (slot < m_table.size() && m_table[slot] == c) {
        m_table[slot] = nullptr;
        delete c;
    }
}

void LogicSystem::Clear()
{
    // Take the table first: a destructor that reaches back into the system finds it empty.
    std::vector<LogicComponent*> table;
    table.swap(m_table);
    m_added.clear();
    m_pendingStart.clear();
    m_updateList.clear();
    m_freeIndices.clear();
    for (LogicComponent* c : table)
        delete c;
    table.clear();
    // Keep the reserved room for the next level.
    if (m_table.empty() && m_table.capacity() < table.capacity())
        m_table.swap(table);
}

int32_t AddToLogicSystem(LogicComponent* component)
{
    LogicSystem* sys = LogicSystem::Instance();
    return sys ? sys->AddComponent(component) : -1;
}

LogicComponent* ResolveLogicComponent(int32_t index, int32_t generation)
{
    if (index < 0)
        return nullptr;
    LogicSystem* sys = LogicSystem::Instance();
    if (!sys)
        return nullptr;
    LogicComponent* c = sys->Get(index);
    if (!c || c->m_generation != generation)
        return nullptr;
    return c;
}
