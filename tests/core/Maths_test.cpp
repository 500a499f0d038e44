/*
 * Tests vectors, matrices, quaternions and their text forms against values worked out by hand or
 * by slower reference code, which uses cofactors and sums in double precision. Matrices are stored
 * row by row and act on column vectors, quaternions are in w, x, y, z order, and in a product the
 * right operand is applied first. PerspectiveFovMatrix, OrthoOffCenter and LookToMatrix return the
 * transposed, row-vector form, so their tests transpose before comparing. Exact comparisons are
 * kept for results whose bits or signs matter; the others allow for float rounding.
 */
#include "engine/core/Maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <random>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kPiF = 3.14159265f;

// Fills the matrix row by row, so the fifth value lands in row 1, column 0. The list must hold at
// most 16 values; with fewer, the remaining entries keep those of the default identity.
Matrix4x4 FromRows(std::initializer_list<float> values)
{
    Matrix4x4 m;
    int i = 0;
    for (float v : values) m.m[i++] = v;
    return m;
}

// Independent reference: the adjugate from 3x3 minors in double precision.
double Minor3(const Matrix4x4& a, int skipRow, int skipCol)
{
    // Collects the nine entries outside the skipped row and column, in order. For skipRow 0 and
    // skipCol 1, the first row of s is a(1,0), a(1,2), a(1,3).
    double s[3][3];
    int r = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == skipRow) continue;
        int c = 0;
        for (int j = 0; j < 4; ++j) {
            if (j == skipCol) continue;
            s[r][c++] = a(i, j);
        }
        ++r;
    }
    return s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) - s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
           s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
}

std::vector<double> ReferenceAdjugate(const Matrix4x4& a)
{
    std::vector<double> adj(16);
    // The minor is taken at (c, r), not (r, c), because the adjugate is the transposed cofactor
    // matrix. adj[1], in row 0 and column 1, is minus the minor without row 1 and column 0.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) adj[4 * r + c] = (((r + c) & 1) ? -1.0 : 1.0) * Minor3(a, c, r);
    return adj;
}

double ReferenceDeterminant(const Matrix4x4& a)
{
    double det = 0.0;
    for (int c = 0; c < 4; ++c) det += ((c & 1) ? -1.0 : 1.0) * a(0, c) * Minor3(a, 0, c);
    return det;
}

Matrix4x4 ReferenceProduct(const Matrix4x4& a, const Matrix4x4& b)
{
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Summing in double and rounding once at the end can differ from a float sum in the
            // last bits, so this reference is compared with a tolerance.
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += static_cast<double>(a(i, k)) * b(k, j);
            r(i, j) = static_cast<float>(s);
        }
    return r;
}

void ExpectMatrixNear(const Matrix4x4& a, const Matrix4x4& b, float tol, const std::string& what = "")
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tol) << what << " element " << i;
}

