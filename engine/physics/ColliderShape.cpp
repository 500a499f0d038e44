#include "engine/physics/ColliderShape.h"

#include <bit>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision3D.h"

namespace {

using Lanes = float __attribute__((vector_size(32)));  // the eight corners side by side

bool AllFiniteComponents(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Signs of the eight corners' coordinates in the fixed corner order.
constexpr Lanes kSignX = {1, -1, -1, 1, -1, -1, 1, 1};
constexpr Lanes kSignY = {1, 1, -1, -1, -1, 1, 1, -1};
constexpr Lanes kSignZ = {1, 1, 1, 1, -1, -1, -1, -1};

// The eight corners are corner 0's coordinates with the signs above.
bool StandardCorners(const std::vector<Vector3>& corners)
{
    if (corners.size() != 8)
        return false;
    const Vector3 h = corners[0];
    auto is = [](const Vector3& c, float x, float y, float z) { return c.x == x && c.y == y && c.z == z; };
    return is(corners[1], -h.x, h.y, h.z) && is(corners[2], -h.x, -h.y, h.z) && is(corners[3], h.x, -h.y, h.z) &&
           is(corners[4], -h.x, -h.y, -h.z) && is(corners[5], -h.x, h.y, -h.z) && is(corners[6], h.x, h.y, -h.z) &&
           is(corners[7], h.x, -h.y, -h.z);
}

// A ball about the centre inside the box of world half-axes u: the least distance from the centre
// to a face pair, |det u| / |u_j x u_k|, made a little smaller for rounding. 0 for a flat or
// broken box.
float BoxInnerRadius(const Vector3* u)
{
    const Vector3 x12 = Vector3::Cross(u[1], u[2]), x20 = Vector3::Cross(u[2], u[0]), x01 = Vector3::Cross(u[0], u[1]);
    const float det = std::fabs(Vector3::Dot(u[0], x12));
    const float widest = std::fmax(x12.LengthSquared(), std::fmax(x20.LengthSquared(), x01.LengthSquared()));
    if (!(widest > 0.0f) || !std::isfinite(det) || !std::isfinite(widest))
        return 0.0f;
    const float r = det / std::sqrt(widest);
    return std::isfinite(r) ? r * 0.9999f : 0.0f;
}

// The dual rows and half-widths of the box of world half-axes u (ColliderShape::dual); false for a
// flat or broken box.
bool BoxDual(const Vector3* u, Vector3* dual, float* halfWidth)
{
    const Vector3 x[3] = {Vector3::Cross(u[1], u[2]), Vector3::Cross(u[2], u[0]), Vector3::Cross(u[0], u[1])};
    const float det = Vector3::Dot(u[0], x[0]);
    if (!(std::fabs(det) > 0.0f) || !std::isfinite(det))
        return false;
    for (int k = 0; k < 3; ++k) {
        const float across = x[k].Length();
        dual[k] = x[k] * (1.0f / det);
        halfWidth[k] = std::fabs(det) / across;
        if (!AllFiniteComponents(dual[k]) || !(halfWidth[k] > 0.0f) || !std::isfinite(halfWidth[k]))
            return false;
    }
    return true;
}

// The first of the eight lanes holding the greatest value, as a walk that keeps the first strictly
// greater one finds it; -1 when a lane is NaN (the walk then decides).
int32_t FirstGreatestOfEight(const Lanes& v)
{
#if defined(__SSE2__)
    __m128 lo, hi;
    std::memcpy(&lo, &v, sizeof lo);
    std::memcpy(&hi, reinterpret_cast<const char*>(&v) + sizeof lo, sizeof hi);
    if (_mm_movemask_ps(_mm_cmpunord_ps(lo, hi)) != 0)
        return -1;
    __m128 m = _mm_max_ps(lo, hi);
    m = _mm_max_ps(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(2, 3, 0, 1)));
    m = _mm_max_ps(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 0, 3, 2)));
    // Equal values (zeros of either sign included) are all marked: the lowest is the first.
    const int mask = _mm_movemask_ps(_mm_cmpeq_ps(lo, m)) | (_mm_movemask_ps(_mm_cmpeq_ps(hi, m)) << 4);
    return mask != 0 ? std::countr_zero(static_cast<unsigned>(mask)) : -1;
