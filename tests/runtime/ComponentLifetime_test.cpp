// What a gameplay component holds on to across frames in the running engine: handles to the
// components of an object that is destroyed, and the observers a destroyed component registered.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameplayComponent.h"
#include "engine/physics/RigidBody.h"
#include "support/AttachLogic.h"
#include "support/EngineHarness.h"

namespace {

// Not registered: attached by hand. From its Start it hears one global and one own event, and
// writes no stop call anywhere.
class Listener : public GameplayComponent {
public:
    explicit Listener(int& heard) : m_heard(heard) {}
    void Start() override
    {
        ObserveGlobalEvent(LevelEventType::MakeKey(LEVEL_EVENT_END), &Listener::OnEvent);
        ObserveOwnEvent(GenericEventType::MakeKey(1), &Listener::OnEvent);
    }
    void OnEvent(const EventType&) { ++m_heard; }

private:
    int& m_heard;
};

class ComponentLifetimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        harness.Step();  // level start with no scene: an empty level
    }

    // A new object with an Event, a RigidBody and a Listener.
    Listener* MakeObject(const char* name)
    {
        GameObject* object = harness.engine().Scene().CreateObject(name);
        object->AddComponent<Event>();
        object->AddComponent<RigidBody>();
        return AttachLogic(harness.engine().Logic(), object, new Listener(heard));
    }
    uint32_t GlobalObservers() { return harness.engine().Events().GlobalObserverCount(); }

    EngineHarness harness;
    int heard = 0;
};

TEST_F(ComponentLifetimeTest, HandlesToADestroyedObjectsComponentsAreNullFromTheNextFrameOnAndAfterReuse)
{
    Listener* listener = MakeObject("Crate");
    GameObject* crate = listener->GetGameObject();
    harness.Step();
    struct Held {
        const char* what;
        std::function<const Component*()> get;
    };
    const CompHandle<Transform> transform(crate->GetTransform());
    const CompHandle<RigidBody> body(crate->GetRigidBody());
    const CompHandle<Event> events(crate->GetEvent());
    const CompHandle<Listener> logic(listener);
    ComponentRef<RigidBody> byName("Crate");
    const std::vector<Held> held = {
        {"Transform", [&] { return transform.Get(); }},
        {"RigidBody", [&] { return body.Get(); }},
        {"Event", [&] { return events.Get(); }},
        {"gameplay component", [&] { return logic.Get(); }},
        {"ComponentRef", [&] { return byName.Get(); }},
    };
    for (const Held& h : held)
        EXPECT_NE(h.get(), nullptr) << h.what;

    crate->Destroy();
    for (const Held& h : held)
        EXPECT_NE(h.get(), nullptr) << h.what << ": the object lives to the end of its frame";
    harness.Step();
    for (const Held& h : held)
        EXPECT_EQ(h.get(), nullptr) << h.what << " in the frame after the destruction";

    // A new object takes the freed slots (last freed first): the old handles stay null.
    GameObject* next = MakeObject("Crate")->GetGameObject();
    ASSERT_EQ(next->GetTransform()->m_index, transform.index) << "the transform slot is reused";
    ASSERT_EQ(next->GetRigidBody()->m_index, body.index) << "the body slot is reused";
    harness.Step();
    for (const Held& h : held)
        EXPECT_EQ(h.get(), nullptr) << h.what << " after its slot is reused";
    EXPECT_EQ(CompHandle<Transform>(next->GetTransform()).Get(), next->GetTransform());
}

TEST_F(ComponentLifetimeTest, ADestroyedComponentHearsNoMoreEventsAndLeavesNoObserverBehind)
{
    const uint32_t before = GlobalObservers();
    GameObject* crate = MakeObject("Crate")->GetGameObject();
    Listener* buoyListener = MakeObject("Buoy");
    GameObject* buoy = buoyListener->GetGameObject();
    harness.Step();
    EXPECT_EQ(GlobalObservers(), before + 2);
    EventSystem& events = harness.engine().Events();
    events.Dispatch(LevelEventType(LEVEL_EVENT_END, new LevelEventData("x")));
    EXPECT_EQ(heard, 2);

    // The object destroyed: its component's observers go with it.
    crate->Destroy();
    harness.Step();
    EXPECT_EQ(GlobalObservers(), before + 1);
    events.Dispatch(LevelEventType(LEVEL_EVENT_END, new LevelEventData("x")));
    EXPECT_EQ(heard, 3) << "only the buoy's listener";

    // The component removed while its object lives on: its own-event observer goes too.
    Event* own = buoy->GetEvent();
    ASSERT_EQ(own->GetObserverCount(), 1u);
    harness.engine().Logic().Remove(buoyListener->m_index);
    EXPECT_EQ(own->GetObserverCount(), 0u);
    EXPECT_EQ(GlobalObservers(), before);
    own->Dispatch(GenericEventType(1));
    events.Dispatch(LevelEventType(LEVEL_EVENT_END, new LevelEventData("x")));
    EXPECT_EQ(heard, 3);
}

}  // namespace