void ExpectVecNear(const Vector3& a, const Vector3& b, float tol, const std::string& what = "")
{
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Compares part by part, so q and -q count as different although they are the same rotation. Tests
// that accept either sign use the absolute dot product instead.
void ExpectQuatNear(const Quaternion& a, const Quaternion& b, float tol, const std::string& what = "")
{
    EXPECT_NEAR(a.w, b.w, tol) << what;
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

Quaternion AxisAngle(Vector3 axis, float angle)
{
    // The axis may have any length but zero: Normalized has no guard and would give parts that are
    // not finite.
    axis = axis.Normalized();
    const float s = std::sin(angle * 0.5f);
    return {std::cos(angle * 0.5f), axis.x * s, axis.y * s, axis.z * s};
}

// A general affine matrix: translation * rotation * scale.
Matrix4x4 SampleAffine()
{
    Matrix4x4 m = Matrix4x4::FromQuaternion(AxisAngle({1.0f, 2.0f, -0.5f}, 0.7f));
    // Scaling the columns of the finished rotation means the scale acts first on a vector. The
    // determinant is 2 * 0.5 * 3 = 3, well away from zero, as the inverse test needs.
    m.ScaleColumns({2.0f, 0.5f, 3.0f});
    m.SetTranslation({4.0f, -1.0f, 2.5f});
    return m;
}

// ------------------------------------------------------------------------------------------------

TEST(MathsTypes, AreExactPlainFloatRecords)
{
    // The layouts other code (constant buffers, files) relies on.
    EXPECT_EQ(offsetof(Quaternion, w), 0u);
    EXPECT_EQ(offsetof(Quaternion, z), 12u);
    EXPECT_EQ(offsetof(Color, a), 12u);
    const Quaternion q{};
    EXPECT_EQ(q, Quaternion::Identity());
    const Matrix4x4 m{};
    EXPECT_EQ(m, Matrix4x4::Scaling(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Vector2{}, (Vector2{0.0f, 0.0f}));
}

TEST(MathsVector, NegateFlipsSignBitAndCrossIsLeftHandedTable)
{
    // Negating 0 has to give -0, which 0 - x would not. The sign bit is tested because 0 and -0
    // compare as equal.
    const Vector3 n = Vector3{0.0f, 1.0f, -2.0f}.Negate();
    EXPECT_TRUE(std::signbit(n.x));
    EXPECT_EQ(n.y, -1.0f);
    EXPECT_EQ(n.z, 2.0f);

    EXPECT_EQ(Vector3::Cross({1, 0, 0}, {0, 1, 0}), (Vector3{0, 0, 1}));
    EXPECT_EQ(Vector3::Cross({0, 1, 0}, {0, 0, 1}), (Vector3{1, 0, 0}));
    EXPECT_EQ(Vector3DistanceSquared({1, 2, 3}, {4, 6, 3}), 25.0f);
    ExpectVecNear(Vector3{3, 0, 4}.Normalized(), {0.6f, 0.0f, 0.8f}, 1e-7f);
    EXPECT_FALSE(std::isfinite(Vector3{}.Normalized().x));  // documented: no guard
    EXPECT_EQ((Vector2{3.0f, 4.0f}).Length(), 5.0f);
}

TEST(MathsVector, NearlyEqualIsStrictlyBelowEpsilon)
{
    // 1.1920929e-7 is the float epsilon, and a difference of exactly that much already counts as
    // unequal. The small steps are taken from 0, where floats are dense enough to hold them; added
    // to 4, 1e-7 would be rounded away.
    struct Case { Vector2 a, b; bool equal; };
    const Case cases[] = {
        {{0, 0}, {1.1920929e-7f, 0}, false},
        {{0, 0}, {1e-7f, 0}, true},
        {{0, 0}, {0, -1e-7f}, true},
        {{1, 2}, {1, 2}, true},
        {{0, 0}, {0, 1e-6f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vector2::NearlyEqual(c.a, c.b), c.equal) << c.b.x << " " << c.b.y;
        EXPECT_EQ(c.a.NearlyEqual(c.b), c.equal);
    }
    EXPECT_TRUE(Vector4::NearlyEqual({1, 2, 3, 4}, {1, 2, 3, 4 + 1e-7f}));
    EXPECT_FALSE(Vector4::NearlyEqual({1, 2, 3, 0}, {1, 2, 3, 1.1920929e-7f}));
}

TEST(MathsScalar, MaxFloatKeepsFirstOnTieOrNaN)
{
    // A comparison with NaN is false, so the result depends on the order of the arguments: NaN is
    // kept as the first and ignored as the second.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(MaxFloat(1.0f, nan), 1.0f);
    EXPECT_TRUE(std::isnan(MaxFloat(nan, 1.0f)));
    EXPECT_EQ(MaxFloat(1.0f, 2.0f), 2.0f);
    EXPECT_EQ(MaxFloat(2.0f, 1.0f), 2.0f);
    EXPECT_TRUE(std::signbit(MaxFloat(-0.0f, 0.0f)));  // equal: the first
}

// ------------------------------------------------------------------------------------------------
// Matrices

TEST(MathsMatrix, ProductAppliesRightOperandFirst)
{
    const Matrix4x4 t = Matrix4x4::Translation(1.0f, 2.0f, 3.0f);
    const Matrix4x4 s = Matrix4x4::Scaling(2.0f, 3.0f, 4.0f);
    // t * s scales (1, 1, 1) to (2, 3, 4) and then moves it to (3, 5, 7). s * t moves it to (2, 3,
    // 4) first and then scales it to (4, 9, 16).
    ExpectVecNear((t * s).TransformPoint({1, 1, 1}), {3, 5, 7}, 0.0f);
    ExpectVecNear((s * t).TransformPoint({1, 1, 1}), {4, 9, 16}, 0.0f);
    EXPECT_EQ(t.GetTranslation(), (Vector3{1, 2, 3}));
    EXPECT_EQ(t.m[3], 1.0f);
    EXPECT_EQ(t.m[7], 2.0f);
    EXPECT_EQ(t.m[11], 3.0f);
}

// The product has the bits of the scalar sum over k, a0 b0 + a1 b1 + a2 b2 + a3 b3 from the left, for
// every entry: over random matrices with zeros of both signs and entries that are not finite.
TEST(MathsMatrix, ProductHasTheBitsOfTheScalarSum)
{
    std::mt19937 rng(4242u);
    std::uniform_real_distribution<float> value(-5.0f, 5.0f);
    std::uniform_int_distribution<int> kind(0, 11);
    auto pick = [&]() {
        switch (kind(rng)) {
        case 0: return 0.0f;
        case 1: return -0.0f;
        case 2: return 1.0f;
        default: return value(rng);
        }
    };
    for (int n = 0; n < 3000; ++n) {
        Matrix4x4 a, b;
        for (int i = 0; i < 16; ++i) {
            a.m[i] = pick();
            b.m[i] = pick();
        }
        // Every fortieth case gets one entry that is not finite. At n = 0 it is -infinity in
        // b.m[0]; at n = 40, n / 40 is odd, so a.m[8] becomes NaN, and the two alternate from
        // there.
        if (n % 40 == 0)
            ((n / 40) % 2 ? a : b).m[n % 16] = (n % 80 == 0) ? -INFINITY : NAN;
        Matrix4x4 expected;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                // The sum starts from the first product and not from 0: four products of -0 add up
                // to -0, while 0 + -0 is +0. The order of the additions matters too, since each
                // one rounds.
                float sum = a.m[4 * r] * b.m[c];
                sum += a.m[4 * r + 1] * b.m[4 + c];
                sum += a.m[4 * r + 2] * b.m[8 + c];
                sum += a.m[4 * r + 3] * b.m[12 + c];
                expected.m[4 * r + c] = sum;
            }
        Matrix4x4 out, inPlace = a, packed;
        MultiplyMatrix4x4(a, b, out);
        inPlace.Multiply(b);
        Matrix4x4::MultiplyPacked(packed, a, b);
        // memcmp is used because == takes 0 and -0 as equal and NaN as unequal to itself.
        for (const Matrix4x4* got : {&out, &inPlace, &packed})
            ASSERT_EQ(std::memcmp(got->m, expected.m, sizeof expected.m), 0) << "case " << n;
    }
}

TEST(MathsMatrix, MultiplyMatchesReferenceForEveryAliasing)
{
    const Matrix4x4 a = SampleAffine();
    const Matrix4x4 b = FromRows({1, 2, 3, 4, -1, 0.5f, 2, 0, 3, 1, -2, 1, 0.25f, 0, 1, 2});
    const Matrix4x4 ab = ReferenceProduct(a, b);
    const Matrix4x4 aa = ReferenceProduct(a, a);

    Matrix4x4 m = a;
    // Operands and result are one object here, so Multiply must not overwrite an entry it still
    // has to read. The calls below that pass `out` as an operand check the same for the free
    // function.
    m.Multiply(m);  // itself as the right operand: the square
    ExpectMatrixNear(m, aa, 1e-4f, "square");

    m = a;
    m.Multiply(b);
    ExpectMatrixNear(m, ab, 1e-4f, "in place");

    Matrix4x4 out = a;
    MultiplyMatrix4x4(out, b, out);  // out aliases a
    ExpectMatrixNear(out, ab, 1e-4f, "out is a");
    out = b;
    MultiplyMatrix4x4(a, out, out);  // out aliases b
    ExpectMatrixNear(out, ab, 1e-4f, "out is b");

    Matrix4x4 packed;
    Matrix4x4::MultiplyPacked(packed, a, b);
    ExpectMatrixNear(packed, ab, 1e-4f, "packed");
}

TEST(MathsMatrix, TransposeSwapsRowsAndColumns)
{
    const Matrix4x4 a = FromRows({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    Matrix4x4 t;
    TransposeMatrix4x4(a, t);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(t(r, c), a(c, r));
    EXPECT_EQ(a.Transposed(), t);
}

TEST(MathsMatrix, InverseOfInvertibleMatricesTable)
{
    // The table covers structures that a shortcut could wrongly take for granted: the scaling by
    // -2 makes a determinant of -4, and the fourth matrix and the projection have a last row other
    // than 0, 0, 0, 1.
    const Matrix4x4 cases[] = {
        SampleAffine(),
        Matrix4x4::Translation(-3.0f, 7.0f, 0.5f),
        Matrix4x4::Scaling(0.5f, 4.0f, -2.0f),
        FromRows({1, 2, 3, 4, -1, 0.5f, 2, 0, 3, 1, -2, 1, 0.25f, 0, 1, 2}),  // not affine
        PerspectiveMatrix(1.0f, 1.5f, 0.5f, 100.0f),
    };
    for (const Matrix4x4& a : cases) {
        Matrix4x4 inv;
        ASSERT_TRUE(InvertMatrix4x4(a, inv));
        ExpectMatrixNear(a * inv, Matrix4x4::Identity(), 2e-5f, "a * inverse");
        // The cofactors agree with an independent computation.
        const std::vector<double> adj = ReferenceAdjugate(a);
        const double det = ReferenceDeterminant(a);
        // The tolerance is absolute for entries near zero and grows in proportion for large ones.
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(inv.m[i], adj[i] / det, 1e-4 * (1.0 + std::fabs(adj[i] / det)));

        Matrix4x4 aliased = a;
        ASSERT_TRUE(InvertMatrix4x4(aliased, aliased));
        ExpectMatrixNear(aliased, inv, 0.0f, "in place");
    }

    Matrix4x4 inv = Matrix4x4::Translation(9, 9, 9);
    ASSERT_TRUE(InvertMatrix4x4(Matrix4x4::Identity(), inv));
    EXPECT_EQ(inv, Matrix4x4::Identity());
}

TEST(MathsMatrix, SingularInverseFailsAndLeavesTheAdjugate)
{
    struct Case { const char* name; Matrix4x4 m; };
    Matrix4x4 rank3 = FromRows({1, 2, 3, 4, 2, 1, 0, 1, 3, 3, 3, 5, 0, 1, 1, 2});  // row 2 = row 0 + row 1
    // The tiny uniform scale is invertible on paper, but its determinant, 0.004 cubed or 6.4e-8,
    // is small enough to be refused. A false result therefore means a determinant too close to
    // zero, not only an exactly singular matrix.
    const Case cases[] = {
        {"zero determinant", Matrix4x4::Scaling(0.0f, 1.0f, 1.0f)},
        {"1e-8 determinant", Matrix4x4::Scaling(1e-8f, 1.0f, 1.0f)},
        {"tiny uniform scale", Matrix4x4::Scaling(0.004f, 0.004f, 0.004f)},
        {"rank three", rank3},
    };
    for (const Case& c : cases) {
        Matrix4x4 out;
        EXPECT_FALSE(InvertMatrix4x4(c.m, out)) << c.name;
        const std::vector<double> adj = ReferenceAdjugate(c.m);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(out.m[i], adj[i], 1e-5) << c.name << " element " << i;
        // `out` begins as the identity, so this shows that a failed call still writes its output.
        // A caller that wants to keep an old matrix has to invert into a temporary.
        EXPECT_NE(out, Matrix4x4::Identity()) << c.name;
    }
    // The exact adjugate of diag(1e-8, 1, 1, 1): nothing was divided.
    Matrix4x4 out;
    EXPECT_FALSE(InvertMatrix4x4(Matrix4x4::Scaling(1e-8f, 1.0f, 1.0f), out));
    // Entry 0 is the product of the other three diagonal values, which is 1; the other diagonal
    // entries have 1e-8 as a factor. Division by the determinant would have given 1e8 and 1
    // instead.
    EXPECT_FLOAT_EQ(out.m[0], 1.0f);
    EXPECT_FLOAT_EQ(out.m[5], 1e-8f);
    EXPECT_FLOAT_EQ(out.m[15], 1e-8f);
}

TEST(MathsMatrix, ScaleColumnsAndBasisColumns)
{
    const Quaternion q = AxisAngle({0.3f, -1.0f, 0.2f}, 1.1f);
    Matrix4x4 m = Matrix4x4::FromQuaternion(q);
    ExpectVecNear(m.GetColumn(0), q.RightAxis(), 1e-6f, "right");
    ExpectVecNear(m.GetColumn(1), q.UpAxis(), 1e-6f, "up");
    ExpectVecNear(m.GetColumn(2), q.ForwardAxis(), 1e-6f, "forward");
    // The columns of a rotation have length 1, so afterwards the length of each scaled column is
    // its factor. The fourth column is left alone.
    Matrix4x4::ScaleColumns(m, {2.0f, 3.0f, 0.5f});
    EXPECT_NEAR(m.GetColumn(0).Length(), 2.0f, 1e-5f);
    EXPECT_NEAR(m.GetColumn(1).Length(), 3.0f, 1e-5f);
    EXPECT_NEAR(m.GetColumn(2).Length(), 0.5f, 1e-5f);
    EXPECT_EQ(m.m[15], 1.0f);
}

TEST(MathsMatrix, RotationBuildersAgree)
{
    struct Case { Vector3 axis; float angle; };
    const Case cases[] = {
        {{0, 1, 0}, kPiF / 2}, {{1, 0, 0}, 0.3f}, {{0, 0, 1}, -2.0f}, {{1, 1, 1}, 2.5f}, {{-0.2f, 0.9f, 0.4f}, 3.1f},
    };
    for (const Case& c : cases) {
        const Vector3 axis = c.axis.Normalized();
        const Quaternion q = AxisAngle(axis, c.angle);
        ExpectMatrixNear(Matrix4x4::FromAxisAngle(axis, c.angle), Matrix4x4::FromQuaternion(q), 2e-6f, "axis-angle");
        ExpectQuatNear(Quaternion::FromAxisAngle(axis, c.angle), q, 1e-6f);
        // Quaternion::Rotate is q v q^-1, the same as the matrix.
        const Vector3 v{0.5f, -2.0f, 1.5f};
        ExpectVecNear(q.Rotate(v), Matrix4x4::FromQuaternion(q).TransformVector(v), 1e-5f, "rotate");
    }
    // +90 degrees about Y turns +Z into +X (left-handed).
    ExpectVecNear(AxisAngle({0, 1, 0}, kPiF / 2).ForwardAxis(), {1, 0, 0}, 1e-6f);
}

// ------------------------------------------------------------------------------------------------
// Quaternions

TEST(MathsQuaternion, MultiplyIsHamiltonProductRightFirst)
{
    const Quaternion a = AxisAngle({0, 1, 0}, 0.8f);
    const Quaternion b = AxisAngle({1, 0, 0}, -0.4f);
    const Quaternion ab = Quaternion::Multiply(a, b);
    EXPECT_EQ(ab, a * b);
    // The matrices check the order of application: a reversed quaternion product would match b *
    // a, which is a different rotation because the axes differ.
    ExpectMatrixNear(Matrix4x4::FromQuaternion(ab), Matrix4x4::FromQuaternion(a) * Matrix4x4::FromQuaternion(b),
                     1e-6f);
    // i * j = k
    ExpectQuatNear(Quaternion::Multiply({0, 1, 0, 0}, {0, 0, 1, 0}), {0, 0, 0, 1}, 0.0f);
}

TEST(MathsQuaternion, NormalizeDividesByLength)
{
    Quaternion q{2.0f, 0.0f, 0.0f, 0.0f};
    q.Normalize();
    EXPECT_EQ(q, Quaternion::Identity());
    Quaternion r{1.0f, 2.0f, 2.0f, 4.0f};
    r.Normalize();
    ExpectQuatNear(r, {0.2f, 0.4f, 0.4f, 0.8f}, 1e-7f);
}

TEST(MathsQuaternion, SlerpCases)
{
    const Quaternion q = AxisAngle({0.2f, 1.0f, -0.3f}, 0.9f);
    const Quaternion negQ{-q.w, -q.x, -q.y, -q.z};
    // q and -q are the same rotation with dot product -1. Without negating one side, the blend
    // would pass through zero halfway, as 0.5q - 0.5q. The expected result is q even at t = 1, so
    // the sign of the first argument is kept.
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) ExpectQuatNear(Quaternion::Slerp(q, negQ, t), q, 1e-6f, "q to -q");

    // 90 degrees apart, halfway: the 45-degree rotation with unit length.
    const Quaternion from = Quaternion::Identity();
    const Quaternion to = AxisAngle({0, 1, 0}, kPiF / 2);
    const Quaternion half = Quaternion::Slerp(from, to, 0.5f);
    ExpectQuatNear(half, AxisAngle({0, 1, 0}, kPiF / 4), 1e-6f, "halfway");
    EXPECT_NEAR(half.Length(), 1.0f, 1e-6f);
    ExpectQuatNear(Quaternion::Slerp(from, to, 0.0f), from, 1e-6f, "t = 0");
    ExpectQuatNear(Quaternion::Slerp(from, to, 1.0f), to, 1e-6f, "t = 1");

    // Dot 0.9996: above the threshold, so the plain unnormalised linear blend.
    const float d = 0.9996f;
    // d is the dot product with the identity, and x makes this a unit quaternion. The halfway
    // blend is about (0.9998, 0.0141) with length 0.9999, so a caller that needs unit length has
    // to normalise it.
    const Quaternion near{d, std::sqrt(1.0f - d * d), 0.0f, 0.0f};
    const Quaternion blend = Quaternion::Slerp(from, near, 0.5f);
    ExpectQuatNear(blend, {0.5f * (1.0f + d), 0.5f * near.x, 0.0f, 0.0f}, 1e-7f, "linear");
    EXPECT_LT(blend.Length(), 1.0f - 1e-6f);
}

TEST(MathsQuaternion, FromAxesFixedCases)
{
    ExpectQuatNear(QuaternionFromAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), {1, 0, 0, 0}, 0.0f, "identity");
    // A half turn has w = 0, so either sign describes the same rotation, and the expected value
    // pins the negative one. Its diagonal sums to -1, which makes trace + 1 zero, so a formula
    // that divides by the root of that sum cannot serve here.
    ExpectQuatNear(QuaternionFromAxes({-1, 0, 0}, {0, 1, 0}, {0, 0, -1}), {0, 0, -1, 0}, 0.0f, "half turn about Y");
    // Half turns about X and Z take the other largest-diagonal branches.
    ExpectQuatNear(QuaternionFromAxes({1, 0, 0}, {0, -1, 0}, {0, 0, -1}), {0, -1, 0, 0}, 0.0f, "half turn about X");
    ExpectQuatNear(QuaternionFromAxes({-1, 0, 0}, {0, -1, 0}, {0, 0, 1}), {0, 0, 0, -1}, 0.0f, "half turn about Z");
}

TEST(MathsQuaternion, FromAxesInvertsAxisExtractionContinuously)
{
    const Vector3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, -1, 1}, {0.1f, 0.2f, -1.0f}};
    for (Vector3 axis : axes) {
        Quaternion previous = Quaternion::Identity();
        for (int step = 0; step <= 720; ++step) {
            // 720 steps over a full turn are half a degree each, so neighbouring quaternions have
            // a dot product of cos(0.25 degrees), about 0.99999, which leaves little room above
            // the 0.9999 demanded below. `previous` can start as the identity because step 0 has
            // angle 0.
            const float angle = static_cast<float>(step) * (2.0f * kPiF / 720.0f);
            const Quaternion q0 = AxisAngle(axis, angle);
            const Quaternion q = QuaternionFromAxes(q0.RightAxis(), q0.UpAxis(), q0.ForwardAxis());
            // The same rotation (up to the sign of the whole quaternion) ...
            ASSERT_NEAR(std::fabs(Quaternion::Dot(q, q0)), 1.0f, 2e-6f) << "angle " << angle;
            ExpectMatrixNear(Matrix4x4::FromQuaternion(q), Matrix4x4::FromQuaternion(q0), 2e-6f);
            // ... which changes only a little from one step to the next, across branch switches.
            ASSERT_GT(std::fabs(Quaternion::Dot(q, previous)), 0.9999f) << "angle " << angle;
            previous = q;
        }
    }
}

TEST(MathsQuaternion, FromAxesStaysUnitJustShortOfAHalfTurn)
{
    // Trace + 1 is tiny but above FLT_EPSILON here; the result must still be a unit quaternion
    // for the same rotation, with the trace branch's sign (w >= 0).
    const Vector3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {-1, 0.5f, 0.2f}};
    for (Vector3 axis : axes) {
        // For a turn of pi - d, w is sin(d / 2) and trace + 1 is 4 * w * w, about d * d. At d =
        // 1e-3 that is 1e-6, of which float rounding leaves few correct digits, so a length that
        // depends on it alone could be off.
        for (float shortBy : {1e-2f, 3e-3f, 1e-3f}) {
            const Quaternion q0 = AxisAngle(axis, kPiF - shortBy);
            const Vector3 r = q0.RightAxis(), u = q0.UpAxis(), f = q0.ForwardAxis();
            ASSERT_GT(r.x + u.y + f.z + 1.0f, kMathEpsilon);
            const Quaternion q = QuaternionFromAxes(r, u, f);
            EXPECT_NEAR(q.Length(), 1.0f, 1e-6f) << shortBy;
            EXPECT_NEAR(Quaternion::Dot(q, q0), 1.0f, 1e-6f) << shortBy;
            EXPECT_GE(q.w, 0.0f);
        }
    }
}

