#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace {

// The generator as the program found it, captured before any test draws.
const std::mt19937 g_generatorAtStart = Random::Generator();

// Every test starts from the start-up state, so the order tests run in does not matter.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Random::Generator().seed(5489u); }

    // The next values of Random::Next, read from a copy of the generator.
    std::mt19937 Upcoming() const { return Random::Generator(); }
    static float Draw(std::mt19937& copy) { return static_cast<float>(copy() & 0x7FFFu); }
};

TEST_F(RandomTest, StartsFromDefaultSeedAndTakesLow15Bits)
{
    EXPECT_TRUE(g_generatorAtStart == std::mt19937(5489u));

    // First outputs of MT19937 for seed 5489.
    const uint32_t outputs[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u,
                                4161255391u, 3922919429u, 949333985u,  2715962298u, 1323567403u};
    EXPECT_EQ(Random::Next(), 15196);
    for (size_t i = 1; i < std::size(outputs); ++i)
        EXPECT_EQ(Random::Next(), static_cast<int>(outputs[i] & 0x7FFFu)) << "draw " << i;

    // One generator output per draw, always inside 0..32767.
    std::mt19937 reference;
    reference.discard(std::size(outputs));
    for (int i = 0; i < 5000; ++i) {
        const int n = Random::Next();
        ASSERT_GE(n, 0);
        ASSERT_LE(n, Random::kMax);
        ASSERT_EQ(static_cast<uint32_t>(n), reference() & 0x7FFFu);
    }
}

TEST_F(RandomTest, Value01ReachesBothEnds)
{
    // Find where the sequence yields 0 and 32767, then skip the generator there.
    std::mt19937 search;
    long long atZero = -1, atMax = -1;
    for (long long i = 0; i < 2000000 && (atZero < 0 || atMax < 0); ++i) {
        const uint32_t n = search() & 0x7FFFu;
        if (n == 0 && atZero < 0) atZero = i;
        if (n == 0x7FFF && atMax < 0) atMax = i;
    }
    ASSERT_GE(atZero, 0);
    ASSERT_GE(atMax, 0);

    Random::Generator().discard(static_cast<unsigned long long>(atZero));
    EXPECT_EQ(Random::Value01(), 0.0f);
    Random::Generator().seed(5489u);
    Random::Generator().discard(static_cast<unsigned long long>(atMax));
    EXPECT_EQ(Random::Value01(), 1.0f);

    Random::Generator().seed(5489u);
    EXPECT_EQ(Random::Value01(), 15196.0f / 32767.0f);
}

