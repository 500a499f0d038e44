/*
 * Exercises event delivery from registration to clean-up. Observers are callbacks stored under a
 * key of type id and event id, in a table that belongs either to one object's Event component or
 * to the global EventSystem. Dispatch calls them at once; Queue hands a global event to
 * ProcessQueue, which delivers it on a later call and deletes it. Listeners write to a shared call
 * log, and the tests compare that log with the expected order, often after a hook has changed the
 * table in the middle of a dispatch. Live-instance counters show when payloads are freed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SceneTestFixture.h"
#include "engine/core/Callback.h"
#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/EventSystem.h"
#include "engine/core/EventType.h"

using Log = std::vector<std::string>;

namespace {

// A gameplay component that observes events: each call logs "<label>" (or "<label>:<id>" when
// asked) and runs its hook.
class Listener : public RecordingComponent {
public:
    // The base is initialised before m_label, so it still sees the full label; the move empties
    // the parameter only afterwards.
    explicit Listener(std::string label) : RecordingComponent(label), m_label(std::move(label)) {}
    // Only event calls are logged.
    void Start() override {}
    void EarlyUpdate(float) override {}
    void Update(float) override {}

    // Logs and counts before running the hook. Entries from a dispatch nested in the hook
    // therefore follow this one, and a hook that tests calls == 1 sees its first call as 1.
    void OnEvent(const EventType& event)
    {
        CallLog().push_back(m_logIds ? m_label + ":" + std::to_string(event.GetId()) : m_label);
        ++calls;
        if (hook) {
            // Runs a copy, because a hook may assign to the hook member while it is running, and
            // that would destroy the function being executed.
            const std::function<void(const EventType&)> copy = hook;
            copy(event);
        }
    }
    void OnOther(const EventType&) { CallLog().push_back(m_label + ".other"); }

    const std::string& Label() const { return m_label; }
    // Builds a new callback on every call. Removal still works with it, since observers are
    // matched by Equals and not by address.
    HandleMemberCallback<Listener> Cb() const { return HandleMemberCallback<Listener>(this, &Listener::OnEvent); }

    std::function<void(const EventType&)> hook;
    int calls = 0;
    bool m_logIds = false;

private:
    std::string m_label;
};

// A payload or data object that counts its live instances.
struct Tracked {
    Tracked() { ++live; }
    ~Tracked() { --live; }
    static inline int live = 0;
};
// Shares the counter of Tracked, so a test can follow payloads and the data inside them with one
// number. Events hold it as EventData, and the virtual destructor makes the count drop when it is
// deleted through that base.
struct TrackedPayload : EventData {
    TrackedPayload() { ++Tracked::live; }
    ~TrackedPayload() override { --Tracked::live; }
};

class EventsTest : public SceneFixture {
protected:
    // The counter is static and outlives a test, so each test has to start it from zero.
    EventsTest() { Tracked::live = 0; }
    ~EventsTest() override
    {
        // Runs while the scene and logic systems of the base fixture still exist, because a
        // derived destructor finishes before the base one starts.
        events.Clear();
    }

    // The logic system owns the listener from here on; the returned pointer is good only until the
    // component is removed.
    Listener* AddListener(const std::string& label)
    {
        auto* l = new Listener(label);
        logic.AddComponent(l);
        return l;
    }

    // An object with an Event component.
    Event* AddEventObject(const char* name)
    {
        GameObject* object = scene.CreateObject(name);
        return object->AddEngineComponent<Event>();
    }

    // One running frame as the engine runs it; `logicStep` stands for the frame's logic (run
    // after the first logic pass).
    void Frame(const std::function<void()>& logicStep = {})
    {
        // Counted before the steps run, so code inside the first frame sees 1.
        ++frame;
        const FrameSystems systems{.scene = &scene, .events = &events, .logic = &logic, .transforms = &transforms};
        RunUpdateSteps(systems, 0.016f, [&](FrameStep step) {
            // The default argument is an empty function, and calling one throws, hence the test
            // before the call.
            if (step == FrameStep::LogicStart && logicStep)
                logicStep();
        });
        RunEndOfFrame(systems);
    }

    EventSystem events;
    int frame = 0;
};

// ---------------------------------------------------------------------------------------------
// Records and payloads

TEST_F(EventsTest, KeysCarryTheClassTypeIdAndHashTheBytesOfBothHalves)
{
    const GenericEventType generic(4);
    const LevelEventType level(LEVEL_EVENT_END);
    // This flag separates the two routes: entity events go through an object's Event component,
    // the others through the global system and its queue.
    EXPECT_TRUE(generic.IsEntityEvent());
    EXPECT_FALSE(level.IsEntityEvent());
    EXPECT_EQ(generic.TypeId(), HashName("GenericEventType"));
    EXPECT_EQ(level.TypeId(), HashName("LevelEventType"));
    EXPECT_EQ(level.Key(), EventKey(kLevelEventTypeId, 8));
    EXPECT_EQ(level.Key(), LevelEventType::MakeKey(LEVEL_EVENT_END));

    // FNV-1a over the four little-endian bytes of each half, XORed.
    const auto bytesHash = [](int32_t v) {
        // Shifting the unsigned form gives the two's complement bytes for negative ids as well: -1
        // becomes FF FF FF FF.
        const uint32_t u = static_cast<uint32_t>(v);
        const char bytes[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                               static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
        // The length is passed because the bytes contain zeros. Id 3 is 03 00 00 00, and a view
        // built from the pointer alone would end after one byte.
        return HashName(std::string_view(bytes, 4));
    };
    // XOR is symmetric, so a key with its halves swapped has the same hash. The hash alone does
    // not tell keys apart.
    for (const EventKey key : {EventKey(kLevelEventTypeId, 3), EventKey(-1, 0), EventKey(0, -7), EventKey(12345, 18)})
        EXPECT_EQ(HashEventKey(key), bytesHash(key.typeId) ^ bytesHash(key.eventId));

    LevelEventType e(1);
    EXPECT_TRUE(e.IdEquals(1));
    EXPECT_TRUE(e.IdDiffers(2));
    e.SetId(7);
    EXPECT_EQ(e.GetId(), 7);
}

TEST_F(EventsTest, LevelEventIdsHaveTheirTextForms)
{
    const struct {
        const char* text;
        int32_t id;
    } cases[] = {{"LEVEL_START", 1}, {"LEVEL_END", 3}, {"LEVEL_EVENT_START", 6}, {"LEVEL_EVENT_UPDATE", 7},
                 {"LEVEL_EVENT_END", 8}};
    for (const auto& c : cases) {
        EXPECT_EQ(LevelEventIdFromName(c.text), c.id) << c.text;
        EXPECT_STREQ(LevelEventIdName(c.id), c.text);
    }
    // Takes the gaps between the named ids as well as both ends; an id without a name gives a null
    // pointer and not an empty string.
    for (int32_t id : {0, 2, 4, 5, 9, -1})
        EXPECT_EQ(LevelEventIdName(id), nullptr) << id;
    // The lookup is case-sensitive and answers -1 for text it does not know, a value that has no
    // name of its own in the loop above.
    EXPECT_EQ(LevelEventIdFromName("level_start"), -1);
    EXPECT_EQ(LevelEventIdFromName(""), -1);
}

TEST_F(EventsTest, EventsOwnTheirPayloadAndLevelDataFreesOnlyWhatItOwns)
{
    {
        GenericEventType e(1, new TrackedPayload);
        EXPECT_EQ(Tracked::live, 1);
        // One payload is created and one deleted, so the count stays at 1.
        e.SetData(new TrackedPayload);  // the first payload goes
        EXPECT_EQ(Tracked::live, 1);
        // Setting the pointer already held must not delete it first, or the event would keep a
        // freed payload.
        e.SetData(e.GetData());  // the same one again is kept
        EXPECT_EQ(Tracked::live, 1);
    }
    EXPECT_EQ(Tracked::live, 0);

    // Owned data: one object or an array, freed with the payload (ASan checks delete vs delete[]).
    {
        LevelEventType e(LEVEL_EVENT_UPDATE, new LevelEventData("hit", new Tracked, true));
        EXPECT_EQ(e.GetLevelData()->GetName(), "hit");
        EXPECT_TRUE(e.GetLevelData()->OwnsData());
        EXPECT_FALSE(e.GetLevelData()->DataIsArray());
        auto* arrayData = new LevelEventData("many");
        // The array form is recorded with the data, since memory from new[] has to be released
        // with delete[].
        arrayData->SetArrayData(new Tracked[3], true);
        EXPECT_TRUE(arrayData->DataIsArray());
        LevelEventType e2(LEVEL_EVENT_UPDATE, arrayData);
        // One object from "hit" and three from the array are alive here; each event owns its
        // payload and each payload owns its data.
        EXPECT_EQ(Tracked::live, 4);
    }
    EXPECT_EQ(Tracked::live, 0);

    // Data not owned is left alone; replacing owned data frees the old data.
    Tracked kept;
    {
        // The object lives on the stack, so the payload must never delete it; passing false keeps
        // ownership here.
        LevelEventData d("x", &kept, false);
        EXPECT_EQ(d.DataAs<Tracked>(), &kept);
        d.SetData(new Tracked, true);
        // The new object and kept are alive. Replacing the new one below frees it, so the count
        // stays at 2, and the end of the block brings it down to 1.
        EXPECT_EQ(Tracked::live, 2);
        d.SetData(new Tracked, true);
        EXPECT_EQ(Tracked::live, 2);
    }
    EXPECT_EQ(Tracked::live, 1);
    {
        // Asking for ownership of a null pointer has no effect: OwnsData reports false.
        LevelEventData none("n", nullptr, true);
        EXPECT_EQ(none.GetData(), nullptr);
        EXPECT_FALSE(none.OwnsData());
    }
}

// ---------------------------------------------------------------------------------------------
// Callbacks

TEST_F(EventsTest, CallbacksAreEqualOnlyForTheSameClassTargetAndFunction)
{
    // A plain struct shows that MethodCallback works with a target that is no component. It holds
    // the bare pointer, so p1 has to outlive it.
    struct Plain {
        void On(const EventType&) { ++hits; }
        void Off(const EventType&) {}
        int hits = 0;
    } p1, p2;
    const MethodCallback<Plain> m(&p1, &Plain::On);
    EXPECT_TRUE(m.Equals(MethodCallback<Plain>(&p1, &Plain::On)));
    EXPECT_FALSE(m.Equals(MethodCallback<Plain>(&p2, &Plain::On)));
    EXPECT_FALSE(m.Equals(MethodCallback<Plain>(&p1, &Plain::Off)));
    EXPECT_FALSE(m.Equals(MethodCallback<Plain>(&p1, nullptr)));

    Listener* a = AddListener("a");
    Listener* b = AddListener("b");
    const HandleMemberCallback<Listener> h = a->Cb();
    EXPECT_TRUE(h.Equals(a->Cb()));
    EXPECT_FALSE(h.Equals(b->Cb()));
    EXPECT_FALSE(h.Equals(HandleMemberCallback<Listener>(a, &Listener::OnOther)));
    // Equality has to settle the callback's class before comparing targets, and it must do so in
    // both directions.
    EXPECT_FALSE(h.Equals(m));
    EXPECT_FALSE(m.Equals(h));

    // A clone is an equal, independent copy, deleted through the base.
    std::unique_ptr<Callback> clone(m.Clone());
    EXPECT_TRUE(clone->Equals(m));
    clone->Invoke(GenericEventType(1));
    // The hit lands on p1 itself: cloning copies the callback, not the object it points to.
    EXPECT_EQ(p1.hits, 1);
}

TEST_F(EventsTest, HandleMemberCallbackSkipsAComponentThatNoLongerResolves)
{
    Listener* a = AddListener("a");
    a->m_logIds = true;
    const CompHandle<LogicComponent> good = CompHandle<LogicComponent>::FromComponent(a);
    const GenericEventType e(2);

    HandleMemberCallback<Listener>(good, &Listener::OnEvent).Invoke(e);
    // A first call with an intact handle proves that the silence below comes from the broken ones.
    EXPECT_EQ(TakeLog(), (Log{"a:2"}));

    // Three ways to fail: an index below the table, one just past its end, and the right index
    // with a generation that does not match.
    const CompHandle<LogicComponent> broken[] = {
        {-1, good.generation}, {logic.TableSize(), good.generation}, {good.index, good.generation + 1}};
    for (const auto& handle : broken)
        HandleMemberCallback<Listener>(handle, &Listener::OnEvent).Invoke(e);
    // Here the handle resolves but there is no function to call, which must be skipped as well.
    HandleMemberCallback<Listener>(good, nullptr).Invoke(e);
    EXPECT_TRUE(TakeLog().empty());

    // Registered, then the component is removed: the stored observer is skipped (ASan: no use of
    // the deleted component).
    Event* ev = AddEventObject("o");
    ASSERT_TRUE(ev->AddObserver(GenericEventType::MakeKey(2), a->Cb()));
    ASSERT_TRUE(events.AddObserver(LevelEventType::MakeKey(2), a->Cb()));
    logic.Remove(good.index);
    // Empties the log, so that anything written up to the removal cannot be mistaken for an event
    // call.
    TakeLog();
    ev->Dispatch(e);
    events.Dispatch(LevelEventType(2));
    EXPECT_TRUE(TakeLog().empty());
}

// ---------------------------------------------------------------------------------------------
// Registration

TEST_F(EventsTest, AddRefusesAnEqualObserverAndRemoveFindsOnlyRegisteredOnes)
{
    Listener* a = AddListener("a");
    Listener* b = AddListener("b");
    Event* ev = AddEventObject("o");
    const EventKey k1 = GenericEventType::MakeKey(1);
    const EventKey k2 = GenericEventType::MakeKey(2);

    EXPECT_TRUE(ev->AddObserver(k1, a->Cb()));
    EXPECT_FALSE(ev->AddObserver(k1, a->Cb()));
    // The refused second registration is not counted.
    EXPECT_EQ(ev->GetObserverCount(), 1u);
    EXPECT_TRUE(ev->AddObserver(k2, a->Cb()));  // the same callback under another key
    EXPECT_TRUE(ev->AddObserver(k1, b->Cb()));
    // The count is of registrations, not of listeners: a under two keys and b under one make 3.
    EXPECT_EQ(ev->GetObserverCount(), 3u);

    EXPECT_FALSE(ev->RemoveObserver(GenericEventType::MakeKey(9), a->Cb()));  // key without a list
    EXPECT_FALSE(ev->RemoveObserver(k2, b->Cb()));                            // not under that key
    EXPECT_TRUE(ev->RemoveObserver(k1, a->Cb()));
    EXPECT_FALSE(ev->RemoveObserver(k1, a->Cb()));  // a second removal
    EXPECT_EQ(ev->GetObserverCount(), 2u);

    // The global table follows the same rules with its own count.
    EXPECT_TRUE(events.AddObserver(k1, a->Cb()));
    EXPECT_FALSE(events.AddObserver(k1, a->Cb()));
    EXPECT_EQ(events.GlobalObserverCount(), 1u);
    EXPECT_TRUE(events.RemoveObserver(k1, a->Cb()));
    EXPECT_FALSE(events.RemoveObserver(k1, a->Cb()));
    EXPECT_EQ(events.GlobalObserverCount(), 0u);
    // The object's table still has its two registrations, although the same key and callback were
    // added to and removed from the global one.
    EXPECT_EQ(ev->GetObserverCount(), 2u);
}

TEST_F(EventsTest, EntityEventsReachOnlyTheTargetObjectsObserversAtOnce)
{
    Listener* a = AddListener("a");
    Listener* b = AddListener("b");
    Listener* g = AddListener("global");
    GameObject* oa = scene.CreateObject("A");
    GameObject* ob = scene.CreateObject("B");
    GameObject* bare = scene.CreateObject("bare");
    ASSERT_NE(oa->AddEngineComponent<Event>(), nullptr);
    ASSERT_NE(ob->AddEngineComponent<Event>(), nullptr);
    // An object has no Event component until one is added, and GetEvent answers null for it.
    EXPECT_EQ(bare->GetEvent(), nullptr);

    const EventKey key = GenericEventType::MakeKey(5);
    oa->GetEvent()->AddObserver(key, a->Cb());
    ob->GetEvent()->AddObserver(key, b->Cb());
    events.AddObserver(key, g->Cb());  // a global observer of the same key hears no entity event

    oa->GetEvent()->Dispatch(GenericEventType(5));
    EXPECT_EQ(TakeLog(), (Log{"a"}));  // already delivered when Dispatch returns
    // The type half of the key matches but the id does not, so b stays silent.
    ob->GetEvent()->Dispatch(GenericEventType(6));
    EXPECT_TRUE(TakeLog().empty());
    // Sent through the global system, an entity event reaches nobody, not even the global observer
    // registered under exactly this key.
    events.Dispatch(GenericEventType(5));
    EXPECT_TRUE(TakeLog().empty());
}

// ---------------------------------------------------------------------------------------------
// Removal and addition during a dispatch, on each route

enum class Route { Entity, GlobalNow, GlobalQueued };

// Runs each of its tests three times: on an object's own table, on the global table at once, and
// on the global table through the queue. The test bodies use Add, Remove and Raise and need not
// know which route is active.
class EventsRouteTest : public EventsTest, public ::testing::WithParamInterface<Route> {
public:
    EventsRouteTest() { target = AddEventObject("target"); }

    bool Entity() const { return GetParam() == Route::Entity; }
    // The type half follows the route, because an object's table is given entity events and the
    // global one level events.
    EventKey Key(int32_t id) const
    {
        return Entity() ? GenericEventType::MakeKey(id) : LevelEventType::MakeKey(id);
    }
    bool Add(int32_t id, const Callback& cb)
    {
        // Both global routes share one table; they differ only in how Raise delivers the event.
        return Entity() ? target->AddObserver(Key(id), cb) : events.AddObserver(Key(id), cb);
    }
    bool Remove(int32_t id, const Callback& cb)
    {
        return Entity() ? target->RemoveObserver(Key(id), cb) : events.RemoveObserver(Key(id), cb);
    }
    uint32_t Count() const { return Entity() ? target->GetObserverCount() : events.GlobalObserverCount(); }
    // Dispatch at once on the route's table (what an observer does to raise a nested event).
    void RaiseNow(int32_t id)
    {
        if (Entity())
            target->Dispatch(GenericEventType(id));
        else
            events.Dispatch(LevelEventType(id));
    }
    // A top-level raise by the route; a queued event is dispatched by the second ProcessQueue.
    void Raise(int32_t id)
    {
        if (GetParam() != Route::GlobalQueued) {
            RaiseNow(id);
            return;
        }
        // The system takes over the event. The first ProcessQueue makes it ready and the second
        // dispatches and deletes it.
        ASSERT_TRUE(events.Queue(new LevelEventType(id)));
        events.ProcessQueue();
        events.ProcessQueue();
    }

    Event* target = nullptr;
};

// Observers a, b, c under one key; b acts during the first dispatch only.
TEST_P(EventsRouteTest, RemovalDuringADispatchWaitsForTheEndOfIt)
{
    struct Ctx {
        EventsRouteTest* t;
        int32_t id;
        Listener *a, *b, *c;
        std::vector<bool> results;
    };
    // One row per action of b. results holds what its Add and Remove calls returned, firstPass the
    // log of the dispatch in which b acts, secondPass the log of the next one, and countAfter the
    // registrations left between the two.
    struct Case {
        const char* name;
        std::function<void(Ctx&)> duringB;
        std::vector<bool> results;
        Log firstPass;
        Log secondPass;
        uint32_t countAfter;
    };
    // firstPass is a, b, c in each row, since a removal takes effect when the dispatch ends.
    // GetObserverCount and secondPass then show who is left.
    const Case cases[] = {
        {"removes itself",
         [](Ctx& x) { x.results.push_back(x.t->Remove(x.id, x.b->Cb())); },
         {true}, {"a", "b", "c"}, {"a", "c"}, 2},
        {"removes an earlier observer",
         [](Ctx& x) { x.results.push_back(x.t->Remove(x.id, x.a->Cb())); },
         {true}, {"a", "b", "c"}, {"b", "c"}, 2},
        {"removes a later observer, which is still called",
         [](Ctx& x) { x.results.push_back(x.t->Remove(x.id, x.c->Cb())); },
         {true}, {"a", "b", "c"}, {"a", "b"}, 2},
        {"a second removal finds nothing",
         [](Ctx& x) {
             // The first call marks c as waiting for removal. To a second Remove it already counts
             // as gone, although it is still called in this pass.
             x.results.push_back(x.t->Remove(x.id, x.c->Cb()));
             x.results.push_back(x.t->Remove(x.id, x.c->Cb()));
         },
         {true, false}, {"a", "b", "c"}, {"a", "b"}, 2},
        {"removes itself and re-adds itself: refused, so it ends unregistered",
         [](Ctx& x) {
             x.results.push_back(x.t->Remove(x.id, x.b->Cb()));
             // A callback waiting for removal still occupies its place in the list, so adding an
             // equal one is refused as a duplicate and the removal goes ahead.
             x.results.push_back(x.t->Add(x.id, x.b->Cb()));
         },
         {true, false}, {"a", "b", "c"}, {"a", "c"}, 2},
        {"removes every observer",
         [](Ctx& x) {
             for (Listener* l : {x.c, x.a, x.b})
                 x.results.push_back(x.t->Remove(x.id, l->Cb()));
         },
         {true, true, true}, {"a", "b", "c"}, {}, 0},
        {"removes a, then adds it again after the dispatch",  // re-add refused while a waits
         [](Ctx& x) {
             x.results.push_back(x.t->Remove(x.id, x.a->Cb()));
             x.results.push_back(x.t->Add(x.id, x.a->Cb()));
         },
         {true, false}, {"a", "b", "c"}, {"b", "c"}, 2},
    };

    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The id is raised first, so the rows use keys 2, 3, 4 and so on, and no row can meet
        // observers of another.
        Ctx x{this, ++id, AddListener("a"), AddListener("b"), AddListener("c"), {}};
        for (Listener* l : {x.a, x.b, x.c})
            ASSERT_TRUE(Add(x.id, l->Cb()));
        bool first = true;
        // The hook refers to locals of this loop pass. That holds because the key is emptied
        // before the pass ends, so b is not called again afterwards.
        x.b->hook = [&](const EventType&) {
            if (first) {
                first = false;
                c.duringB(x);
            }
        };
        TakeLog();
        Raise(x.id);
        EXPECT_EQ(TakeLog(), c.firstPass);
        EXPECT_EQ(x.results, c.results);
        EXPECT_EQ(Count(), c.countAfter);
        Raise(x.id);
        EXPECT_EQ(TakeLog(), c.secondPass);
        // Whatever was removed is gone for good: removing it again finds nothing.
        for (Listener* l : {x.a, x.b, x.c}) {
            // Whoever was heard in the second pass must still be registered, so the log itself
            // gives the expected result of each Remove: after "removes itself" it is true for a
            // and c and false for b.
            const bool listed = std::find(c.secondPass.begin(), c.secondPass.end(), l->Label()) !=
                                c.secondPass.end();
            EXPECT_EQ(Remove(x.id, l->Cb()), listed);
        }
        EXPECT_EQ(Count(), 0u);
    }
}

TEST_P(EventsRouteTest, AnObserverAddedDuringADispatchIsCalledInTheSamePassOnlyFromTheQueue)
{
    Listener* a = AddListener("a");
    Listener* d = AddListener("d");
    ASSERT_TRUE(Add(1, a->Cb()));
    // Adds d while the list holding a is being walked.
    a->hook = [&](const EventType&) { Add(1, d->Cb()); };
    TakeLog();
    Raise(1);
    // The queued walk notices that the list has grown and goes on to d, while an immediate
    // dispatch stops at the observers it started with.
    if (GetParam() == Route::GlobalQueued)
        EXPECT_EQ(TakeLog(), (Log{"a", "d"}));
    else
        EXPECT_EQ(TakeLog(), (Log{"a"}));
    // Without the hook the second pass adds nothing, and d is now heard on each route, behind a.
    a->hook = nullptr;
    Raise(1);
    EXPECT_EQ(TakeLog(), (Log{"a", "d"}));
    EXPECT_EQ(Count(), 2u);
}

// An observer of key 1 raises key 2 on the same table; observers of both keys are removed while
// both lists are being walked. Each list keeps its own pending removals: nothing is skipped and no
// removed callback is called (ASan checks the latter).
TEST_P(EventsRouteTest, NestedDispatchOfAnotherKeyKeepsBothListsIntact)
{
    Listener *a1 = AddListener("a1"), *a2 = AddListener("a2"), *a3 = AddListener("a3");
    Listener *b1 = AddListener("b1"), *b2 = AddListener("b2"), *b3 = AddListener("b3");
    for (Listener* l : {a1, a2, a3})
        ASSERT_TRUE(Add(1, l->Cb()));
    for (Listener* l : {b1, b2, b3})
        ASSERT_TRUE(Add(2, l->Cb()));

    // Limits the hook to the first dispatch, because a1 is registered and called again in the
    // second half of the test.
    bool once = true;
    a1->hook = [&](const EventType&) {
        if (!once)
            return;
        once = false;
        EXPECT_TRUE(Remove(1, a2->Cb()));  // later in the outer list
        RaiseNow(2);
        // The inner dispatch has ended but the walk over key 1 has not, so this removal still has
        // to wait. Dropping a1 at once would shift the list under the outer walk.
        EXPECT_TRUE(Remove(1, a1->Cb()));  // itself, after the inner dispatch ended
    };
    b1->hook = [&](const EventType&) {
        if (b1->calls > 1)
            return;
        EXPECT_TRUE(Remove(2, b1->Cb()));  // itself
        EXPECT_TRUE(Remove(2, b3->Cb()));  // later in the inner list
        EXPECT_TRUE(Remove(1, a3->Cb()));  // in the outer list, still being walked
        // The removal made before the nested dispatch is remembered by the list of key 1, even
        // though key 2 is the one being dispatched now.
        EXPECT_FALSE(Remove(1, a2->Cb())); // already waiting
    };
    b2->hook = [&](const EventType&) {
        if (b2->calls == 1) {
            EXPECT_TRUE(Remove(2, b2->Cb()));
        }
    };

    TakeLog();
    Raise(1);
    // a1 raises key 2 in the middle of its own call, so b1, b2 and b3 are logged before a2 and a3.
    // The observers removed on the way are still called.
    EXPECT_EQ(TakeLog(), (Log{"a1", "b1", "b2", "b3", "a2", "a3"}));
    EXPECT_EQ(Count(), 0u);
    // Key 1 has no observers left, so a1's hook does not run and cannot raise key 2 either.
    Raise(1);
    Raise(2);
    EXPECT_TRUE(TakeLog().empty());

    // Survivors keep their order: b1 removes an earlier observer of the inner list while the
    // outer list is walked too.
    Listener *a4 = AddListener("a4"), *b4 = AddListener("b4"), *b5 = AddListener("b5");
    ASSERT_TRUE(Add(1, a1->Cb()));
    ASSERT_TRUE(Add(1, a4->Cb()));
    for (Listener* l : {b4, b1, b5})
        ASSERT_TRUE(Add(2, l->Cb()));
    a1->hook = [&](const EventType&) {
        // a1 was called once in the first half, so its next call is number 2; the same holds for
        // b1 below.
        if (a1->calls == 2)
            RaiseNow(2);
    };
    b1->hook = [&](const EventType&) {
        if (b1->calls == 2) {
            EXPECT_TRUE(Remove(2, b4->Cb()));
        }
    };
    Raise(1);
    Raise(2);
    // Key 1 calls a1, which raises key 2 and gets b4, b1, b5; a4 follows. The separate raise of
    // key 2 then finds b4 gone and calls b1, b5.
    EXPECT_EQ(TakeLog(), (Log{"a1", "b4", "b1", "b5", "a4", "b1", "b5"}));
    // a1 and a4 remain under key 1, b1 and b5 under key 2.
    EXPECT_EQ(Count(), 4u);
}

// The same key raised again from one of its own observers: removals made in the inner dispatch
// wait until the outer one ends, so the outer walk still reaches every observer.
TEST_P(EventsRouteTest, NestedDispatchOfTheSameKeyDefersRemovalsToTheOutermostEnd)
{
    Listener *a = AddListener("a"), *b = AddListener("b"), *c = AddListener("c");
    for (Listener* l : {a, b, c})
        ASSERT_TRUE(Add(1, l->Cb()));
    a->hook = [&](const EventType&) {
        // Raises the key only on the first call, or the nested dispatch would raise it again
        // without end.
        if (a->calls == 1)
            RaiseNow(1);
    };
    b->hook = [&](const EventType&) {
        if (b->calls == 1) {
            EXPECT_TRUE(Remove(1, b->Cb()));
            EXPECT_TRUE(Remove(1, a->Cb()));
        }
    };
    TakeLog();
    Raise(1);
    // The outer walk calls a, the nested one a, b, c, and the outer one resumes with b, c.
    // Applying b's removals at the end of the inner dispatch would take b out of that last part
    // and could make the walk miss c.
    EXPECT_EQ(TakeLog(), (Log{"a", "a", "b", "c", "b", "c"}));
    Raise(1);
    EXPECT_EQ(TakeLog(), (Log{"c"}));
    EXPECT_EQ(Count(), 1u);
}

// The last argument gives each instance a readable suffix, so a failure names its route instead of
// a number.
INSTANTIATE_TEST_SUITE_P(Routes, EventsRouteTest,
                         ::testing::Values(Route::Entity, Route::GlobalNow, Route::GlobalQueued),
                         [](const ::testing::TestParamInfo<Route>& info) {
                             switch (info.param) {
                             case Route::Entity: return "Entity";
                             case Route::GlobalNow: return "GlobalNow";
                             default: return "GlobalQueued";
                             }
                         });

// ---------------------------------------------------------------------------------------------
// The queue

TEST_F(EventsTest, QueuedEventsAreDispatchedAfterTheNamedDelay)
{
    Listener* g = AddListener("g");
    g->m_logIds = true;
    std::vector<std::pair<int32_t, int>> heard;  // (id, frame)
    g->hook = [&](const EventType& e) {
        heard.emplace_back(e.GetId(), frame);
        // Queues the second event while the queue is being processed, which gives it a different
        // waiting time from one queued by the frame's logic.
        if (e.GetId() == 1)
            events.Queue(new LevelEventType(2));  // queued by an observer during ProcessQueue
    };
    ASSERT_TRUE(events.AddObserver(LevelEventType::MakeKey(1), g->Cb()));
    ASSERT_TRUE(events.AddObserver(LevelEventType::MakeKey(2), g->Cb()));

    Frame();
    Frame();
    // Frame() raises the counter before the logic step runs, so the event belongs to the next
    // frame number, here 3.
    const int queuedIn = frame + 1;
    Frame([&] { EXPECT_TRUE(events.Queue(new LevelEventType(1))); });
    for (int i = 0; i < 5; ++i)
        Frame();

    const int heardFirst = queuedIn + kQueuedEventDelayFrames;
    // ProcessQueue dispatches the ready events and then moves up the queued ones. An event queued
    // by an observer moves up in that same call and saves one frame. With a delay of 2, event 1
    // queued in frame 3 is heard in 5 and event 2 in 6.
    const int heardSecond = heardFirst + kQueuedEventDelayFrames - 1;
    EXPECT_EQ(heard, (std::vector<std::pair<int32_t, int>>{{1, heardFirst}, {2, heardSecond}}));
}

TEST_F(EventsTest, QueuedEventsAreDispatchedInOrderAndDeletedAfterDispatch)
{
    Listener* g = AddListener("g");
    g->m_logIds = true;
    for (int32_t id : {1, 2, 3})
        ASSERT_TRUE(events.AddObserver(LevelEventType::MakeKey(id), g->Cb()));
    for (int32_t id : {3, 1, 9, 2}) {  // 9 has no observers: simply deleted
        auto* e = new LevelEventType(id);
        e->SetData(new TrackedPayload);
        ASSERT_TRUE(events.Queue(e));
    }
    EXPECT_EQ(events.QueuedCount(), 4u);
    events.ProcessQueue();
    // The first call only moves the four events from one buffer to the other; nothing is delivered
    // yet.
    EXPECT_EQ(events.ReadyCount(), 4u);
    EXPECT_EQ(events.QueuedCount(), 0u);
    EXPECT_TRUE(TakeLog().empty());
    events.ProcessQueue();
    // Delivery follows the order of queueing, not the ids. The count of zero below includes the
    // payload of event 9, which nobody heard.
    EXPECT_EQ(TakeLog(), (Log{"g:3", "g:1", "g:2"}));
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(events.ReadyCount(), 0u);
}

TEST_F(EventsTest, PauseHoldsTheQueueAndTheFirstFrameAfterItCatchesUp)
{
    Listener* g = AddListener("g");
    g->m_logIds = true;
    for (int32_t id : {1, 2, 3})
        ASSERT_TRUE(events.AddObserver(LevelEventType::MakeKey(id), g->Cb()));
    const SystemOps& row = SystemRow(kTypeEvent);
    // The pause is set through the system table, so the row has to lead to this fixture's system
    // for the test to mean anything.
    ASSERT_EQ(row.system, &events);

    Frame([&] { events.Queue(new LevelEventType(1)); });
    Frame([&] { events.Queue(new LevelEventType(2)); });  // 1 now waits in the ready buffer
    row.SetPaused(row.system, true);
    // Queueing stays possible during a pause; event 3 joins event 2 in the queued buffer.
    Frame([&] { events.Queue(new LevelEventType(3)); });
    Frame();
    EXPECT_TRUE(TakeLog().empty());
    // Immediate dispatch still works while paused.
    events.Dispatch(LevelEventType(2));
    EXPECT_EQ(TakeLog(), (Log{"g:2"}));

    row.SetPaused(row.system, false);
    Frame();
    // Event 1 was already ready when the pause began, so the first frame delivers it and moves 2
    // and 3 up together. The second frame then delivers both.
    EXPECT_EQ(TakeLog(), (Log{"g:1"}));
    Frame();
    EXPECT_EQ(TakeLog(), (Log{"g:2", "g:3"}));
    Frame();
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(EventsTest, QueueRefusesNullAndEntityEvents)
{
    Listener* g = AddListener("g");
    ASSERT_TRUE(events.AddObserver(GenericEventType::MakeKey(1), g->Cb()));
    EXPECT_FALSE(events.Queue(nullptr));
    // Kept in a smart pointer because Queue refuses the event and so does not become its owner. If
    // it took or deleted the event all the same, reset() below would free it twice.
    auto entity = std::make_unique<GenericEventType>(1, new TrackedPayload);
    EXPECT_FALSE(events.Queue(entity.get()));  // not taken: the caller still owns it
    EXPECT_EQ(events.QueuedCount(), 0u);
    events.ProcessQueue();
    events.ProcessQueue();
    EXPECT_TRUE(TakeLog().empty());
    entity.reset();
    EXPECT_EQ(Tracked::live, 0);
}

TEST_F(EventsTest, LevelUnloadDropsObserversQueuedEventsAndRecords)
{
    Listener* g = AddListener("g");
    ASSERT_TRUE(events.AddObserver(LevelEventType::MakeKey(1), g->Cb()));
    Event* ev = AddEventObject("o");
    ASSERT_TRUE(ev->AddObserver(GenericEventType::MakeKey(1), g->Cb()));
    for (int i = 0; i < 3; ++i) {
        // The tracked object is owned by the payload and the payload by the event, so a count of
        // zero after the unload proves that the whole chain was freed.
        auto* e = new LevelEventType(1, new LevelEventData("x", new Tracked, true));
        ASSERT_TRUE(events.Queue(e));
        // Leaves the first event ready and the other two queued, so the unload has to empty both
        // buffers.
        if (i == 0)
            events.ProcessQueue();  // one waits in each buffer
    }
    EXPECT_EQ(Tracked::live, 3);

    const SystemOps& row = SystemRow(kTypeEvent);
    // The objects go first, then the event system drops its records, its observers and the waiting
    // events.
    scene.Clear();
    row.Clear(row.system);
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(events.GlobalObserverCount(), 0u);
    EXPECT_EQ(events.ReadyCount() + events.QueuedCount(), 0u);
    EXPECT_EQ(events.PoolSize(), 0);
    // Two calls would be enough to deliver anything that had survived in either buffer.
    events.ProcessQueue();
    events.ProcessQueue();
    EXPECT_TRUE(TakeLog().empty());

    // A system destroyed with events still queued discards them (ASan checks for leaks).
    const auto tracked = [] {
        auto* e = new LevelEventType(1);
        e->SetData(new TrackedPayload);
        return e;
    };
    auto other = std::make_unique<EventSystem>();
    other->Queue(tracked());
    // Moves the first event to the ready buffer, so the system is destroyed with one event in
    // each.
    other->ProcessQueue();
    other->Queue(tracked());
    other.reset();
    EXPECT_EQ(Tracked::live, 0);
}

// ---------------------------------------------------------------------------------------------
// The Event component and its system row

TEST_F(EventsTest, EventComponentsComeFromTheSystemAndReusedRecordsStartEmpty)
{
    ComponentTypeRegistry::RegisterAllProperties();
    Listener* a = AddListener("a");
    GameObject* object = scene.CreateObject("o");
    Component* c = object->AddComponent(HashName("Event"));  // the registered factory
    ASSERT_NE(c, nullptr);
    Event* ev = object->GetEvent();
    ASSERT_EQ(ev, c);
    EXPECT_EQ(ev->m_typeId, 3492500287u);
    // The owner is stored as the object's index in its pool, not as a pointer.
    EXPECT_EQ(ev->m_owner, object->m_index);
    EXPECT_EQ(ev->m_generation, 1);
    EXPECT_TRUE(ev->IsUpdatable());

    // Published: "Active", then "EventObserverCount", which only reports.
    ASSERT_EQ(ev->PropertyCount(), 2);
    EXPECT_STREQ(ev->PropertyName(0), "Active");
    EXPECT_EQ(ev->PropertyType(0), kPropBool);
    EXPECT_STREQ(ev->PropertyName(1), "EventObserverCount");
    EXPECT_EQ(ev->PropertyType(1), kPropPlain);
    ev->AddObserver(GenericEventType::MakeKey(1), a->Cb());
    ev->AddObserver(GenericEventType::MakeKey(2), a->Cb());
    std::string text;
    std::stringstream scratch;
    ev->WriteProperty(1, text, scratch);
    EXPECT_EQ(text, "2");
    // The text is accepted and ignored: the count stays 2, so reading saved properties cannot
    // upset it.
    ev->ReadProperty(1, "40", scratch);
    EXPECT_EQ(ev->GetObserverCount(), 2u);

    // Row Remove frees the slot; the next add reuses it with a new generation and no observers.
    const SystemOps& row = SystemRow(kTypeEvent);
    const int32_t index = ev->m_index;
    EXPECT_EQ(row.Get(row.system, index), ev);
    // The pool size is the first index outside the range; this and -1 give null instead of reading
    // past the pool.
    EXPECT_EQ(row.Get(row.system, events.PoolSize()), nullptr);
    EXPECT_EQ(row.Get(row.system, -1), nullptr);
    // The record stays in the pool and is only marked free, which is why ev can still be read
    // below.
    row.Remove(row.system, index);
    EXPECT_FALSE(ev->m_inUse);
    EXPECT_FALSE(ev->IsActive());
    Event* reused = events.AddComponent(7);
    // The same address comes back, so a raw pointer cannot tell the old component from the new
    // one; the generation, raised from 1 to 2, can.
    EXPECT_EQ(reused, ev);
    EXPECT_EQ(reused->m_index, index);
    EXPECT_EQ(reused->m_generation, 2);
    EXPECT_EQ(reused->m_owner, 7);
    EXPECT_EQ(reused->GetObserverCount(), 0u);
    // The earlier user of this record had a registered under key 1. A silent dispatch shows that
    // the observers themselves are gone and not just the count.
    reused->Dispatch(GenericEventType(1));
    EXPECT_TRUE(TakeLog().empty());
}

}  // namespace
