#include "engine/core/Random.h"

#include <cmath>

namespace {

constexpr float kMaxF = 32767.0f;
constexpr float kRandomTwoPi = 6.2831855f;

// A unit vector perpendicular to v without any draw: v crossed with the axis it is least aligned
// with. A zero v gives +X.
Vector3 AnyPerpendicular(const Vector3& v)
{
    const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    if (!(ax > 0.0f || ay > 0.0f || az > 0.0f)) return {1.0f, 0.0f, 0.0f};
    Vector3 axis{1.0f, 0.0f, 0.0f};
    if (ay <= ax && ay <= az) axis = {0.0f, 1.0f, 0.0f};
    else if (az <= ax && az <= ay) axis = {0.0f, 0.0f, 1.0f};
    const Vector3 c = Vector3::Cross(v, axis);
    const float len = c.Length();
    if (!(len > 0.0f) || !std::isfinite(len)) return {1.0f, 0.0f, 0.0f};
    return c * (1.0f / len);
}

}  // namespace

std::mt19937& Random::Generator()
{
    static std::mt19937 generator;  // default seed 5489
    return generator;
}

// Constructed at program start, before the first draw.
[[maybe_unused]] static std::mt19937& s_generatorAtStart = Random::Generator();

int Random::Next()
{
    // The range holds 2^15 values, so the low 15 bits of one output are uniform over it.
    return static_cast<int>(Generator()() & 0x7FFFu);
}

float Random::Value01()
{
    return static_cast<float>(Next()) / kMaxF;
}

float Random::Range(float min, float max)
{
    return min + Value01() * (max - min);
}

Vector2 Random::OnUnitCircle()
{
    const float angle = Value01() * kRandomTwoPi;
    return {std::cos(angle), std::sin(angle)};
}

Vector2 Random::InsideUnitCircle()
{
    const float length = static_cast<float>(Next()) / kMaxF;
    const Vector2 direction = OnUnitCircle();
    return direction * length;
}

Vector3 Random::OnUnitSphere()
{
    const float z = 2.0f * (static_cast<float>(Next()) / kMaxF) - 1.0f;
    const float angle = (static_cast<float>(Next()) / kMaxF) * kRandomTwoPi;
    const float r = std::sqrt(1.0f - z * z);
    return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 Random::PerpendicularDirection(const Vector3& v)
{
    const float n1 = static_cast<float>(Next());
    const float n2 = static_cast<float>(Next());
    const float n3 = static_cast<float>(Next());
    const Vector3 r{2.0f * n3 / kMaxF - 1.0f, 2.0f * n2 / kMaxF - 1.0f, 2.0f * n1 / kMaxF - 1.0f};
    const Vector3 c = Vector3::Cross(r, v);
    const float len = c.Length();
    if (len > 1e-30f && std::isfinite(len)) return c * (1.0f / len);
    return AnyPerpendicular(v);
}

Vector3 Random::SpreadDirection(const Vector3& v, float spread)
{
    const float n1 = static_cast<float>(Next());
    const float n2 = static_cast<float>(Next());
    const float n3 = static_cast<float>(Next());
    // Each component is at least 0.0003 away from zero, so the axis always has a length.
    const Vector3 axis =
        Vector3{20.0f * n3 / kMaxF - 10.0f, 20.0f * n2 / kMaxF - 10.0f, 20.0f * n1 / kMaxF - 10.0f}.Normalized();
    const float angle = (Value01() - 0.5f) * spread;
    const float s = std::sin(angle * 0.5f);
    const Quaternion q{std::cos(angle * 0.5f), axis.x * s, axis.y * s, axis.z * s};
    return q.Rotate(v);
}
