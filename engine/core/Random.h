#pragma once
// The game's one pseudo-random generator: a 32-bit Mersenne Twister with its standard default
// seed (5489), never reseeded by the game, so a run that makes the same draws in the same order
// sees the same numbers. Every draw goes through Random::Next (0 to 32767); the other operations
// build floats, ranges and directions from it, drawing in the order their comments give.
#include <cstdint>
#include <random>

#include "engine/core/Maths.h"

class Random {
public:
    static constexpr int kMax = 32767;

    // Low 15 bits of one generator output.
    static int Next();
    // N / 32767: both 0 and 1 are reachable.
    static float Value01();
    // min + Value01 * (max - min); the bounds are not sorted.
    static float Range(float min, float max);
    // angle = Value01 * 2pi; (cos, sin).
    static Vector2 OnUnitCircle();
    // Draws the length N1 first, then the direction (OnUnitCircle); direction * N1 / 32767.
    static Vector2 InsideUnitCircle();
    // z from N1, angle from N2.
    static Vector3 OnUnitSphere();
    // A random unit vector perpendicular to v (draws N1, N2, N3). When the random vector happens
    // to be parallel to v, some other unit perpendicular; any unit vector for a zero v.
    static Vector3 PerpendicularDirection(const Vector3& v);
    // v turned by (Value01 - 0.5) * spread radians about a random axis (draws N1, N2, N3 for the
    // axis, then one more for the angle). Keeps v's length.
    static Vector3 SpreadDirection(const Vector3& v, float spread);

    // The generator itself, for tests that need to replay or skip ahead in the sequence.
    static std::mt19937& Generator();
};
