#include "game/scenarios/SlowShipScenario.h"

#include "game/ship/ShipEventType.h"

void SlowShipScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperties(&ScenarioStep::IdProperties);
    AddProperty<&SlowShipScenario::m_speedRemainDecimal>("SpeedRemainDecimal");
}

TW_REGISTER_COMPONENT(SlowShipScenario);

void SlowShipScenario::Apply() const
{
    constexpr int32_t kSlow = 8;
    QueueEvent(new ShipEventType(kSlow, new ShipEventData(0, 0, m_speedRemainDecimal)));
}
