// Roots of the linear, quadratic and cubic solvers against equations with known roots, including
// the marks they give for roots that do not exist.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/CubicSolver.h"

namespace {

struct CubicCase {
    const char* what;
    float a, b, c, d;
    Vector3 expected;
    float tolerance;
};

TEST(CubicSolver, CubicRootsOfKnownEquations)
{
    const float cbrtHalf = std::cbrt(0.5f);
    const CubicCase cases[] = {
        // (x - 1)(x - 2)(x - 3): three distinct roots, the largest first, then the smallest.
        {"three real roots", 1, -6, 11, -6, {3, 1, 2}, 1e-5f},
        // 2 (x + 1)(x - 0.5)(x - 4), scaled so the normalisation matters.
        {"three real roots, scaled", 2, -7, -5, 4, {4, -1, 0.5f}, 1e-4f},
        // (x - 1)^3: a triple root.
        {"triple root", 1, -3, 3, -1, {1, 1, 1}, 1e-5f},
        // (x - 1)^2 (x + 2): the single root first, then the double root twice.
        {"double root", 1, 0, -3, 2, {-2, 1, 1}, 1e-4f},
        // x^3 + 0.5 = 0: one real root, the others marked 0.
        {"one real root", 1, 0, 0, 0.5f, {-cbrtHalf, 0, 0}, 1e-6f},
        // (x - 2)(x^2 + 1): one real root.
        {"one real root, complex pair", 1, -2, 1, -2, {2, 0, 0}, 1e-5f},
        // No cubic term: 0 then the quadratic's roots.
        {"leading coefficient 0", 0, 1, -3, 2, {0, 2, 1}, 1e-6f},
        {"leading coefficient below epsilon", 1e-8f, 1, -3, 2, {0, 2, 1}, 1e-6f},
        // No constant term: the root 0, then the quadratic's two.
        {"constant term 0", 1, -3, 2, 0, {0, 2, 1}, 1e-6f},
        // Neither cubic nor square term: 0, then the linear root behind the quadratic's 0.
        {"linear only", 0, 0, 2, -4, {0, 0, 2}, 1e-6f},
    };
    for (const CubicCase& k : cases) {
        const Vector3 r = SolveCubic(k.a, k.b, k.c, k.d);
        EXPECT_NEAR(r.x, k.expected.x, k.tolerance) << k.what;
        EXPECT_NEAR(r.y, k.expected.y, k.tolerance) << k.what;
        EXPECT_NEAR(r.z, k.expected.z, k.tolerance) << k.what;
    }
}

TEST(CubicSolver, EveryRealRootSolvesItsEquation)
{
    // Three distinct roots far from 1: each value put back in gives (close to) zero.
    const float a = 1, b = 15, c = 50, d = -24;  // (x + 6)(x^2 + 9x - 4): -6 and (-9 +- sqrt 97) / 2
    const Vector3 r = SolveCubic(a, b, c, d);
    for (const float x : {r.x, r.y, r.z})
        EXPECT_NEAR(((a * x + b) * x + c) * x + d, 0.0f, 2e-3f) << x;
    EXPECT_GT(r.x, r.z);
    EXPECT_GT(r.z, r.y);
}

TEST(CubicSolver, QuadraticAndLinearRootsAndTheirMarks)
{
    struct QuadraticCase {
        const char* what;
        float a, b, c;
        Vector2 expected;
    };
    const QuadraticCase cases[] = {
        {"two roots", 1, -3, 2, {2, 1}},
        {"double root", 1, -2, 1, {1, 1}},
        {"no real root", 1, 0, 1, {0, 0}},
        {"constant term 0", 2, -4, 0, {0, 2}},
        {"leading coefficient 0", 0, 2, -4, {0, 2}},
        {"no x at all", 0, 0, 5, {0, kNoLinearRoot}},
    };
    for (const QuadraticCase& k : cases) {
        const Vector2 r = SolveQuadratic(k.a, k.b, k.c);
        EXPECT_FLOAT_EQ(r.x, k.expected.x) << k.what;
        EXPECT_FLOAT_EQ(r.y, k.expected.y) << k.what;
    }

    EXPECT_FLOAT_EQ(SolveLinear(2, -4), 2.0f);
    EXPECT_EQ(SolveLinear(0, 1), 3.4028235e38f);
    EXPECT_EQ(SolveLinear(1e-8f, 1), kNoLinearRoot);
    // A cubic with nothing but a constant: every value is a mark.
    const Vector3 none = SolveCubic(0, 0, 0, 1);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.z, kNoLinearRoot);
}

}  // namespace
