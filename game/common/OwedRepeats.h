#pragma once
// What a repeating timer owes after a frame, for the components that make something every period
// and catch up on a long frame: the whole periods that fit into the time run, held to a most per
// update so that one very long frame (or a tiny period from a scene) cannot flood the level.
//
//     m_timer += dt;
//     if (m_timer >= m_period)
//         for (uint32_t n = TakeOwedRepeats(m_timer, m_period, kMaxPerUpdate); n > 0; --n)
//             Make();
#include <algorithm>
#include <cmath>
#include <cstdint>

// The whole periods in timer, at most most; timer keeps the time left over (less than one period:
// whole periods beyond most are dropped). A period of 0 or less (or no number) owes one repeat per
// call and leaves timer at 0.
inline uint32_t TakeOwedRepeats(float& timer, float period, uint32_t most)
{
    if (!(period > 0.0f)) {
        timer = 0.0f;
        return std::min(most, 1u);
    }
    // In double, so that a tiny period gives a large count rather than an overflow.
    const double whole = std::floor(static_cast<double>(timer) / period);
    timer = std::max(static_cast<float>(timer - whole * period), 0.0f);
    if (!(whole > 0.0))
        return 0;
    return whole < most ? static_cast<uint32_t>(whole) : most;
}
