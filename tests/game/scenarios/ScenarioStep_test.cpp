// The protocol every scenario step follows, seen through timers on the headless engine: when a
// step starts and announces itself, the frames each link of a chain takes, the setters that move a
// started step between waiting and armed, steps removed while their event is being dispatched,
// repeating steps against one-shot ones, the end-id form, pausing, and the published properties of
// every step class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "engine/core/Callback.h"
#include "game/scenarios/EventCounterScenario.h"
#include "game/scenarios/LevelEventScenario.h"
#include "game/scenarios/RandomiseScenario.h"
#include "game/scenarios/TimedDestroyScenario.h"
#include "game/scenarios/TimerScenario.h"
#include "game/scenarios/ToggleObjectScenario.h"

namespace {

// Steps of test-only classes: on each trigger they count and announce an update; Echo may repeat,
// Volume runs until its end id.
class EchoStep : public GameComponent<EchoStep, "EchoStep", ScenarioStep> {
public:
    static void RegisterProperties()
    {
        AddProperties(&ScenarioStep::IsTriggeredProperty);
        AddProperties(&ScenarioStep::IdProperties);
        AddProperty<&EchoStep::m_repeatable>("Repeatable");
    }
    int fired = 0;

protected:
    ScenarioPolicy Policy() const override { return {.repeat = ScenarioPolicy::Repeat::WhenFlagged}; }
    void OnTriggered() override
    {
        ++fired;
        Publish(LEVEL_EVENT_UPDATE, m_stringId);
    }
};
TW_REGISTER_COMPONENT(EchoStep);

class VolumeStep : public GameComponent<VolumeStep, "VolumeStep", ScenarioStep> {
public:
    static void RegisterProperties()
    {
        AddProperties(&ScenarioStep::IsTriggeredProperty);
        AddProperties(&ScenarioStep::TriggerIdProperty);
        AddProperties(&ScenarioStep::EndIdProperty);
        AddProperties(&ScenarioStep::StringIdProperty);
    }

protected:
    ScenarioPolicy Policy() const override { return {.endId = true}; }
};
TW_REGISTER_COMPONENT(VolumeStep);

class ScenarioStepTest : public ScenarioFixture {
protected:
    // A step of class T on a new object, set up as a scene would before its Start.
    template <class T>
    T* MakeStep(const char* name, const char* trigger, bool triggered = false)
    {
        GameObject* object = harness.engine().Scene().CreateObject(name);
        T* step = object->AddComponent<T>();
        step->SetScenarioTriggerId(trigger);
        step->SetScenarioStringId(name);
        step->SetIsTriggered(triggered);
        return step;
    }
    uint32_t GlobalObservers() { return harness.engine().Events().GlobalObserverCount(); }
};

constexpr const char* kChainScene = R"(
object "Clock"
    component TimerScenario
        IsTriggered = 1
        Duration = 0.25
        ScenarioStringId = Gate
object "Same 1"
    component TimerScenario
        ScenarioTriggerId = Gate
        ScenarioStringId = "Same 1"
object "Same 2"
    component TimerScenario
        Duration = 0.0625
        ScenarioTriggerId = Gate
        ScenarioStringId = "Same 2"
object "Other case"
    component TimerScenario
        ScenarioTriggerId = gate
        ScenarioStringId = "Other case"
object "Longer"
    component TimerScenario
        ScenarioTriggerId = "Gate "
        ScenarioStringId = Longer
object "Unnamed"
    component TimerScenario
        ScenarioStringId = Unnamed
object "Kick"
    component LevelEventScenario
        ScenarioTriggerId = "Same 2"
        EventType = LEVEL_START
        EventNameId = Kick
        ScenarioStringId = Kick
)";

