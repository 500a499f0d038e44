#pragma once
// Value types of the engine: vectors, the rotation quaternion, the 4x4 matrix and the colour, with
// the free functions that work on them.
//
// Conventions:
// - Every type is a plain aggregate of 32-bit floats, copied by value; nothing here allocates.
// - Matrix4x4 is stored row by row (element (r, c) is m[4r + c]) and acts on column vectors: a
//   point p becomes M * p. The images of the X, Y and Z axes are columns 0, 1 and 2; the
//   translation is column 3 (m[3], m[7], m[11]). A * B applies B first.
// - A unit quaternion q turns v into q v q^-1; w is stored first and (1, 0, 0, 0) is the identity.
// - Left-handed: in view space the camera looks along +Z, +Y up, +X right; projected depth runs
//   from 0 at the near plane to 1 at the far plane.
// - Angles are radians. The one tolerance is FLT_EPSILON (kMathEpsilon).
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

inline constexpr float kMathEpsilon = 1.1920929e-7f;  // FLT_EPSILON, 2^-23
inline constexpr float kPi = 3.14159274f;
inline constexpr float kTwoPi = 6.28318548f;
inline constexpr float kHalfPi = 1.57079637f;
inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.29578f;

// b when b > a, else a: a when they are equal or either is NaN.
inline float MaxFloat(float a, float b) { return b > a ? b : a; }

