#pragma once
// Observer tables and the Event component (type index 5), which holds the observers of the entity
// events addressed to its game object.
//
// Dispatch rules, for the object's table and the EventSystem's global one alike:
// - Observers of a key are called in the order they were added.
// - An observer added to the key during the dispatch is first called by a later dispatch (Event::
//   Dispatch, EventSystem::Dispatch), or in the same pass, after the others, when the event comes
//   from EventSystem::ProcessQueue.
// - An observer removed during the dispatch of its key stays in the list, marked, until the
//   outermost dispatch of that key's list ends: one that comes later in the list is still called
//   in this pass. A second removal of it while it waits returns false, and an equal observer
//   added while it waits is refused (the waiting one still occupies the list). So an observer
//   that removes itself and then adds itself again during the dispatch ends up unregistered;
//   AddObserver's false result tells the caller.
// - Dispatches nest freely: an observer may raise further events on the same table, of its own
//   key or another. Every key's list keeps its own dispatch depth and its own pending removals,
//   so an inner dispatch never disturbs the walk of an outer one.
// Clearing a table (level unload) must not happen from inside one of its dispatches.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/EngineComponent.h"
#include "engine/core/EventType.h"

class EventSystem;

// A hash map from EventKey to an ordered list of owned callback copies.
class ObserverTable {
public:
    // How a dispatch bounds its walk: the list's length when the walk starts, or its length read
    // again before every call (observers added meanwhile are called in the same pass).
    enum class Walk { LengthAtStart, LengthEachCall };

    // The key table's buckets are taken up front for this many keys, so that a key first met
    // while a level runs finds room without a rehash.
    explicit ObserverTable(std::size_t expectedKeys = 0);
    ~ObserverTable() { Clear(); }
    ObserverTable(const ObserverTable&) = delete;
    ObserverTable& operator=(const ObserverTable&) = delete;

    // False when an equal observer is already in the key's list; else a clone is appended.
    bool Add(const EventKey& key, const Callback& callback);
    // False when no stored observer of the key equals the callback (observers waiting for their
    // removal do not count); else the first equal one is removed, at once or, while its list is
    // being dispatched, when that list's outermost dispatch ends.
    bool Remove(const EventKey& key, const Callback& callback);
    // Calls the observers of the event's key.
    void Dispatch(const EventType& event, Walk walk);
    // Deletes every stored observer and empties the table.
    void Clear();

    // Registered observers (waiting removals are not counted).
    uint32_t Count() const { return m_count; }
    // Entries in the key's list, waiting removals included (0 when the key has no list).
    std::size_t ListLength(const EventKey& key) const;
    // Whether some list of the table is being dispatched.
    bool IsDispatching() const { return m_activeDispatches > 0; }

private:
    struct Entry {
        Callback* callback = nullptr;
        bool removalPending = false;  // removed during a dispatch of its list; deleted when it ends
    };
    struct List {
        // Observers come and go while a level runs: their lists and the table's nodes take their
        // storage from the small-object pool.
        std::vector<Entry, SmallObjectAllocator<Entry>> observers;
        int32_t pendingRemovals = 0;  // entries marked, applied when depth returns to 0
        int32_t dispatchDepth = 0;
    };
    static void ApplyPendingRemovals(List& list);

    // Lists are never erased outside Clear, so a reference to one stays valid through any
    // insertion of another key (the map's nodes do not move).
    std::unordered_map<EventKey, List, EventKeyHash, std::equal_to<EventKey>,
                       SmallObjectAllocator<std::pair<const EventKey, List>>>
            m_lists;
    uint32_t m_count = 0;
    int32_t m_activeDispatches = 0;
};

class Event : public EngineComponent<Event, EventSystem, "Event", kTypeEvent> {
public:
    // "EventObserverCount" (after the base "Active").
    static void RegisterProperties();

    bool AddObserver(const EventKey& key, const Callback& callback);
    bool RemoveObserver(const EventKey& key, const Callback& callback);
    // Calls this object's observers of the event's key. The caller keeps the event.
    void Dispatch(const EventType& event);

    // Published as "EventObserverCount"; a value read from a scene changes nothing.
    uint32_t GetObserverCount() const { return m_observers.Count(); }
    void SetObserverCount(uint32_t) {}

    const ObserverTable& Observers() const { return m_observers; }

private:
    ObserverTable m_observers;
};

// GameObject::GetEvent resolves through the event system; including it here lets a file that
// raises entity events include this header alone.
#include "engine/core/EventSystem.h"
