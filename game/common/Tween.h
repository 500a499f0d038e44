#pragma once
// The timed interpolation the renderer effects share: a + (b - a) x min(elapsed, duration) /
// duration, per component for vectors and colours. A duration of zero or less is over at once and
// gives b.
#include <algorithm>

#include "game/Gameplay.h"

// The fraction of a stage of that length that elapsed covers (1 for a stage of no length).
inline float TweenFraction(float elapsed, float duration)
{
    return duration > 0.0f ? std::min(elapsed, duration) / duration : 1.0f;
}

inline float Tween(float a, float b, float elapsed, float duration)
{
    return a + (b - a) * TweenFraction(elapsed, duration);
}

// a + (b - a) x f, per component.
inline Vector2 Mix(const Vector2& a, const Vector2& b, float f) { return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f}; }
inline Vector3 Mix(const Vector3& a, const Vector3& b, float f)
{
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}
inline Color Mix(const Color& a, const Color& b, float f)
{
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

inline Vector3 Tween(const Vector3& a, const Vector3& b, float elapsed, float duration)
{
    return Mix(a, b, TweenFraction(elapsed, duration));
}

inline Color Tween(const Color& a, const Color& b, float elapsed, float duration)
{
    return Mix(a, b, TweenFraction(elapsed, duration));
}

// Writes the alpha of the Renderer an effect took in Start, keeping its red, green and blue;
// nothing once that Renderer is gone.
inline void SetRendererAlpha(const CompHandle<Renderer>& handle, float alpha)
{
    if (Renderer* renderer = handle.Get())
        renderer->m_material.colour.a = alpha;
}
