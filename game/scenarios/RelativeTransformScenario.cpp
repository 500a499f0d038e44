/*
 * Slides an object between two world points along a chosen time curve. PrepareShift, run when the
 * step is triggered or starts armed, fixes both points; Update then advances the shared timer,
 * places the object between them and ends the step. Both get the object from FindTarget, which
 * also ends the step when there is none, so its callers simply return on null.
 */
#include "game/scenarios/RelativeTransformScenario.h"

#include <algorithm>
#include <cctype>
#include <cmath>

void RelativeTransformScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&RelativeTransformScenario::m_shiftDuration>("ShiftDuration");
    AddProperty<&RelativeTransformScenario::m_shiftTimer>("ShiftTimer");
    AddProperty<&RelativeTransformScenario::m_shiftOffset>("ShiftOffset");
    AddProperty<&RelativeTransformScenario::GetShiftEasing, &RelativeTransformScenario::SetShiftEasing>("ShiftEasing");
    AddProperty<&RelativeTransformScenario::m_shiftStart>("ShiftStart [Read Only]");
    AddProperty<&RelativeTransformScenario::m_shiftEnd>("ShiftEnd [Read Only]");
    AddProperty<&RelativeTransformScenario::m_targetName>("TargetName");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(RelativeTransformScenario);

namespace {

// Indexed by the Easing values, so the order must match the enum.
constexpr const char* kEasingNames[] = {"LINEAR", "EASE_IN", "EASE_OUT", "EASE_IN_OUT"};

}  // namespace

const char* RelativeTransformScenario::GetShiftEasing() const
{
    // The field is a public integer that can hold other values, so the range is checked before it
    // is used as an index.
    return m_shiftEasing >= kLinear && m_shiftEasing <= kEaseInOut ? kEasingNames[m_shiftEasing] : "ERROR";
}

void RelativeTransformScenario::SetShiftEasing(const char* text)
{
    if (!text)
        return;
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    // LINEAR is set first, which is why the loop starts at EASE_IN and unknown text needs no
    // branch. Null text, by contrast, keeps the present curve.
    m_shiftEasing = kLinear;
    for (int32_t e = kEaseIn; e <= kEaseInOut; ++e)
        if (upper == kEasingNames[e])
            m_shiftEasing = e;
}

float RelativeTransformScenario::Ease(int32_t easing, float t)
{
    // Halfway, at t = 0.5, EASE_IN gives about 0.71 and EASE_OUT about 0.29. An unknown easing
    // value leaves t linear.
    switch (easing) {
    case kEaseIn:
        t = std::sin(t * kHalfPi);
        break;
    case kEaseOut:
        // Rounding can bring the cosine just below 0 near t = 1; the inner clamp stops that.
        t = 1.0f - std::clamp(std::cos(t * kHalfPi), 0.0f, 1.0f);
        break;
    case kEaseInOut:
        return SineEaseInOut(t);
    default:
        break;
    }
    return std::clamp(t, 0.0f, 1.0f);
}

Transform* RelativeTransformScenario::FindTarget()
{
    // While the handle holds, no search by name is made, so a newer object of the same name does
    // not take over in mid-slide.
    if (Transform* kept = m_target.Get())
        return kept;
    Transform* target = nullptr;
    if (m_targetName.empty()) {
        target = GetTransform();
    } else {
        GameObject* object = FindObject(m_targetName.c_str());
        target = object ? object->GetTransform() : nullptr;
        if (!object)
            ReportMissing(MissingObjectText(m_targetName));
    }
    m_target = CompHandle<Transform>(target);
    if (!target)
        End();
    return target;
}

void RelativeTransformScenario::PrepareShift()
{
    // Forces a fresh lookup, so a new start does not reuse the object kept from an earlier one.
    m_target.Clear();
    Transform* target = FindTarget();
    if (!target)
        return;
    if (target->IsDirty())
        if (TransformSystem* transforms = Transforms())
            transforms->UpdateWorldMatrix(target->m_index);
    m_shiftStart = target->GetWorldPositionCached();
    Vector3 right, up, forward;
    target->GetAxes(right, up, forward);
    // With a start of (1, 0, 0), a right axis of (0, 0, -1) and an offset of (2, 0, 0), the end is
    // (1, 0, -2).
    m_shiftEnd = m_shiftStart + right * m_shiftOffset.x + up * m_shiftOffset.y + forward * m_shiftOffset.z;
}

void RelativeTransformScenario::Update(float dt)
{
    if (!m_isTriggered)
        return;
    Transform* target = FindTarget();
    if (!target)
        return;
    // The parent's pose as it is now, moved earlier in this frame or not.
    if (TransformSystem* transforms = Transforms())
        transforms->UpdateWorldMatrix(target->m_index);
    if (CountTo(m_shiftTimer, m_shiftDuration, dt)) {
        // Writes the end point itself, so the object lands there exactly, whatever the curve or
        // the frame times.
        target->SetWorldPosition(m_shiftEnd);
        End();
        return;
    }
    // At 0.5 of 2 seconds the fraction is 0.25; EASE_OUT makes it about 0.076, so a 4-unit slide
    // has covered about 0.3.
    const float t = Ease(m_shiftEasing, m_shiftTimer / m_shiftDuration);
    // Computed from the fixed points, not added to the present position, so errors do not build up
    // and other moves of the object are overwritten.
    target->SetWorldPosition(m_shiftStart + (m_shiftEnd - m_shiftStart) * t);
}
