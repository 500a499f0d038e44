#pragma once
// The event system (system-table row 5): the pool of Event components, the table of global
// observers and the queue of global events.
//
// Queued events wait in two buffers: Queue appends to the filling buffer; ProcessQueue, at the
// start of every running frame (right after the scene manager's pre-update), dispatches every
// event of the other buffer, deletes them, and then swaps the buffers. So an event queued during a
// frame's logic is dispatched at the start of the frame kQueuedEventDelayFrames later, and one
// queued by an observer during ProcessQueue at the start of the next frame.
//
// While the system is paused ProcessQueue does nothing and the filling buffer keeps growing; the
// first call after the pause dispatches the waiting buffer and then hands over all that was queued
// meanwhile. Immediate dispatches (EventSystem::Dispatch, Event::Dispatch) work while paused.
//
// Level unload (Clear) deletes the global observers, every queued event undelivered and every
// Event record. It runs between frames, never from inside a dispatch.
#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/System.h"

// Frames from the one whose logic queues a global event to the one whose start dispatches it. An
// observer that queues during ProcessQueue has it dispatched kQueuedEventDelayFrames - 1 frames
// later.
inline constexpr int kQueuedEventDelayFrames = 2;

class EventSystem : public System<EventSystem, Event> {
public:
    EventSystem();
    ~EventSystem() override;

    // A fresh Event record for the owner (a freed slot is reused, last freed first, with no
    // observers): generation + 1, in use, Active, its index, owner and the Event type id.
    Event* AddComponent(int32_t owner = -1);
    // The pool record at index (in use or not); null outside the pool.
    Event* Get(int32_t index) { return GetRecord(index); }
    // Row Remove: clears the in-use and Active flags and frees the index. The record's observers
    // stay until the slot is reused or the level is unloaded.
    void Remove(int32_t index);

    // Row Init (engine start): nothing is registered and no dispatch runs.
    void Init();
    // Row Clear (level unload).
    void Clear();

    // The global observer table; the same rules as Event's.
    bool AddObserver(const EventKey& key, const Callback& callback);
    bool RemoveObserver(const EventKey& key, const Callback& callback);
    // Dispatches a global event at once to the observers of its key; an entity event is ignored.
    // The caller keeps the event.
    void Dispatch(const EventType& event);
    // Takes a heap global event for a later frame (see above); true when taken. A null pointer or
    // an entity event is refused and stays the caller's.
    bool Queue(EventType* event);
    // The per-frame step; nothing while paused.
    void ProcessQueue();

    uint32_t GlobalObserverCount() const { return m_globalObservers.Count(); }
    const ObserverTable& GlobalObservers() const { return m_globalObservers; }
    // Events that the next ProcessQueue dispatches, and those it hands over to the one after.
    std::size_t ReadyCount() const { return m_queueA.size(); }
    std::size_t QueuedCount() const { return m_queueB.size(); }

private:
    static void DeleteAll(std::vector<EventType*>& events);

    // Room for the keys a level's global observers use (a few dozen in the largest scenes).
    static constexpr std::size_t kExpectedGlobalKeys = 256;
    ObserverTable m_globalObservers{kExpectedGlobalKeys};
    std::vector<EventType*> m_queueA;  // dispatched by ProcessQueue
    std::vector<EventType*> m_queueB;  // filled by Queue
};
