/*
 * Turns event callbacks into a list of entries that tests compare or search. Each registration
 * creates a listener holding its key, labels and target, and the listener's callback appends one
 * entry stamped with the current frame. The queries only read that list, in the order the events
 * were heard. Destruction takes the registrations back, because the callbacks point at listeners
 * the recorder owns.
 */
#include "support/EventRecorder.h"

#include "engine/core/Callback.h"
#include "engine/core/Event.h"
#include "support/EngineHarness.h"

namespace {

constexpr int32_t kGenericIdsHeard = 32;
// Used both as the where of global entries and as the type by which Lines recognises level events.
constexpr const char* kLevelLabel = "level";

}  // namespace

EventRecorder::EventRecorder(std::function<int()> frame) : m_frame(std::move(frame)) {}

// The harness is captured by reference and asked at each event, so it must outlive the listening.
EventRecorder::EventRecorder(const EngineHarness& harness) : EventRecorder([&harness] { return harness.frame(); }) {}

EventRecorder::~EventRecorder()
{
    // Take back the observers still registered. After a level unload the global ones are gone, and
    // a destroyed object's Event record is never dispatched again, so a failed removal is harmless.
    for (const auto& l : m_listeners) {
        // The callback object isn't kept at registration, so an equivalent one is built from the
        // same listener and method.
        const MethodCallback<Listener> callback(l.get(), &Listener::OnEvent);
        if (l->object.IsNull()) {
            if (EventSystem* events = EventSystem::Instance())
                events->RemoveObserver(l->key, callback);
        } else if (const GameObject* object = l->object.Resolve()) {
            if (Event* event = object->GetEvent())
                event->RemoveObserver(l->key, callback);
        }
    }
}

// Each listener has its own heap allocation, so the returned pointer stays valid when m_listeners
// grows; the registered callbacks rely on that.
EventRecorder::Listener* EventRecorder::NewListener(const EventKey& key, std::string type, std::string where,
                                                    ObjectHandle object)
{
    auto listener = std::make_unique<Listener>();
    listener->recorder = this;
    listener->key = key;
    listener->type = std::move(type);
    listener->where = std::move(where);
    listener->object = object;
    m_listeners.push_back(std::move(listener));
    return m_listeners.back().get();
}

bool EventRecorder::ListenLevel()
{
    bool ok = true;
    // ListenGlobal stands left of && so that it runs for each id: with ok first, a failure at id 2
    // would skip ids 3 to 8.
    for (int32_t id = 0; id < kLevelEventIdCount; ++id)
        ok = ListenGlobal(LevelEventType::MakeKey(id), kLevelLabel) && ok;
    return ok;
}

bool EventRecorder::ListenGlobal(const EventKey& key, std::string type)
{
    EventSystem* events = EventSystem::Instance();
    if (!events)
        return false;
    Listener* l = NewListener(key, std::move(type), kLevelLabel, ObjectHandle());
    return events->AddObserver(key, MethodCallback<Listener>(l, &Listener::OnEvent));
}

bool EventRecorder::ListenObject(const GameObject* object)
{
    if (!object || !object->GetEvent())
        return false;
    for (int32_t id = 0; id < kGenericIdsHeard; ++id)
        ListenObject(object, GenericEventType::MakeKey(id), GenericEventType::kTypeName);
    return true;
}

bool EventRecorder::ListenObject(const GameObject* object, const EventKey& key, std::string type)
{
    Event* event = object ? object->GetEvent() : nullptr;
    if (!event)
        return false;
    // The name is copied here, so entries keep it if the object is later renamed or destroyed.
    Listener* l = NewListener(key, std::move(type), object->GetName(), ObjectHandle(object));
    return event->AddObserver(key, MethodCallback<Listener>(l, &Listener::OnEvent));
}

void EventRecorder::Listener::OnEvent(const EventType& event)
{
    Entry e;
    // An empty frame function gives frame 0.
    e.frame = recorder->m_frame ? recorder->m_frame() : 0;
    e.where = where;
    e.type = type;
    e.id = event.GetId();
    // The cast yields null for a missing payload or one of another type; hasName then stays false,
    // which tells no name from an empty one.
    if (const auto* data = dynamic_cast<const LevelEventData*>(event.GetData())) {
        e.name = data->GetName();
        e.hasName = true;
    }
    recorder->m_entries.push_back(std::move(e));
}

std::vector<std::string> EventRecorder::Lines() const
{
    std::vector<std::string> out;
    for (const Entry& e : m_entries) {
        std::string line = std::to_string(e.frame) + " " + e.where + " ";
        // The type decides the form, not where: id 4 of a global key labelled "door", heard in
        // frame 7, gives "7 level door 4". A level id without a text form falls back to its
        // number.
        const char* levelName = e.type == kLevelLabel ? LevelEventIdName(e.id) : nullptr;
        if (e.type != kLevelLabel)
            line += e.type + " ";
        line += levelName ? std::string(levelName) : std::to_string(e.id);
        if (e.hasName)
            line += " \"" + e.name + "\"";
        out.push_back(std::move(line));
    }
    return out;
}

namespace {

// An empty name matches any entry, named or not. The type isn't compared, so keys of different
// types sharing where and id count alike.
bool Matches(const EventRecorder::Entry& e, std::string_view where, int32_t id, std::string_view name)
{
    return e.where == where && e.id == id && (name.empty() || e.name == name);
}

}  // namespace

const EventRecorder::Entry* EventRecorder::Find(std::string_view where, int32_t id, std::string_view name) const
{
    for (const Entry& e : m_entries)
        if (Matches(e, where, id, name))
            return &e;
    return nullptr;
}

int EventRecorder::Count(std::string_view where, int32_t id, std::string_view name) const
{
    int n = 0;
    for (const Entry& e : m_entries)
        n += Matches(e, where, id, name) ? 1 : 0;
    return n;
}

int EventRecorder::FrameOf(std::string_view where, int32_t id, std::string_view name) const
{
    const Entry* e = Find(where, id, name);
    return e ? e->frame : -1;
}

std::vector<std::string> EventRecorder::Ends() const
{
    std::vector<std::string> out;
    for (const Entry& e : m_entries)
        if (Matches(e, "level", LEVEL_EVENT_END, {}))
            out.push_back(e.name);
    return out;
}