TEST_F(ScenarioStepTest, ATimerChainTakesOneFrameForEachAnnouncementAndTheDelayForEachUpdate)
{
    Load(kChainScene);
    RunTo(40);
    // The armed clock counts from frame 0 and ends in frame 15 (16 updates of 1/64 s) with no start
    // of its own. Steps triggered by its end announce their start in the next frame; their updates
    // count from the trigger's frame, so a zero duration ends in that frame.
    const int gate = 15 + kEventDelay;
    const int same2 = gate + 3 + kEventDelay;  // four updates: gate .. gate + 3
    EXPECT_EQ(Trace(), TraceTable({
                           {gate, kEnd, "Gate"},
                           {gate + 1, kStart, "Same 1"},
                           {gate + 1, kStart, "Same 2"},
                           {gate + kEventDelay, kEnd, "Same 1"},
                           {same2, kEnd, "Same 2"},
                           // The relay's start, end and LEVEL_START come together; only the step
                           // without a trigger name starts from LEVEL_START, whatever its name.
                           {same2 + 1, kStart, "Kick"},
                           {same2 + 1, kEnd, "Kick"},
                           {same2 + 1, "LEVEL_START", "Kick"},
                           {same2 + 2, kStart, "Unnamed"},
                           {same2 + 1 + kEventDelay, kEnd, "Unnamed"},
                       }));
    // The names must match exactly: another letter case or one more character start nothing.
    EXPECT_TRUE(Get<TimerScenario>("Other case")->IsWaiting());
    EXPECT_TRUE(Get<TimerScenario>("Longer")->IsWaiting());
    EXPECT_FALSE(Get<TimerScenario>("Same 2")->IsActive()) << "ended";
    EXPECT_EQ(Get<TimerScenario>("Same 2")->m_timer, 0.0625f);
}

TEST_F(ScenarioStepTest, SettersMoveAStartedStepBetweenWaitingAndArmed)
{
    Load(R"(
object "Renamed"
    component TimerScenario
        ScenarioTriggerId = One
        ScenarioStringId = Renamed
object "Emptied"
    component TimerScenario
        ScenarioTriggerId = One
        ScenarioStringId = Emptied
object "Armed"
    component TimerScenario
        Duration = 0.0625
        ScenarioTriggerId = Never
        ScenarioStringId = Armed
object "Disarmed"
    component TimerScenario
        ScenarioTriggerId = Later
        ScenarioStringId = Disarmed
object "Done"
    component TimerScenario
        ScenarioTriggerId = One
        ScenarioStringId = Done
)");
    RunTo(0);
    auto* renamed = Get<TimerScenario>("Renamed");
    auto* emptied = Get<TimerScenario>("Emptied");
    auto* armed = Get<TimerScenario>("Armed");
    auto* disarmed = Get<TimerScenario>("Disarmed");
    renamed->SetScenarioTriggerId("Two");  // stays on the end events, now for "Two"
    emptied->SetScenarioTriggerId("");     // moves to LEVEL_START
    emptied->SetScenarioTriggerId(nullptr);
    armed->SetIsTriggered(true);           // stops waiting and counts, with no start
    disarmed->SetIsTriggered(true);
    disarmed->SetIsTriggered(false);       // waiting again
    EXPECT_FALSE(armed->IsWaiting());
    EXPECT_TRUE(disarmed->IsWaiting());
    Say(LEVEL_EVENT_END, "One");
    Say(LEVEL_EVENT_END, "Two");
    Say(LEVEL_START, "Any");
    Say(LEVEL_EVENT_END, "Never");
    Say(LEVEL_EVENT_END, "Later");
    RunTo(kEventDelay);

    // A triggered step does not wait again when its trigger name changes.
    auto* done = Get<TimerScenario>("Done");
    done->SetScenarioTriggerId("");
    EXPECT_FALSE(done->IsWaiting());
    Say(LEVEL_START, "");
    RunTo(10);

    const int said = kEventDelay;
    EXPECT_EQ(Trace(), TraceTable({
                           {said, kEnd, "One"},
                           {said, kEnd, "Two"},
                           {said, "LEVEL_START", "Any"},
                           {said, kEnd, "Never"},
                           {said, kEnd, "Later"},
                           {said + 1, kStart, "Done"},
                           {said + 1, kStart, "Renamed"},
                           {said + 1, kStart, "Emptied"},
                           {said + 1, kStart, "Disarmed"},
                           {said + kEventDelay, kEnd, "Done"},
                           {said + kEventDelay, kEnd, "Renamed"},
                           {said + kEventDelay, kEnd, "Emptied"},
                           {said + kEventDelay, kEnd, "Disarmed"},
                           {said + kEventDelay, "LEVEL_START", ""},
                           {4 + kEventDelay, kEnd, "Armed"},  // updates 1 to 4
                       }));
}

