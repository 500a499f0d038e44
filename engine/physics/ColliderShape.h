#pragma once
// A collider's world shape, computed once and then queried many times by the narrow phase (the
// support function runs up to a hundred times per pair test). The collider's own queries go
// through the same code, so both give the same numbers.
#include <cstdint>

#include "engine/core/Maths.h"

class Collision3D;

struct ColliderShape {
    int32_t type = 0;
    Matrix4x4 world;        // M = W * T
    Vector3 centre;         // M applied to the origin
    float radius = 0.0f;    // the sphere's world radius, or the bounding radius of any other type
    Vector3 surfacePoint;   // as Collision3D::GetSurfacePoint
    Vector3 corners[8];     // world corners of a box
    int32_t cornerCount = 0;
};

// M = W * Translation(Offset), W the owner Transform's world matrix (the identity when the owner
// or its Transform cannot be found).
void ColliderWorldMatrix(const Collision3D& collider, Matrix4x4& out);
// The world matrix, the centre and the radius that the rejection test uses (the sphere's world
// radius, or the bounding radius of any other type).
void ColliderBoundingSphere(const Collision3D& collider, Matrix4x4& world, Vector3& centre, float& radius);
void BuildColliderShape(const Collision3D& collider, ColliderShape& out);
// The same from a world matrix that ColliderWorldMatrix gave.
void BuildColliderShapeFromWorld(const Collision3D& collider, const Matrix4x4& world, ColliderShape& out);
// Centre and radius of the rejection from such a world matrix.
void BoundingSphereFromWorld(const Collision3D& collider, const Matrix4x4& world, Vector3& centre, float& radius);
// Box: the first world corner with the greatest dot product with d (corner order). Sphere: the
// centre plus the radius along d (along +X for a zero d). Then the point moved by s replaces it
// when that is strictly farther along d. Any other type: zero.
Vector3 ShapeSupport(const ColliderShape& shape, const Vector3& d, const Vector3& s);
