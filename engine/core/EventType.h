#pragma once
// Event records. An event carries the id of its class (the type id, HashName of the class's type
// name), an event id within that type and an optional payload that the event owns. Observers are
// registered under the key (type id, event id).
//
// Entity events go to one game object's Event component and are dispatched at once. Global events
// go to the EventSystem's observers, at once (EventSystem::Dispatch) or from the queue at the
// start of a later frame (EventSystem::Queue).
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/EventTypeIds.h"
#include "engine/core/SmallObjectPool.h"

// The observer key: type id (as its int32 half) and event id.
struct EventKey {
    int32_t typeId = 0;
    int32_t eventId = 0;

    constexpr EventKey() = default;
    constexpr EventKey(int32_t type, int32_t id) : typeId(type), eventId(id) {}
    constexpr EventKey(uint32_t type, int32_t id) : typeId(EventKeyTypeHalf(type)), eventId(id) {}
    constexpr bool operator==(const EventKey&) const = default;
};

// FNV-1a of the four little-endian bytes of an int32.
constexpr uint32_t HashInt32Bytes(int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    uint32_t hash = 2166136261u;
    for (int shift = 0; shift < 32; shift += 8) {
        hash ^= (v >> shift) & 0xFFu;
        hash *= 16777619u;
    }
    return hash;
}

// The key's hash: the hash of the type id's bytes XOR the hash of the event id's bytes.
constexpr uint32_t HashEventKey(const EventKey& key)
{
    return HashInt32Bytes(key.typeId) ^ HashInt32Bytes(key.eventId);
}

struct EventKeyHash {
    std::size_t operator()(const EventKey& key) const { return HashEventKey(key); }
};

// Base of every payload.
class EventData {
public:
    TW_SMALL_OBJECT_STORAGE
    EventData() = default;
    virtual ~EventData() = default;
    EventData(const EventData&) = delete;
    EventData& operator=(const EventData&) = delete;
};

// Base of every event. The event owns its payload and deletes it with itself. Events are not
// copied (the payload has one owner).
class EventType {
public:
    TW_SMALL_OBJECT_STORAGE
    EventType() = default;
    explicit EventType(int32_t id, EventData* data = nullptr) : m_id(id), m_data(data) {}
    virtual ~EventType();
    EventType(const EventType&) = delete;
    EventType& operator=(const EventType&) = delete;

    virtual bool IsEntityEvent() const = 0;
    virtual uint32_t TypeId() const = 0;
    virtual void SetId(const int32_t& id) { m_id = id; }
    virtual int32_t GetId() const { return m_id; }
    // Deletes the payload held so far (unless it is the same one) and takes the new one.
    virtual void SetData(EventData* data);
    virtual EventData* GetData() const { return m_data; }
    virtual bool IdEquals(const int32_t& id) const { return m_id == id; }
    virtual bool IdDiffers(const int32_t& id) const { return m_id != id; }

    EventKey Key() const { return EventKey(TypeId(), GetId()); }

protected:
    int32_t m_id = 0;
    EventData* m_data = nullptr;
};

// An event addressed to one game object (its Event component). Each class names itself; its
// type id is HashName of the name:
//     class GenericEventType : public EntityEvent<GenericEventType, "GenericEventType"> { ... };
template <class TEvent, FixedName Name>
class EntityEvent : public EventType {
public:
    static constexpr const char* kTypeName = Name.value;
    static constexpr uint32_t kTypeId = HashName(Name.value);

    using EventType::EventType;
    bool IsEntityEvent() const override { return true; }
    uint32_t TypeId() const override { return kTypeId; }
    static constexpr EventKey MakeKey(int32_t id) { return EventKey(kTypeId, id); }
};

// An event addressed to the EventSystem's global observers; named like an entity event.
template <class TEvent, FixedName Name>
class GlobalEvent : public EventType {
public:
    static constexpr const char* kTypeName = Name.value;
    static constexpr uint32_t kTypeId = HashName(Name.value);

    using EventType::EventType;
    bool IsEntityEvent() const override { return false; }
    uint32_t TypeId() const override { return kTypeId; }
    static constexpr EventKey MakeKey(int32_t id) { return EventKey(kTypeId, id); }
};

// Entity event of gameplay components; ids 1 to 18 are in use. The payload, when there is one, is
// chosen by the raiser.
class GenericEventType : public EntityEvent<GenericEventType, "GenericEventType"> {
public:
    explicit GenericEventType(int32_t id = 0, EventData* data = nullptr) : EntityEvent(id, data) {}
};

