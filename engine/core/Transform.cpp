/*
 * Moves and turns transforms, answers questions about their place in the world and passes
 * hierarchy changes on to the TransformSystem. Changes go to the local fields and set m_dirty; the
 * world matrix follows at the system's next update, or at once when GetWorldPosition is called on
 * a dirty transform. The other world reads use matrices as they were last built, so they can lag
 * behind changes made since. Parents and children are pool indices, looked up through the system's
 * instance on each use.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/TransformSystem.h"

TW_REGISTER_COMPONENT(Transform);

namespace {

// The axis turned by the upper 3x3 part of a world matrix, normalised (a zero result stays zero).
Vector3 TurnAndNormalise(const Matrix4x4& world, const Vector3& axis)
{
    const Vector3 v = world.TransformVector(axis);
    const float len = v.Length();
    return len > 0.0f ? v * (1.0f / len) : v;
}

}  // namespace

void Transform::SetWorldPosition(const Vector3& point)
{
    if (!GetParent()) {
        m_position = point;
    } else {
        Matrix4x4 inverse;
        GetParentInverseWorld(inverse);
        // Under a parent at (10, 0, 0) with scale 2 and no rotation, the world point (14, 0, 0) is
        // stored as (2, 0, 0). The parent's cached matrix is used, and the identity when it has no
        // inverse.
        m_position = inverse.TransformPoint(point);
    }
    m_dirty = 1;
}

Vector3 Transform::GetWorldPosition()
{
    // Tests this transform's own flag; an ancestor that moved does not by itself cause a refresh
    // here.
    if (m_dirty) {
        if (TransformSystem* ts = TransformSystem::Instance())
            ts->UpdateWorldMatrix(m_index);
    }
    return m_world.GetTranslation();
}

Vector3 Transform::GetWorldScale() const
{
    // Lengths carry no sign, so a mirrored axis with scale -2 reads as 2.
    return {m_world.GetColumn(0).Length(), m_world.GetColumn(1).Length(), m_world.GetColumn(2).Length()};
}

Quaternion Transform::GetWorldRotation() const
{
    // Made from unit axes rather than from the world matrix, whose columns also carry the scale.
    return QuaternionFromAxes(GetRight(), GetUp(), GetForward());
}

Vector3 Transform::GetRight() const
{
    const Transform* parent = GetParent();
    // The transform's own rotation is read directly, so a turn shows at once, while a turn of the
    // parent shows after the parent's matrix is rebuilt.
    return parent ? TurnAndNormalise(parent->m_world, m_rotation.RightAxis()) : m_rotation.RightAxis();
}

Vector3 Transform::GetUp() const
{
    const Transform* parent = GetParent();
    return parent ? TurnAndNormalise(parent->m_world, m_rotation.UpAxis()) : m_rotation.UpAxis();
}

Vector3 Transform::GetForward() const
{
    const Transform* parent = GetParent();
    return parent ? TurnAndNormalise(parent->m_world, m_rotation.ForwardAxis()) : m_rotation.ForwardAxis();
}

void Transform::GetAxes(Vector3& right, Vector3& up, Vector3& forward) const
{
    right = m_rotation.RightAxis();
    up = m_rotation.UpAxis();
    forward = m_rotation.ForwardAxis();
    if (const Transform* parent = GetParent()) {
        right = TurnAndNormalise(parent->m_world, right);
        up = TurnAndNormalise(parent->m_world, up);
        forward = TurnAndNormalise(parent->m_world, forward);
    }
}

Matrix4x4 Transform::WorldRotationMatrix() const
{
    Vector3 right, up, forward;
    GetAxes(right, up, forward);
    return Matrix4x4::FromQuaternion(QuaternionFromAxes(right, up, forward));
}

void Transform::Translate(float right, float up, float forward)
{
    // The step is in units of the parent's space: the transform's own scale does not stretch it.
    m_position += m_rotation.RightAxis() * right + m_rotation.UpAxis() * up + m_rotation.ForwardAxis() * forward;
    m_dirty = 1;
}

void Transform::SetEulerAngles(float aboutX, float aboutY, float aboutZ)
{
    m_rotation = Quaternion::FromEuler(aboutX, aboutY, aboutZ);
    m_dirty = 1;
}

void Transform::Rotate(float aboutX, float aboutY, float aboutZ)
{
    // Rounding errors that build up over many turns are corrected when the world matrix is next
    // computed.
    m_rotation = m_rotation * Quaternion::FromEuler(aboutX, aboutY, aboutZ);
    m_dirty = 1;
}

Vector3 Transform::GetEulerAnglesDeg() const
{
    return m_rotation.ToEuler() * kRadToDeg;
}

void Transform::LookAtLocalPoint(const Vector3& point, const Vector3& up)
{
    Vector3 d = point - m_position;
    const float lengthSquared = d.LengthSquared();
    // The limit applies to the squared distance. It also keeps the square root below from dividing
    // by zero.
    if (lengthSquared < kMathEpsilon)
        return;
    d = d * (1.0f / std::sqrt(lengthSquared));
    // The absolute value catches an up that points against the view direction as well as along it.
    if (std::fabs(Vector3::Dot(up, d)) + kMathEpsilon >= 1.0f)
        return;
    // The part of up perpendicular to d. A zero or nearly parallel up (of any length) leaves
    // nothing to normalise: the rotation stays as it is.
    const Vector3 perpendicular = Vector3::Cross(Vector3::Cross(d, up), d);
    // With d (0, 0, 1) and up (0, 0.8, 0.6) the perpendicular part is (0, 0.8, 0), its squared
    // length 0.64, the up axis (0, 1, 0) and the right axis (1, 0, 0).
    const float perpendicularSquared = perpendicular.LengthSquared();
    if (perpendicularSquared < kMathEpsilon)
        return;
    const Vector3 upAxis = perpendicular * (1.0f / std::sqrt(perpendicularSquared));
    const Vector3 right = Vector3::Cross(upAxis, d);
    m_rotation = QuaternionFromAxes(right, upAxis, d);
    m_dirty = 1;
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up)
{
    Matrix4x4 inverse;
    GetParentInverseWorld(inverse);
    // The target must be in the parent's space, because it is compared with the local position.
    LookAtLocalPoint(inverse.TransformPoint(worldPoint), up);
}

void Transform::LookAtTransform(const Transform& target, const Vector3& up)
{
    LookAt(target.m_world.GetTranslation(), up);
}

void Transform::LookInDirection(const Vector3& direction)
{
    // The direction is taken in the parent's space and its length hardly matters, since the view
    // vector is normalised. A zero or vertical direction leaves the rotation as it was.
    LookAtLocalPoint(m_position + direction, Vector3{0.0f, 1.0f, 0.0f});
}

bool Transform::GetParentInverseWorld(Matrix4x4& out) const
{
    const Transform* parent = GetParent();
    if (!parent)
        return true;
    if (!InvertMatrix4x4(parent->m_world, out)) {
        // The callers here use the matrix without checking the result, so it must hold something
        // usable on failure too.
        out.SetIdentity();
        return false;
    }
    return true;
}

Transform* Transform::GetParent() const
{
    if (m_parent < 0)
        return nullptr;
    TransformSystem* ts = TransformSystem::Instance();
    return ts ? ts->Get(m_parent) : nullptr;
}

GameObject* Transform::GetParentObject() const
{
    const Transform* parent = GetParent();
    SceneMgr* scene = GetSceneMgr();
    return parent && scene ? scene->ObjectAtIndex(parent->m_owner) : nullptr;
}

Transform* Transform::GetFirstChild() const
{
    if (m_children.empty())
        return nullptr;
    TransformSystem* ts = TransformSystem::Instance();
    // First in list order, which need not be the child attached first: removing a child moves the
    // last one into its place.
    return ts ? ts->Get(m_children.front()) : nullptr;
}

void Transform::CollectDescendants(std::vector<Transform*>& out) const
{
    if (TransformSystem* ts = TransformSystem::Instance())
        ts->CollectDescendants(*this, out);
}

bool Transform::SetParent(Transform* parent)
{
    TransformSystem* ts = TransformSystem::Instance();
    return ts && ts->SetParent(m_index, parent ? parent->m_index : -1);
}

bool Transform::SetParentObject(GameObject* parent)
{
    return SetParent(parent ? parent->GetTransform() : nullptr);
}

bool Transform::SetParentHandle(const ObjectHandle& parent)
{
    return SetParentObject(parent.Resolve());
}

void Transform::CopyFrom(Transform& destination, const Transform& source)
{
    destination.m_active = source.m_active;
    // A source that is a root leaves the destination under the parent it already has. The result
    // of SetParent is not checked; the local values are copied either way.
    if (Transform* parent = source.GetParent())
        destination.SetParent(parent);
    destination.m_position = source.m_position;
    destination.m_rotation = source.m_rotation;
    destination.m_scale = source.m_scale;
    destination.m_dirty = 1;
}
