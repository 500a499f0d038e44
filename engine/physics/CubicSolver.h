#pragma once
// Linear, quadratic and cubic equations in single precision. Every result has a fixed number of
// values; a root that does not exist is marked as each function says, and the caller has to
// recognise the mark (the cloth's self-intersection test takes the values as they are).
#include "engine/core/Maths.h"

// The largest float: SolveLinear's answer when there is no root.
inline constexpr float kNoLinearRoot = 3.4028235e38f;

// The root of a*x + b = 0, or kNoLinearRoot when |a| < FLT_EPSILON.
float SolveLinear(float a, float b);

// The roots (x0, x1) of a*x^2 + b*x + c = 0 as (x, y):
// - |a| < eps: (0, -c / b), or (0, kNoLinearRoot) when |b| < eps as well;
// - else |c| < eps: (0, SolveLinear(a, b)), the root 0 and the other one;
// - else no real root gives (0, 0), a double root gives it twice, two roots give
//   ((sqrt(D) - b) / 2a, (-b - sqrt(D)) / 2a).
Vector2 SolveQuadratic(float a, float b, float c);

// The roots of a*x^3 + b*x^2 + c*x + d = 0 as (x, y, z):
// - |a| < eps: (0, the two values of SolveQuadratic(b, c, d));
// - else |d| < eps: (0, the two values of SolveQuadratic(a, b, c));
// - one real root: (root, 0, 0);
// - repeated roots: (single root, double root, double root);
// - three distinct real roots: the largest, the smallest, then the middle one.
Vector3 SolveCubic(float a, float b, float c, float d);
