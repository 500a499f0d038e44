#pragma once
// Switches the ship off while a stretch of the level runs: a LEVEL_EVENT_START named
// ScenarioTriggerStartID switches it off (each time one comes), a LEVEL_EVENT_END named
// ScenarioTriggerEndID switches it on again, announced as this step's start and end. With
// ListenCinematicEvent the cinematic's begin and end events (4 and 5) take the place of the two
// names. With OnlyOnce the step stops listening after its first end and IsTriggered is set; armed
// in the scene, it switches the ship off at its Start for good.
#include "game/scenarios/ScenarioStep.h"

class DisableShipScenario : public GameComponent<DisableShipScenario, "DisableShipScenario", ScenarioStep> {
public:
    static void RegisterProperties();
    void Start() override;

    void OnStartEvent(const EventType& event);
    void OnStopEvent(const EventType& event);

    bool GetIsTriggered() const { return m_isTriggered; }
    void SetTriggered(bool triggered);
    bool GetListenCinematicEvent() const { return m_listenCinematic; }
    void SetListenCinematicEvent(bool listen);
    bool IsListening() const { return m_startObserver.IsListening(); }

    std::string m_startId;
    std::string m_stopId;
    bool m_onlyOnce = true;

private:
    void Listen();
    void StopListening();

    bool m_listenCinematic = false;
    StepObserver m_startObserver;
    StepObserver m_stopObserver;
};
