/*
 * Solves polynomials up to degree three in closed form, with no iteration. A leading coefficient
 * near zero hands the equation to the next lower degree, and a constant term near zero lets the
 * root 0 be factored out first. What remains of a cubic is settled by the sign of its
 * discriminant.
 */
#include "engine/physics/CubicSolver.h"

#include <cmath>

namespace {

// Below this (in magnitude) a discriminant counts as zero: repeated roots.
constexpr double kRepeatedRootBand = 2.220446e-16;
constexpr float kTwoPiF = 6.2831855f;
constexpr float kFourPiF = 12.566371f;

// The real cube root, in double precision, with the sign of v kept.
float CubeRoot(float v)
{
    // pow gives NaN for a negative base with a fractional exponent, so the root is taken of the
    // magnitude and the sign put back.
    const double r = std::pow(std::fabs(static_cast<double>(v)), 1.0 / 3.0);
    return static_cast<float>(v < 0.0f ? -r : r);
}

}  // namespace

float SolveLinear(float a, float b)
{
    if (std::fabs(a) < kMathEpsilon)
        return kNoLinearRoot;
    return -b / a;
}

Vector2 SolveQuadratic(float a, float b, float c)
{
    if (std::fabs(a) < kMathEpsilon)
        return {0.0f, std::fabs(b) < kMathEpsilon ? kNoLinearRoot : -c / b};
    if (std::fabs(c) < kMathEpsilon)
        return {0.0f, SolveLinear(a, b)};
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f)
        return {0.0f, 0.0f};
    if (discriminant < kMathEpsilon) {
        const float root = -b / (2.0f * a);
        return {root, root};
    }
    const float s = static_cast<float>(std::sqrt(static_cast<double>(discriminant)));
    // The order follows the sign of a: x^2 - 3x + 2 gives (2, 1), while -x^2 + 3x - 2 gives (1,
    // 2).
    return {(s - b) / (2.0f * a), (-b - s) / (2.0f * a)};
}

Vector3 SolveCubic(float a, float b, float c, float d)
{
    if (std::fabs(a) < kMathEpsilon) {
        const Vector2 q = SolveQuadratic(b, c, d);
        return {0.0f, q.x, q.y};
    }
    if (std::fabs(d) < kMathEpsilon) {
        const Vector2 q = SolveQuadratic(a, b, c);
        return {0.0f, q.x, q.y};
    }
    // x^3 + B x^2 + C x + E = 0, reduced by x = t - B/3 to t^3 + 3Q t - 2R = 0.
    const float B = b / a;
    const float C = c / a;
    const float E = d / a;
    const float R = (B * (9.0f * C - 2.0f * B * B) - 27.0f * E) / 54.0f;
    const float Q = (3.0f * C - B * B) / 9.0f;
    const float discriminant = Q * Q * Q + R * R;
    const float k = B / 3.0f;

    if (discriminant > 0.0f) {
        const float root = static_cast<float>(std::sqrt(static_cast<double>(discriminant)));
        const float S = CubeRoot(R + root);
        const float T = CubeRoot(R - root);
        // For x^3 - 8 = 0, R = 4 and Q = 0, so S = 2, T = 0 and the root is 2.
        return {S + T - k, 0.0f, 0.0f};
    }
    if (static_cast<double>(discriminant) > -kRepeatedRootBand) {
        // For x^3 - 3x + 2 = 0, R = -1 and t = -1, giving (-2, 1, 1).
        const float t = CubeRoot(R);
        const float repeated = -(t + k);
        return {2.0f * t - k, repeated, repeated};
    }
    // Three distinct real roots (Q < 0 here).
    const double negQ = -static_cast<double>(Q);
    double u = static_cast<double>(R) / std::sqrt(negQ * negQ * negQ);
    // Rounding can push the ratio just past 1 in magnitude, where acos would return NaN.
    u = u < -1.0 ? -1.0 : (u > 1.0 ? 1.0 : u);
    const float theta = static_cast<float>(std::acos(u));
    const float m = static_cast<float>(2.0 * std::sqrt(negQ));
    const auto rootAt = [&](float angle) {
        return m * static_cast<float>(std::cos(static_cast<double>(angle / 3.0f))) - k;
    };
    // theta lies in [0, pi], so the thirds fall in 0-60, 120-180 and 240-300 degrees, which fixes
    // the order. Roots 1, 2 and 3 come out as (3, 1, 2).
    return {rootAt(theta), rootAt(theta + kTwoPiF), rootAt(theta + kFourPiF)};
}
