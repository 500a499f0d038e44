#pragma once
// Bounds on the numbers a scene or prefab gives a gameplay component, so that one bad value (a
// typing slip, a damaged file) neither hangs the game nor eats its memory:
// - a count that makes objects, or a rate that a per-frame loop catches up on, is held to a
//   maximum its class publishes as a constant; a larger value writes one line on stderr, once per
//   component, naming the component, its object, the property and the value (the form of
//   GameplayComponent's reports), and the maximum is used:
//       ShipColSphereSpawner on "Ship": NoOfSpheres 2147483647 is more than 256; 256 is used
//   Classes call these from Start (or from the property's setter, which runs as the file is read),
//   so the line comes when the level or the prefab copy starts;
// - angles are wrapped with fmod, which takes any float in one step; NaN and the infinities give
//   0, so an angle is always a number in its range;
// - an angle property whose value is no number or beyond kMaxAngleDegrees either way (where a
//   float no longer holds a sixteenth of a degree) writes one line and reads as 0.
#include <cstdint>
#include <string_view>
#include <type_traits>

class GameplayComponent;

namespace bounds {

inline constexpr float kMaxAngleDegrees = 1.0e6f;

// value, or max (with the line) when it is above max. Values at or below max, negative ones
// included, are the caller's to read.
int64_t AtMost(const GameplayComponent& component, std::string_view property, int64_t value, int64_t max);
// The same for a float; NaN also writes the line and gives 0.
float AtMost(const GameplayComponent& component, std::string_view property, float value, float max);
// For the integer fields of the components: the result has the field's type.
template <class T>
    requires(std::is_integral_v<T> && sizeof(T) <= 4)
T AtMost(const GameplayComponent& component, std::string_view property, T value, T max)
{
    return static_cast<T>(AtMost(component, property, static_cast<int64_t>(value), static_cast<int64_t>(max)));
}

// degrees in [0, 360).
float WrapDegrees(float degrees);
// degrees in [-180, 180]: a value from -540 to 540 comes out as adding or subtracting 360 once
// would leave it (180 stays 180, -180 stays -180).
float WrapDegreesSigned(float degrees);
// degrees as subtracting 360 while above 360 would leave them, in one step: a value above 360
// comes into (0, 360] (720 gives 360); other numbers are returned as they are. NaN and the
// infinities give 0.
float ReduceDegreesAbove360(float degrees);

// degrees, or 0 with the line when they are no number or beyond kMaxAngleDegrees either way.
float AngleProperty(const GameplayComponent& component, std::string_view property, float degrees);

}  // namespace bounds
