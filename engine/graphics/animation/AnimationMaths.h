#pragma once
// Transform helpers shared by the FBX import and the animation component: building a
// translation x rotation x scale matrix, splitting one apart, and the quaternion of a rotation
// matrix. Matrices are Matrix4x4s (column vectors, translation in floats 3, 7 and 11).
#include <cmath>

#include "engine/core/Maths.h"

// The rotation (w first) of a pure rotation matrix m, floats row by row; with t = m0 + m5 + m10 + 1:
// t > 0 uses the trace, otherwise the largest diagonal element picks the branch.
inline Quaternion AnimQuaternionFromMatrix(const Matrix4x4& matrix)
{
    const float* m = matrix.m;
    const float t = m[0] + m[5] + m[10] + 1.0f;
    Quaternion q;
    if (t > 0.0f) {
        const float s = 0.5f / std::sqrt(t);
        q.w = 0.25f / s;
        q.x = (m[9] - m[6]) * s;
        q.y = (m[2] - m[8]) * s;
        q.z = (m[4] - m[1]) * s;
    } else if (m[0] > m[5] && m[0] > m[10]) {
        const float s = 2.0f * std::sqrt(1.0f + m[0] - m[5] - m[10]);
        q.w = (m[9] - m[6]) / s;
        q.x = s / 4.0f;
        q.y = (m[4] + m[1]) / s;
        q.z = (m[8] + m[2]) / s;
    } else if (m[5] > m[10]) {
        const float s = 2.0f * std::sqrt(1.0f + m[5] - m[0] - m[10]);
        q.w = (m[2] - m[8]) / s;
        q.x = (m[4] + m[1]) / s;
        q.y = s / 4.0f;
        q.z = (m[9] + m[6]) / s;
    } else {
        const float s = 2.0f * std::sqrt(1.0f + m[10] - m[0] - m[5]);
        q.w = (m[4] - m[1]) / s;
        q.x = (m[8] + m[2]) / s;
        q.y = (m[9] + m[6]) / s;
        q.z = s / 4.0f;
    }
    return q;
}

// T(t) x R(r) x S(s).
inline Matrix4x4 AnimComposeTransform(const Vector3& t, const Quaternion& r, const Vector3& s)
{
    Matrix4x4 m = Matrix4x4::FromQuaternion(r);
    m.ScaleColumns(s);
    m.SetTranslation(t);
    return m;
}

// Splits an affine matrix into translation, rotation and scale (the lengths of the basis columns;
// x negative when the basis is mirrored). A zero-length column keeps its unit axis for the
// rotation, so the rotation stays finite.
inline void AnimDecomposeTransform(const Matrix4x4& m, Vector3& t, Quaternion& r, Vector3& s)
{
    t = m.GetTranslation();
    Vector3 c[3] = {m.GetColumn(0), m.GetColumn(1), m.GetColumn(2)};
    float len[3] = {c[0].Length(), c[1].Length(), c[2].Length()};
    const float det = Vector3::Dot(c[0], Vector3::Cross(c[1], c[2]));
    if (det < 0.0f)
        len[0] = -len[0];
    Matrix4x4 rot;
    for (int k = 0; k < 3; ++k) {
        Vector3 axis = std::fabs(len[k]) > kMathEpsilon ? c[k] * (1.0f / len[k]) : Vector3{};
        if (!(std::fabs(len[k]) > kMathEpsilon)) {
            if (k == 0) axis = {1.0f, 0.0f, 0.0f};
            if (k == 1) axis = {0.0f, 1.0f, 0.0f};
            if (k == 2) axis = {0.0f, 0.0f, 1.0f};
        }
        rot.m[k] = axis.x;
        rot.m[4 + k] = axis.y;
        rot.m[8 + k] = axis.z;
    }
    r = AnimQuaternionFromMatrix(rot);
    const float n = r.Length();
    if (n > kMathEpsilon && std::isfinite(n))
        r = Quaternion{r.w / n, r.x / n, r.y / n, r.z / n};
    else
        r = Quaternion::Identity();
    s = {len[0], len[1], len[2]};
}
