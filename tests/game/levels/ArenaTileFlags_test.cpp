#include "game/levels/ArenaTileFlags.h"

#include <gtest/gtest.h>

namespace {

// Set directions: 0 "+X", 1 "-X", 2 "+Y", 3 "-Y". Read directions: 1 "+X", 2 "-X", 3 "+Y", 4 "-Y".

TEST(ArenaTileFlags, DefaultWordReadsMinusXPlusXTwoWaySizeOne)
{
    const ArenaTileFlags f;
    EXPECT_EQ(f.bits, 0x18u);
    EXPECT_EQ(f.GetEntryPointOne(), 2);
    EXPECT_EQ(f.GetEntryPointTwo(), 1);
    EXPECT_EQ(f.GetTileType(), kArenaTileTwoWay);
    EXPECT_EQ(f.GetTileSize(), 1u);
}

TEST(ArenaTileFlags, EntryPointsWriteTheirBitsAndNeverStayEqual)
{
    struct Case { uint32_t start; bool first; int32_t d; uint32_t bits; int32_t one; int32_t two; };
    const Case cases[] = {
        // Entry one on a word whose entry two is -Y (bits 2-3 = 01).
        {0x4u, true, 0, 0x6u, 1, 4},    // +X: axis 0, sign 1
        {0x4u, true, 1, 0x4u, 2, 4},    // -X
        {0x4u, true, 2, 0x7u, 3, 4},    // +Y
        {0x4u, true, 3, 0xDu, 4, 3},    // -Y equals entry two: entry two flips to +Y
        {0x4u, true, 7, 0x6u, 1, 4},    // out of range counts as +X
        {0x4u, true, -1, 0x6u, 1, 4},
        // Entry two on a word whose entry one is +Y (bits 0-1 = 11).
        {0x3u, false, 0, 0xBu, 3, 1},
        {0x3u, false, 1, 0x3u, 3, 2},
        {0x3u, false, 2, 0xDu, 4, 3},   // +Y equals entry one: entry one flips to -Y
        {0x3u, false, 3, 0x7u, 3, 4},
        // Bits outside the entry points are kept.
        {0xF0u | 0x8u, true, 0, 0xF0u | 0x2u, 1, 2},  // +X onto entry two's +X: two flips to -X
    };
    for (const Case& c : cases) {
        ArenaTileFlags f{c.start};
        if (c.first) f.SetEntryPointOne(c.d);
        else f.SetEntryPointTwo(c.d);
        EXPECT_EQ(f.bits, c.bits) << "start " << c.start << " d " << c.d << (c.first ? " one" : " two");
        EXPECT_EQ(f.GetEntryPointOne(), c.one);
        EXPECT_EQ(f.GetEntryPointTwo(), c.two);
    }
}

TEST(ArenaTileFlags, TileTypeOwnsBitsFourToSixOnly)
{
    struct Case { int32_t type; uint32_t bits; int32_t readBack; };
    const Case cases[] = {
        {kArenaTileOneWay, 0x0u, 0}, {kArenaTileTwoWay, 0x10u, 1}, {kArenaTileStartPoint, 0x20u, 2},
        {kArenaTileEndPoint, 0x30u, 3}, {kArenaTileShopPoint, 0x40u, 4}, {5, 0x0u, 0}, {-3, 0x0u, 0},
    };
    for (const Case& c : cases) {
        ArenaTileFlags f{0xFFFFFF8Fu | 0x70u};  // every bit set
        f.SetTileType(c.type);
        EXPECT_EQ(f.bits & 0x70u, c.bits) << c.type;
        EXPECT_EQ(f.bits | 0x70u, 0xFFFFFFFFu) << "other bits kept for " << c.type;
        EXPECT_EQ(f.GetTileType(), c.readBack);
    }
    ArenaTileFlags f;
    f.SetTileSize(3);
    EXPECT_EQ(f.bits, 0x98u);
    EXPECT_EQ(f.GetTileSize(), 3u);
    f.SetTileType(kArenaTileShopPoint);
    EXPECT_EQ(f.GetTileSize(), 3u);  // the type leaves bit 7 alone
    f.SetTileSize(2);                // anything but 3 is size 1
    EXPECT_EQ(f.GetTileSize(), 1u);
}

}  // namespace
