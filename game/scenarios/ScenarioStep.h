#pragma once
// The base of the scenario steps: the components that script a level. A step waits for a named
// level event, does one thing (at once or over time) and announces its own name, so that other
// steps start from it: step B starts when step A ends if B's ScenarioTriggerId is A's
// ScenarioStringId. A level's script is the graph of its steps joined by those names.
//
// What every step does (LevelEventType events, payload LevelEventData with the name):
// - Waiting: from its Start, a step observes LEVEL_START when ScenarioTriggerId is empty, else
//   LEVEL_EVENT_END; the end event must carry ScenarioTriggerId as its name, exactly.
// - Triggered: it queues LEVEL_EVENT_START named ScenarioStringId, stops waiting, takes up its
//   armed observers (ListenArmed: the end observer of the endId form, and the one a class names
//   with ArmedHandler), runs its action (OnTriggered) and sets IsTriggered.
// - Ended (End): it queues LEVEL_EVENT_END named ScenarioStringId and clears its Active flag,
//   which stops its updates. Made Active again, a step carries on from where it stood.
// - Armed from the scene (IsTriggered set before Start): it never waits and announces no start;
//   StartArmed runs instead (by default it takes up the armed observers).
// - SetIsTriggered on a started step moves it between waiting and armed; SetScenarioTriggerId on
//   a waiting step moves its observer to the key the new name selects. The component base takes
//   back every observer the step still holds when it is destroyed. A step that has stopped
//   waiting ignores a trigger still on its way in the same dispatch.
// Queued events are dispatched at the start of a later frame (EventSystem.h), so every link of a
// chain takes at least a frame.
//
// The steps differ in a few ways, which each class states once in its Policy:
// - ignoresWhileInactive: the trigger is ignored while the step's Active flag is clear (the step
//   keeps waiting and fires on a later match once it is Active again);
// - namesLevelStart: LEVEL_START must carry ScenarioTriggerId as its name too, so a step with an
//   empty ScenarioTriggerId starts only on a LEVEL_START named "" (otherwise any LEVEL_START starts
//   it, whatever its name);
// - endId: after its trigger the step runs until a LEVEL_EVENT_END named ScenarioEndId arrives,
//   then ends (the end observer is one of its armed observers);
// - repeat: Once, or WhenFlagged: while the step's repeat flag (m_repeatable, published by the
//   class under its own name) is set, the step keeps waiting after each trigger and every match
//   runs the action again; IsTriggered is then only stored by its setter;
// - repeatAnnouncesUpdate: a step that repeats announces each trigger with LEVEL_EVENT_UPDATE
//   in place of LEVEL_EVENT_START;
// - announcesStart: false for a step that publishes nothing when it is triggered;
// - hearsLevelStart: false for a step that only LEVEL_EVENT_END starts: with an empty
//   ScenarioTriggerId it listens under LEVEL_START and never starts.
// A class may also refuse a matching trigger for a while (TriggerHeld, a cool-down, say), and act
// when SetIsTriggered arms it while it waits (ArmedBySetter).
//
// A class publishes the base's properties through the groups below, in its own order:
//     static void RegisterProperties()
//     {
//         AddProperties(&ScenarioStep::IsTriggeredProperty);
//         AddProperty<&TimerScenario::GetDuration, &TimerScenario::SetDuration>("Duration");
//         AddProperties(&ScenarioStep::IdProperties);
//     }
#include <cstdint>
#include <initializer_list>
#include <string>

#include "game/Gameplay.h"

struct ScenarioPolicy {
    enum class Repeat : uint8_t { Once, WhenFlagged };

    bool ignoresWhileInactive = false;
    bool namesLevelStart = false;
    bool endId = false;
    Repeat repeat = Repeat::Once;
    bool repeatAnnouncesUpdate = false;
    bool announcesStart = true;
    bool hearsLevelStart = true;
};

class ScenarioStep : public GameplayComponent {
public:
    // Property groups.
    static void IsTriggeredProperty(PropertyAdder& add);
    static void TriggerIdProperty(PropertyAdder& add);
    static void StringIdProperty(PropertyAdder& add);
    static void IdProperties(PropertyAdder& add);  // ScenarioTriggerId, ScenarioStringId
    static void EndIdProperty(PropertyAdder& add);

    void Start() override;

    // The handlers of the trigger and end observers.
    void OnTriggerEvent(const EventType& event);
    void OnEndEvent(const EventType& event);

