/*
 * Keeps property values usable: the limiters and the angle check pass a good value through
 * unchanged, and for a bad one they write a line through one shared reporter and return a
 * substitute. The wrapping functions take no component and report nothing; they bring an angle
 * into range with a single fmod. No function here keeps state of its own.
 */
#include "game/common/PropertyBounds.h"

#include <cmath>
#include <string>

#include "engine/core/GameplayComponent.h"
#include "engine/core/NumberText.h"

namespace bounds {

namespace {

void Report(const GameplayComponent& component, std::string_view property, const std::string& value,
            const std::string& what)
{
    component.ReportOnce(std::string(property) + " " + value + " " + what);
}

}  // namespace

int64_t AtMost(const GameplayComponent& component, std::string_view property, int64_t value, int64_t max)
{
    if (value <= max)
        return value;
    Report(component, property, std::to_string(value),
           "is more than " + std::to_string(max) + "; " + std::to_string(max) + " is used");
    return max;
}

float AtMost(const GameplayComponent& component, std::string_view property, float value, float max)
{
    // NaN has to be caught first: an ordered comparison with it is false, so it would fall through
    // the test below and be treated as too large.
    if (std::isnan(value)) {
        Report(component, property, "NaN", "is not a number; 0 is used");
        return 0.0f;
    }
    if (value <= max)
        return value;
    const std::string limit = FormatFloatWord(max);
    Report(component, property, FormatFloatWord(value), "is more than " + limit + "; " + limit + " is used");
    return max;
}

float WrapDegrees(float degrees)
{
    if (!std::isfinite(degrees))
        return 0.0f;
    float r = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input: -90 stays -90 and needs one more turn to become 270.
    if (r < 0.0f)
        r += 360.0f;
    return r < 360.0f ? r : 0.0f;  // a tiny negative remainder can round up to 360
}

float WrapDegreesSigned(float degrees)
{
    if (!std::isfinite(degrees))
        return 0.0f;
    float r = std::fmod(degrees, 360.0f);
    // r lies strictly between -360 and 360, so one correction is enough: 190 becomes -170 and -190
    // becomes 170.
    if (r > 180.0f)
        r -= 360.0f;
    else if (r < -180.0f)
        r += 360.0f;
    return r;
}

float ReduceDegreesAbove360(float degrees)
{
    if (!std::isfinite(degrees))
        return 0.0f;
    if (degrees <= 360.0f)
        return degrees;
    const float r = std::fmod(degrees, 360.0f);
    // A whole number of turns leaves 0, which has to come out as 360: 720 gives 360, while 725
    // gives 5.
    return r > 0.0f ? r : 360.0f;
}

float AngleProperty(const GameplayComponent& component, std::string_view property, float degrees)
{
    if (std::isfinite(degrees) && std::fabs(degrees) <= kMaxAngleDegrees)
        return degrees;
    Report(component, property, std::isnan(degrees) ? std::string("NaN") : FormatFloatWord(degrees),
           "is no usable angle (beyond " + FormatFloatWord(kMaxAngleDegrees) + " degrees either way); 0 is used");
    return 0.0f;
}

}  // namespace bounds
