/*
 * Blends a target's pose in two phases. PrepareTransform runs when the step starts: it turns the
 * configured start and end values into final ones in place and records in m_internalStates which
 * channels move. Update relies on that work and only interpolates between the prepared values.
 * Both look the target up afresh through FindTarget, which has already ended the step when it
 * returns null, so they simply return. ApplyEnd is the common finish of the instant and the timed
 * path.
 */
#include "game/scenarios/TransformScenario.h"

#include <algorithm>
#include <cmath>

void TransformScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&TransformScenario::m_shiftDuration>("ShiftDuration");
    AddProperty<&TransformScenario::m_shiftTimer>("ShiftTimer");
    AddProperty<&TransformScenario::IsQuadraticShift, &TransformScenario::SetQuadraticShift, kPropBool>("QuadraticShift");
    AddProperty<&TransformScenario::IsCircularTranslation, &TransformScenario::SetCircularTranslation, kPropBool>(
        "CircularTranslation");
    AddProperty<&TransformScenario::IsOffset, &TransformScenario::SetIsOffset, kPropBool>("IsOffset");
    AddProperty<&TransformScenario::m_startPosition>("StartPosition");
    AddProperty<&TransformScenario::m_startRotate>("StartRotate");
    AddProperty<&TransformScenario::m_startScale>("StartScale");
    AddProperty<&TransformScenario::m_endPosition>("EndPosition");
    AddProperty<&TransformScenario::m_endRotate>("EndRotate");
    AddProperty<&TransformScenario::m_endScale>("EndScale");
    AddProperty<&TransformScenario::m_midPoint>("MidPoint");
    AddProperty<&TransformScenario::m_midOffset>("MidOffset");
    AddProperty<&TransformScenario::m_midUpAxis>("MidUpAxis");
    // This word also stores the three flags registered above, so writing InternalStates as a whole
    // replaces them together with the channel decisions.
    AddProperty<&TransformScenario::m_internalStates>("InternalStates");
    AddProperty<&TransformScenario::GetTargetName, &TransformScenario::SetTargetName>("TargetName");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(TransformScenario);

// An object that exists but has no Transform ends the step as well, only without a report.
Transform* TransformScenario::FindTarget()
{
    if (m_targetName.empty())
        return GetTransform();
    GameObject* object = FindObject(m_targetName.c_str());
    Transform* target = object ? object->GetTransform() : nullptr;
    if (!target) {
        if (!object)
            ReportMissing(MissingObjectText(m_targetName));
        End();
    }
    return target;
}

void TransformScenario::PrepareTransform()
{
    Transform* target = FindTarget();
    if (!target)
        return;
    const Vector3 position = target->GetPosition();
    const Vector3 rotation = target->GetEulerAnglesDeg();
    const Vector3 scale = target->GetScale();
    const bool offset = IsOffset();
    // The undecided test guards the in-place additions: a channel decided earlier keeps its
    // values, so a second start does not add the offset again.
    if (PositionState() == kUndecided) {
        // The configured values are compared before any offset is added. With IsOffset, a start
        // and end that are both 5 therefore mean no movement, not a shift by 5.
        SetChannelState(1, m_startPosition == m_endPosition ? kLeftAlone : kChanges);
        if (offset) {
            m_startPosition += position;
            m_endPosition += position;
        }
        if (IsCircularTranslation()) {
            // Centre and radius come from the offset positions, so this must follow the additions
            // above. From (0,0,0) to (10,0,0) the centre is (5,0,0) and the offset (-5,0,0); an
            // axis of (0,1,0) gives a cross product of (0,25,0), which is scaled back to (0,1,0).
            m_midOffset = (m_startPosition - m_endPosition) * 0.5f;
            m_midPoint = (m_startPosition + m_endPosition) * 0.5f;
            // The part of the configured axis across the start-to-end line, as a unit vector;
            // none when the axis lies along the line (or is zero).
            const Vector3 across = Vector3::Cross(m_midOffset, Vector3::Cross(m_midUpAxis, m_midOffset));
            const float length = across.Length();
            m_midUpAxis = length > kMathEpsilon ? across * (1.0f / length) : Vector3{};
        }
    }
    if (RotationState() == kUndecided) {
        SetChannelState(2, m_startRotate == m_endRotate ? kLeftAlone : kChanges);
        if (offset) {
            m_startRotate += rotation;
            m_endRotate += rotation;
        }
    }
    if (ScaleState() == kUndecided) {
        SetChannelState(3, m_startScale == m_endScale ? kLeftAlone : kChanges);
        if (offset) {
            // Scale offsets are added, not multiplied: an object at scale 2 with an end scale of 1
            // finishes at 3.
            m_startScale += scale;
            m_endScale += scale;
        }
    }
    if (PositionState() == kLeftAlone && RotationState() == kLeftAlone && ScaleState() == kLeftAlone) {
        // Nothing to change: the step ends at once, so that the chain goes on.
        if (m_shiftDuration > 0.0f)
            m_shiftTimer = m_shiftDuration;
        End();
        return;
    }
    // Zero counts as a timed step here, so its end pose is left to Update.
    if (m_shiftDuration >= 0.0f)
        return;
    ApplyEnd(*target);
    End();
}

void TransformScenario::ApplyEnd(Transform& target) const
{
    if (PositionState() != kLeftAlone)
        target.SetPosition(m_endPosition);
    if (RotationState() != kLeftAlone)
        target.SetEulerAnglesDegVec(m_endRotate);
    if (ScaleState() != kLeftAlone)
        target.SetScale(m_endScale);
}

// With centre (5,0,0), offset (-5,0,0) and axis (0,1,0), t = 0.5 gives (5,0,5) and t = 1 gives
// (10,0,0). With a zero axis only the cosine term remains, so t = 0.25 gives x = 1.46 on the
// straight line.
Vector3 TransformScenario::CircularPosition(float t) const
{
    // The offset turned about the axis by t half turns, right-handed (Rodrigues).
    const float angle = t * kPi;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const Vector3& u = m_midUpAxis;
    const Vector3& v = m_midOffset;
    return m_midPoint + v * c + Vector3::Cross(u, v) * s + u * (Vector3::Dot(u, v) * (1.0f - c));
}

void TransformScenario::Update(float dt)
{
    if (!m_isTriggered)
        return;
    Transform* target = FindTarget();
    if (!target)
        return;
    // The finishing frame writes the exact end pose, free of blending error, and returns before
    // the division below.
    if (CountTo(m_shiftTimer, m_shiftDuration, dt)) {
        ApplyEnd(*target);
        End();
        return;
    }
    float t = m_shiftTimer / m_shiftDuration;
    // Easing alters only the shared fraction, so all the moving channels stay in step with each
    // other.
    if (IsQuadraticShift())
        t = SineEaseInOut(t);
    if (PositionState() != kLeftAlone)
        target->SetPosition(IsCircularTranslation() ? CircularPosition(t)
                                                    : m_startPosition + (m_endPosition - m_startPosition) * t);
    if (RotationState() != kLeftAlone)
        target->SetEulerAnglesDegVec(m_startRotate + (m_endRotate - m_startRotate) * t);
    if (ScaleState() != kLeftAlone)
        target->SetScale(m_startScale + (m_endScale - m_startScale) * t);
}
