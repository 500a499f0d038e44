#pragma once
// The game's stand-in for the C library's rand and srand and for the standard library's random
// shuffle (which draws from rand): one process-wide generator that gameplay draws from wherever
// it takes "the C library's generator", so tests can seed it and replay a run. It is glibc's
// generator (the additive feedback generator behind rand, with its seeding), so a seed gives the
// numbers the C library gives on this system; before any Seed it runs as if seeded with 1.
// Random (engine/core/Random.h) is the engine's separate generator.
//
// The game seeds it from the clock where play asks for it (SeedFromTime); tests call Seed.
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>

class GameRand {
public:
    static constexpr int kMax = 2147483647;  // the largest Next gives

    // rand(): 0 to kMax.
    static int Next();
    // srand(seed): seed 0 acts as 1.
    static void Seed(uint32_t seed);
    // srand(time(nullptr)).
    static void SeedFromTime();
    // What SeedFromTime seeds with instead of the clock, so that a test can replay code that
    // reseeds from the time halfway; nullopt gives the clock back.
    static void FixTimeSeed(std::optional<uint32_t> seed);

    // The standard library's random_shuffle over [first, last): from the second element on, each
    // is swapped with the one at first + Next() % (its offset + 1), one draw per element.
    template <class It>
    static void Shuffle(It first, It last)
    {
        if (first == last)
            return;
        for (It i = std::next(first); i != last; ++i) {
            const auto span = static_cast<long long>(i - first) + 1;
            It j = first + static_cast<typename std::iterator_traits<It>::difference_type>(Next() % span);
            if (i != j)
                std::iter_swap(i, j);
        }
    }
};
