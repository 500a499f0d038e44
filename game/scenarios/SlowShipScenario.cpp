/*
 * Queues a single ship event carrying the speed factor, both on a trigger and on an armed start,
 * and leaves the step's Active flag set.
 */
#include "game/scenarios/SlowShipScenario.h"

#include "game/common/ShipEventType.h"

void SlowShipScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperties(&ScenarioStep::IdProperties);
    AddProperty<&SlowShipScenario::m_speedRemainDecimal>("SpeedRemainDecimal");
}

TW_REGISTER_COMPONENT(SlowShipScenario);

void SlowShipScenario::Apply() const
{
    QueueShipEvent(kShipSlowEvent, ShipEventData(0, 0, m_speedRemainDecimal));
}
