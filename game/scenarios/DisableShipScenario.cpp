#include "game/scenarios/DisableShipScenario.h"

#include "game/ship/ShipEventType.h"

namespace {
constexpr int32_t kShipOff = 6, kShipOn = 7;
constexpr int32_t kCinematicBegin = 4, kCinematicEnd = 5;

void QueueShip(int32_t id)
{
    GameplayComponent::QueueEvent(new ShipEventType(id, new ShipEventData()));
}
}  // namespace

void DisableShipScenario::RegisterProperties()
{
    AddProperty<&DisableShipScenario::GetIsTriggered, &DisableShipScenario::SetTriggered>("IsTriggered");
    AddProperty<&DisableShipScenario::m_startId>("ScenarioTriggerStartID");
    AddProperty<&DisableShipScenario::m_stopId>("ScenarioTriggerEndID");
    AddProperty<&DisableShipScenario::GetListenCinematicEvent, &DisableShipScenario::SetListenCinematicEvent>(
        "ListenCinematicEvent");
    AddProperties(&ScenarioStep::StringIdProperty);
    AddProperty<&DisableShipScenario::m_onlyOnce>("OnlyOnce");
}

TW_REGISTER_COMPONENT(DisableShipScenario);

void DisableShipScenario::Listen()
{
    m_startObserver.Listen(*this, LevelEventType::MakeKey(m_listenCinematic ? kCinematicBegin : LEVEL_EVENT_START),
                           Bind(&DisableShipScenario::OnStartEvent));
    m_stopObserver.Listen(*this, LevelEventType::MakeKey(m_listenCinematic ? kCinematicEnd : LEVEL_EVENT_END),
                          Bind(&DisableShipScenario::OnStopEvent));
}

void DisableShipScenario::StopListening()
{
    m_startObserver.Stop(*this);
    m_stopObserver.Stop(*this);
}

void DisableShipScenario::Start()
{
    if (m_isTriggered)
        QueueShip(kShipOff);
    else
        Listen();
}

void DisableShipScenario::OnDestroy()
{
    StopListening();
}

void DisableShipScenario::OnStartEvent(const EventType& event)
{
    if (!m_startObserver.IsListening())
        return;
    if (!(m_listenCinematic && event.GetId() == kCinematicBegin) && !HasName(event, m_startId))
        return;
    Publish(LEVEL_EVENT_START, m_stringId);
    QueueShip(kShipOff);
}

void DisableShipScenario::OnStopEvent(const EventType& event)
{
    if (!m_stopObserver.IsListening())
        return;
    if (!(m_listenCinematic && event.GetId() == kCinematicEnd) && !HasName(event, m_stopId))
        return;
    Publish(LEVEL_EVENT_END, m_stringId);
    if (m_onlyOnce) {
        StopListening();
        m_isTriggered = true;
    }
    QueueShip(kShipOn);
}

void DisableShipScenario::SetTriggered(bool triggered)
{
    if (triggered == m_isTriggered)
        return;
    if (IsStarted()) {
        if (triggered)
            StopListening();
        else
            Listen();
    }
    m_isTriggered = triggered;
}

void DisableShipScenario::SetListenCinematicEvent(bool listen)
{
    if (listen == m_listenCinematic)
        return;
    if (!IsStarted()) {
        m_listenCinematic = listen;
        return;
    }
    StopListening();
    m_listenCinematic = listen;
    Listen();
}
