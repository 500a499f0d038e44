#include "game/GameRand.h"

#include <ctime>

namespace {

// Thirty-one words of state; each draw adds the word three places behind the front one into it.
constexpr int kDegree = 31;
constexpr int kSeparation = 3;

struct State {
    uint32_t words[kDegree] = {};
    int front = kSeparation;  // the word that receives the sum
    int rear = 0;             // the word added into it
};

State& Generator();

uint32_t Step(State& s)
{
    s.words[s.front] += s.words[s.rear];
    const uint32_t result = s.words[s.front] >> 1;
    if (++s.front >= kDegree)
        s.front = 0;
    if (++s.rear >= kDegree)
        s.rear = 0;
    return result;
}

void SeedState(State& s, uint32_t seed)
{
    if (seed == 0)
        seed = 1;
    // The words are filled by the minimal standard generator (16807 x mod 2^31 - 1, in Schrage's
    // form over signed 32-bit words, as the C library does it), then 310 draws are thrown away.
    int32_t word = static_cast<int32_t>(seed);
    s.words[0] = static_cast<uint32_t>(word);
    for (int i = 1; i < kDegree; ++i) {
        const int32_t hi = word / 127773;
        const int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        s.words[i] = static_cast<uint32_t>(word);
    }
    s.front = kSeparation;
    s.rear = 0;
    for (int i = 0; i < 10 * kDegree; ++i)
        Step(s);
}

State& Generator()
{
    static State state = [] {
        State s;
        SeedState(s, 1);
        return s;
    }();
    return state;
}

}  // namespace

int GameRand::Next()
{
    return static_cast<int>(Step(Generator()));
}

void GameRand::Seed(uint32_t seed)
{
    SeedState(Generator(), seed);
}

namespace {
std::optional<uint32_t> g_fixedTimeSeed;
}  // namespace

void GameRand::SeedFromTime()
{
    Seed(g_fixedTimeSeed ? *g_fixedTimeSeed : static_cast<uint32_t>(std::time(nullptr)));
}

void GameRand::FixTimeSeed(std::optional<uint32_t> seed) { g_fixedTimeSeed = seed; }
