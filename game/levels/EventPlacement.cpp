/*
 * Packs circles one at a time by growing a ring of touching neighbours round the front circle of a
 * queue. Place gets a candidate centre from TouchBoth, checks it with OverlapsAny, and either
 * records it through Append or drops the front circle and tries the next. Neighbours are kept as
 * indices because the circle vector may reallocate, and their order steers the packing: the front
 * is the circle to build against next, the back the one that closes the ring.
 */
#include "game/levels/EventPlacement.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Random.h"

float EventPlacement::UsableRadius(float radius)
{
    if (!(radius >= kMinRadius))  // NaN too
        return kMinRadius;
    return std::min(radius, kMaxRadius);
}

bool EventPlacement::Overlap(float ax, float az, float ar, float bx, float bz, float br)
{
    const float dx = ax - bx;
    const float dz = az - bz;
    // Radii 2 and 3 touch at distance 5; the reach is 4.9995, so a computed 4.9999 still counts as
    // touching.
    const float reach = (ar + br) * (1.0f - kTouchTolerance);
    return dx * dx + dz * dz < reach * reach;
}

bool EventPlacement::OverlapsAny(float x, float z, float r) const
{
    for (const PlacedCircle& c : m_circles)
        if (Overlap(x, z, r, c.x, c.z, c.radius))
            return true;
    return false;
}

void EventPlacement::TouchBoth(const PlacedCircle& a, const PlacedCircle& b, float r, float& x, float& z) const
{
    // A and B touch, so their centres lie rA + rB apart; the new centre lies rA + r from A and
    // rB + r from B, at the angle the law of cosines gives, turned clockwise from A-to-B.
    const float dab = a.radius + b.radius;
    const float ux = (b.x - a.x) / dab;
    const float uz = (b.z - a.z) / dab;
    const float da = a.radius + r;
    const float db = b.radius + r;
    // Rounding could push the ratio just past 1, where acos gives NaN, hence the clamp. With three
    // radii of 1, A at (0, 0) and B at (2, 0), the cosine is (4 + 4 - 4) / 8 = 0.5 and the centre
    // comes out at (1, -1.732).
    const float cosine = std::clamp((da * da + dab * dab - db * db) / (2.0f * da * dab), -1.0f, 1.0f);
    const float sine = std::sin(std::acos(cosine));
    x = a.x + da * (cosine * ux + sine * uz);
    z = a.z + da * (cosine * uz - sine * ux);
}

// May move the circles in memory, so callers finish their writes to other circles first and use no
// earlier reference afterwards.
PlacedCircle& EventPlacement::Append(float x, float z, float r, std::vector<uint32_t> neighbours)
{
    PlacedCircle& circle = m_circles.emplace_back();
    circle.x = x;
    circle.z = z;
    circle.radius = r;
    circle.neighbours = std::move(neighbours);
    m_chain.push_back(static_cast<uint32_t>(m_circles.size() - 1));
    return circle;
}

void EventPlacement::PlaceOutside(float r)
{
    uint32_t farthest = 0;
    float reach = -1.0f;
    for (uint32_t i = 0; i < m_circles.size(); ++i) {
        const PlacedCircle& c = m_circles[i];
        const float d = std::sqrt(c.x * c.x + c.z * c.z) + c.radius;
        if (d > reach) {
            reach = d;
            farthest = i;
        }
    }
    const PlacedCircle& t = m_circles[farthest];
    const float length = std::sqrt(t.x * t.x + t.z * t.z);
    float dx = 1.0f;
    float dz = 0.0f;
    if (length > kMinRadius) {
        dx = t.x / length;
        dz = t.z / length;
    }
    // Every circle lies within reach of the origin; this one starts there.
    const float at = length + t.radius + r;
    // A farthest circle at (3, 0) with radius 1 reaches 4; for r = 2 the new centre is (6, 0),
    // whose near edge is at 4.
    const float x = dx * at;
    const float z = dz * at;
    const auto index = static_cast<uint32_t>(m_circles.size());
    m_circles[farthest].neighbours.push_back(index);
    Append(x, z, r, {farthest});
}

const PlacedCircle& EventPlacement::Place(float radius)
{
    const float r = UsableRadius(radius);
    const auto index = static_cast<uint32_t>(m_circles.size());
    if (m_circles.empty())
        return Append(0.0f, 0.0f, r, {});
    if (m_circles.size() == 1) {
        const Vector2 d = Random::OnUnitCircle();
        const float at = m_circles[0].radius + r;
        m_circles[0].neighbours.push_back(index);
        return Append(d.x * at, d.y * at, r, {0});
    }
    while (!m_chain.empty()) {
        const uint32_t ia = m_chain.front();
        const PlacedCircle& a = m_circles[ia];
        if (a.neighbours.empty()) {
            m_chain.pop_front();
            continue;
        }
        const uint32_t ib = a.neighbours.front();
        float x = 0.0f;
        float z = 0.0f;
        TouchBoth(a, m_circles[ib], r, x, z);
        if (OverlapsAny(x, z, r)) {
            // A's ring is full here (or the gap is too small): try round the next circle.
            m_chain.pop_front();
            continue;
        }
        // With a single neighbour, back() is B itself, which the new circle touches by
        // construction, so the test would say nothing about a full ring.
        if (a.neighbours.size() > 1) {
            const PlacedCircle& d = m_circles[a.neighbours.back()];
            const float dx = x - d.x;
            const float dz = z - d.z;
            const float reach = d.radius + r;
            if (reach * reach > dx * dx + dz * dz)
                m_chain.pop_front();  // touching A's oldest neighbour closes A's ring
        }
        PlacedCircle& ra = m_circles[ia];
        ra.neighbours.insert(ra.neighbours.begin(), index);
        m_circles[ib].neighbours.push_back(index);
        // B comes first so that this circle's own ring starts on its free side: with equal radii,
        // building clockwise from A instead would land on B.
        return Append(x, z, r, {ib, ia});
    }
    PlaceOutside(r);
    return m_circles.back();
}

Vector2 EventPlacement::WorldCentre() const
{
    if (m_circles.empty())
        return {};
    float minX = m_circles[0].x, maxX = minX;
    float minZ = m_circles[0].z, maxZ = minZ;
    for (const PlacedCircle& c : m_circles) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minZ = std::min(minZ, c.z);
        maxZ = std::max(maxZ, c.z);
    }
    return {(minX + maxX) * 0.5f, (minZ + maxZ) * 0.5f};
}

float EventPlacement::Extent(const Vector2& centre) const
{
    float extent = 0.0f;
    for (const PlacedCircle& c : m_circles) {
        const float dx = c.x - centre.x;
        // Vector2 has no z: its y holds the world z here.
        const float dz = c.z - centre.y;
        extent = std::max(extent, std::sqrt(dx * dx + dz * dz) + c.radius);
    }
    return extent;
}
