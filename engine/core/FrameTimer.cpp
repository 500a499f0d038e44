#include "engine/core/FrameTimer.h"

#include <chrono>
#include <utility>

namespace {

int64_t MonotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

FrameTimer::FrameTimer() : FrameTimer(&MonotonicNanoseconds, 1000000000) {}

FrameTimer::FrameTimer(Counter counter, int64_t freq)
    : frequency(freq > 0 ? freq : 1), m_counter(counter ? std::move(counter) : Counter(&MonotonicNanoseconds))
{
    startCounter = m_counter();
    currentCounter = startCounter;
}

void FrameTimer::Tick()
{
    ++frameCount;
    currentCounter = m_counter();

    // Single precision throughout, as the rest of the frame works in floats.
    const float now = static_cast<float>(currentCounter - startCounter) / static_cast<float>(frequency);
    float delta = now - elapsed;
    elapsed = now;

    // Frame-rate statistics use the unclamped delta.
    if (runningMinimum > 1.0f / delta) runningMinimum = 1.0f / delta;
    windowRemaining -= delta;
    if (windowRemaining <= 0.0f) {
        minimumFrameRate = runningMinimum;
        windowRemaining = kWindow;
        runningMinimum = kNoMinimum;
    }

    // A long frame advances the simulation by at most 25 ms.
    if (delta > kMaxDelta) delta = kMaxDelta;
    clampedDelta = delta;
    scaledDelta = timeScale * delta;
}

void FrameTimer::ResetStatistics()
{
    elapsed = 0.0f;
    frameCount = 0;
    runningMinimum = kNoMinimum;
    windowRemaining = kWindow;
}

void FrameTimer::ResetForLevelStart()
{
    timeScale = 1.0f;
    scaledDelta = kDefaultDelta;
}

FrameTimer& GetFrameTimer()
{
    static FrameTimer timer;
    return timer;
}

// Constructed at program start, so its start counter marks the start of the program.
[[maybe_unused]] static FrameTimer& s_frameTimerAtStart = GetFrameTimer();
