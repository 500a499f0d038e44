#pragma once
// The lie of the sea under a hull: what the ship driver and WaveTilt turn their bodies by.
#include "engine/core/Maths.h"
#include "engine/graphics/water/WaterSurface.h"

// The rotation whose right, up and forward axes follow the wave slope under a point p with the
// horizontal heading (forward, right): the water one unit ahead and one unit to the right, taken
// against p's height and scaled by slopeScale, tilts forward and right; up is forward x right.
inline Quaternion WaveSlopeRotation(const WaterSurface& water, const Vector3& p, const Vector3& forward,
                                    const Vector3& right, float slopeScale)
{
    const float ahead = water.GetWaveHeight(p.x + forward.x, p.z + forward.z);
    const float side = water.GetWaveHeight(p.x + right.x, p.z + right.z);
    const Vector3 f = Vector3{forward.x, slopeScale * (ahead - p.y), forward.z}.Normalized();
    const Vector3 r = Vector3{right.x, slopeScale * (side - p.y), right.z}.Normalized();
    return QuaternionFromAxes(r, Vector3::Cross(f, r), f);
}

// The local rotation that gives a child of a transform with local rotation parentLocal the
// rotation slope when that transform has no parent: conj(parentLocal) x slope.
inline Quaternion RotationUnder(const Quaternion& parentLocal, const Quaternion& slope)
{
    return parentLocal.Conjugate() * slope;
}
