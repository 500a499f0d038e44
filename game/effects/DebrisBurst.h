#pragma once
// The burst of debris that the explosion effects throw: pieces of a prefab launched upward from a
// point, each 30 to 80 degrees above the horizontal at a random heading and a random speed.
#include <cstdint>

#include "engine/core/Maths.h"

class GameObject;

namespace debris {

// The most pieces one burst throws: a count read from a scene beyond this (a typing slip, a
// damaged file) would stall the frame for minutes, so it is cut here.
inline constexpr int64_t kMaxPiecesPerBurst = 512;

// count limited to [0, kMaxPiecesPerBurst].
inline int64_t PiecesInBurst(int64_t count)
{
    return count < 0 ? 0 : (count > kMaxPiecesPerBurst ? kMaxPiecesPerBurst : count);
}

// The launch direction for a pitch and a yaw in degrees: the forward axis (0, 0, 1) turned by
// pitch about x, then yaw about y: (sin y cos p, -sin p, cos y cos p).
Vector3 LaunchDirection(float pitchDeg, float yawDeg);

// One piece: an instance of prefab (none: nothing, and no draws), launched along a direction drawn
// from Random (pitch in [-80, -30], yaw in [0, 360], then the speed in [minForce, maxForce]) as the
// world velocity of its RigidBody (left alone when it has none), and placed at the world point.
// Returns the instance, or null.
GameObject* LaunchPiece(int32_t prefab, const Vector3& point, float minForce, float maxForce);

}  // namespace debris