TEST(MathsQuaternion, EulerBuildAndRoundTrip)
{
    struct Case { Vector3 angles; };
    // The z angles stay within a quarter turn of 0, as the round trip needs. A larger middle angle
    // would come back as a different triple for the same rotation.
    const Case cases[] = {
        {{0, 0, 0}}, {{0.3f, 0, 0}}, {{0, 0.3f, 0}}, {{0, 0, 0.3f}}, {{0.5f, -1.2f, 0.7f}},
        {{-2.5f, 2.9f, -1.4f}}, {{1.0f, 0.25f, -0.1f}},
    };
    for (const Case& c : cases) {
        const Vector3 e = c.angles;
        const Quaternion q = Quaternion::FromEuler(e);
        // qY(b) * qZ(c) * qX(a)
        const Quaternion expected = AxisAngle({0, 1, 0}, e.y) * AxisAngle({0, 0, 1}, e.z) * AxisAngle({1, 0, 0}, e.x);
        ExpectQuatNear(q, expected, 1e-6f, "composition");
        ExpectVecNear(q.ToEuler(), e, 2e-5f, "round trip");
        // From angles back to the same rotation for any input.
        const Quaternion back = Quaternion::FromEuler(q.ToEuler());
        EXPECT_NEAR(std::fabs(Quaternion::Dot(back, q)), 1.0f, 1e-5f);
    }
    // +90 degrees about Z goes through the pole branch.
    const Vector3 pole = AxisAngle({0, 0, 1}, kPiF / 2).ToEuler();
    ExpectVecNear(pole, {0, 0, kPiF / 2}, 1e-6f, "pole");
    // At the pole the X and Y turns act about the same line, so only their combination can be
    // recovered. z is therefore compared by itself and the rest as a rotation, not angle by angle.
    const Vector3 southPole = Quaternion::FromEuler(0.4f, 0.0f, -kPiF / 2).ToEuler();
    EXPECT_NEAR(southPole.z, -kPiF / 2, 1e-6f);
    EXPECT_NEAR(std::fabs(Quaternion::Dot(Quaternion::FromEuler(southPole), Quaternion::FromEuler(0.4f, 0.0f, -kPiF / 2))),
                1.0f, 1e-5f);
}

