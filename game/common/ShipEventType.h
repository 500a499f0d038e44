#pragma once
// The player ship's global event (ids 1 to 10) and its payload.
#include <cstdint>

#include "engine/core/EventType.h"

inline constexpr const char* kShipEventTypeName = "ShipEventType";
inline constexpr uint32_t kShipEventTypeId = HashName(kShipEventTypeName);
static_assert(kShipEventTypeId == 2654243605u);

// Payload of ShipEventType. Each raiser sets the fields its event id uses; the others stay 0. The
// occupant mask (the four player bits) is a copy, so a queued event never refers to the ship's
// state.
class ShipEventData : public EventData {
public:
    ShipEventData() = default;
    ShipEventData(int32_t index, uint32_t occupantMask, float value = 0.0f, int32_t playerSlot = 0)
        : m_index(index), m_occupantMask(occupantMask), m_value(value), m_playerSlot(playerSlot)
    {
    }

    int32_t m_index = 0;          // compartment, part or player index
    uint32_t m_occupantMask = 0;  // bit i set: player i is present
    float m_value = 0.0f;
    int32_t m_playerSlot = 0;
};

// Global event of the player ship; ids 1 to 10 are in use; payload ShipEventData.
class ShipEventType : public GlobalEvent<ShipEventType, "ShipEventType"> {
public:
    explicit ShipEventType(int32_t id = 0, ShipEventData* data = nullptr) : GlobalEvent(id, data) {}
    // The payload as ShipEventData; null when there is none or it is of another class.
    const ShipEventData* GetShipData() const { return dynamic_cast<const ShipEventData*>(m_data); }
};

// What a station hears of an occupancy announcement (id 3): when the payload names compartment,
// mask := its occupant set and true; otherwise mask is left as it was and false.
inline bool ReadOccupancy(const EventType& event, int32_t compartment, uint32_t& mask)
{
    const ShipEventData* data = static_cast<const ShipEventType&>(event).GetShipData();
    if (!data || data->m_index != compartment)
        return false;
    mask = data->m_occupantMask;
    return true;
}