// A test observer that, while the named event is dispatched, removes one step's component and
// arms another step.
struct Remover {
    std::string name;
    const char* victim = nullptr;
    const char* armed = nullptr;
    void OnEvent(const EventType& event)
    {
        const auto* data = dynamic_cast<const LevelEventData*>(event.GetData());
        if (!data || data->GetName() != name)
            return;
        if (GameObject* object = FindGameObject(victim))
            object->RemoveComponent<TimerScenario>();
        if (GameObject* object = FindGameObject(armed))
            object->GetComponent<TimerScenario>()->SetIsTriggered(true);
    }
};

TEST_F(ScenarioStepTest, AStepRemovedOrArmedWhileItsEventIsDispatchedIsNotTriggered)
{
    Load(R"(
object "Victim"
    component TimerScenario
        ScenarioTriggerId = Go
        ScenarioStringId = Victim
object "Armed"
    component TimerScenario
        Duration = 10
        ScenarioTriggerId = Go
        ScenarioStringId = Armed
object "Survivor"
    component TimerScenario
        Duration = 10
        ScenarioTriggerId = Go
        ScenarioStringId = Survivor
object "Waiting"
    component TimerScenario
        ScenarioTriggerId = Never
        ScenarioStringId = Waiting
)");
    // Registered before the steps start, so it is called before their observers of the key.
    Remover remover{"Go", "Victim", "Armed"};
    const MethodCallback<Remover> callback(&remover, &Remover::OnEvent);
    ASSERT_TRUE(harness.engine().Events().AddObserver(LevelEventType::MakeKey(LEVEL_EVENT_END), callback));
    RunTo(0);
    const uint32_t waiting = GlobalObservers();

    // The victim's observer is still in the list when its turn comes, but calls nothing; the step
    // armed before its turn counts without a start.
    Say(LEVEL_EVENT_END, "Go");
    RunTo(kEventDelay + 1);
    EXPECT_EQ(FindGameObject("Victim")->GetComponent<TimerScenario>(), nullptr);
    EXPECT_EQ(Trace(), TraceTable({{kEventDelay, kEnd, "Go"}, {kEventDelay + 1, kStart, "Survivor"}}));
    EXPECT_EQ(GlobalObservers(), waiting - 3) << "the victim took its observer back, the others stopped waiting";
    EXPECT_FLOAT_EQ(Get<TimerScenario>("Armed")->m_timer, 2 * kFrameDt);

    // Destroyed while waiting: its observer goes with it. One destroyed after its trigger has none.
    harness.engine().Scene().DestroyObject(FindGameObject("Waiting")->GetIndex());
    harness.engine().Scene().DestroyObject(FindGameObject("Survivor")->GetIndex());
    RunTo(kEventDelay + 2);
    EXPECT_EQ(GlobalObservers(), waiting - 4);
    Say(LEVEL_EVENT_END, "Never");
    RunTo(kEventDelay + 6);
    EXPECT_EQ(Trace().size(), 3u);
    harness.engine().Events().RemoveObserver(LevelEventType::MakeKey(LEVEL_EVENT_END), callback);
}

