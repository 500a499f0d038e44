/*
 * Drives a frame timer from a counter that the tests advance by hand, so expected deltas come from
 * plain arithmetic rather than wall time. A test moves the counter, calls Tick, then reads the
 * clamped and scaled deltas, the elapsed time and the minimum frame rate. The last test uses the
 * shared global timer on a real clock, so it can only check bounds.
 */
#include "engine/core/FrameTimer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A timer on a hand-driven counter in milliseconds.
struct ManualClock {
    int64_t now = 0;
    FrameTimer MakeTimer()
    {
        // The lambda captures this, so the clock must outlive the timer and stay at the same
        // address. At 1000 counts per second, one count is one millisecond.
        return FrameTimer([this] { return now; }, 1000);
    }
};

TEST(FrameTimer, StartsWithDefaults)
{
    ManualClock clock;
    clock.now = 12345;
    FrameTimer timer = clock.MakeTimer();
    EXPECT_EQ(timer.startCounter, 12345);
    EXPECT_EQ(timer.Delta(), 0.016f);
    EXPECT_EQ(timer.RawDelta(), 0.016f);
    EXPECT_EQ(timer.Elapsed(), 0.0f);
    EXPECT_EQ(timer.timeScale, 1.0f);
    EXPECT_EQ(timer.MinFrameRate(), 0.0f);
    EXPECT_EQ(timer.runningMinimum, 9999.0f);
    EXPECT_EQ(timer.FrameCount(), 0);
    EXPECT_EQ(timer.windowRemaining, 0.05f);
}

TEST(FrameTimer, DeltaIsClampedAndScaled)
{
    struct Case { int64_t frameMs; float timeScale; float delta; float raw; };
    // The clamp comes before the scale: 100 ms is cut to 0.025 s and then doubled, so Delta may
    // reach 0.050 while RawDelta stays at 0.025.
    const Case cases[] = {
        {40, 1.0f, 0.025f, 0.025f},
        {10, 1.0f, 0.010f, 0.010f},
        {25, 1.0f, 0.025f, 0.025f},
        {10, 0.5f, 0.005f, 0.010f},
        {100, 2.0f, 0.050f, 0.025f},
        {10, 0.0f, 0.0f, 0.010f},
    };
    for (const Case& c : cases) {
        ManualClock clock;
        FrameTimer timer = clock.MakeTimer();
        timer.timeScale = c.timeScale;
        clock.now += 1000;  // a settled first frame
        timer.Tick();
        clock.now += c.frameMs;
        timer.Tick();
        EXPECT_NEAR(timer.RawDelta(), c.raw, 1e-6f) << c.frameMs << " ms";
        EXPECT_NEAR(timer.Delta(), c.delta, 1e-6f) << c.frameMs << " ms at scale " << c.timeScale;
        // Elapsed ignores both clamp and scale: the 100 ms case at scale 2 gives 1.1 s.
        EXPECT_NEAR(timer.Elapsed(), (1000 + c.frameMs) / 1000.0f, 1e-6f);
        EXPECT_EQ(timer.FrameCount(), 2);
    }
}

TEST(FrameTimer, MinimumFrameRateIsPublishedPerWindow)
{
    ManualClock clock;
    FrameTimer timer = clock.MakeTimer();
    // 20 ms frames: the 0.05 s window closes on every third tick (0.05 - 0.06 < 0).
    std::vector<float> published;
    for (int tick = 1; tick <= 6; ++tick) {
        clock.now += 20;
        timer.Tick();
        published.push_back(timer.MinFrameRate());
    }
    EXPECT_EQ(published[0], 0.0f);
    EXPECT_EQ(published[1], 0.0f);
    EXPECT_NEAR(published[2], 50.0f, 1e-3f);
    EXPECT_EQ(timer.windowRemaining, 0.05f);
    EXPECT_NEAR(published[5], 50.0f, 1e-3f);

    // The statistics use the unclamped delta: one 100 ms frame shows as 10 frames per second.
    clock.now += 100;
    // A single 0.1 s frame overruns the fresh 0.05 s window, so this tick publishes at once and
    // puts the running minimum back to its start value.
    timer.Tick();
    EXPECT_NEAR(timer.MinFrameRate(), 10.0f, 1e-3f);
    EXPECT_EQ(timer.runningMinimum, 9999.0f);
    EXPECT_NEAR(timer.RawDelta(), 0.025f, 1e-7f);
}

TEST(FrameTimer, EngineResetMeasuresFromConstruction)
{
    ManualClock clock;
    FrameTimer timer = clock.MakeTimer();
    clock.now += 500;
    timer.Tick();
    clock.now += 10;
    timer.Tick();
    timer.timeScale = 0.25f;
    timer.ResetStatistics();
    EXPECT_EQ(timer.Elapsed(), 0.0f);
    EXPECT_EQ(timer.FrameCount(), 0);

    // Elapsed was reset, so the first tick sees the whole time since construction: clamped.
    clock.now += 10;
    timer.Tick();
    // The start counter survives the reset: 500 + 10 + 10 ms gives 0.52 s, which the clamp cuts to
    // 0.025.
    EXPECT_EQ(timer.RawDelta(), 0.025f);
    EXPECT_NEAR(timer.Elapsed(), 0.52f, 1e-6f);
    EXPECT_EQ(timer.FrameCount(), 1);

    timer.ResetForLevelStart();
    EXPECT_EQ(timer.timeScale, 1.0f);
    EXPECT_EQ(timer.Delta(), 0.016f);
}

TEST(FrameTimer, GlobalTimerRunsOnTheMonotonicClock)
{
    FrameTimer& timer = GetFrameTimer();
    EXPECT_EQ(&timer, &GetFrameTimer());
    EXPECT_EQ(timer.frequency, 1000000000);
    // Compared with an earlier reading, not zero, because the timer is shared across the process.
    const float before = timer.Elapsed();
    timer.Tick();
    EXPECT_GE(timer.Elapsed(), before);
    EXPECT_GE(timer.RawDelta(), 0.0f);
    EXPECT_LE(timer.RawDelta(), 0.025f);
}

}  // namespace
