#pragma once
// Real time for the frame loop: the per-frame delta (clamped to 0.025 s and multiplied by the time
// scale) and the lowest frame rate of each 0.05 s window. One global record, constructed at
// program start (GetFrameTimer); the message loop ticks it once before every engine frame.
//
// The counter source can be replaced (tests drive it by hand); the default is the monotonic
// clock in nanoseconds.
#include <cstdint>
#include <functional>

class FrameTimer {
public:
    using Counter = std::function<int64_t()>;

    static constexpr float kMaxDelta = 0.025f;
    static constexpr float kWindow = 0.05f;
    static constexpr float kDefaultDelta = 0.016f;
    static constexpr float kNoMinimum = 9999.0f;

    // Monotonic clock, frequency 1e9.
    FrameTimer();
    // counter() in ticks of frequency per second; reads the start counter now.
    FrameTimer(Counter counter, int64_t frequency);

    // Once per idle pass of the message loop, before the engine frame.
    void Tick();

    // Read access.
    float Delta() const { return scaledDelta; }       // the frame's dt: clamped delta * time scale
    float RawDelta() const { return clampedDelta; }   // clamped, unscaled
    float Elapsed() const { return elapsed; }         // seconds since construction at the last tick
    float MinFrameRate() const { return minimumFrameRate; }  // lowest rate of the last full window
    int32_t FrameCount() const { return frameCount; }

    // Engine start: elapsed 0, frame count 0, running minimum 9999, window 0.05. The start counter
    // is kept, so the next tick measures the time since construction.
    void ResetStatistics();
    // Every level start: time scale 1 and the scaled delta back to 0.016.
    void ResetForLevelStart();

    // The record's fields; the engine writes some of them directly (time scale).
    float scaledDelta = kDefaultDelta;
    float clampedDelta = kDefaultDelta;
    float elapsed = 0.0f;
    float timeScale = 1.0f;
    float minimumFrameRate = 0.0f;
    float runningMinimum = kNoMinimum;
    int32_t frameCount = 0;
    float windowRemaining = kWindow;
    int64_t startCounter = 0;
    int64_t frequency = 1;
    int64_t currentCounter = 0;

private:
    Counter m_counter;
};

// The program's frame timer.
FrameTimer& GetFrameTimer();
