#include "engine/core/EventSystem.h"

namespace {

constexpr uint32_t kEventTypeId = HashName(Event::kTypeName);

}  // namespace

EventSystem::EventSystem()
{
    m_queueA.reserve(256);
    m_queueB.reserve(256);
    RegisterSystemRow(this, kTypeEvent);
}

EventSystem::~EventSystem()
{
    ClearSystemRow(kTypeEvent, this);
    // Events still queued are discarded undelivered; observers and records go with their owners.
    DeleteAll(m_queueA);
    DeleteAll(m_queueB);
}

Event* EventSystem::AddComponent(int32_t owner)
{
    Event* e = AddRecord();
    e->m_owner = owner;
    e->m_typeId = kEventTypeId;
    return e;
}

void EventSystem::Remove(int32_t index)
{
    Event* e = GetRecord(index);
    if (!e || !e->m_inUse)
        return;
    e->m_active = 0;
    FreeRecord(index);
}

void EventSystem::Init()
{
    // Engine start: the table is empty (its count is 0) and no dispatch is running.
}

void EventSystem::DeleteAll(std::vector<EventType*>& events)
{
    for (EventType* e : events)
        delete e;
    events.clear();
}

void EventSystem::Clear()
{
    m_globalObservers.Clear();
    DeleteAll(m_queueA);
    DeleteAll(m_queueB);
    ClearRecords();
}

bool EventSystem::AddObserver(const EventKey& key, const Callback& callback)
{
    return m_globalObservers.Add(key, callback);
}

bool EventSystem::RemoveObserver(const EventKey& key, const Callback& callback)
{
    return m_globalObservers.Remove(key, callback);
}

void EventSystem::Dispatch(const EventType& event)
{
    if (event.IsEntityEvent())
        return;
    m_globalObservers.Dispatch(event, ObserverTable::Walk::LengthAtStart);
}

bool EventSystem::Queue(EventType* event)
{
    if (!event || event->IsEntityEvent())
        return false;
    m_queueB.push_back(event);
    return true;
}

void EventSystem::ProcessQueue()
{
    if (IsPaused())
        return;
    // Observers queue into B meanwhile, never into A, so A is stable while it is walked.
    for (std::size_t i = 0; i < m_queueA.size(); ++i) {
        EventType* event = m_queueA[i];
        m_globalObservers.Dispatch(*event, ObserverTable::Walk::LengthEachCall);
        delete event;
        m_queueA[i] = nullptr;
    }
    m_queueA.clear();
    m_queueA.swap(m_queueB);
}
