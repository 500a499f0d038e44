#include "game/levels/ArenaTileFlags.h"

namespace {

// Two bits (axis in the low bit, positive sign in the high bit) of a direction 0..3.
uint32_t DirectionBits(int32_t d)
{
    switch (d) {
    case 1: return 0x0u;  // -X
    case 2: return 0x3u;  // +Y
    case 3: return 0x1u;  // -Y
    default: return 0x2u; // +X, and anything out of range
    }
}

int32_t DirectionFromBits(uint32_t two)
{
    const bool onY = (two & 1u) != 0;
    const bool positive = (two & 2u) != 0;
    if (!onY) return positive ? 1 : 2;
    return positive ? 3 : 4;
}

}  // namespace

void ArenaTileFlags::SetEntryPointOne(int32_t d)
{
    bits = (bits & ~0x3u) | DirectionBits(d);
    if (((bits >> 2) & 0x3u) == (bits & 0x3u)) bits ^= 0x8u;  // entry two's sign
}

void ArenaTileFlags::SetEntryPointTwo(int32_t d)
{
    bits = (bits & ~0xCu) | (DirectionBits(d) << 2);
    if ((bits & 0x3u) == ((bits >> 2) & 0x3u)) bits ^= 0x2u;  // entry one's sign
}

int32_t ArenaTileFlags::GetEntryPointOne() const { return DirectionFromBits(bits & 0x3u); }

int32_t ArenaTileFlags::GetEntryPointTwo() const { return DirectionFromBits((bits >> 2) & 0x3u); }

void ArenaTileFlags::SetTileType(int32_t t)
{
    bits &= ~0x70u;
    if (t >= 0 && t <= 4) bits |= static_cast<uint32_t>(t) << 4;
}
