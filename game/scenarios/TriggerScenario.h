#pragma once
// Turns the collider of its object into a scripted volume: from its trigger until a LEVEL_EVENT_END
// named ScenarioEndId, every object that starts touching the collider is announced as a
// LEVEL_EVENT_UPDATE named EnterEventName, and every one that stops touching it as one named
// ExitEventName. The payload's data is a heap CompHandle<Collision3D> of the other object's
// collider, which the payload frees (TeleportScenario moves the object it names). Which objects
// touch is up to the collider's layer; the names are published even when empty.
#include "game/scenarios/ScenarioStep.h"

class Collision3D;

class TriggerScenario : public GameComponent<TriggerScenario, "TriggerScenario", ScenarioStep> {
public:
    static void RegisterProperties();

    void OnCollisionEnter(Collision3D* other) override;
    void OnCollisionExit(Collision3D* other) override;

    std::string m_enterEventName;
    std::string m_exitEventName;

protected:
    ScenarioPolicy Policy() const override { return {.endId = true}; }

private:
    void Announce(Collision3D* other, const std::string& name) const;
};
