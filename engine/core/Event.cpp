#include "engine/core/Event.h"

#include <algorithm>

#include "engine/core/EventSystem.h"

TW_REGISTER_COMPONENT(Event);

bool ObserverTable::IsPending(const List& list, int32_t position)
{
    return std::find(list.pendingRemovals.begin(), list.pendingRemovals.end(), position) !=
           list.pendingRemovals.end();
}

bool ObserverTable::Add(const EventKey& key, const Callback& callback)
{
    List& list = m_lists[key];
    // Observers waiting for their removal still occupy the list, so an equal one is refused.
    for (const Callback* stored : list.observers)
        if (stored->Equals(callback))
            return false;
    list.observers.push_back(callback.Clone());
    ++m_count;
    return true;
}

bool ObserverTable::Remove(const EventKey& key, const Callback& callback)
{
    const auto it = m_lists.find(key);
    if (it == m_lists.end())
        return false;
    List& list = it->second;
    const int32_t n = static_cast<int32_t>(list.observers.size());
    for (int32_t i = 0; i < n; ++i) {
        if (!list.observers[static_cast<std::size_t>(i)]->Equals(callback) || IsPending(list, i))
            continue;
        if (list.dispatchDepth > 0) {
            list.pendingRemovals.push_back(i);
        } else {
            delete list.observers[static_cast<std::size_t>(i)];
            list.observers.erase(list.observers.begin() + i);
        }
        --m_count;
        return true;
    }
    return false;
}

void ObserverTable::ApplyPendingRemovals(List& list)
{
    // Positions are distinct (a waiting observer cannot be removed twice). The survivors keep
    // their order.
    for (int32_t position : list.pendingRemovals) {
        Callback*& slot = list.observers[static_cast<std::size_t>(position)];
        delete slot;
        slot = nullptr;
    }
    list.pendingRemovals.clear();
    list.observers.erase(std::remove(list.observers.begin(), list.observers.end(), nullptr), list.observers.end());
}

void ObserverTable::Dispatch(const EventType& event, Walk walk)
{
    const auto it = m_lists.find(event.Key());
    if (it == m_lists.end())
        return;
    List& list = it->second;
    if (list.observers.empty())
        return;
    ++list.dispatchDepth;
    ++m_activeDispatches;
    // The list may grow while it is walked (observers added by observers): it is indexed afresh
    // on every step and nothing is taken out of it until the outermost walk of it ends.
    const std::size_t lengthAtStart = list.observers.size();
    for (std::size_t i = 0;; ++i) {
        const std::size_t n = walk == Walk::LengthEachCall ? list.observers.size() : lengthAtStart;
        if (i >= n)
            break;
        list.observers[i]->Invoke(event);
    }
    --m_activeDispatches;
    if (--list.dispatchDepth == 0 && !list.pendingRemovals.empty())
        ApplyPendingRemovals(list);
}

void ObserverTable::Clear()
{
    for (auto& [key, list] : m_lists)
        for (Callback* stored : list.observers)
            delete stored;
    m_lists.clear();
    m_count = 0;
}

std::size_t ObserverTable::ListLength(const EventKey& key) const
{
    const auto it = m_lists.find(key);
    return it == m_lists.end() ? 0 : it->second.observers.size();
}

void Event::RegisterProperties()
{
    AddProperty<&Event::GetObserverCount, &Event::SetObserverCount>("EventObserverCount");
}

bool Event::AddObserver(const EventKey& key, const Callback& callback)
{
    return m_observers.Add(key, callback);
}

bool Event::RemoveObserver(const EventKey& key, const Callback& callback)
{
    return m_observers.Remove(key, callback);
}

void Event::Dispatch(const EventType& event)
{
    m_observers.Dispatch(event, ObserverTable::Walk::LengthAtStart);
}
