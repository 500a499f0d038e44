#include "engine/physics/ColliderShape.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision3D.h"

void ColliderWorldMatrix(const Collision3D& collider, Matrix4x4& out)
{
    const Matrix4x4 t = Matrix4x4::Translation(collider.m_offset);
    SceneMgr* scene = GetSceneMgr();
    const GameObject* object = scene ? scene->ObjectAtIndex(collider.m_owner) : nullptr;
    const Transform* transform = object ? object->GetTransform() : nullptr;
    if (transform)
        MultiplyMatrix4x4(transform->m_world, t, out);
    else
        out = t;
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
    out.world = world;
    BoundingSphereFromWorld(collider, world, out.centre, out.radius);
    const Matrix4x4& m = out.world;
    out.type = collider.m_type;
    out.cornerCount = 0;
    if (collider.m_type == kColliderSphere)
        out.surfacePoint = out.centre + Vector3{1.0f, 0.0f, 0.0f} * out.radius;
    else
        out.surfacePoint = Vector3{};
    if (collider.m_type == kColliderBox) {
        const std::size_t n = collider.m_corners.size() < 8 ? collider.m_corners.size() : 8;
        for (std::size_t i = 0; i < n; ++i)
            out.corners[i] = m.TransformPoint(collider.m_corners[i]);
        out.cornerCount = static_cast<int32_t>(n);
        out.surfacePoint = n > 1 ? out.corners[1] : out.centre;
    }
}

Vector3 ShapeSupport(const ColliderShape& shape, const Vector3& d, const Vector3& s)
{
    Vector3 best;
    if (shape.type == kColliderBox) {
        if (shape.cornerCount == 0) {
            best = shape.centre;
        } else {
            best = shape.corners[0];
            float bestDot = Vector3::Dot(best, d);
            for (int32_t i = 1; i < shape.cornerCount; ++i) {
                const float dot = Vector3::Dot(shape.corners[i], d);
                if (dot > bestDot) {
                    bestDot = dot;
                    best = shape.corners[i];
                }
            }
        }
    } else if (shape.type == kColliderSphere) {
        const float length = d.Length();
        const Vector3 unit = length > 0.0f ? d * (1.0f / length) : Vector3{1.0f, 0.0f, 0.0f};
        best = shape.centre + unit * shape.radius;
    } else {
        return Vector3{};
    }
    const Vector3 moved = best + s;
    if (Vector3::Dot(moved, d) > Vector3::Dot(best, d))
        best = moved;
    return best;
}