// Zero angles (of either sign) are taken without the library's cosine and sine, to the same bits.
TEST(MathsQuaternion, EulerWithZeroAnglesMatchesTheFullFormula)
{
    // The written-out product that the shortcut has to reproduce. The sine of -0 is -0, so the
    // sign of a zero angle can reach the signs of the result.
    auto full = [](float a, float b, float c) {
        const float ca = std::cos(a * 0.5f), sa = std::sin(a * 0.5f);
        const float cb = std::cos(b * 0.5f), sb = std::sin(b * 0.5f);
        const float cc = std::cos(c * 0.5f), sc = std::sin(c * 0.5f);
        return Quaternion{cc * cb * ca - sc * sb * sa, cc * cb * sa + sc * sb * ca, cc * sb * ca + sc * cb * sa,
                          sc * cb * ca - cc * sb * sa};
    };
    auto same = [](float x, float y) { return std::signbit(x) == std::signbit(y) && (x == y || (x != x && y != y)); };
    // 1e-30 is included because its sine is tiny but not zero: treating it as a zero angle would
    // change the result when the other angles are 0.
    const float values[] = {0.0f, -0.0f, 0.7f, -2.1f, 1e-30f};
    for (float a : values)
        for (float b : values)
            for (float c : values) {
                const Quaternion q = Quaternion::FromEuler(a, b, c);
                const Quaternion e = full(a, b, c);
                EXPECT_TRUE(same(q.w, e.w) && same(q.x, e.x) && same(q.y, e.y) && same(q.z, e.z))
                    << a << " " << b << " " << c;
            }
}

