/*
 * Keeps an ordered list of cloned callbacks for each event key and calls them when an event with
 * that key is dispatched; the Event component forwards to a table of its own. Callbacks may add or
 * remove observers while they run: additions are appended, while removals from a list being walked
 * are only marked and carried out when its outermost walk ends. Depth is counted per list, so a
 * removal under a key that is not being dispatched takes effect at once.
 */
#include "engine/core/Event.h"

#include <algorithm>

#include "engine/core/EventSystem.h"

TW_REGISTER_COMPONENT(Event);

ObserverTable::ObserverTable(std::size_t expectedKeys)
{
    if (expectedKeys > 0)
        m_lists.reserve(expectedKeys);
}

bool ObserverTable::Add(const EventKey& key, const Callback& callback)
{
    List& list = m_lists[key];
    // Observers waiting for their removal still occupy the list, so an equal one is refused.
    for (const Entry& stored : list.observers)
        if (stored.callback->Equals(callback))
            return false;
    list.observers.push_back({callback.Clone(), false});
    ++m_count;
    return true;
}

bool ObserverTable::Remove(const EventKey& key, const Callback& callback)
{
    const auto it = m_lists.find(key);
    if (it == m_lists.end())
        return false;
    List& list = it->second;
    const std::size_t n = list.observers.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& entry = list.observers[i];
        if (entry.removalPending || !entry.callback->Equals(callback))
            continue;
        // Deleting here could destroy the callback that is running now, and erasing would shift
        // later entries down so that the walk skipped one.
        if (list.dispatchDepth > 0) {
            entry.removalPending = true;
            ++list.pendingRemovals;
        } else {
            delete entry.callback;
            list.observers.erase(list.observers.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // The count drops at once even for a marked entry, while ListLength still includes it
        // until the walk ends.
        --m_count;
        return true;
    }
    return false;
}

void ObserverTable::ApplyPendingRemovals(List& list)
{
    // The survivors keep their order.
    for (Entry& entry : list.observers)
        if (entry.removalPending)
            delete entry.callback;
    list.pendingRemovals = 0;
    // The callbacks had to be deleted first: remove_if moves survivors over the marked entries,
    // and their pointers would be lost.
    list.observers.erase(std::remove_if(list.observers.begin(), list.observers.end(),
                                        [](const Entry& entry) { return entry.removalPending; }),
                         list.observers.end());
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
        // With three observers where the first adds a fourth, LengthAtStart makes three calls and
        // LengthEachCall four. Marked entries keep their place, so the list is never shorter than
        // lengthAtStart here.
        const std::size_t n = walk == Walk::LengthEachCall ? list.observers.size() : lengthAtStart;
        if (i >= n)
            break;
        list.observers[i].callback->Invoke(event);
    }
    --m_activeDispatches;
    if (--list.dispatchDepth == 0 && list.pendingRemovals > 0)
        ApplyPendingRemovals(list);
}

void ObserverTable::Clear()
{
    for (auto& [key, list] : m_lists)
        for (const Entry& stored : list.observers)
            delete stored.callback;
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

// An observer added while the event is being delivered is first called at the next dispatch of its
// key.
void Event::Dispatch(const EventType& event)
{
    m_observers.Dispatch(event, ObserverTable::Walk::LengthAtStart);
}
