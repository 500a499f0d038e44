// The gameplay component base: the object, Transform and sibling components a component reaches,
// observers bound to it by handle, queued events, and the property groups an intermediate base
// publishes for its subclasses.
#include "engine/core/GameplayComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestFixture.h"
#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/EventSystem.h"

namespace {

// An intermediate base with property groups of its own and an event handler.
class ProbeStep : public GameplayComponent {
public:
    // The groups are static functions that receive the adder, so a subclass can hand them to
    // AddProperties at whatever point in its own list it wants them.
    static void ArmedProperty(PropertyAdder& add) { add.Add<&ProbeStep::m_armed>("Armed"); }
    static void IdProperties(PropertyAdder& add)
    {
        add.Add<&ProbeStep::m_triggerId>("TriggerId").Add<&ProbeStep::m_stringId>("StringId");
    }

    void OnPing(const EventType& event) { pings.push_back(event.GetId()); }

    bool m_armed = false;
    std::string m_triggerId;
    std::string m_stringId = "default";
    // Event ids in order of arrival, so a test can check both what was delivered and in which
    // sequence.
    std::vector<int32_t> pings;
};

// Two steps that place the base's groups in their own orders.
class ProbeDelayStep : public GameComponent<ProbeDelayStep, "ProbeDelayStep", ProbeStep> {
public:
    // Call order fixes the property indices. After the inherited Active and Pausable at 0 and 1
    // come Armed 2, Delay 3, TriggerId 4 and StringId 5; reordering these calls changes the
    // indices used in the last test.
    static void RegisterProperties()
    {
        AddProperties(&ProbeStep::ArmedProperty);
        AddProperty<&ProbeDelayStep::m_delay>("Delay");
        AddProperties(&ProbeStep::IdProperties);
    }
    float m_delay = 0.0f;
};
TW_REGISTER_COMPONENT(ProbeDelayStep);

class ProbeRelayStep : public GameComponent<ProbeRelayStep, "ProbeRelayStep", ProbeStep> {
public:
    // The Armed group is left out, so m_armed still exists in this class but is not among its
    // properties. TriggerId is 2, StringId 3 and Target 4.
    static void RegisterProperties()
    {
        AddProperties(&ProbeStep::IdProperties);
        AddProperty<&ProbeRelayStep::m_target>("Target");
    }
    std::string m_target;
};
TW_REGISTER_COMPONENT(ProbeRelayStep);

class GameplayComponentTest : public SceneFixture {
protected:
    GameplayComponentTest() { ComponentTypeRegistry::RegisterAllProperties(); }
    // A destructor body runs before the members and the base fixture are destroyed, so Clear still
    // has a live event system and scene around it.
    ~GameplayComponentTest() override { events.Clear(); }

    // Lists names by ascending index, so comparing the result checks the order of the properties
    // as well as their presence.
    static std::vector<std::string> Names(const Serializable& s)
    {
        std::vector<std::string> out;
        for (int i = 0; i < s.PropertyCount(); ++i)
            out.push_back(s.PropertyName(i));
        return out;
    }

    // GameplayComponent::Events() resolves to this object while a test runs. The framework builds
    // a new fixture for each test, so observers and queued events don't carry over.
    EventSystem events;
};

TEST_F(GameplayComponentTest, AComponentReachesItsObjectTransformAndSiblings)
{
    GameObject* ship = scene.CreateObject("Ship");
    auto* step = ship->AddComponent<ProbeDelayStep>();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->GetGameObject(), ship);
    EXPECT_EQ(step->GetTransform(), ship->GetTransform());
    EXPECT_EQ(step->GetComponent<Transform>(), ship->GetTransform());

    // Engine and gameplay siblings alike, added through the component.
    EXPECT_EQ(step->GetComponent<Event>(), nullptr);
    Event* event = step->AddComponent<Event>();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(step->GetComponent<Event>(), event);
    // A refused second add returns null rather than the existing component, so callers that want
    // either must ask GetComponent first.
    EXPECT_EQ(step->AddComponent<Event>(), nullptr) << "one Event per object";
    EXPECT_EQ(step->GetComponent<ProbeDelayStep>(), step);
    // Sharing the ProbeStep base is not enough for a match: the lookup tells the two subclasses
    // apart.
    EXPECT_EQ(step->GetComponent<ProbeRelayStep>(), nullptr);
    auto* relay = step->AddComponent<ProbeRelayStep>();
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(step->GetComponent<ProbeRelayStep>(), relay);
    EXPECT_EQ(relay->GetComponent<ProbeDelayStep>(), step);
    EXPECT_EQ(ship->GetComponent<ProbeRelayStep>(), relay);

