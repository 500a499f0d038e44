#include "game/common/ShipEventType.h"

#include <gtest/gtest.h>

#include "engine/core/HashName.h"

namespace {

// A file-scope observer key that copies the type id during static initialisation.
const EventKey kShipKey = ShipEventType::MakeKey(3);

TEST(ShipEventTypeTest, AGlobalEventWhoseIdIsTheHashOfItsName)
{
    const ShipEventType ship(3);
    EXPECT_FALSE(ship.IsEntityEvent());
    EXPECT_EQ(ship.TypeId(), HashName("ShipEventType"));
    EXPECT_EQ(kShipEventTypeId, HashName("ShipEventType"));
    EXPECT_EQ(static_cast<uint32_t>(kShipKey.typeId), HashName("ShipEventType"));
    EXPECT_EQ(ship.Key(), EventKey(kShipEventTypeId, 3));
}

TEST(ShipEventTypeTest, ThePayloadIsPlainValues)
{
    // The mask is a copy; unused fields are 0.
    const ShipEventData defaults;
    EXPECT_EQ(defaults.m_index, 0);
    EXPECT_EQ(defaults.m_occupantMask, 0u);
    EXPECT_EQ(defaults.m_value, 0.0f);
    EXPECT_EQ(defaults.m_playerSlot, 0);
    uint32_t mask = 0b0101;
    ShipEventType ship(3, new ShipEventData(1, mask));
    mask = 0;
    EXPECT_EQ(ship.GetShipData()->m_occupantMask, 0b0101u);
    // A payload of another class is not taken for the typed one.
    LevelEventType wrong(1);
    wrong.SetData(new ShipEventData);
    EXPECT_EQ(wrong.GetLevelData(), nullptr);
}

}  // namespace