// ------------------------------------------------------------------------------------------------
// Projection, view and sine/cosine

TEST(MathsScalarSinCos, FixedCases)
{
    struct Case { float angle; float sine; float cosine; float tol; };
    // 7 pi is three full turns plus pi, so it has to match pi. -4 is about -0.64 turns, which
    // rounds to -1 and leaves 2.28 after a full turn is added. Angle 0 has tolerance 0 and must be
    // exact.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 0.0f},
        {kPiF / 2, 1.0f, 0.0f, 1e-6f},
        {-kPiF / 2, -1.0f, 0.0f, 1e-6f},
        {7.0f * kPiF, static_cast<float>(std::sin(std::numbers::pi)), static_cast<float>(std::cos(std::numbers::pi)), 1e-6f},
        {-4.0f, std::sin(-4.0f), std::cos(-4.0f), 1e-6f},  // reduces with q rounded away from zero
        {kPiF, 0.0f, -1.0f, 1e-6f},
    };
    for (const Case& c : cases) {
        // Both outputs start at 9, outside the range of sine and cosine, so one left unwritten
        // fails.
        float s = 9.0f, co = 9.0f;
        ScalarSinCos(c.angle, s, co);
        EXPECT_NEAR(s, c.sine, c.tol) << c.angle;
        EXPECT_NEAR(co, c.cosine, c.tol) << c.angle;
    }
    // A sweep over several turns in both directions.
    for (int i = -4000; i <= 4000; ++i) {
        const float angle = static_cast<float>(i) * 0.005f;
        float s, co;
        ScalarSinCos(angle, s, co);
        ASSERT_NEAR(s, std::sin(static_cast<double>(angle)), 3e-6) << angle;
        ASSERT_NEAR(co, std::cos(static_cast<double>(angle)), 3e-6) << angle;
    }
}