// ---------------------------------------------------------------------------------------------
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    float Length() const { return std::sqrt(x * x + y * y); }
    float LengthSquared() const { return x * x + y * y; }

    static Vector2 Add(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
    static Vector2 Subtract(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
    static Vector2 Scale(const Vector2& v, float s) { return {v.x * s, v.y * s}; }

    // True when both components differ by strictly less than FLT_EPSILON.
    static bool NearlyEqual(const Vector2& a, const Vector2& b)
    {
        return std::fabs(a.x - b.x) < kMathEpsilon && std::fabs(a.y - b.y) < kMathEpsilon;
    }
    bool NearlyEqual(const Vector2& other) const { return NearlyEqual(*this, other); }

    Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    friend Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator-(const Vector2& v) { return {-v.x, -v.y}; }
    friend Vector2 operator*(const Vector2& v, float s) { return {v.x * s, v.y * s}; }
    friend Vector2 operator*(float s, const Vector2& v) { return {v.x * s, v.y * s}; }
    friend bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
};

inline Vector2 Vector2Add(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 Vector2Subtract(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 Vector2Scale(const Vector2& v, float s) { return {v.x * s, v.y * s}; }

// ---------------------------------------------------------------------------------------------
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Flips the sign bit of every component (0 becomes -0).
    Vector3 Negate() const { return {-x, -y, -z}; }
    // The vector divided by its length. The caller passes a non-zero vector: a zero vector gives
    // non-finite components.
    Vector3 Normalized() const
    {
        const float len = Length();
        return {x / len, y / len, z / len};
    }

    static Vector3 Add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    static Vector3 Subtract(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    static Vector3 Scale(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(const Vector3& a, const Vector3& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }

    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    friend Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator-(const Vector3& v) { return {-v.x, -v.y, -v.z}; }
    friend Vector3 operator*(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
    friend Vector3 operator*(float s, const Vector3& v) { return {v.x * s, v.y * s, v.z * s}; }
    friend bool operator==(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

inline Vector3 Vector3Add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 Vector3Subtract(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline float Vector3Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 Vector3Cross(const Vector3& a, const Vector3& b) { return Vector3::Cross(a, b); }
inline float Vector3DistanceSquared(const Vector3& a, const Vector3& b) { return Vector3Subtract(a, b).LengthSquared(); }

// ---------------------------------------------------------------------------------------------
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // True when all four components differ by strictly less than FLT_EPSILON.
    static bool NearlyEqual(const Vector4& a, const Vector4& b)
    {
        return std::fabs(a.x - b.x) < kMathEpsilon && std::fabs(a.y - b.y) < kMathEpsilon &&
               std::fabs(a.z - b.z) < kMathEpsilon && std::fabs(a.w - b.w) < kMathEpsilon;
    }
    bool NearlyEqual(const Vector4& other) const { return NearlyEqual(*this, other); }

    friend Vector4 operator+(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    friend Vector4 operator-(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend Vector4 operator*(const Vector4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
    friend Vector4 operator*(float s, const Vector4& v) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
    friend bool operator==(const Vector4& a, const Vector4& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
};

// ---------------------------------------------------------------------------------------------
struct Quaternion {
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static Quaternion Identity() { return {1.0f, 0.0f, 0.0f, 0.0f}; }

    // Images of +X, +Y and +Z under the rotation (the columns of its rotation matrix).
    Vector3 RightAxis() const
    {
        return {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y)};
    }
    Vector3 UpAxis() const
    {
        return {2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x)};
    }
    Vector3 ForwardAxis() const
    {
        return {2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y)};
    }

    float LengthSquared() const { return w * w + x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSquared()); }
    // Divides all four components by the length, in place.
    void Normalize()
    {
        const float len = Length();
        w /= len; x /= len; y /= len; z /= len;
    }
    Quaternion Normalized() const { Quaternion q = *this; q.Normalize(); return q; }
    Quaternion Conjugate() const { return {w, -x, -y, -z}; }

    // (about X, about Y, about Z) of the rotation; the inverse of FromEuler.
    Vector3 ToEuler() const;
    // The rotation qY(b) * qZ(c) * qX(a) for angles a about X, b about Y and c about Z.
    static Quaternion FromEuler(float aboutX, float aboutY, float aboutZ);
    static Quaternion FromEuler(const Vector3& angles) { return FromEuler(angles.x, angles.y, angles.z); }
    // Rotation by angle about a unit axis.
    static Quaternion FromAxisAngle(const Vector3& axis, float angle);

    static float Dot(const Quaternion& a, const Quaternion& b)
    {
        return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Hamilton product a * b (b applied first).
    static Quaternion Multiply(const Quaternion& a, const Quaternion& b)
    {
        return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
                a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
    }
    // Spherical interpolation along the shorter arc; from at t = 0, to at t = 1. Falls back to a
    // linear blend when the rotations are within cos > 0.9995. The result is not renormalised.
    static Quaternion Slerp(const Quaternion& from, const Quaternion& to, float t);

    // q v q^-1 for a unit quaternion.
    Vector3 Rotate(const Vector3& v) const
    {
        // v + 2w (u x v) + 2 u x (u x v), u the vector part.
        const Vector3 u{x, y, z};
        const Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }

    friend Quaternion operator*(const Quaternion& a, const Quaternion& b) { return Multiply(a, b); }
    friend bool operator==(const Quaternion& a, const Quaternion& b)
    {
        return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z;
    }
};

// The rotation that turns +X, +Y and +Z into right, up and forward (the inverse of the axis
// extraction above). Several branches; the sign of the whole quaternion may differ between them.
Quaternion QuaternionFromAxes(const Vector3& right, const Vector3& up, const Vector3& forward);

// ---------------------------------------------------------------------------------------------
struct Matrix4x4 {
    float m[16] = {1.0f, 0.0f, 0.0f, 0.0f,
                   0.0f, 1.0f, 0.0f, 0.0f,
                   0.0f, 0.0f, 1.0f, 0.0f,
                   0.0f, 0.0f, 0.0f, 1.0f};

    float& operator()(int row, int col) { return m[4 * row + col]; }
    float operator()(int row, int col) const { return m[4 * row + col]; }
    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }

    static Matrix4x4 Identity() { return Matrix4x4{}; }
    void SetIdentity() { *this = Matrix4x4{}; }

    // Identity with (x, y, z) in the translation column.
    static void InitTranslation(Matrix4x4& out, float x, float y, float z)
    {
        out.SetIdentity();
        out.m[3] = x;
        out.m[7] = y;
        out.m[11] = z;
    }
    static Matrix4x4 Translation(float x, float y, float z)
    {
        Matrix4x4 r;
        InitTranslation(r, x, y, z);
        return r;
    }
    static Matrix4x4 Translation(const Vector3& t) { return Translation(t.x, t.y, t.z); }

    // Diagonal (x, y, z, 1), zeros elsewhere.
    static void InitScaling(Matrix4x4& out, float x, float y, float z)
    {
        out.SetIdentity();
        out.m[0] = x;
        out.m[5] = y;
        out.m[10] = z;
    }
    static Matrix4x4 Scaling(float x, float y, float z)
    {
        Matrix4x4 r;
        InitScaling(r, x, y, z);
        return r;
    }
    static Matrix4x4 Scaling(const Vector3& s) { return Scaling(s.x, s.y, s.z); }

    // Multiplies the first three entries of basis columns 0, 1 and 2 by s.x, s.y and s.z.
    void ScaleColumns(const Vector3& s)
    {
        m[0] *= s.x; m[4] *= s.x; m[8] *= s.x;
        m[1] *= s.y; m[5] *= s.y; m[9] *= s.y;
        m[2] *= s.z; m[6] *= s.z; m[10] *= s.z;
    }
    static void ScaleColumns(Matrix4x4& matrix, const Vector3& s) { matrix.ScaleColumns(s); }

    // Rotation matrix of q as given (the caller normalises q where needed).
    static Matrix4x4 FromQuaternion(const Quaternion& q);
    // Rotation by angle about a unit axis.
    static Matrix4x4 FromAxisAngle(const Vector3& axis, float angle);

    // this := this * other; other may be *this.
    void Multiply(const Matrix4x4& other);
    // out := a * b with packed arithmetic. Safe for any aliasing.
    static void MultiplyPacked(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b);

    // Off-centre orthographic projection with depth 0..1, in the row-vector layout (translation
    // in the last row): rows (2/(r-l),0,0,0), (0,2/(t-b),0,0), (0,0,1/(f-n),0),
    // (-(r+l)/(r-l), -(t+b)/(t-b), -n/(f-n), 1).
    static void OrthoOffCenter(Matrix4x4& out, float left, float right, float bottom, float top,
                               float nearZ, float farZ);

    Vector3 GetTranslation() const { return {m[3], m[7], m[11]}; }
    void SetTranslation(const Vector3& t) { m[3] = t.x; m[7] = t.y; m[11] = t.z; }
    Vector3 GetColumn(int c) const { return {m[c], m[4 + c], m[8 + c]}; }
    Matrix4x4 Transposed() const;

    // M * (p, 1) and M * (v, 0), ignoring the last row.
    Vector3 TransformPoint(const Vector3& p) const
    {
        return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
                m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
    }
    Vector3 TransformVector(const Vector3& v) const
    {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z,
                m[4] * v.x + m[5] * v.y + m[6] * v.z,
                m[8] * v.x + m[9] * v.y + m[10] * v.z};
    }
    Vector4 Transform(const Vector4& v) const
    {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w,
                m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7] * v.w,
                m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11] * v.w,
                m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15] * v.w};
    }

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b)
    {
        Matrix4x4 r = a;
        r.Multiply(b);
        return r;
    }
    friend Vector4 operator*(const Matrix4x4& a, const Vector4& v) { return a.Transform(v); }
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b)
    {
        for (int i = 0; i < 16; ++i)
            if (a.m[i] != b.m[i]) return false;
        return true;
    }
};

