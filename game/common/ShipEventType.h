#pragma once
// The player ship's global event, its ids and its payload. The ship core announces its crew and
// compartments with it; scenarios switch the ship and its compartments off and on and slow it.
//
//     QueueShipEvent(kShipPartOffEvent, ShipEventData(part, 0));
//     ObserveGlobalEvent(ShipEventType::MakeKey(kShipOccupancyEvent), &ShipFire::OnOccupancy);
#include <cstdint>

#include "engine/core/EngineComponent.h"
#include "engine/core/EventType.h"
#include "engine/core/GameplayComponent.h"
#include "game/common/EventIds.h"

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

#define TW_SHIP_EVENT_IDS(X)                                                                       \
    X(kShipOccupancyEvent, 3)     /* who stands in one compartment (index, mask) */                 \
    X(kShipPartOffEvent, 4)       /* switch a compartment off (index) */                            \
    X(kShipPartOnEvent, 5)        /* switch a compartment on (index) */                             \
    X(kShipOffEvent, 6)           /* switch the ship off */                                         \
    X(kShipOnEvent, 7)            /* switch the ship on */                                          \
    X(kShipSlowEvent, 8)          /* slow the ship by the factor in value */                        \
    X(kShipSlotEmptiedEvent, 9)   /* a crew slot emptied (player slot) */                           \
    X(kShipSlotFilledEvent, 10)   /* a crew slot filled (player slot) */

TW_EVENT_IDS(ShipEventId, TW_SHIP_EVENT_IDS);

// Global event of the player ship; ids 1 to 10 have keys; payload ShipEventData.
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

// Queues a ship event with its payload for a later frame (GameplayComponent::QueueEvent); true
// when queued.
inline bool QueueShipEvent(ShipEventId id, const ShipEventData& data)
{
    return GameplayComponent::QueueEvent(
        new ShipEventType(id, new ShipEventData(data.m_index, data.m_occupantMask, data.m_value, data.m_playerSlot)));
}