#else
    (void)v;
    return -1;
#endif
}

}  // namespace

void MultiplyByTranslation(const Matrix4x4& w, const Vector3& offset, Matrix4x4& out)
{
    // The product's rows, four entries at a time, each summed in the order the product sums it:
    // ((a0 b0 + a1 b1) + a2 b2) + a3 b3, b the rows of the translation.
    using Row = float __attribute__((vector_size(16)));
    const Row b0 = {1.0f, 0.0f, 0.0f, offset.x};
    const Row b1 = {0.0f, 1.0f, 0.0f, offset.y};
    const Row b2 = {0.0f, 0.0f, 1.0f, offset.z};
    const Row b3 = {0.0f, 0.0f, 0.0f, 1.0f};
    Row r[4];
    for (int row = 0; row < 4; ++row) {
        const float* a = &w.m[4 * row];
        r[row] = ((a[0] * b0 + a[1] * b1) + a[2] * b2) + a[3] * b3;
    }
    std::memcpy(out.m, r, sizeof r);
}

void ColliderWorldMatrix(const Collision3D& collider, Matrix4x4& out)
{
    ColliderWorldMatrix(collider, collider.OwnerTransform(), out);
}

void ColliderWorldMatrix(const Collision3D& collider, const Transform* transform, Matrix4x4& out)
{
    if (transform)
        MultiplyByTranslation(transform->m_world, collider.m_offset, out);
    else
        out = Matrix4x4::Translation(collider.m_offset);
}

void BoundingSphereFromWorld(const Collision3D& collider, const Matrix4x4& world, Vector3& centre, float& radius)
{
    centre = world.TransformPoint(Vector3{});
    if (collider.m_type == kColliderSphere)
        radius = collider.m_dimensions.x * world.GetColumn(0).Length();
    else
        radius = world.TransformVector(collider.m_dimensions).Length();
}

void ColliderBoundingSphere(const Collision3D& collider, Matrix4x4& world, Vector3& centre, float& radius)
{
    ColliderWorldMatrix(collider, world);
    BoundingSphereFromWorld(collider, world, centre, radius);
}

void BuildColliderShape(const Collision3D& collider, ColliderShape& out)
{
    Matrix4x4 world;
    ColliderWorldMatrix(collider, world);
    BuildColliderShapeFromWorld(collider, world, out);
}

void BuildColliderShapeFromWorld(const Collision3D& collider, const Matrix4x4& world, ColliderShape& out)
{
    BoundingSphereFromWorld(collider, world, out.centre, out.radius);
    out.type = collider.m_type;
    BuildShapeCornersFromWorld(collider, world, out);
}

void BuildShapeCornersFromWorld(const Collision3D& collider, const Matrix4x4& world, ColliderShape& out)
{
    const Matrix4x4& m = world;
    out.cornerCount = 0;
    out.innerRadius = 0.0f;
    out.hasAxes = 0;
    out.hasDual = 0;
    if (collider.m_type == kColliderSphere) {
        out.innerRadius = out.radius > 0.0f && std::isfinite(out.radius) ? out.radius : 0.0f;
    }
    if (collider.m_type == kColliderBox) {
        const std::vector<Vector3>& local = collider.m_corners;
        out.hasAxes = 0;
        if (StandardCorners(local)) {
            // M applied to a corner is ((m0 x + m1 y) + m2 z) + m3 per row; with x, y and z plus
            // or minus the half-extents each product is plus or minus m_k h_k, to the bit: the
            // half-axes' coordinates.
            const Vector3 h = local[0];
            for (int k = 0; k < 3; ++k) {
                const float hk = k == 0 ? h.x : (k == 1 ? h.y : h.z);
                out.axes[k] = {m.m[k] * hk, m.m[4 + k] * hk, m.m[8 + k] * hk};
            }
            float* rows[3] = {out.cornerX, out.cornerY, out.cornerZ};
            for (int r = 0; r < 3; ++r) {
                const float p0 = (&out.axes[0].x)[r], p1 = (&out.axes[1].x)[r], p2 = (&out.axes[2].x)[r];
                const Lanes v = ((kSignX * p0 + kSignY * p1) + kSignZ * p2) + m.m[4 * r + 3];
                std::memcpy(rows[r], &v, sizeof v);
            }
            out.cornerCount = 8;
            out.hasAxes = 1;
            out.innerRadius = BoxInnerRadius(out.axes);
            out.hasDual = BoxDual(out.axes, out.dual, out.halfWidth) ? 1 : 0;
        } else {
            const std::size_t n = local.size() < 8 ? local.size() : 8;
            for (std::size_t i = 0; i < n; ++i) {
                const Vector3 c = m.TransformPoint(local[i]);
                out.cornerX[i] = c.x;
                out.cornerY[i] = c.y;
                out.cornerZ[i] = c.z;
            }
            out.cornerCount = static_cast<int32_t>(n);
        }
    }
}

