#pragma once
// The transform of a game object: local position, rotation and scale relative to the parent
// transform, and the cached local-to-world matrix. Every game object has exactly one. Transforms
// live by value in the TransformSystem's pool and refer to each other by pool index.
//
// Gameplay may write the local fields directly; it then sets m_dirty so the world matrix is
// rebuilt by the next per-frame update.
#include <cstdint>
#include <vector>

#include "engine/core/EngineComponent.h"
#include "engine/core/Maths.h"

class TransformSystem;
class GameObject;
struct ObjectHandle;

class Transform : public EngineComponent<Transform, TransformSystem, "Transform", kTypeTransform> {
public:
    // "Active" is the transform's only published property; the base registration serves as the
    // class's own registration too.
    static void RegisterProperties() { RegisterBaseProperties(); }

    // Local values. Setters mark the transform dirty.
    const Vector3& GetPosition() const { return m_position; }
    void SetPosition(const Vector3& position)
    {
        m_position = position;
        m_dirty = 1;
    }
    const Quaternion& GetRotation() const { return m_rotation; }
    void SetRotation(const Quaternion& rotation)
    {
        m_rotation = rotation;
        m_dirty = 1;
    }
    const Vector3& GetScale() const { return m_scale; }
    void SetScale(const Vector3& scale)
    {
        m_scale = scale;
        m_dirty = 1;
    }
    void MarkDirty() { m_dirty = 1; }
    bool IsDirty() const { return m_dirty != 0; }
    const Matrix4x4& GetWorldMatrix() const { return m_world; }

    // Position := inverse(parent world) x point; a root takes the point as it is.
    void SetWorldPosition(const Vector3& point);
    // Refreshes this transform's ancestor chain first when it is dirty.
    Vector3 GetWorldPosition();
    // The cached world matrix's translation.
    Vector3 GetWorldPositionCached() const { return m_world.GetTranslation(); }
    // Lengths of the cached world matrix's basis columns.
    Vector3 GetWorldScale() const;
    Quaternion GetWorldRotation() const;

    // The local rotation's axes; with a parent, turned by the parent's cached world matrix and
    // normalised.
    Vector3 GetRight() const;
    Vector3 GetUp() const;
    Vector3 GetForward() const;
    // The three at once (the parent is looked up once), to the bit as the three calls give them.
    void GetAxes(Vector3& right, Vector3& up, Vector3& forward) const;
    // The rotation matrix of the world rotation that those axes make (QuaternionFromAxes).
    Matrix4x4 WorldRotationMatrix() const;

    // Moves along the local rotation's own axes.
    void Translate(float right, float up, float forward);

    // Rotation := qY(y) qZ(z) qX(x), angles in radians (or degrees for the Deg forms).
    void SetEulerAngles(float aboutX, float aboutY, float aboutZ);
    void SetEulerAnglesVec(const Vector3& angles) { SetEulerAngles(angles.x, angles.y, angles.z); }
    void SetEulerAnglesDeg(float aboutX, float aboutY, float aboutZ)
    {
        SetEulerAngles(aboutX * kDegToRad, aboutY * kDegToRad, aboutZ * kDegToRad);
    }
    void SetEulerAnglesDegVec(const Vector3& degrees) { SetEulerAnglesDeg(degrees.x, degrees.y, degrees.z); }
    // Rotation := rotation x Euler rotation (turns in the transform's own frame).
    void Rotate(float aboutX, float aboutY, float aboutZ);
    void RotateDeg(float aboutX, float aboutY, float aboutZ)
    {
        Rotate(aboutX * kDegToRad, aboutY * kDegToRad, aboutZ * kDegToRad);
    }
    Vector3 GetEulerAnglesDeg() const;

    // Turns the forward axis towards a point in the parent's space. Nothing changes when the
    // point is at the position or up is parallel to the view direction.
    void LookAtLocalPoint(const Vector3& point, const Vector3& up);
    void LookAt(const Vector3& worldPoint, const Vector3& up);
    void LookAtTransform(const Transform& target, const Vector3& up);
    void LookInDirection(const Vector3& direction);

    // No parent: true, out untouched (pass the identity). A parent whose world matrix has no
    // inverse: out := identity, false. Else out := the inverse, true.
    bool GetParentInverseWorld(Matrix4x4& out) const;

    Transform* GetParent() const;
    GameObject* GetParentObject() const;
    Transform* GetFirstChild() const;
    // Appends the direct children in child-list order, then, for each direct child from the last
    // to the first, that child's descendants by the same rule.
    void CollectDescendants(std::vector<Transform*>& out) const;

    // Re-parenting keeps the local values. A null parent, an object without a transform and a
    // handle that does not resolve make the transform a root. A parent that is this transform
    // or one of its descendants is refused (returns false).
    bool SetParent(Transform* parent);
    bool SetParentObject(GameObject* parent);
    bool SetParentHandle(const ObjectHandle& parent);

    // Copies the Active flag and the local values; when the source has a parent, the destination
    // becomes a child of the same parent. Marks the destination dirty. (Used by cloning.)
    static void CopyFrom(Transform& destination, const Transform& source);

    Quaternion m_rotation{};
    Vector3 m_position{};
    Vector3 m_scale{1.0f, 1.0f, 1.0f};
    Matrix4x4 m_world{};
    int32_t m_parent = -1;
    uint8_t m_dirty = 1;
    std::vector<int32_t> m_children;

    // The local matrix last built and the rotation, position and scale it was built from: a
    // transform refreshed because an ancestor moved rebuilds it only when one of them changed, to
    // the bit (gameplay may write them without marking the transform dirty).
    struct LocalMatrix {
        Quaternion rotation;
        Vector3 position;
        Vector3 scale;
        Matrix4x4 matrix;
        bool built = false;
        bool BuiltFrom(const Transform& t) const;
        void Build(const Transform& t);
    };
    LocalMatrix m_local;
};