    // A component without an object reaches nothing.
    auto* loose = AttachLogic(logic, nullptr, new ProbeRelayStep());
    EXPECT_EQ(loose->GetTransform(), nullptr);
    EXPECT_EQ(loose->GetComponent<Transform>(), nullptr);
    EXPECT_EQ(loose->AddComponent<Event>(), nullptr);
    // Own events go through the Event on the component's object; with no object there is nothing
    // to observe, and the call answers false.
    EXPECT_FALSE(loose->ObserveOwnEvent(GenericEventType::MakeKey(1), &ProbeStep::OnPing));
}

TEST_F(GameplayComponentTest, ObserversCallTheComponentOnlyWhileItLives)
{
    GameObject* ship = scene.CreateObject("Ship");
    Event* own = ship->AddComponent<Event>();
    auto* step = ship->AddComponent<ProbeDelayStep>();
    const EventKey hit = GenericEventType::MakeKey(1);
    const EventKey start = LevelEventType::MakeKey(LEVEL_START);

    EXPECT_TRUE(step->ObserveOwnEvent(hit, &ProbeStep::OnPing));
    // The refused duplicate must not add a second delivery either: one dispatch below leaves a
    // single 1 in pings.
    EXPECT_FALSE(step->ObserveOwnEvent(hit, &ProbeStep::OnPing)) << "the same observer twice";
    EXPECT_TRUE(step->ObserveGlobalEvent(start, &ProbeStep::OnPing));
    own->Dispatch(GenericEventType(1));
    events.Dispatch(LevelEventType(LEVEL_START));
    // Dispatch calls observers before it returns, so the ids can be read straight away, in
    // dispatch order.
    EXPECT_EQ(step->pings, (std::vector<int32_t>{1, LEVEL_START}));

    EXPECT_TRUE(step->StopObservingOwnEvent(hit, &ProbeStep::OnPing));
    // The result says whether an observer was actually removed, so a repeated stop gives false.
    EXPECT_FALSE(step->StopObservingOwnEvent(hit, &ProbeStep::OnPing));
    own->Dispatch(GenericEventType(1));
    // Still the two earlier entries: the dispatch after the stop reached nobody.
    EXPECT_EQ(step->pings.size(), 2u);

    // Removed without a stop call: the base takes its global observer away.
    logic.Remove(step->m_index);
    EXPECT_EQ(events.GlobalObserverCount(), 0u);
    events.Dispatch(LevelEventType(LEVEL_START));
}

TEST_F(GameplayComponentTest, QueuedEventsBelongToTheEventSystem)
{
    // QueueEvent takes ownership whether it accepts or refuses, so the caller must not delete or
    // reuse the pointer afterwards. This event is never dispatched here and is still queued when
    // the fixture calls Clear.
    EXPECT_TRUE(GameplayComponent::QueueEvent(new LevelEventType(LEVEL_EVENT_END, new LevelEventData("Gate"))));
    EXPECT_EQ(events.QueuedCount(), 1u);
    // Refused ones are deleted (the leak checker holds this), and nothing is queued.
    EXPECT_FALSE(GameplayComponent::QueueEvent(new GenericEventType(3)));
    EXPECT_FALSE(GameplayComponent::QueueEvent(nullptr));
    EXPECT_EQ(events.QueuedCount(), 1u);
    EXPECT_EQ(GameplayComponent::Events(), &events);
    EXPECT_EQ(GameplayComponent::Scene(), &scene);
    EXPECT_EQ(GameplayComponent::Logic(), &logic);
    EXPECT_EQ(GameplayComponent::Transforms(), &transforms);
}