TEST_F(RandomTest, RangeDoesNotSortItsBounds)
{
    std::mt19937 copy = Upcoming();
    const float expected = 10.0f + Draw(copy) / 32767.0f * (2.0f - 10.0f);
    EXPECT_EQ(Random::Range(10.0f, 2.0f), expected);
    for (int i = 0; i < 1000; ++i) {
        const float v = Random::Range(10.0f, 2.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 10.0f);
    }
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST_F(RandomTest, CircleAndSphereDrawInOrder)
{
    {
        std::mt19937 copy = Upcoming();
        const float angle = Draw(copy) / 32767.0f * 6.2831855f;
        const Vector2 v = Random::OnUnitCircle();
        EXPECT_FLOAT_EQ(v.x, std::cos(angle));
        EXPECT_FLOAT_EQ(v.y, std::sin(angle));
    }
    {
        // The length is drawn first, then the direction.
        std::mt19937 copy = Upcoming();
        const float length = Draw(copy) / 32767.0f;
        const float angle = Draw(copy) / 32767.0f * 6.2831855f;
        const Vector2 v = Random::InsideUnitCircle();
        EXPECT_FLOAT_EQ(v.x, std::cos(angle) * length);
        EXPECT_FLOAT_EQ(v.y, std::sin(angle) * length);
    }
    {
        std::mt19937 copy = Upcoming();
        const float z = 2.0f * (Draw(copy) / 32767.0f) - 1.0f;
        const float angle = Draw(copy) / 32767.0f * 6.2831855f;
        const Vector3 v = Random::OnUnitSphere();
        EXPECT_FLOAT_EQ(v.z, z);
        EXPECT_NEAR(v.x, std::sqrt(1.0f - z * z) * std::cos(angle), 1e-6f);
        EXPECT_NEAR(v.y, std::sqrt(1.0f - z * z) * std::sin(angle), 1e-6f);
    }
    for (int i = 0; i < 500; ++i) {
        ASSERT_NEAR(Random::OnUnitSphere().Length(), 1.0f, 1e-5f);
        ASSERT_LE(Random::InsideUnitCircle().Length(), 1.0f + 1e-6f);
    }
}

TEST_F(RandomTest, PerpendicularDirection)
{
    const Vector3 v{0.3f, -2.0f, 1.0f};
    {
        // r takes the draws in reverse: x from the third, z from the first.
        std::mt19937 copy = Upcoming();
        const float n1 = Draw(copy), n2 = Draw(copy), n3 = Draw(copy);
        const Vector3 r{2.0f * n3 / 32767.0f - 1.0f, 2.0f * n2 / 32767.0f - 1.0f, 2.0f * n1 / 32767.0f - 1.0f};
        const Vector3 expected = Vector3::Cross(r, v).Normalized();
        const Vector3 got = Random::PerpendicularDirection(v);
        EXPECT_NEAR(got.x, expected.x, 1e-6f);
        EXPECT_NEAR(got.y, expected.y, 1e-6f);
        EXPECT_NEAR(got.z, expected.z, 1e-6f);
    }
    for (int i = 0; i < 500; ++i) {
        const Vector3 p = Random::PerpendicularDirection(v);
        ASSERT_NEAR(p.Length(), 1.0f, 1e-5f);
        ASSERT_NEAR(Vector3Dot(p, v), 0.0f, 1e-5f);
    }
    {
        // A v parallel to the random vector: still some unit perpendicular.
        std::mt19937 copy = Upcoming();
        const float n1 = Draw(copy), n2 = Draw(copy), n3 = Draw(copy);
        const Vector3 parallel =
            Vector3{2.0f * n3 / 32767.0f - 1.0f, 2.0f * n2 / 32767.0f - 1.0f, 2.0f * n1 / 32767.0f - 1.0f} * 2.0f;
        const Vector3 p = Random::PerpendicularDirection(parallel);
        EXPECT_NEAR(p.Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(Vector3Dot(p, parallel), 0.0f, 1e-5f);
    }
    EXPECT_NEAR(Random::PerpendicularDirection({0, 0, 0}).Length(), 1.0f, 1e-6f);
}

TEST_F(RandomTest, SpreadDirection)
{
    const Vector3 v{1.0f, 2.0f, -3.0f};
    // No spread: v unchanged (four draws still made).
    const Vector3 same = Random::SpreadDirection(v, 0.0f);
    EXPECT_NEAR(same.x, v.x, 1e-6f);
    EXPECT_NEAR(same.y, v.y, 1e-6f);
    EXPECT_NEAR(same.z, v.z, 1e-6f);
    std::mt19937 reference;
    reference.discard(4);
    EXPECT_TRUE(Random::Generator() == reference);

    // With spread: v's length is kept and it turns by at most half the spread.
    const float spread = 0.6f;
    for (int i = 0; i < 500; ++i) {
        std::mt19937 copy = Upcoming();
        copy.discard(3);
        const float angle = std::fabs((Draw(copy) / 32767.0f - 0.5f) * spread);
        const Vector3 d = Random::SpreadDirection(v, spread);
        ASSERT_NEAR(d.Length(), v.Length(), 1e-4f);
        const float cosTurn = Vector3Dot(d, v) / (d.Length() * v.Length());
        ASSERT_GE(cosTurn, std::cos(angle) - 1e-5f);
        ASSERT_GE(cosTurn, std::cos(spread * 0.5f) - 1e-5f);
    }
}

}  // namespace
