/*
 * Moves and optionally turns one object relative to another in a single update, then ends the
 * step. Update waits for the trigger and calls Shift, whose order matters: the target's position
 * is taken first, then come the turn, the move and the added rotation. World matrices are
 * refreshed between these stages because later ones read poses that earlier ones may have changed.
 */
#include "game/scenarios/RelativeShiftScenario.h"

void RelativeShiftScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&RelativeShiftScenario::m_moveObject>("MoveObject");
    AddProperty<&RelativeShiftScenario::m_targetObject>("TargetObject");
    AddProperty<&RelativeShiftScenario::m_positionOffset>("PositionOffset");
    AddProperty<&RelativeShiftScenario::m_positionMultiplier>("PositionMultiplier");
    AddProperty<&RelativeShiftScenario::m_moveRotationOffset>("MoveRotationOffset");
    AddProperty<&RelativeShiftScenario::m_rotationMultiplier>("RotationMultiplier");
    AddProperty<&RelativeShiftScenario::m_moveToTarget>("MoveToTarget");
    AddProperty<&RelativeShiftScenario::m_faceTarget>("FaceTarget");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(RelativeShiftScenario);

void RelativeShiftScenario::Update(float)
{
    if (!m_isTriggered)
        return;
    // The result is not needed here, as the step ends whether or not anything moved.
    Shift();
    End();
}

namespace {

Vector3 Scaled(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

}  // namespace

bool RelativeShiftScenario::Shift()
{
    GameObject* targetObject = m_targetObject.empty() ? nullptr : FindObject(m_targetObject.c_str());
    GameObject* moved = m_moveObject.empty() ? GetGameObject() : FindObject(m_moveObject.c_str());
    // Both names are checked before the return below, so two missing objects are both reported. An
    // empty target name is not reported but still makes Shift return false.
    if (!m_targetObject.empty() && !targetObject)
        ReportMissing(MissingObjectText(m_targetObject));
    if (!m_moveObject.empty() && !moved)
        ReportMissing(MissingObjectText(m_moveObject));
    Transform* target = targetObject ? targetObject->GetTransform() : nullptr;
    Transform* own = moved ? moved->GetTransform() : nullptr;
    TransformSystem* transforms = Transforms();
    if (!target || !own || !transforms)
        return false;
    transforms->UpdateWorldMatrix(target->m_index);
    // The cached position is current only after the refresh above. It is held from before the
    // turn, so a target that is a child of the moved object does not shift the anchor when it
    // swings along.
    const Vector3 anchor = target->GetWorldPositionCached();
    if (m_faceTarget) {
        transforms->UpdateWorldMatrix(own->m_index);
        own->LookAtTransform(*target, target->GetRotation().UpAxis());
        // A multiplier of (0, 1, 0) turns angles of (20, 90, 0) into (0, 90, 0), keeping only the
        // turn about y.
        own->SetEulerAnglesDegVec(Scaled(own->GetEulerAnglesDeg(), m_rotationMultiplier));
    }
    transforms->UpdateWorldMatrix(own->m_index);
    if (m_moveToTarget) {
        Vector3 right, up, forward;
        target->GetAxes(right, up, forward);
        Vector3 point = anchor;
        if (m_positionOffset.x != 0.0f)
            point += right * m_positionOffset.x;
        if (m_positionOffset.y != 0.0f)
            point += up * m_positionOffset.y;
        if (m_positionOffset.z != 0.0f)
            point += forward * m_positionOffset.z;
        // The multiplier acts on the world point, not on the offset. With a target at (10, 2, 5),
        // axes along the world's and an offset of (0, 1, -3), the point is (10, 3, 2); a
        // multiplier of (1, 0, 1) makes it (10, 0, 2).
        own->SetWorldPosition(Scaled(point, m_positionMultiplier));
        transforms->UpdateWorldMatrix(own->m_index);
    }
    // Added on top of the facing turn, after its scaling. A zero offset leaves the rotation
    // untouched instead of writing it back through Euler angles.
    if (!(m_moveRotationOffset == Vector3{}))
        own->SetEulerAnglesDegVec(own->GetEulerAnglesDeg() + m_moveRotationOffset);
    return true;
}