TEST_F(ScenarioStepTest, ARepeatingStepRunsOnEveryTriggerAOneShotStepOnce)
{
    Load("object \"Ground\"\n");
    auto* once = MakeStep<EchoStep>("Once", "Ping");
    auto* again = MakeStep<EchoStep>("Again", "Ping");
    ReadProperty(*again, "Repeatable", "1");
    RunTo(0);
    for (int i = 0; i < 3; ++i) {
        Say(LEVEL_EVENT_END, "Ping");
        RunTo(Frame() + 2);
    }
    RunTo(Frame() + 1);
    EXPECT_EQ(once->fired, 1);
    EXPECT_EQ(again->fired, 3);
    EXPECT_FALSE(once->IsWaiting());
    EXPECT_TRUE(again->IsWaiting());
    // A repeating step keeps waiting whatever IsTriggered is set to.
    again->SetIsTriggered(false);
    again->SetIsTriggered(true);
    EXPECT_TRUE(again->IsWaiting());
    const int said = kEventDelay;
    EXPECT_EQ(Trace(), TraceTable({
                           {said, kEnd, "Ping"},
                           {said + 1, kStart, "Again"},
                           {said + 1, kUpdate, "Again"},
                           {said + 1, kStart, "Once"},
                           {said + 1, kUpdate, "Once"},
                           {said + 2, kEnd, "Ping"},
                           {said + 3, kStart, "Again"},
                           {said + 3, kUpdate, "Again"},
                           {said + 4, kEnd, "Ping"},
                           {said + 5, kStart, "Again"},
                           {said + 5, kUpdate, "Again"},
                       }));
}

TEST_F(ScenarioStepTest, AnEndIdStepRunsFromItsTriggerUntilItsEndName)
{
    Load("object \"Ground\"\n");
    auto* gate = MakeStep<VolumeStep>("Gate", "Open");
    gate->SetScenarioEndId("Close");
    auto* armed = MakeStep<VolumeStep>("Armed", "Never", true);  // waits for its end from the start
    armed->SetScenarioEndId("Close");
    MakeStep<VolumeStep>("Blank", "Open");  // an empty end id needs an empty name
    auto* reset = MakeStep<VolumeStep>("Reset", "Open");
    reset->SetScenarioEndId("Close");
    RunTo(0);
    Say(LEVEL_EVENT_END, "Close");  // before the trigger: only the armed step ends
    Say(LEVEL_EVENT_END, "Open");
    RunTo(kEventDelay);
    reset->SetIsTriggered(false);  // back to waiting: its end observer goes
    EXPECT_TRUE(reset->IsWaiting());
    Say(LEVEL_EVENT_END, "close");
    Say(LEVEL_EVENT_END, "Close");
    RunTo(2 * kEventDelay + 1);
    Say(LEVEL_EVENT_END, "");
    RunTo(3 * kEventDelay + 2);

    const int said = kEventDelay;
    EXPECT_EQ(Trace(), TraceTable({
                           {said, kEnd, "Close"},
                           {said, kEnd, "Open"},
                           {said + 1, kEnd, "Armed"},
                           {said + 1, kStart, "Reset"},
                           {said + 1, kStart, "Gate"},
                           {said + 1, kStart, "Blank"},
                           {2 * said, kEnd, "close"},
                           {2 * said, kEnd, "Close"},
                           {2 * said + 1, kEnd, "Gate"},
                           {3 * said + 1, kEnd, ""},
                           {3 * said + 2, kEnd, "Blank"},
                       }));
    EXPECT_FALSE(gate->IsActive());
    EXPECT_TRUE(reset->IsActive());
}

TEST_F(ScenarioStepTest, WhilePausedNoEventIsDispatchedAndOnlyUnpausableTimersCount)
{
    Load(R"(
object "Pausable"
    component TimerScenario
        Duration = 0.125
        ScenarioTriggerId = Go
        ScenarioStringId = Pausable
object "Unpausable"
    component TimerScenario
        Pausable = 0
        Duration = 0.125
        ScenarioTriggerId = Go
        ScenarioStringId = Unpausable
)");
    RunTo(0);
    Say(LEVEL_EVENT_END, "Go");
    const int go = kEventDelay;
    RunTo(go + 2);  // three updates of the eight
    SetSystemsPaused(true);
    RunTo(30);
    EXPECT_FLOAT_EQ(Get<TimerScenario>("Pausable")->m_timer, 3 * kFrameDt);
    EXPECT_FALSE(Get<TimerScenario>("Unpausable")->IsActive()) << "it ended while paused";
    SetSystemsPaused(false);
    RunTo(40);
    // The unpausable timer's end waited in the queue; the pausable one counts its last five
    // updates after the pause.
    EXPECT_EQ(Trace(), TraceTable({
                           {go, kEnd, "Go"},
                           {go + 1, kStart, "Unpausable"},
                           {go + 1, kStart, "Pausable"},
                           {31 + 1, kEnd, "Unpausable"},
                           {31 + 4 + kEventDelay, kEnd, "Pausable"},
                       }));
}

