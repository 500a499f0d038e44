/*
 * Turns button presses at the station into ship energy: OnOccupancy keeps the occupant bits that
 * Update checks each frame before it reads a player's button.
 */
#include "game/ship/ShipEnergy.h"

#include <algorithm>

void ShipEnergy::RegisterProperties()
{
    AddProperty<&ShipEnergy::m_regenAmount>("RegenAmount");
    AddProperty<&ShipEnergy::m_powerButton>("PowerButton");
    AddProperty<&ShipEnergy::m_stationCompartment>("StationCompartment");
}

TW_REGISTER_COMPONENT(ShipEnergy);

void ShipEnergy::Start()
{
    ObserveGlobalEvent(ShipEventType::MakeKey(kShipOccupancyEvent), &ShipEnergy::OnOccupancy);
    m_ship.SetName("PlayerShip");
}

void ShipEnergy::OnOccupancy(const EventType& event)
{
    ReadOccupancy(event, m_stationCompartment, m_occupants);
}

void ShipEnergy::Update(float)
{
    ShipCore* ship = m_ship.Get();
    if (!ship)
        return;
    for (int p = 0; p < ShipCore::kPlayers; ++p) {
        if (!(m_occupants & (1u << p)) || !m_powerButton.IsPressed(p))
            continue;
        // Two presses in one frame both count. Energy 98 plus RegenAmount 5 with MaxEnergy 100
        // gives 100. The upper bound is held at 0 or more because std::clamp needs its low bound
        // not above its high one.
        ship->m_energy = std::clamp(ship->m_energy + static_cast<float>(m_regenAmount), 0.0f,
                                    std::max(ship->m_maxEnergy, 0.0f));
    }
}
