#include "game/scenarios/DisableShipPartScenario.h"

#include "game/ship/ShipEventType.h"

void DisableShipPartScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperties(&ScenarioStep::IdProperties);
    AddProperty<&DisableShipPartScenario::m_enableBitset>("EnableBitset");
}

TW_REGISTER_COMPONENT(DisableShipPartScenario);

void DisableShipPartScenario::Apply() const
{
    constexpr int32_t kPartOff = 4, kPartOn = 5;
    for (int32_t part = 0; part < 4; ++part) {
        const bool on = (m_enableBitset >> part) & 1u;
        QueueEvent(new ShipEventType(on ? kPartOn : kPartOff, new ShipEventData(part, 0)));
    }
}