// Every step class's own properties and their order are in PublishedDefaultsTable; these are
// the ones the protocol gives them all.
TEST_F(ScenarioStepTest, EveryStepClassReadsAndWritesTheProtocolPropertiesAlike)
{
    const char* const types[] = {"TimerScenario", "LevelEventScenario", "EventCounterScenario", "RandomiseScenario",
                                 "TimedDestroyScenario", "ToggleObjectScenario", "CinematicScenario",
                                 "CameraScenario", "CameraShakeScenario", "LookAtScenario", "TransformScenario",
                                 "RelativeShiftScenario", "RelativeTransformScenario"};
    Load("object \"Ground\"\n");
    GameObject* ground = FindGameObject("Ground");
    for (const char* type : types) {
        SCOPED_TRACE(type);
        Component* step = ground->AddComponent(HashName(type));
        ASSERT_NE(step, nullptr);
        Serializable* s = nullptr;
        step->GetSerializable(s);
        ASSERT_NE(s, nullptr);
        // The common texts and flags read and write the same in every class.
        EXPECT_EQ(WriteProperty(*s, "ScenarioStringId"), "default");
        ReadProperty(*s, "ScenarioTriggerId", " Gate open ");
        EXPECT_EQ(WriteProperty(*s, "ScenarioTriggerId"), " Gate open ");
        EXPECT_EQ(s->PropertyType(PropertyIndex(*s, "IsTriggered")), kPropBool);
        ReadProperty(*s, "IsTriggered", "1");
        EXPECT_TRUE(static_cast<ScenarioStep*>(static_cast<LogicComponent*>(step))->IsTriggered());
    }
}

TEST_F(ScenarioStepTest, CameraAndTransformStepsDifferOnlyWhereTheirPoliciesSay)
{
    // Each step waits for "Go" and is switched off before it comes: only the cinematic glide
    // ignores a trigger then. A repeating shake keeps waiting and is never triggered; the others
    // stop waiting at their trigger.
    struct Case {
        const char* type;
        bool repeat;
        bool triggered;
    };
    const Case cases[] = {
        {"CinematicScenario", false, false},  {"CameraScenario", false, true},
        {"CameraShakeScenario", false, true}, {"CameraShakeScenario", true, false},
        {"LookAtScenario", false, true},      {"TransformScenario", false, true},
        {"RelativeShiftScenario", false, true}, {"RelativeTransformScenario", false, true},
    };
    Load("object \"Ground\"\n");
    std::vector<ScenarioStep*> steps;
    for (const Case& c : cases) {
        GameObject* object = harness.engine().Scene().CreateObject(c.type);
        auto* step = static_cast<ScenarioStep*>(static_cast<LogicComponent*>(object->AddComponent(HashName(c.type))));
        ASSERT_NE(step, nullptr) << c.type;
        step->SetScenarioTriggerId("Go");
        if (c.repeat)
            ReadProperty(*step, "ScenarioRepeatable", "1");
        steps.push_back(step);
    }
    RunTo(0);
    for (ScenarioStep* step : steps)
        step->SetActive(false);
    Say(LEVEL_EVENT_END, "Go");
    RunTo(kEventDelay);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].type) + (cases[i].repeat ? " repeating" : ""));
        EXPECT_EQ(steps[i]->IsTriggered(), cases[i].triggered);
        EXPECT_EQ(steps[i]->IsWaiting(), !cases[i].triggered);
    }
}

}  // namespace
