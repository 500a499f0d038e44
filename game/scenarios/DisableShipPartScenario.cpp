/*
 * Turns a bit mask into one queued on or off event per ship part.
 */
#include "game/scenarios/DisableShipPartScenario.h"

#include "game/common/ShipEventType.h"

void DisableShipPartScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperties(&ScenarioStep::IdProperties);
    AddProperty<&DisableShipPartScenario::m_enableBitset>("EnableBitset");
}

TW_REGISTER_COMPONENT(DisableShipPartScenario);

void DisableShipPartScenario::Apply() const
{
    for (int32_t part = 0; part < 4; ++part) {
        // A mask of 5 (binary 0101) keeps parts 0 and 2 on and switches parts 1 and 3 off.
        const bool on = (m_enableBitset >> part) & 1u;
        QueueShipEvent(on ? kShipPartOnEvent : kShipPartOffEvent, ShipEventData(part, 0));
    }
}
