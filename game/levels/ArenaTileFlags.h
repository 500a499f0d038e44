#pragma once
// The flag word of an arena tile: which two sides of the tile open, the tile type and its size.
//   bit 0: axis of entry point one (0 X, 1 Y)     bit 1: sign of entry point one (1 positive)
//   bit 2: axis of entry point two                bit 3: sign of entry point two
//   bits 4-6: tile type (0 ONE_WAY .. 4 SHOP_POINT) bit 7: the tile covers 3x3 cells
// Directions are numbered 0 "+X", 1 "-X", 2 "+Y", 3 "-Y" when set and 1 to 4 in the same order
// when read. The two entry points are never left equal: setting one to the other's value flips
// the other's sign.
#include <cstdint>

enum ArenaTileType : uint32_t {
    kArenaTileOneWay = 0,
    kArenaTileTwoWay = 1,
    kArenaTileStartPoint = 2,
    kArenaTileEndPoint = 3,
    kArenaTileShopPoint = 4,
};

struct ArenaTileFlags {
    // "-X", "+X", "TWO_WAY", size 1.
    static constexpr uint32_t kDefault = 0x18u;

    uint32_t bits = kDefault;

    // d in 0..3 ("+X", "-X", "+Y", "-Y"); any other value counts as 0.
    void SetEntryPointOne(int32_t d);
    void SetEntryPointTwo(int32_t d);
    // 1 "+X", 2 "-X", 3 "+Y", 4 "-Y".
    int32_t GetEntryPointOne() const;
    int32_t GetEntryPointTwo() const;

    // 0..4; any other value clears the type bits (reads back as ONE_WAY).
    void SetTileType(int32_t t);
    int32_t GetTileType() const { return static_cast<int32_t>((bits >> 4) & 7u); }

    // Cells per side of the square the tile covers: 1 or 3.
    void SetTileSize(uint32_t size) { bits = size == 3 ? (bits | 0x80u) : (bits & ~0x80u); }
    uint32_t GetTileSize() const { return (bits & 0x80u) ? 3u : 1u; }

    friend bool operator==(const ArenaTileFlags&, const ArenaTileFlags&) = default;
};
