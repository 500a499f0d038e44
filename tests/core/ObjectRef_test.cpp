// Properties that name an object or a component on one: looked up by name until found, then kept
// by handle; their text form is the name.
#include "engine/core/ObjectRef.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "SceneTestFixture.h"
#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/EventSystem.h"
#include "engine/core/GameplayComponent.h"

namespace {

class RefTarget : public GameComponent<RefTarget, "RefTarget"> {};
TW_REGISTER_COMPONENT(RefTarget);

class RefHolder : public GameComponent<RefHolder, "RefHolder"> {
public:
    static void RegisterProperties()
    {
        AddProperty<&RefHolder::m_gate>("Gate");
        AddProperty<&RefHolder::m_target>("Target");
    }
    ObjectRef m_gate;
    ComponentRef<RefTarget> m_target;
};
TW_REGISTER_COMPONENT(RefHolder);

class ObjectRefTest : public SceneFixture {
protected:
    ObjectRefTest() { ComponentTypeRegistry::RegisterAllProperties(); }
    ~ObjectRefTest() override { events.Clear(); }
    EventSystem events;
};

TEST_F(ObjectRefTest, FoundOnceThenKeptByHandle)
{
    ObjectRef gate("Gate");
    EXPECT_EQ(gate.Get(), nullptr) << "nothing of that name yet";
    EXPECT_FALSE(gate.WasFound());
    GameObject* first = scene.CreateObject("Gate");
    EXPECT_EQ(gate.Get(), first) << "looked up again until found";
    EXPECT_TRUE(gate.WasFound());

    // A later object of the same name (FindGameObject would now give it) does not replace the kept one.
    GameObject* second = scene.CreateObject("Gate");
    ASSERT_EQ(FindGameObject("Gate"), second);
    EXPECT_EQ(gate.Get(), first);
    EXPECT_EQ(gate.Handle(), ObjectHandle(first));

    // Once the kept object is gone the reference gives null and looks nothing up.
    first->Destroy();
    RunFrame();
    EXPECT_EQ(gate.Get(), nullptr);
    EXPECT_TRUE(gate.Handle().IsNull());
    gate.Forget();
    EXPECT_EQ(gate.Get(), second);

    // An empty name finds nothing, not even an unnamed object.
    scene.CreateObject(nullptr);
    EXPECT_EQ(ObjectRef().Get(), nullptr);
}

TEST_F(ObjectRefTest, ComponentReferencesKeepTheComponentsHandle)
{
    ComponentRef<Event> events("Ship");
    ComponentRef<RefTarget> target("Ship");
    GameObject* ship = scene.CreateObject("Ship");
    EXPECT_EQ(events.Get(), nullptr) << "the object has no Event yet";
    EXPECT_EQ(target.Get(), nullptr);
    Event* event = ship->AddComponent<Event>();
    auto* logicTarget = ship->AddComponent<RefTarget>();
    EXPECT_EQ(events.Get(), event);
    EXPECT_EQ(target.Get(), logicTarget);
    EXPECT_EQ(target.Object(), ship);

    // Removed, the gameplay component no longer resolves, and a new one is not picked up.
    ship->RemoveComponent<RefTarget>();
    EXPECT_EQ(target.Get(), nullptr);
    ship->AddComponent<RefTarget>();
    EXPECT_EQ(target.Get(), nullptr);
    target.Forget();
    EXPECT_EQ(target.Get(), ship->GetComponent<RefTarget>());

    // With its object destroyed the engine component no longer resolves either, though its record
    // waits in the pool until the slot is reused.
    ship->Destroy();
    RunFrame();
    EXPECT_EQ(events.Get(), nullptr);
    EXPECT_EQ(target.Get(), nullptr);
}

TEST_F(ObjectRefTest, TheTextFormIsTheNameAndReadingForgets)
{
    GameObject* a = scene.CreateObject("Gate A");
    GameObject* b = scene.CreateObject("Gate B");
    RefHolder holder;
    std::stringstream ss;
    std::string out;
    const int gate = 2;  // after "Active" and "Pausable"
    EXPECT_STREQ(holder.PropertyName(gate), "Gate");
    EXPECT_EQ(holder.PropertyType(gate), kPropPlain);
    EXPECT_EQ(RefHolder::Properties()[gate].valueKind, kValueText);
    EXPECT_EQ(RefHolder::Properties()[gate + 1].valueKind, kValueText);

    holder.ReadProperty(gate, "Gate A", ss);
    EXPECT_EQ(holder.m_gate.Get(), a);
    holder.WriteProperty(gate, out, ss);
    EXPECT_EQ(out, "Gate A");
    holder.ReadProperty(gate, "Gate B", ss);
    EXPECT_EQ(holder.m_gate.Get(), b) << "a new name is looked up afresh";

    // A copy through the text (as cloning makes it) finds the object by name on its own.
    RefHolder copy;
    holder.WriteProperty(gate, out, ss);
    copy.ReadProperty(gate, out, ss);
    EXPECT_EQ(copy.m_gate.Name(), "Gate B");
    EXPECT_EQ(copy.m_gate.Get(), b);
    holder.ReadProperty(gate + 1, "Gate A", ss);
    EXPECT_EQ(holder.m_target.Name(), "Gate A");
    EXPECT_EQ(holder.m_target.Get(), nullptr) << "no RefTarget on it";
}

}  // namespace
