#pragma once
// Moves the objects a trigger volume announces: between its trigger and a LEVEL_EVENT_END named
// ScenarioEndId, every LEVEL_EVENT_UPDATE named TeleportEventName whose data is a collider handle
// (TriggerScenario's enter and exit events) moves that collider's object to TeleportPosition (its
// local position), or, with IsTeleportOffset, by TeleportPosition in world space. Velocity and
// rotation are left alone. An empty TeleportEventName moves nothing; a collider that is gone is
// skipped.
#include "game/scenarios/ScenarioStep.h"

class TeleportScenario : public GameComponent<TeleportScenario, "TeleportScenario", ScenarioStep> {
public:
    static void RegisterProperties();

    void OnTeleportEvent(const EventType& event);

    Vector3 m_teleportPosition{};
    bool m_isTeleportOffset = false;
    std::string m_teleportEventName;

protected:
    ScenarioPolicy Policy() const override { return {.endId = true}; }
    Handler ArmedHandler() const override { return Bind(&TeleportScenario::OnTeleportEvent); }
    int32_t ArmedEventId() const override { return LEVEL_EVENT_UPDATE; }
};
