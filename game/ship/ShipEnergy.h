#pragma once
// The power station of the player ship: each press of PowerButton by a player standing at the
// station adds RegenAmount to the ShipCore energy of the object named "PlayerShip", capped at its
// MaxEnergy. Who stands at the station comes from ShipEventType 3 for the compartment index
// StationCompartment: 5 unless set, an index of its own that whoever adds the power room
// announces; a ship whose power is worked from one of the core's four compartments (0 to 3) sets
// that compartment's index, and the station's crew are then the players standing there.
#include <cstdint>

#include "game/Gameplay.h"
#include "game/ship/ShipCore.h"

inline constexpr int32_t kPowerStationCompartment = 5;

class ShipEnergy : public GameComponent<ShipEnergy, "ShipEnergy"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    uint32_t Occupants() const { return m_occupants; }

    uint32_t m_regenAmount = 1;
    InputBinding m_powerButton;
    int32_t m_stationCompartment = kPowerStationCompartment;

private:
    void OnOccupancy(const EventType& event);

    ComponentRef<ShipCore> m_ship;
    uint32_t m_occupants = 0;  // bit p: player p stands at the station
};
