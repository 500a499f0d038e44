#pragma once
// Small rules that the contact-driven hazards and hit reactions share: which collider layers a
// layer mask takes, and the horizontal push direction from one object to another.
#include <cstdint>

#include "engine/core/Maths.h"

namespace contact {

// The layer mask of a published "BitMask": -1 takes every layer; otherwise bit (layer mod 32)
// must be set. The layer is read unsigned, so the shift is always defined.
inline bool InLayerMask(int32_t mask, uint32_t layer)
{
    if (mask == -1)
        return true;
    return ((static_cast<uint32_t>(mask) >> (layer % 32u)) & 1u) != 0;
}

// The unit direction from `from` to `to` in the horizontal plane (y = 0); zero when both share the
// same horizontal position, so a push from straight above or below has no horizontal part.
inline Vector3 HorizontalDirection(const Vector3& from, const Vector3& to)
{
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    if (!(distance > 0.0f))
        return {};
    return {dx / distance, 0.0f, dz / distance};
}

// The unit direction from `from` to `to`; zero when they coincide.
inline Vector3 DirectionOrZero(const Vector3& from, const Vector3& to)
{
    const Vector3 d = to - from;
    const float length = d.Length();
    if (!(length > 0.0f))
        return {};
    return d * (1.0f / length);
}

}  // namespace contact