TEST(MathsProjection, PerspectiveDepthRunsZeroToOne)
{
    const float nearZ = 0.5f, farZ = 200.0f;
    const Matrix4x4 p = PerspectiveMatrix(kPiF / 2, 1.0f, nearZ, farZ);
    EXPECT_NEAR(p.m[0], 1.0f, 1e-6f);
    EXPECT_NEAR(p.m[5], 1.0f, 1e-6f);
    struct Case { float z; float depth; };
    for (const Case& c : {Case{nearZ, 0.0f}, Case{farZ, 1.0f}}) {
        const Vector4 clip = p * Vector4{0.3f, -0.2f, c.z, 1.0f};
        // w carries the view depth, and dividing by it takes the near plane to 0 and the far plane
        // to 1, whatever x and y are.
        EXPECT_FLOAT_EQ(clip.w, c.z);
        EXPECT_NEAR(clip.z / clip.w, c.depth, 1e-6f);
    }
    const Matrix4x4 wide = PerspectiveMatrix(1.2f, 16.0f / 9.0f, 0.1f, 1000.0f);
    EXPECT_NEAR(wide.m[0], wide.m[5] / (16.0f / 9.0f), 1e-6f);
    // The row-vector builder is the same projection, transposed.
    ExpectMatrixNear(PerspectiveFovMatrix(1.2f, 16.0f / 9.0f, 0.1f, 1000.0f), wide.Transposed(), 2e-5f);
}