Vector3 ColliderShape::SurfacePoint() const
{
    if (type == kColliderSphere)
        return centre + Vector3{1.0f, 0.0f, 0.0f} * radius;
    if (type == kColliderBox)
        return cornerCount > 1 ? Corner(1) : centre;
    return Vector3{};
}

bool ColliderShape::ExtentAlong(const Vector3& d, float dLength, float& extent) const
{
    if (type == kColliderSphere) {
        extent = radius * dLength;
        return radius >= 0.0f;
    }
    if (type != kColliderBox || !hasAxes)
        return false;
    extent = std::fabs(Vector3::Dot(axes[0], d)) + std::fabs(Vector3::Dot(axes[1], d)) +
             std::fabs(Vector3::Dot(axes[2], d));
    return true;
}

bool ColliderShape::HoldsWithin(const Vector3& p, float gap) const
{
    if (!hasDual)
        return false;
    const Vector3 v = p - centre;
    for (int k = 0; k < 3; ++k) {
        const float t = Vector3::Dot(dual[k], v);
        if (!((1.0f - std::fabs(t)) * halfWidth[k] > gap))
            return false;
    }
    return true;
}

Vector3 ShapeSupport(const ColliderShape& shape, const Vector3& d, const Vector3& s)
{
    Vector3 best;
    if (shape.type == kColliderBox) {
        if (shape.cornerCount == 0) {
            best = shape.centre;
        } else {
            // The dot products of all eight at once, each as Vector3::Dot sums it.
            Lanes x, y, z;
            std::memcpy(&x, shape.cornerX, sizeof x);
            std::memcpy(&y, shape.cornerY, sizeof y);
            std::memcpy(&z, shape.cornerZ, sizeof z);
            const Lanes dots = (x * d.x + y * d.y) + z * d.z;
            int32_t bestIndex = shape.cornerCount == 8 ? FirstGreatestOfEight(dots) : -1;
            if (bestIndex < 0) {
                float dot[8];
                std::memcpy(dot, &dots, sizeof dot);
                bestIndex = 0;
                float bestDot = dot[0];
                for (int32_t i = 1; i < shape.cornerCount; ++i) {
                    if (dot[i] > bestDot) {
                        bestDot = dot[i];
                        bestIndex = i;
                    }
                }
            }
            best = shape.Corner(bestIndex);
        }
    } else if (shape.type == kColliderSphere) {
        const float length = d.Length();
        const Vector3 unit = length > 0.0f ? d * (1.0f / length) : Vector3{1.0f, 0.0f, 0.0f};
        best = shape.centre + unit * shape.radius;
    } else {
        return Vector3{};
    }
    // Without a sweep the moved point is the point itself (a zero of the other sign at most, which
    // is no farther along d).
    if (s.x == 0.0f && s.y == 0.0f && s.z == 0.0f)
        return best;
    const Vector3 moved = best + s;
    if (Vector3::Dot(moved, d) > Vector3::Dot(best, d))
        best = moved;
    return best;
}
