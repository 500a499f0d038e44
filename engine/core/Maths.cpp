/*
 * Provides the rotation, matrix and projection arithmetic, and the text forms of vectors and
 * colours. Elements are stored row by row in two conventions: FromQuaternion, FromAxisAngle,
 * PerspectiveMatrix and LookAtMatrix suit column vectors, while OrthoOffCenter,
 * PerspectiveFovMatrix and LookToMatrix give the transposed, row-vector form. Matrices from the
 * two groups must not be multiplied together without a transpose. The views look along +z and the
 * projections map near to depth 0 and far to 1. Rotations expect unit quaternions and unit axes,
 * which are not normalised here.
 */
#include "engine/core/Maths.h"

#include <cmath>

namespace {

// Normalisation for the view builders: a zero vector stays zero, an infinite one gives NaN.
Vector3 NormalizeOrZero(const Vector3& v)
{
    const float len = v.Length();
    if (len > 0.0f) return {v.x / len, v.y / len, v.z / len};
    return {0.0f, 0.0f, 0.0f};
}

// The untransposed view matrix V (column-vector layout).
Matrix4x4 ViewMatrix(const Vector3& eye, const Vector3& direction, const Vector3& up)
{
    const Vector3 f = NormalizeOrZero(direction);
    // When up is parallel to the direction, or either is zero, the cross product vanishes. Then r
    // and u are both zero and the matrix has no inverse.
    const Vector3 r = NormalizeOrZero(Vector3::Cross(up, f));
    // No normalisation is needed, since f and r are already perpendicular unit vectors.
    const Vector3 u = Vector3::Cross(f, r);
    Matrix4x4 v;
    // The rows are the camera axes, and the last column moves the eye to the origin. For an eye at
    // (0, 0, -5) looking along +z, m[11] is 5, so the world origin lies at depth 5.
    v.m[0] = r.x; v.m[1] = r.y; v.m[2] = r.z; v.m[3] = -Vector3Dot(r, eye);
    v.m[4] = u.x; v.m[5] = u.y; v.m[6] = u.z; v.m[7] = -Vector3Dot(u, eye);
    v.m[8] = f.x; v.m[9] = f.y; v.m[10] = f.z; v.m[11] = -Vector3Dot(f, eye);
    v.m[12] = 0.0f; v.m[13] = 0.0f; v.m[14] = 0.0f; v.m[15] = 1.0f;
    return v;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Quaternion

Vector3 Quaternion::ToEuler() const
{
    // For a unit quaternion t is half the sine of the angle about z. Within about 0.36 degrees of
    // a quarter turn the x and y angles act about the same axis, so only their combination is
    // known: x is set to 0 and y takes it all. These two exits also keep the argument of asin
    // inside its domain.
    const float t = w * z + x * y;
    if (t > 0.49999f) return {0.0f, 2.0f * std::atan2(x, w), kHalfPi};
    if (t < -0.49999f) return {0.0f, -2.0f * std::atan2(x, w), -kHalfPi};
    const float aboutX = std::atan2(2.0f * (w * x - z * y), 1.0f - 2.0f * x * x - 2.0f * z * z);
    const float aboutY = std::atan2(2.0f * (w * y - z * x), 1.0f - 2.0f * y * y - 2.0f * z * z);
    const float aboutZ = std::asin(2.0f * t);
    return {aboutX, aboutY, aboutZ};
}

namespace {

// cos and sin of a half angle; for a zero angle 1 and the zero itself (sign kept), as the library
// gives them, without calling it.
void HalfAngle(float angle, float& c, float& s)
{
    const float half = angle * 0.5f;
    if (half == 0.0f) {
        c = 1.0f;
        s = half;
        return;
    }
    c = std::cos(half);
    s = std::sin(half);
}

}  // namespace

Quaternion Quaternion::FromEuler(float aboutX, float aboutY, float aboutZ)
{
    float ca, sa, cb, sb, cc, sc;
    HalfAngle(aboutX, ca, sa);
    HalfAngle(aboutY, cb, sb);
    HalfAngle(aboutZ, cc, sc);
    // This is the product qy * qz * qx, which turns a vector about x first, then z, then y.
    // ToEuler assumes the same order, so the two must change together.
    return {cc * cb * ca - sc * sb * sa,
            cc * cb * sa + sc * sb * ca,
            cc * sb * ca + sc * cb * sa,
            sc * cb * ca - cc * sb * sa};
}

// The axis must have unit length, otherwise the quaternion does not. Sine and cosine are taken in
// double and then rounded to float.
Quaternion Quaternion::FromAxisAngle(const Vector3& axis, float angle)
{
    const float s = static_cast<float>(std::sin(0.5 * static_cast<double>(angle)));
    const float c = static_cast<float>(std::cos(0.5 * static_cast<double>(angle)));
    return {c, axis.x * s, axis.y * s, axis.z * s};
}

Quaternion Quaternion::Slerp(const Quaternion& from, const Quaternion& to, float t)
{
    Quaternion target = to;
    float d = Dot(from, to);
    // A quaternion and its negation are the same rotation. Flipping the target when the dot
    // product is negative makes the blend take the shorter way round.
    if (d < 0.0f) {
        target = {-to.w, -to.x, -to.y, -to.z};
        d = -d;
    }
    float a;
    float b;
    // Close to parallel, the sine used as divisor tends to zero, so plain linear weights take
    // over. The result is not renormalised, but for unit inputs and t in 0 to 1 its length stays
    // within about 0.00013 of 1.
    if (d > 0.9995f) {
        a = 1.0f - t;
        b = t;
    } else {
        // For unit inputs s is the sine of the angle between them. With d = 0 and t = 0.5, theta
        // is a quarter turn and both weights are sin(45 degrees) = 0.7071. t is not clamped.
        const float s = static_cast<float>(std::sqrt(static_cast<double>(1.0f - d * d)));
        const float theta = static_cast<float>(std::atan2(static_cast<double>(s), static_cast<double>(d)));
        a = static_cast<float>(std::sin(static_cast<double>((1.0f - t) * theta))) / s;
        b = static_cast<float>(std::sin(static_cast<double>(t * theta))) / s;
    }
    return {a * from.w + b * target.w, a * from.x + b * target.x, a * from.y + b * target.y,
            a * from.z + b * target.z};
}

namespace {

// The branch of the largest diagonal element: the quaternion whose largest vector component is
// negative, which is the trace branch's result or its negation (the same rotation).
Quaternion FromAxesByDiagonal(const Vector3& R, const Vector3& U, const Vector3& F)
{
    // Choosing the largest diagonal element keeps the divisor large: L is four times the size of
    // the matching component, and at least 2 when the trace is not positive. A half turn about x
    // has diagonal 1, -1, -1, so L = 4 and the result is (0, -1, 0, 0).
    if (R.x > U.y && R.x > F.z) {
        const float L = 2.0f * std::sqrt(1.0f + R.x - U.y - F.z);
        return {(F.y - U.z) / L, -L * 0.25f, -(R.y + U.x) / L, -(R.z + F.x) / L};
    }
    if (U.y > F.z) {
        const float L = 2.0f * std::sqrt(1.0f + U.y - R.x - F.z);
        return {(R.z - F.x) / L, -(R.y + U.x) / L, -L * 0.25f, -(U.z + F.y) / L};
    }
    const float L = 2.0f * std::sqrt(1.0f + F.z - R.x - U.y);
    return {(U.x - R.y) / L, -(R.z + F.x) / L, -(U.z + F.y) / L, -L * 0.25f};
}

}  // namespace

// The arguments are the images of the x, y and z axes, that is, the columns of FromQuaternion's
// matrix. They must be perpendicular, of unit length and not mirrored.
Quaternion QuaternionFromAxes(const Vector3& R, const Vector3& U, const Vector3& F)
{
    // For such axes d equals 4w², so this branch covers |w| above one half, where dividing by the
    // root is accurate. The identity gives d = 4, root = 2 and w = 1.
    const float d = R.x + U.y + F.z + 1.0f;
    if (d > 1.0f) {
        const float root = std::sqrt(d);
        const float m = 0.5f / root;
        return {root * 0.5f, (U.z - F.y) * m, (F.x - R.z) * m, (R.y - U.x) * m};
    }
    const Quaternion q = FromAxesByDiagonal(R, U, F);
    if (d > kMathEpsilon && q.w < 0.0f) {
        // Trace + 1 in (FLT_EPSILON, 1]: the trace formula divides by a small, badly rounded
        // square root here (near a half turn its result can be off by its whole length), so the
        // diagonal branch is used, with the trace branch's sign (w >= 0). Here |w| is at least
        // sqrt(FLT_EPSILON) / 2, far above the rounding error, so its sign is reliable.
        return {-q.w, -q.x, -q.y, -q.z};
    }
    // Reached with w already non-negative, or so close to a half turn that the sign of w means
    // nothing; the diagonal branch's sign then stands.
    return q;
}

// ---------------------------------------------------------------------------------------------
// Matrix4x4

Matrix4x4 Matrix4x4::FromQuaternion(const Quaternion& q)
{
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    Matrix4x4 r;
    // Each column is the image of one axis. A quarter turn about y has w = y = 0.7071, so m[2] = 1
    // and m[8] = -1: z turns into x and x into -z.
    r.m[0] = 1.0f - 2.0f * (y * y + z * z);
    r.m[1] = 2.0f * (x * y - w * z);
    r.m[2] = 2.0f * (x * z + w * y);
    r.m[3] = 0.0f;
    r.m[4] = 2.0f * (x * y + w * z);
    r.m[5] = 1.0f - 2.0f * (x * x + z * z);
    r.m[6] = 2.0f * (y * z - w * x);
    r.m[7] = 0.0f;
    r.m[8] = 2.0f * (x * z - w * y);
    r.m[9] = 2.0f * (y * z + w * x);
    r.m[10] = 1.0f - 2.0f * (x * x + y * y);
    r.m[11] = 0.0f;
    r.m[12] = 0.0f; r.m[13] = 0.0f; r.m[14] = 0.0f; r.m[15] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::FromAxisAngle(const Vector3& axis, float angle)
{
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float k = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    Matrix4x4 r;
    r.m[0] = x * x * k + c;
    r.m[1] = x * y * k - z * s;
    r.m[2] = x * z * k + y * s;
    r.m[3] = 0.0f;
    r.m[4] = x * y * k + z * s;
    // Algebraically this is y * y * k + c, like the other two diagonal entries, but it can round
    // differently in the last bit.
    r.m[5] = (1.0f - y * y) * c + y * y;
    r.m[6] = y * z * k - x * s;
    r.m[7] = 0.0f;
    r.m[8] = x * z * k - y * s;
    r.m[9] = y * z * k + x * s;
    r.m[10] = z * z * k + c;
    r.m[11] = 0.0f;
    r.m[12] = 0.0f; r.m[13] = 0.0f; r.m[14] = 0.0f; r.m[15] = 1.0f;
    return r;
}

namespace {

using MatrixRow = float __attribute__((vector_size(16)));

// out := a * b, each output row a's row elements times b's rows, summed as
// ((a0 b0 + a1 b1) + a2 b2) + a3 b3: every entry to the bit as the scalar sum over k gives it, four
// at a time. out may be a or b.
[[gnu::always_inline]] inline void MultiplyRows(const Matrix4x4& a, const Matrix4x4& b, Matrix4x4& out)
{
    // Copying b and collecting the rows in a local is what lets out alias either input. The memory
    // copies also avoid demanding 16-byte alignment of the matrices.
    MatrixRow rowsB[4];
    __builtin_memcpy(rowsB, b.m, sizeof rowsB);
    MatrixRow result[4];
    for (int r = 0; r < 4; ++r) {
        const float* ar = &a.m[4 * r];
        result[r] = ((ar[0] * rowsB[0] + ar[1] * rowsB[1]) + ar[2] * rowsB[2]) + ar[3] * rowsB[3];
    }
    __builtin_memcpy(out.m, result, sizeof result);
}

}  // namespace

// The other matrix goes on the right, so with column vectors it is applied first, and with row
// vectors last.
void Matrix4x4::Multiply(const Matrix4x4& other)
{
    MultiplyRows(*this, other, *this);
}

void Matrix4x4::MultiplyPacked(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b)
{
    MultiplyRows(a, b, out);
}

// Opposite bounds must differ, since each extent is a divisor. Left 0 and right 800 give a scale
// of 0.0025 and an offset of -1, so x = 400 maps to 0. Passing a bottom greater than top is valid
// and flips the y axis.
void Matrix4x4::OrthoOffCenter(Matrix4x4& out, float left, float right, float bottom, float top,
                               float nearZ, float farZ)
{
    const float w = right - left;
    const float h = top - bottom;
    const float d = farZ - nearZ;
    out.m[0] = 2.0f / w; out.m[1] = 0.0f; out.m[2] = 0.0f; out.m[3] = 0.0f;
    out.m[4] = 0.0f; out.m[5] = 2.0f / h; out.m[6] = 0.0f; out.m[7] = 0.0f;
    out.m[8] = 0.0f; out.m[9] = 0.0f; out.m[10] = 1.0f / d; out.m[11] = 0.0f;
    out.m[12] = -(right + left) / w;
    out.m[13] = -(top + bottom) / h;
    out.m[14] = -nearZ / d;
    out.m[15] = 1.0f;
}

Matrix4x4 Matrix4x4::Transposed() const
{
    Matrix4x4 r;
    TransposeMatrix4x4(*this, r);
    return r;
}

void MultiplyMatrix4x4(const Matrix4x4& a, const Matrix4x4& b, Matrix4x4& out)
{
    MultiplyRows(a, b, out);
}

// The two matrices must be distinct: in place, out.m[1] would overwrite in.m[1] before it is read
// for out.m[4].
void TransposeMatrix4x4(const Matrix4x4& in, Matrix4x4& out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[4 * r + c] = in.m[4 * c + r];
}

bool InvertMatrix4x4(const Matrix4x4& in, Matrix4x4& out)
{
    // Cofactors of the transpose: the twelve pair products of its rows 2 and 3 give the first
    // eight cofactors, those of rows 0 and 1 the last eight.
    float s[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) s[4 * r + c] = in.m[4 * c + r];

    float* d = out.m;  // in is fully copied, so out may alias it
    float p[12];
    p[0] = s[10] * s[15];
    p[1] = s[11] * s[14];
    p[2] = s[9] * s[15];
    p[3] = s[11] * s[13];
    p[4] = s[9] * s[14];
    p[5] = s[10] * s[13];
    p[6] = s[8] * s[15];
    p[7] = s[11] * s[12];
    p[8] = s[8] * s[14];
    p[9] = s[10] * s[12];
    p[10] = s[8] * s[13];
    p[11] = s[9] * s[12];

    // Each entry gathers its three positive terms and subtracts its three negative ones. The signs
    // of the cofactor pattern are folded into this grouping, so the terms cannot be moved between
    // the brackets.
    d[0] = (p[0] * s[5] + p[3] * s[6] + p[4] * s[7]) - (p[1] * s[5] + p[2] * s[6] + p[5] * s[7]);
    d[1] = (p[1] * s[4] + p[6] * s[6] + p[9] * s[7]) - (p[0] * s[4] + p[7] * s[6] + p[8] * s[7]);
    d[2] = (p[2] * s[4] + p[7] * s[5] + p[10] * s[7]) - (p[3] * s[4] + p[6] * s[5] + p[11] * s[7]);
    d[3] = (p[5] * s[4] + p[8] * s[5] + p[11] * s[6]) - (p[4] * s[4] + p[9] * s[5] + p[10] * s[6]);
    d[4] = (p[1] * s[1] + p[2] * s[2] + p[5] * s[3]) - (p[0] * s[1] + p[3] * s[2] + p[4] * s[3]);
    d[5] = (p[0] * s[0] + p[7] * s[2] + p[8] * s[3]) - (p[1] * s[0] + p[6] * s[2] + p[9] * s[3]);
    d[6] = (p[3] * s[0] + p[6] * s[1] + p[11] * s[3]) - (p[2] * s[0] + p[7] * s[1] + p[10] * s[3]);
    d[7] = (p[4] * s[0] + p[9] * s[1] + p[10] * s[2]) - (p[5] * s[0] + p[8] * s[1] + p[11] * s[2]);

    // The product buffer can be reused now that the first eight cofactors no longer need it.
    p[0] = s[2] * s[7];
    p[1] = s[3] * s[6];
    p[2] = s[1] * s[7];
    p[3] = s[3] * s[5];
    p[4] = s[1] * s[6];
    p[5] = s[2] * s[5];
    p[6] = s[0] * s[7];
    p[7] = s[3] * s[4];
    p[8] = s[0] * s[6];
    p[9] = s[2] * s[4];
    p[10] = s[0] * s[5];
    p[11] = s[1] * s[4];

    d[8] = (p[0] * s[13] + p[3] * s[14] + p[4] * s[15]) - (p[1] * s[13] + p[2] * s[14] + p[5] * s[15]);
    d[9] = (p[1] * s[12] + p[6] * s[14] + p[9] * s[15]) - (p[0] * s[12] + p[7] * s[14] + p[8] * s[15]);
    d[10] = (p[2] * s[12] + p[7] * s[13] + p[10] * s[15]) - (p[3] * s[12] + p[6] * s[13] + p[11] * s[15]);
    d[11] = (p[5] * s[12] + p[8] * s[13] + p[11] * s[14]) - (p[4] * s[12] + p[9] * s[13] + p[10] * s[14]);
    d[12] = (p[2] * s[10] + p[5] * s[11] + p[1] * s[9]) - (p[4] * s[11] + p[0] * s[9] + p[3] * s[10]);
    d[13] = (p[8] * s[11] + p[0] * s[8] + p[7] * s[10]) - (p[6] * s[10] + p[9] * s[11] + p[1] * s[8]);
    d[14] = (p[6] * s[9] + p[11] * s[11] + p[3] * s[8]) - (p[10] * s[11] + p[2] * s[8] + p[7] * s[9]);
    d[15] = (p[10] * s[10] + p[4] * s[8] + p[9] * s[9]) - (p[8] * s[9] + p[11] * s[10] + p[5] * s[8]);

    // Expands along the first row of the transpose, using the cofactors just computed for it.
    const float det = s[0] * d[0] + s[1] * d[1] + s[2] * d[2] + s[3] * d[3];
    // The limit is absolute, so it depends on scale: a uniform scale of 0.001 has determinant 1e-9
    // and counts as singular although an exact inverse exists. A caller inverting in place has
    // already lost its input when false is returned.
    if (det >= -kMathEpsilon && det <= kMathEpsilon) return false;  // out holds the adjugate
    const float inv = 1.0f / det;
    for (int i = 0; i < 16; ++i) d[i] *= inv;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Projection and view builders

void ScalarSinCos(float angle, float& sine, float& cosine)
{
    // Reduce to [-pi, pi] with the quotient rounded half away from zero.
    float q = angle * 0.159154937f;
    // For angle 4, 0.637 + 0.5 truncates to 1, leaving y = 4 - 6.283 = -2.283.
    q = angle >= 0.0f ? std::trunc(q + 0.5f) : std::trunc(q - 0.5f);
    float y = angle - kTwoPi * q;

    float sign;
    // The polynomials hold only for a quarter turn either side of zero, so the outer quarters are
    // mirrored inwards. That keeps the sine and negates the cosine. Continuing with -2.283, y
    // becomes -0.858: the sine is -0.757 and the cosine -0.654, as for angle 4.
    if (y > kHalfPi) {
        y = kPi - y;
        sign = -1.0f;
    } else if (y < -kHalfPi) {
        y = -kPi - y;
        sign = -1.0f;
    } else {
        sign = 1.0f;
    }

    const float y2 = y * y;
    // An odd polynomial of degree 11, evaluated from the highest power down in y². The cosine
    // below is the even one of degree 10, and its sign is applied last.
    sine = ((((((-2.3889859e-08f * y2 + 2.75255616e-06f) * y2 - 0.000198408743f) * y2 + 0.00833333097f) * y2 -
              0.166666672f) * y2 + 1.0f) * y);
    const float p = ((((-2.60516146e-07f * y2 + 2.47604949e-05f) * y2 - 0.00138883782f) * y2 + 0.0416666381f) * y2 -
                     0.5f) * y2 + 1.0f;
    cosine = sign * p;
}

Matrix4x4 PerspectiveMatrix(float fovY, float aspect, float nearZ, float farZ)
{
    float s;
    float c;
    ScalarSinCos(fovY * 0.5f, s, c);
    // The cotangent of half the vertical field of view. A 90 degree view gives height 1, and an
    // aspect of 16/9 then gives width 0.5625. The angle and the aspect must be nonzero.
    const float height = c / s;
    const float width = height / aspect;
    // With near 1 and far 101 the range is 1.01. Depth 1 gives 1.01 - 1.01 = 0, and depth 101
    // gives 101, which is 1 after division by w = z. The planes must differ.
    const float range = farZ / (farZ - nearZ);
    Matrix4x4 r;
    for (float& v : r.m) v = 0.0f;
    r.m[0] = width;
    r.m[5] = height;
    r.m[10] = range;
    r.m[11] = -range * nearZ;
    r.m[14] = 1.0f;
    return r;
}

// Holds the transpose of PerspectiveMatrix's layout. It takes sine and cosine from the library
// rather than ScalarSinCos, so matching entries may differ in their last bits.
Matrix4x4 PerspectiveFovMatrix(float fovY, float aspect, float nearZ, float farZ)
{
    const float h = std::cos(fovY * 0.5f) / std::sin(fovY * 0.5f);
    const float range = farZ / (farZ - nearZ);
    Matrix4x4 r;
    for (float& v : r.m) v = 0.0f;
    r.m[0] = h / aspect;
    r.m[5] = h;
    r.m[10] = range;
    r.m[11] = 1.0f;
    r.m[14] = -nearZ * range;
    return r;
}

// Takes a direction of any nonzero length, and transposes the view for row vectors.
Matrix4x4 LookToMatrix(const Vector3& eye, const Vector3& direction, const Vector3& up)
{
    return ViewMatrix(eye, direction, up).Transposed();
}

// Unlike LookToMatrix, this returns the view untransposed. A target equal to the eye leaves no
// direction, and the three axis rows become zero.
Matrix4x4 LookAtMatrix(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    return ViewMatrix(eye, Vector3Subtract(target, eye), up);
}

// ---------------------------------------------------------------------------------------------
// Text forms

namespace {

// The stream should arrive empty: str() returns its whole buffer, so earlier text would end up in
// out, and the text written here stays behind. Precision is the stream's own; at the default six
// digits 0.1234567 becomes 0.123457.
void WriteFloats(std::stringstream& stream, const float* values, int count, std::string& out)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0) stream << ' ';
        stream << values[i];
    }
    out = stream.str();
}

}  // namespace

void Vector2ToString(std::stringstream& stream, const Vector2& v, std::string& out)
{
    const float values[2] = {v.x, v.y};
    WriteFloats(stream, values, 2, out);
}

void Vector3ToString(std::stringstream& stream, const Vector3& v, std::string& out)
{
    const float values[3] = {v.x, v.y, v.z};
    WriteFloats(stream, values, 3, out);
}

void ColorToString(std::stringstream& stream, const Color& c, std::string& out)
{
    const float values[4] = {c.r, c.g, c.b, c.a};
    WriteFloats(stream, values, 4, out);
}

// The returning forms share the stream behaviour of the ones they call, so a reused stream must be
// emptied between calls.
std::string Vector2ToString(std::stringstream& stream, const Vector2& v)
{
    std::string out;
    Vector2ToString(stream, v, out);
    return out;
}

std::string Vector3ToString(std::stringstream& stream, const Vector3& v)
{
    std::string out;
    Vector3ToString(stream, v, out);
    return out;
}

std::string ColorToString(std::stringstream& stream, const Color& c)
{
    std::string out;
    ColorToString(stream, c, out);
    return out;
}

Color ColorFromString(std::string_view text, std::stringstream& stream)
{
    Color c{0.0f, 0.0f, 0.0f, 0.0f};
    // Replacing the text does not reset the error flags. Without this call, a stream that had
    // reached its end on an earlier parse would refuse every read.
    stream.clear();
    stream.str(std::string(text));
    float* fields[4] = {&c.r, &c.g, &c.b, &c.a};
    for (float* field : fields) {
        float value = 0.0f;
        // Reading into a local keeps a failed extraction from touching the colour. The text "1
        // 0.5" gives r = 1 and g = 0.5, with b and also alpha at 0.
        if (!(stream >> value)) break;  // the rest stay 0
        *field = value;
    }
    return c;
}
