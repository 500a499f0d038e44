#pragma once
// The clock of a periodic motion: it wraps at 2 pi x 10000 seconds, so that it never grows large
// enough to lose precision.
inline constexpr float kMotionTimeWrap = 62831.855f;

inline float AdvanceMotionTime(float t, float dt)
{
    t += dt;
    if (t >= kMotionTimeWrap)
        t -= kMotionTimeWrap;
    return t;
}
