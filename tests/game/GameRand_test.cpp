// The stand-in for the C library's generator gives the C library's own numbers for a seed, and
// its shuffle moves elements as the standard library's random shuffle does.
#include "game/GameRand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

TEST(GameRand, ASeedGivesTheCLibrarysSequence)
{
    // Seeds across the range: 0 acts as 1, and seeds above 2^31 run Schrage's step on negative words.
    for (uint32_t seed : {0u, 1u, 2u, 12345u, 2147483647u, 2147483648u, 4294967295u}) {
        std::srand(seed);
        GameRand::Seed(seed);
        for (int i = 0; i < 1000; ++i) {
            const int expected = std::rand();
            ASSERT_EQ(GameRand::Next(), expected) << "seed " << seed << ", draw " << i;
        }
    }
}

TEST(GameRand, DrawsStayInRangeAndReseedingReplays)
{
    GameRand::Seed(77);
    std::vector<int> first(200);
    for (int& v : first) {
        v = GameRand::Next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, GameRand::kMax);
    }
    GameRand::Seed(77);
    for (int v : first)
        EXPECT_EQ(GameRand::Next(), v);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
TEST(GameRand, ShuffleMatchesTheStandardRandomShuffle)
{
    for (std::size_t n : {0u, 1u, 2u, 7u, 64u}) {
        std::vector<int> ours(n), theirs(n);
        std::iota(ours.begin(), ours.end(), 0);
        std::iota(theirs.begin(), theirs.end(), 0);
        GameRand::Seed(9);
        std::srand(9);
        GameRand::Shuffle(ours.begin(), ours.end());
        std::random_shuffle(theirs.begin(), theirs.end());
        EXPECT_EQ(ours, theirs) << n << " elements";
        // One draw per element after the first: the generators are still in step.
        EXPECT_EQ(GameRand::Next(), std::rand());
    }
}
#pragma GCC diagnostic pop

}  // namespace