TEST(MathsProjection, OrthoOffCenterMapsBoxToClipSpace)
{
    Matrix4x4 o;
    Matrix4x4::OrthoOffCenter(o, -4.0f, 6.0f, -1.0f, 3.0f, 2.0f, 12.0f);
    // Row-vector layout: p' = p * O.
    const Matrix4x4 columnForm = o.Transposed();
    // lo and hi are opposite corners of the box. In x, -4 to 6 has centre 1 and half width 5, so
    // (-4 - 1) / 5 = -1 and (6 - 1) / 5 = 1; depth 2 to 12 becomes 0 to 1.
    const Vector4 lo = columnForm * Vector4{-4.0f, -1.0f, 2.0f, 1.0f};
    const Vector4 hi = columnForm * Vector4{6.0f, 3.0f, 12.0f, 1.0f};
    EXPECT_NEAR(lo.x, -1.0f, 1e-6f);
    EXPECT_NEAR(lo.y, -1.0f, 1e-6f);
    EXPECT_NEAR(lo.z, 0.0f, 1e-6f);
    EXPECT_NEAR(hi.x, 1.0f, 1e-6f);
    EXPECT_NEAR(hi.y, 1.0f, 1e-6f);
    EXPECT_NEAR(hi.z, 1.0f, 1e-6f);
    EXPECT_EQ(lo.w, 1.0f);
}

