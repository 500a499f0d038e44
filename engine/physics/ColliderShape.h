#pragma once
// A collider's world shape, computed once and then queried many times by the narrow phase (the
// support function runs up to a hundred times per pair test). The collider's own queries go
// through the same code, so both give the same numbers.
#include <cstdint>

#include "engine/core/Maths.h"

class Collision3D;
class Transform;

struct ColliderShape {
    // What the rejection and the quick tests read first.
    Vector3 centre;            // M applied to the origin
    float radius = 0.0f;       // the sphere's world radius, or the bounding radius of any other type
    // The radius of a ball about the centre that lies inside the shape (a little less than the
    // largest, for rounding); 0 when there is none to vouch for.
    float innerRadius = 0.0f;
    int32_t type = 0;
    int32_t cornerCount = 0;
    // A box whose corners are in the fixed layout: its world half-axes (the world matrix's
    // rotation and scale columns times the half-extents), whose sign combinations about the
    // centre give the corners. hasAxes 0: none known.
    uint8_t hasAxes = 0;
    Vector3 axes[3];
    // A box with axes that is not flat: a point's coordinates along the half-axes (the point is
    // the centre plus t_k times axis k for t_k = dual[k] . (point - centre)) and the box's
    // half-widths across its three face pairs. hasDual 0: none known.
    uint8_t hasDual = 0;
    Vector3 dual[3];
    float halfWidth[3] = {};
    // World corners of a box, by coordinate (the support search takes all eight at once).
    float cornerX[8] = {};
    float cornerY[8] = {};
    float cornerZ[8] = {};

    Vector3 Corner(int i) const { return {cornerX[i], cornerY[i], cornerZ[i]}; }
    // As Collision3D::GetSurfacePoint: a box's corner 1, a sphere's centre plus its radius along
    // +X, else zero.
    Vector3 SurfacePoint() const;
    // Half the width of the shape along d, times |d|: max over the shape of x.d, less centre.d.
    // Spheres and boxes with axes; false for any other.
    bool ExtentAlong(const Vector3& d, float dLength, float& extent) const;
    // A box with its dual rows holds p farther than gap inside each of its face pairs.
    bool HoldsWithin(const Vector3& p, float gap) const;
};

// M = W * Translation(Offset), W the owner Transform's world matrix (the identity when the owner
// or its Transform cannot be found), the Transform reached through the collider's cached handle.
void ColliderWorldMatrix(const Collision3D& collider, Matrix4x4& out);
// The same with the owner's Transform already found (null when there is none).
void ColliderWorldMatrix(const Collision3D& collider, const Transform* transform, Matrix4x4& out);
// out := w * Translation(offset), to the bit as MultiplyMatrix4x4 gives it, four entries at a time.
void MultiplyByTranslation(const Matrix4x4& w, const Vector3& offset, Matrix4x4& out);
// The world matrix, the centre and the radius that the rejection test uses (the sphere's world
// radius, or the bounding radius of any other type).
void ColliderBoundingSphere(const Collision3D& collider, Matrix4x4& world, Vector3& centre, float& radius);
void BuildColliderShape(const Collision3D& collider, ColliderShape& out);
// The same from a world matrix that ColliderWorldMatrix gave.
void BuildColliderShapeFromWorld(const Collision3D& collider, const Matrix4x4& world, ColliderShape& out);
// The rest of the shape (corners, inner radius, surface point) once centre, radius and type are in
// out.
void BuildShapeCornersFromWorld(const Collision3D& collider, const Matrix4x4& world, ColliderShape& out);
// Centre and radius of the rejection from such a world matrix.
void BoundingSphereFromWorld(const Collision3D& collider, const Matrix4x4& world, Vector3& centre, float& radius);
// Box: the first world corner with the greatest dot product with d (corner order). Sphere: the
// centre plus the radius along d (along +X for a zero d). Then the point moved by s replaces it
// when that is strictly farther along d. Any other type: zero.
Vector3 ShapeSupport(const ColliderShape& shape, const Vector3& d, const Vector3& s);
