#pragma once
// The kind of a trap in the tile arena: 0, 1 or 2, written as a decimal number. A value read from
// text that is not one of them becomes 0.
#include <cstdint>

#include "engine/core/Property.h"

enum TrapType : int32_t {
    kTrapType0 = 0,
    kTrapType1 = 1,
    kTrapType2 = 2,
};
constexpr EnumRange PropertyEnumRange(TrapType) { return {3, kTrapType0}; }
