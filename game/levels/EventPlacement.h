#pragma once
// The packing of a level's events on the sea plane, which the event spawner (YelkEventSpawner)
// runs when it generates a level: one circle per event, each new one set against those already
// placed, so that the level's events lie close together round the origin without overlapping.
//
//     EventPlacement placement(order.size());
//     for (float radius : radii) {
//         const PlacedCircle& circle = placement.Place(radius);   // circle.x, circle.z
//         ...
//     }
//     const Vector2 centre = placement.WorldCentre();    // (x, z)
//     const float extent = placement.Extent(centre);
//
// How a circle is placed:
// - the first at the origin;
// - the second touching the first, in a random direction (one Random::OnUnitCircle draw);
// - every later one touching two placed circles: A, the oldest circle of the front chain (the
//   circles that may still take neighbours), and B, the newest of A's neighbours, on the
//   clockwise side of A to B (seen from above, +X right and +Z up). When the circle there would
//   reach into A's oldest neighbour, A's ring is full: A leaves the front chain. A circle is never
//   placed where it overlaps one placed before: A leaves the chain and the circle is tried round
//   the next circle of the chain. When the chain runs out, the circle goes just outside all the
//   others, touching the one that reaches farthest from the origin.
// A placed circle takes A and B as its neighbours, becomes A's newest neighbour and B's oldest,
// and joins the back of the front chain.
//
// Radii below kMinRadius (zero, negative or not a number) are taken as kMinRadius, and radii
// above kMaxRadius as kMaxRadius, so the construction never divides by zero nor overflows.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/Maths.h"

// One event's circle on the sea plane (world Y 0) and the circles it touches, by index into the
// placement's circles, newest first where the placement puts them so.
struct PlacedCircle {
    float x = 0.0f;
    float z = 0.0f;
    float radius = 0.0f;
    std::vector<uint32_t> neighbours;
};

// The placed circles that may still take neighbours, oldest first (indices into the circles).
using FrontChain = std::deque<uint32_t>;

class EventPlacement {
public:
    static constexpr float kMinRadius = 0.001f;
    static constexpr float kMaxRadius = 1.0e6f;
    // Two circles overlap when their centres are closer than this share of their radii's sum (the
    // rest is rounding left by the construction of touching circles).
    static constexpr float kTouchTolerance = 1.0e-4f;

    // Room for that many circles, reserved once.
    explicit EventPlacement(std::size_t capacity = 0) { m_circles.reserve(capacity); }

    // Places the next circle and returns it (valid until the next Place).
    const PlacedCircle& Place(float radius);

    const std::vector<PlacedCircle>& Circles() const { return m_circles; }
    const FrontChain& Chain() const { return m_chain; }

    // The midpoint of the smallest and largest centre x and z; (0, 0) with no circle.
    Vector2 WorldCentre() const;
    // The largest distance from centre to a circle's centre plus that circle's radius; 0 with no
    // circle.
    float Extent(const Vector2& centre) const;

    // The radius a circle is placed with.
    static float UsableRadius(float radius);
    // Whether two circles overlap (more than rounding).
    static bool Overlap(float ax, float az, float ar, float bx, float bz, float br);

private:
    // The centre touching A and B on the clockwise side of A to B, for a circle of radius r.
    void TouchBoth(const PlacedCircle& a, const PlacedCircle& b, float r, float& x, float& z) const;
    // Whether a circle there overlaps any placed circle.
    bool OverlapsAny(float x, float z, float r) const;
    // The chain has run out: just outside every circle, touching the farthest-reaching one.
    void PlaceOutside(float r);
    PlacedCircle& Append(float x, float z, float r, std::vector<uint32_t> neighbours);

    std::vector<PlacedCircle> m_circles;
    FrontChain m_chain;
};
