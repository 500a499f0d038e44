// The packing of a level's events: where the first circles go for a seed, how a full ring closes
// the front chain, the world centre and extent the bounds are made from, and, over many seeds,
// counts and radii, that no two circles overlap and nothing is NaN.
#include "game/levels/EventPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/Random.h"

namespace {

float Distance(const PlacedCircle& a, const PlacedCircle& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Which side of the line from a to b the point lies: negative on the clockwise side.
float Side(const PlacedCircle& a, const PlacedCircle& b, const PlacedCircle& p)
{
    return (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
}

TEST(EventPlacement, TheFirstThreeCirclesForASeed)
{
    for (uint32_t seed : {1u, 5489u, 77u}) {
        SCOPED_TRACE(seed);
        Random::Generator().seed(seed);
        const Vector2 direction = Random::OnUnitCircle();
        Random::Generator().seed(seed);

        EventPlacement one(1);
        const PlacedCircle& only = one.Place(4.0f);
        EXPECT_EQ(only.x, 0.0f);
        EXPECT_EQ(only.z, 0.0f);
        EXPECT_EQ(only.radius, 4.0f);

        Random::Generator().seed(seed);
        EventPlacement two(2);
        two.Place(3.0f);
        const PlacedCircle& second = two.Place(2.0f);
        EXPECT_NEAR(second.x, direction.x * 5.0f, 1e-5f);
        EXPECT_NEAR(second.z, direction.y * 5.0f, 1e-5f);
        EXPECT_EQ(two.Circles()[0].neighbours, (std::vector<uint32_t>{1}));
        EXPECT_EQ(second.neighbours, (std::vector<uint32_t>{0}));

        // Three of radius 1: the third touches both, on the clockwise side of the first to the
        // second, and draws nothing more.
        Random::Generator().seed(seed);
        Random::OnUnitCircle();
        const int next = Random::Next();
        Random::Generator().seed(seed);
        EventPlacement three(3);
        three.Place(1.0f);
        three.Place(1.0f);
        three.Place(1.0f);
        EXPECT_EQ(Random::Next(), next);
        const auto& c = three.Circles();
        EXPECT_NEAR(Distance(c[2], c[0]), 2.0f, 1e-5f);
        EXPECT_NEAR(Distance(c[2], c[1]), 2.0f, 1e-5f);
        EXPECT_LT(Side(c[0], c[1], c[2]), 0.0f);
        EXPECT_EQ(c[0].neighbours, (std::vector<uint32_t>{2, 1}));
        EXPECT_EQ(c[1].neighbours, (std::vector<uint32_t>{0, 2}));
        EXPECT_EQ(c[2].neighbours, (std::vector<uint32_t>{1, 0}));
        EXPECT_EQ(three.Chain(), (FrontChain{0, 1, 2}));
    }
}

TEST(EventPlacement, AFullRingClosesTheFirstCircleAndTheNextGoesRoundTheChain)
{
    // Round a circle of radius 2 nine of radius 1 fit (each takes 38.9 degrees of its ring).
    Random::Generator().seed(3);
    EventPlacement placement(11);
    placement.Place(2.0f);
    for (int i = 0; i < 9; ++i)
        placement.Place(1.0f);
    const auto& c = placement.Circles();
    for (uint32_t i = 1; i <= 9; ++i)
        EXPECT_NEAR(Distance(c[i], c[0]), 3.0f, 1e-4f) << i;
    EXPECT_EQ(placement.Chain().front(), 0u) << "the ring is not full yet";

    // The tenth would reach into the first of the ring: the centre circle leaves the chain, and
    // so does the second circle, where it would overlap the ninth; it goes round the third of
    // the chain, touching it and the one before it, outside the ring.
    placement.Place(1.0f);
    const PlacedCircle& tenth = c[10];
    EXPECT_NEAR(Distance(tenth, c[2]), 2.0f, 1e-4f);
    EXPECT_NEAR(Distance(tenth, c[1]), 2.0f, 1e-4f);
    EXPECT_GT(Distance(tenth, c[0]), 3.0f);
    EXPECT_EQ(tenth.neighbours, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(placement.Chain().front(), 2u);
    EXPECT_EQ(placement.Chain().back(), 10u);
    EXPECT_EQ(placement.Chain().size(), 9u);
}

TEST(EventPlacement, TheWorldCentreAndExtent)
{
    Random::Generator().seed(11);
    EventPlacement placement(3);
    EXPECT_EQ(placement.WorldCentre().x, 0.0f);
    EXPECT_EQ(placement.Extent(placement.WorldCentre()), 0.0f) << "nothing placed";
    placement.Place(30.0f);
    placement.Place(20.0f);
    placement.Place(10.0f);
    const auto& c = placement.Circles();
    const Vector2 centre = placement.WorldCentre();
    const float minX = std::min({c[0].x, c[1].x, c[2].x}), maxX = std::max({c[0].x, c[1].x, c[2].x});
    const float minZ = std::min({c[0].z, c[1].z, c[2].z}), maxZ = std::max({c[0].z, c[1].z, c[2].z});
    EXPECT_FLOAT_EQ(centre.x, (minX + maxX) / 2);
    EXPECT_FLOAT_EQ(centre.y, (minZ + maxZ) / 2);
    float extent = 0.0f;
    for (const PlacedCircle& circle : c)
        extent = std::max(extent, std::hypot(circle.x - centre.x, circle.z - centre.y) + circle.radius);
    EXPECT_FLOAT_EQ(placement.Extent(centre), extent);
}

TEST(EventPlacement, DegenerateRadiiArePlacedAsTinyCircles)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<float>> cases = {
        {0.0f, 0.0f, 0.0f, 0.0f},
        {1.0f, 0.0f, 0.0f},
        {0.0f, 1.0f, 1.0f},
        {-5.0f, 2.0f, -1.0f, 3.0f},
        {nan, nan, 1.0f, nan},
        {inf, 1.0f, 1.0f, -inf},
        {3.0e38f, 3.0e38f, 1.0f},
    };
    for (const auto& radii : cases) {
        Random::Generator().seed(9);
        EventPlacement placement(radii.size());
        for (float r : radii)
            placement.Place(r);
        for (const PlacedCircle& c : placement.Circles()) {
            EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.z)) << radii.size();
            EXPECT_GE(c.radius, EventPlacement::kMinRadius);
            EXPECT_LE(c.radius, EventPlacement::kMaxRadius);
        }
        const Vector2 centre = placement.WorldCentre();
        EXPECT_TRUE(std::isfinite(centre.x) && std::isfinite(centre.y));
        EXPECT_TRUE(std::isfinite(placement.Extent(centre)));
    }
}

// Over many seeds, counts and radii, in the spawner's order (largest first) and in any order:
// every circle finite and inside the extent round the world centre, and no two overlapping.
TEST(EventPlacement, NoTwoCirclesOverlapOverAThousandSeeds)
{
    for (bool largestFirst : {true, false}) {
        for (uint32_t seed = 0; seed < 1000; ++seed) {
            std::mt19937 draw(seed);
            const int count = std::uniform_int_distribution<int>(0, 16)(draw);
            std::vector<float> radii(static_cast<std::size_t>(count));
            for (float& r : radii)
                r = std::uniform_real_distribution<float>(0.2f, 40.0f)(draw);
            if (largestFirst)
                std::stable_sort(radii.begin(), radii.end(), std::greater<>());
            Random::Generator().seed(seed);
            EventPlacement placement(radii.size());
            for (float r : radii)
                placement.Place(r);

            const auto& c = placement.Circles();
            ASSERT_EQ(c.size(), radii.size());
            const Vector2 centre = placement.WorldCentre();
            const float extent = placement.Extent(centre);
            ASSERT_TRUE(std::isfinite(extent)) << seed;
            for (std::size_t i = 0; i < c.size(); ++i) {
                ASSERT_TRUE(std::isfinite(c[i].x) && std::isfinite(c[i].z)) << seed;
                EXPECT_LE(std::hypot(c[i].x - centre.x, c[i].z - centre.y) + c[i].radius, extent * 1.0001f);
                for (std::size_t j = i + 1; j < c.size(); ++j)
                    ASSERT_GE(Distance(c[i], c[j]), (c[i].radius + c[j].radius) * 0.999f)
                        << "seed " << seed << ": circles " << i << " and " << j << (largestFirst ? "" : ", any order");
            }
        }
    }
}

}  // namespace