// out := a * b; out may alias a or b.
void MultiplyMatrix4x4(const Matrix4x4& a, const Matrix4x4& b, Matrix4x4& out);
// out(r, c) := in(c, r). out must not alias in.
void TransposeMatrix4x4(const Matrix4x4& in, Matrix4x4& out);
// True and the inverse in out; false when |det| <= FLT_EPSILON, with the unscaled adjugate left
// in out. out may alias in.
bool InvertMatrix4x4(const Matrix4x4& in, Matrix4x4& out);

// Left-handed perspective projection for column vectors: rows (w,0,0,0), (0,h,0,0),
// (0,0,r,-r*near), (0,0,1,0) with h = cot(fovY/2), w = h/aspect, r = far/(far-near).
Matrix4x4 PerspectiveMatrix(float fovY, float aspect, float nearZ, float farZ);
// The same projection in the row-vector layout: rows (h/a,0,0,0), (0,h,0,0), (0,0,r,1),
// (0,0,-n*r,0).
Matrix4x4 PerspectiveFovMatrix(float fovY, float aspect, float nearZ, float farZ);
// The left-handed view matrix looking from eye along direction, returned transposed (row-vector
// layout). Zero inputs give zero axes; nothing is reported.
Matrix4x4 LookToMatrix(const Vector3& eye, const Vector3& direction, const Vector3& up);
// The view matrix for eye, target and up in the column-vector layout.
Matrix4x4 LookAtMatrix(const Vector3& eye, const Vector3& target, const Vector3& up);

// Sine and cosine of one angle from the polynomial approximation (no library calls).
void ScalarSinCos(float angle, float& sine, float& cosine);

// ---------------------------------------------------------------------------------------------
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    friend Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
    friend Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend bool operator==(const Color& x, const Color& y)
    {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
};

// ---------------------------------------------------------------------------------------------
// Text forms for the property machinery. The writers append the numbers to the caller's stream
// with its current float formatting, separated by single blanks, and copy the stream's whole text
// into out (the caller resets the stream first). The reader puts the text into the stream and
// reads up to four floats; components that cannot be read stay 0.
void Vector2ToString(std::stringstream& stream, const Vector2& v, std::string& out);
void Vector3ToString(std::stringstream& stream, const Vector3& v, std::string& out);
void ColorToString(std::stringstream& stream, const Color& c, std::string& out);
std::string Vector2ToString(std::stringstream& stream, const Vector2& v);
std::string Vector3ToString(std::stringstream& stream, const Vector3& v);
std::string ColorToString(std::stringstream& stream, const Color& c);
Color ColorFromString(std::string_view text, std::stringstream& stream);

// ---------------------------------------------------------------------------------------------
static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16);
static_assert(sizeof(Quaternion) == 16 && sizeof(Matrix4x4) == 64 && sizeof(Color) == 16);
static_assert(std::is_trivially_copyable_v<Vector2> && std::is_standard_layout_v<Vector2>);
static_assert(std::is_trivially_copyable_v<Vector3> && std::is_standard_layout_v<Vector3>);
static_assert(std::is_trivially_copyable_v<Vector4> && std::is_standard_layout_v<Vector4>);
static_assert(std::is_trivially_copyable_v<Quaternion> && std::is_standard_layout_v<Quaternion>);
static_assert(std::is_trivially_copyable_v<Matrix4x4> && std::is_standard_layout_v<Matrix4x4>);
static_assert(std::is_trivially_copyable_v<Color> && std::is_standard_layout_v<Color>);
static_assert(std::is_aggregate_v<Vector3> && std::is_aggregate_v<Matrix4x4>);