TEST_F(GameplayComponentTest, ARequiredNameThatFindsNothingIsReportedOncePerComponent)
{
    GameObject* turret = scene.CreateObject("Turret");
    auto* step = turret->AddComponent<ProbeDelayStep>();
    auto* relay = turret->AddComponent<ProbeRelayStep>();
    // Both references are made before their objects exist; the name is looked up when Require is
    // called.
    const ObjectRef gate("Gate");
    const ComponentRef<Event> barrel("Barrel");

    testing::internal::CaptureStderr();
    EXPECT_EQ(step->Require(gate), nullptr);
    // The second failure returns null again but prints nothing, since this component has already
    // reported that name.
    EXPECT_EQ(step->Require(gate), nullptr);
    EXPECT_EQ(relay->Require(gate), nullptr) << "another component reports for itself";
    EXPECT_EQ(step->Require(barrel), nullptr);
    GameObject* barrelObject = scene.CreateObject("Barrel");
    // The object created after the first miss is now found, so a miss is not remembered as final.
    // The failure has a new cause and gets its own message, even though this component already
    // reported the same name.
    EXPECT_EQ(step->Require(barrel), nullptr) << "found, but without the component";
    EXPECT_EQ(step->Require(barrel), nullptr);
    Event* barrelEvents = barrelObject->AddComponent<Event>();
    EXPECT_EQ(step->Require(barrel), barrelEvents);
    // True means the message was printed, false that this component had already reported the same
    // text.
    EXPECT_TRUE(step->ReportMissing("no child named \"Grill\""));
    EXPECT_FALSE(step->ReportMissing("no child named \"Grill\""));
    // An exact match, so extra lines or a changed order fail too. Six failed Require calls and two
    // ReportMissing calls leave five lines.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ProbeDelayStep on \"Turret\": no object named \"Gate\"\n"
              "ProbeRelayStep on \"Turret\": no object named \"Gate\"\n"
              "ProbeDelayStep on \"Turret\": no object named \"Barrel\"\n"
              "ProbeDelayStep on \"Turret\": object \"Barrel\" has no Event\n"
              "ProbeDelayStep on \"Turret\": no child named \"Grill\"\n");

    // Found once, then destroyed in play: gone, not missing.
    GameObject* gateObject = scene.CreateObject("Gate");
    const ObjectRef laterGate("Gate");
    // This successful lookup matters: having resolved once is what makes the later null count as
    // gone, which is silent, rather than missing.
    EXPECT_EQ(relay->Require(laterGate), gateObject);
    barrelObject->Destroy();
    gateObject->Destroy();
    // A whole frame runs between Destroy and the lookups below.
    RunFrame();
    testing::internal::CaptureStderr();
    EXPECT_EQ(relay->Require(laterGate), nullptr);
    EXPECT_EQ(step->Require(barrel), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(GameplayComponentTest, SubclassesPlaceTheirBasesPropertyGroups)
{
    // Plain locals with no object or scene suffice, because the property lists belong to the type.
    ProbeDelayStep delay;
    ProbeRelayStep relay;
    EXPECT_EQ(Names(delay),
              (std::vector<std::string>{"Active", "Pausable", "Armed", "Delay", "TriggerId", "StringId"}));
    EXPECT_EQ(Names(relay), (std::vector<std::string>{"Active", "Pausable", "TriggerId", "StringId", "Target"}));

    // The base's fields are read and written through either subclass.
    std::stringstream ss;
    std::string out;
    delay.ReadProperty(2, "1", ss);
    // The text keeps its space, so a string property takes the whole value and does not stop at
    // the first word.
    delay.ReadProperty(4, "Gate open", ss);
    EXPECT_TRUE(delay.m_armed);
    EXPECT_EQ(delay.m_triggerId, "Gate open");
    // Index 3 is StringId here but Delay in the other subclass, so an index means something only
    // together with its concrete type.
    relay.WriteProperty(3, out, ss);
    EXPECT_EQ(out, "default");
    relay.ReadProperty(3, "Relay", ss);
    EXPECT_EQ(relay.m_stringId, "Relay");
    // The same index 2 gives the string TriggerId in one subclass and the bool Armed in the other,
    // and the reported type follows.
    EXPECT_EQ(relay.PropertyType(2), kPropPlain);
    EXPECT_EQ(delay.PropertyType(2), kPropBool);
}

}  // namespace