TEST(MathsView, LookAtAndLookTo)
{
    EXPECT_EQ(LookAtMatrix({0, 0, 0}, {0, 0, 1}, {0, 1, 0}), Matrix4x4::Identity());

    const Vector3 eye{3.0f, 2.0f, -5.0f};
    const Vector3 target{-1.0f, 0.5f, 4.0f};
    const Matrix4x4 v = LookAtMatrix(eye, target, {0, 1, 0});
    ExpectVecNear(v.TransformPoint(eye), {0, 0, 0}, 1e-5f, "eye to origin");
    // The target lies straight ahead, so x and y vanish and z is its distance, here sqrt(16 + 2.25
    // + 81) = 9.96.
    const Vector3 t = v.TransformPoint(target);
    EXPECT_NEAR(t.x, 0.0f, 1e-5f);
    EXPECT_NEAR(t.y, 0.0f, 1e-5f);
    EXPECT_NEAR(t.z, (target - eye).Length(), 1e-4f);
    // Up stays up-ish, right is +X: a point to the camera's right has positive x.
    EXPECT_GT(v.TransformVector(Vector3::Cross({0, 1, 0}, target - eye)).x, 0.0f);

    ExpectMatrixNear(LookToMatrix(eye, target - eye, {0, 1, 0}), v.Transposed(), 0.0f, "look-to is transposed");

    // Degenerate input gives zero axes, without a crash.
    const Matrix4x4 degenerate = LookAtMatrix(eye, eye, {0, 1, 0});
    for (int i = 0; i < 12; ++i) EXPECT_EQ(degenerate.m[i], 0.0f) << i;
}

// ------------------------------------------------------------------------------------------------
// Text forms

TEST(MathsText, WritersUseStreamDefaultFormatting)
{
    std::stringstream ss;
    std::string out = "old";
    Vector2ToString(ss, {1.0f, 0.5f}, out);
    EXPECT_EQ(out, "1 0.5");

    // str("") drops the old text and clear() resets the state flags; neither does the work of the
    // other, so the shared stream gets both before its next use.
    ss.str("");
    ss.clear();
    EXPECT_EQ(Vector3ToString(ss, {100.0f, 1234567.0f, 1e-5f}), "100 1.23457e+06 1e-05");

    ss.str("");
    ss.clear();
    ColorToString(ss, {0.25f, -1.0f, 0.0f, 1.0f / 3.0f}, out);
    EXPECT_EQ(out, "0.25 -1 0 0.333333");
}

TEST(MathsText, ColorFromStringTable)
{
    struct Case { const char* text; Color expected; };
    // Parts that cannot be read are 0, and reading ends at the first failure: in "1 x 3 4" the 3
    // and 4 are lost although they are numbers. A fifth number is ignored.
    const Case cases[] = {
        {"1 0.5", {1.0f, 0.5f, 0.0f, 0.0f}},
        {"0.1 0.2 0.3 0.4", {0.1f, 0.2f, 0.3f, 0.4f}},
        {"1 2 3 4 5", {1.0f, 2.0f, 3.0f, 4.0f}},
        {"", {0, 0, 0, 0}},
        {"abc", {0, 0, 0, 0}},
        {"1 x 3 4", {1.0f, 0.0f, 0.0f, 0.0f}},
        {"  2\t3\n", {2.0f, 3.0f, 0.0f, 0.0f}},
    };
    std::stringstream ss;
    // The parser has to replace the old text and reset the flags itself, or the first case would
    // read nothing. The later cases reuse the stream in whatever state the previous parse left it.
    ss << "left over";
    ss.setstate(std::ios::failbit);  // a stream left failed by an earlier read
    for (const Case& c : cases) {
        const Color got = ColorFromString(c.text, ss);
        EXPECT_EQ(got, c.expected) << '"' << c.text << '"';
    }
}

}  // namespace