    // The property setters, also called by other code. Null texts are ignored.
    bool IsTriggered() const { return m_isTriggered; }
    void SetIsTriggered(bool triggered);
    const char* GetScenarioTriggerId() const { return m_triggerId.c_str(); }
    void SetScenarioTriggerId(const char* id);
    const char* GetScenarioStringId() const { return m_stringId.c_str(); }
    void SetScenarioStringId(const char* id);
    const char* GetScenarioEndId() const { return m_endId.c_str(); }
    void SetScenarioEndId(const char* id);

    // Whether the step is waiting for its trigger.
    bool IsWaiting() const { return m_trigger.IsListening(); }

protected:
    using Handler = void (ScenarioStep::*)(const EventType& event);

    // One global observer of the step, bound to one of its member functions; it knows the key and
    // function it is registered with, so it is taken back from there whatever the step's properties
    // say now.
    class StepObserver {
    public:
        // Registers under key (moving from another key or function it is registered with); false
        // when the event system refuses it.
        bool Listen(const ScenarioStep& step, const EventKey& key, Handler handler);
        void Stop(const ScenarioStep& step);
        bool IsListening() const { return m_listening; }

    private:
        Handler m_handler = nullptr;
        EventKey m_key;
        bool m_listening = false;
    };
    // A member function of a step class as a Handler.
    template <class C>
    static Handler Bind(void (C::*handler)(const EventType&))
    {
        return static_cast<Handler>(handler);
    }

    virtual ScenarioPolicy Policy() const { return {}; }
    // A class whose triggered step hears one more kind of level event names its handler here, and
    // the event id when it is not LEVEL_EVENT_END; IsArmedListening tells the handler whether that
    // observer is still registered.
    virtual Handler ArmedHandler() const { return nullptr; }
    virtual int32_t ArmedEventId() const { return LEVEL_EVENT_END; }
    bool IsArmedListening() const { return m_armed.IsListening(); }
    // The class's action, on a matching trigger (after LEVEL_EVENT_START is queued and the armed
    // observers are taken up, before IsTriggered is set).
    virtual void OnTriggered() {}
    // Start of a step armed in the scene.
    virtual void StartArmed() { ListenArmed(); }
    // True while the step turns matching triggers away (checked after the Active test); a trigger
    // turned away is not consumed.
    virtual bool TriggerHeld() const { return false; }
    // SetIsTriggered(true) on a started step that was waiting, after its observers have changed.
    virtual void ArmedBySetter() {}
    // The observers a triggered step holds, and their removal. A class with further observers of
    // its own overrides both and calls the base's too.
    virtual void ListenArmed();
    virtual void StopListeningArmed();

    // Queues LEVEL_EVENT_END named ScenarioStringId and clears the Active flag.
    void End();
    // Queues a LevelEventType event of that id with a payload of that name.
    static void Publish(int32_t levelEventId, const std::string& name);
    // Whether the event carries a LevelEventData payload with exactly that name.
    static bool HasName(const EventType& event, const std::string& name);
    // Timed work: adds dt to timer; once timer reaches duration, sets timer to duration and
    // returns true (so again on every later call).
    static bool CountTo(float& timer, float duration, float dt);
    // The sine ease-in-out of timed steps: 0 at 0, 1/2 at 1/2, 1 at 1, with zero slope at both
    // ends; kept within 0 to 1.
    static float SineEaseInOut(float t);
    // Properties that pick a kind of level event by its text form ("LEVEL_EVENT_END", ...): the
    // text sets id only when it names one of the allowed ids exactly.
    static void ReadEventKind(const char* text, std::initializer_list<int32_t> allowed, int32_t& id);
    static const char* EventKindName(int32_t id);

    bool Repeats() const { return Policy().repeat == ScenarioPolicy::Repeat::WhenFlagged && m_repeatable; }

    bool m_isTriggered = false;
    bool m_repeatable = false;
    std::string m_triggerId;
    std::string m_stringId = "default";
    std::string m_endId;

private:
    EventKey TriggerKey() const { return LevelEventType::MakeKey(m_triggerId.empty() ? LEVEL_START : LEVEL_EVENT_END); }
    bool TriggerMatches(const EventType& event, const ScenarioPolicy& policy) const;
    void ListenForTrigger() { m_trigger.Listen(*this, TriggerKey(), &ScenarioStep::OnTriggerEvent); }

    StepObserver m_trigger;
    StepObserver m_end;
    StepObserver m_armed;
};