// Payload of LevelEventType: a level-event or scenario name and optional extra data. The data is
// typed: the payload remembers the type it was given, and DataAs<T> gives it back only as that
// type (null for any other). Data that the payload owns is freed through a deleter that knows its
// type (one object or an array), so any type may be carried.
class LevelEventData : public EventData {
public:
    explicit LevelEventData(std::string name = {}) : m_name(std::move(name)) {}
    LevelEventData(std::string name, std::nullptr_t, bool ownsData = false) : m_name(std::move(name))
    {
        (void)ownsData;
    }
    // A single object; freed with `delete` when ownsData is set.
    template <class T>
    LevelEventData(std::string name, T* data, bool ownsData) : m_name(std::move(name))
    {
        SetData(data, ownsData);
    }
    ~LevelEventData() override { ReleaseData(); }

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // The data, untyped (null when there is none).
    const void* GetData() const { return m_data; }
    // The data as T when it was given as T (const or not); null when there is none or it is of
    // another type.
    template <class T>
    T* DataAs() const
    {
        return m_data && m_dataType == &typeid(std::remove_cv_t<T>) ? static_cast<T*>(m_data) : nullptr;
    }
    bool OwnsData() const { return m_ownsData != 0; }
    bool DataIsArray() const { return m_dataIsArray != 0; }

    // Frees the data held so far (when owned), then holds one object (owned: freed with delete).
    template <class T>
    void SetData(T* data, bool ownsData)
    {
        static_assert(!std::is_void_v<T>, "pass a typed pointer so that owned data can be freed");
        Replace(const_cast<std::remove_cv_t<T>*>(data), ownsData && data, false, &DeleteOne<std::remove_cv_t<T>>);
        m_dataType = data ? &typeid(std::remove_cv_t<T>) : nullptr;
    }
    // Frees the data held so far (when owned), then holds an owned copy of value in the small-object
    // pool's storage, so that a payload made while a level runs costs no heap allocation.
    template <class T>
    void SetDataCopy(T value)
    {
        using U = std::remove_cv_t<T>;
        static_assert(alignof(U) <= alignof(std::max_align_t), "the pool's blocks are max_align_t aligned");
        U* copy = new (SmallObjectAllocate(sizeof(U))) U(std::move(value));
        Replace(copy, true, false, &DeletePooled<U>);
        m_dataType = &typeid(U);
    }
    // Frees the data held so far (when owned), then holds an array (owned: freed with delete[]).
    template <class T>
    void SetArrayData(T* data, bool ownsData)
    {
        static_assert(!std::is_void_v<T>, "pass a typed pointer so that owned data can be freed");
        Replace(const_cast<std::remove_cv_t<T>*>(data), ownsData && data, true, &DeleteArray<std::remove_cv_t<T>>);
        m_dataType = data ? &typeid(std::remove_cv_t<T>) : nullptr;
    }

private:
    using Deleter = void (*)(void*);
    template <class T>
    static void DeleteOne(void* p)
    {
        delete static_cast<T*>(p);
    }
    template <class T>
    static void DeletePooled(void* p)
    {
        static_cast<T*>(p)->~T();
        SmallObjectFree(p, sizeof(T));
    }
    template <class T>
    static void DeleteArray(void* p)
    {
        delete[] static_cast<T*>(p);
    }
    void Replace(void* data, bool owns, bool isArray, Deleter deleter);
    void ReleaseData();

    std::string m_name;
    void* m_data = nullptr;
    const std::type_info* m_dataType = nullptr;  // the type the data was given as
    uint8_t m_ownsData = 0;
    uint8_t m_dataIsArray = 0;
    Deleter m_deleter = nullptr;  // set only while the data is owned
};

// Ids of LevelEventType that have a text form (scenario properties name them). Ids 0, 2, 4 and 5
// have none.
enum LevelEventId : int32_t {
    LEVEL_START = 1,
    LEVEL_END = 3,
    LEVEL_EVENT_START = 6,
    LEVEL_EVENT_UPDATE = 7,
    LEVEL_EVENT_END = 8,
};
inline constexpr int32_t kLevelEventIdCount = 9;  // ids 0 to 8 have keys

// The id of a LevelEventType id's text form ("LEVEL_START", ...), or -1 for any other text.
int32_t LevelEventIdFromName(const std::string& name);
// The text form of an id, or null for an id without one.
const char* LevelEventIdName(int32_t id);

// Global event of level scripting; payload LevelEventData.
class LevelEventType : public GlobalEvent<LevelEventType, "LevelEventType"> {
public:
    explicit LevelEventType(int32_t id = 0, LevelEventData* data = nullptr) : GlobalEvent(id, data) {}
    // The payload as LevelEventData; null when there is none or it is of another class.
    const LevelEventData* GetLevelData() const { return dynamic_cast<const LevelEventData*>(m_data); }
};
