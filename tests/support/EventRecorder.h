#pragma once
// Records the events that objects and the level hear, each with the number of the frame it was
// heard in, for tests that compare what happened with a trace written out in the test:
//
//     EngineHarness harness;
//     harness.LoadScene(...);
//     EventRecorder trace(harness);
//     trace.ListenLevel();                         // every LevelEventType id, globally
//     trace.ListenObject(FindGameObject("Gate"));  // GenericEventType 0-31 on its Event component
//     harness.Step(30);
//     EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"3 level LEVEL_EVENT_END \"Gate open\"", ...}));
//
// A global event queued during frame N's logic is heard in frame N + kEventDelay (EventSystem.h);
// tests write that as an offset rather than a bare number. The event system drops its global
// observers at level unload, so listen again after a scene change.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EventSystem.h"
#include "engine/core/EventType.h"
#include "engine/core/GameObject.h"

class EngineHarness;

// Frames from the frame whose logic queues a global event to the frame that hears it.
inline constexpr int kEventDelay = kQueuedEventDelayFrames;

class EventRecorder {
public:
    struct Entry {
        int frame = 0;
        std::string where;  // "level" for global events, else the object's name
        std::string type;   // the label given when listening
        int32_t id = 0;
        std::string name;   // the LevelEventData name, when the payload is one
        bool hasName = false;
    };

    // frame gives the number of the frame running now.
    explicit EventRecorder(std::function<int()> frame);
    explicit EventRecorder(const EngineHarness& harness);
    ~EventRecorder();
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    // Every LevelEventType id (0 to 8) on the event system's global observers, labelled "level"
    // in Lines; false without an event system.
    bool ListenLevel();
    // Another global key, labelled type.
    bool ListenGlobal(const EventKey& key, std::string type);
    // GenericEventType ids 0 to 31 on the object's Event component; false when it has none.
    bool ListenObject(const GameObject* object);
    // Another key on the object's Event component.
    bool ListenObject(const GameObject* object, const EventKey& key, std::string type);

    const std::vector<Entry>& Entries() const { return m_entries; }
    void Clear() { m_entries.clear(); }
    // One line per entry: "<frame> <where> <id>[ "<name>"]" for level events, where the id is its
    // text form (LEVEL_EVENT_END) when it has one; "<frame> <where> <type> <id>[ "<name>"]" for
    // the rest.
    std::vector<std::string> Lines() const;
    // The first entry heard at where with that id (and name, when one is given); null when none.
    const Entry* Find(std::string_view where, int32_t id, std::string_view name = {}) const;
    // Its frame, or -1.
    int FrameOf(std::string_view where, int32_t id, std::string_view name = {}) const;
    // How many entries were heard at where with that id (and name, when one is given).
    int Count(std::string_view where, int32_t id, std::string_view name = {}) const;
    // The names of the LEVEL_EVENT_END events the level heard, in order ("" for one without a name).
    std::vector<std::string> Ends() const;

private:
    struct Listener {
        EventRecorder* recorder = nullptr;
        EventKey key;
        std::string type;
        std::string where;
        ObjectHandle object;  // null handle: a global listener
        void OnEvent(const EventType& event);
    };
    Listener* NewListener(const EventKey& key, std::string type, std::string where, ObjectHandle object);

    std::function<int()> m_frame;
    std::vector<std::unique_ptr<Listener>> m_listeners;
    std::vector<Entry> m_entries;
};
