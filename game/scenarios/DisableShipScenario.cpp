/*
 * Turns a pair of level events into ship off and ship on events, each preceded by this step's own
 * start or end. The two observers are started and stopped together, and m_isTriggered here marks
 * the step as finished: while it is set, Start leaves them stopped. The handlers keep no record of
 * progress, so an end event acts even when no start came before it.
 */
#include "game/scenarios/DisableShipScenario.h"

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
    // The event kinds are fixed when the observers register, so a later change of
    // m_listenCinematic takes effect only through a stop and a new Listen.
    const int32_t startId = m_listenCinematic ? int32_t{kCinematicBeginEvent} : int32_t{LEVEL_EVENT_START};
    const int32_t stopId = m_listenCinematic ? int32_t{kCinematicEndEvent} : int32_t{LEVEL_EVENT_END};
    m_startObserver.Listen(*this, LevelEventType::MakeKey(startId), Bind(&DisableShipScenario::OnStartEvent));
    m_stopObserver.Listen(*this, LevelEventType::MakeKey(stopId), Bind(&DisableShipScenario::OnStopEvent));
}

void DisableShipScenario::StopListening()
{
    m_startObserver.Stop(*this);
    m_stopObserver.Stop(*this);
}

void DisableShipScenario::Start()
{
    if (m_isTriggered)
        QueueShipEvent(kShipOffEvent, ShipEventData());
    else
        Listen();
}

void DisableShipScenario::OnStartEvent(const EventType& event)
{
    if (!m_startObserver.IsListening())
        return;
    // A cinematic begin event passes without a name check; any other event must carry m_startId.
    if (!(m_listenCinematic && event.GetId() == kCinematicBeginEvent) && !HasName(event, m_startId))
        return;
    Publish(LEVEL_EVENT_START, m_stringId);
    QueueShipEvent(kShipOffEvent, ShipEventData());
}

void DisableShipScenario::OnStopEvent(const EventType& event)
{
    if (!m_stopObserver.IsListening())
        return;
    if (!(m_listenCinematic && event.GetId() == kCinematicEndEvent) && !HasName(event, m_stopId))
        return;
    Publish(LEVEL_EVENT_END, m_stringId);
    if (m_onlyOnce) {
        StopListening();
        // Set directly because the observers are already stopped; SetTriggered would stop them a
        // second time.
        m_isTriggered = true;
    }
    QueueShipEvent(kShipOnEvent, ShipEventData());
}

void DisableShipScenario::SetTriggered(bool triggered)
{
    if (triggered == m_isTriggered)
        return;
    // Before Start only the flag is stored, and Start then decides from it whether to listen.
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
