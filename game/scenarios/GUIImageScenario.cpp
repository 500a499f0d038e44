/*
 * Moves the chosen properties of one GUI image along straight lines between two values. Prepare
 * checks the duration, looks up the target and fills in m_modFlags; Update then advances m_timer
 * and hands Apply the fraction of the way. The target may appear later than the trigger, since
 * Update searches again when its handle is empty. Nothing here resets m_timer, so a stored value
 * makes the animation begin part of the way through.
 */
#include "game/scenarios/GUIImageScenario.h"

#include <cmath>

#include "game/common/Tween.h"

namespace {

constexpr float kEpsilon = 1.1920929e-7f;

Vector4 AsVector(const Color& c) { return Vector4{c.r, c.g, c.b, c.a}; }

}  // namespace

void GUIImageScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&GUIImageScenario::m_targetName>("TargetName");
    AddProperty<&GUIImageScenario::m_globalTarget>("GlobalTarget");
    AddProperty<&GUIImageScenario::m_duration>("Duration");
    AddProperty<&GUIImageScenario::m_timer>("Timer [Read Only]");
    AddProperty<&GUIImageScenario::m_newZOrder>("NewZOrder");
    AddProperty<&GUIImageScenario::m_newTexture>("NewTexture");
    AddProperty<&GUIImageScenario::m_modFlags>("ModFlags");
    AddProperty<&GUIImageScenario::m_startColor>("StartColor");
    AddProperty<&GUIImageScenario::m_endColor>("EndColor");
    AddProperty<&GUIImageScenario::m_startPosition>("StartPosition");
    AddProperty<&GUIImageScenario::m_endPosition>("EndPosition");
    AddProperty<&GUIImageScenario::m_startPixelOffset>("StartPixelOffset");
    AddProperty<&GUIImageScenario::m_endPixelOffset>("EndPixelOffset");
    AddProperty<&GUIImageScenario::m_startScale>("StartScale");
    AddProperty<&GUIImageScenario::m_endScale>("EndScale");
    AddProperty<&GUIImageScenario::m_startPixelScale>("StartPixelOffsetScale");
    AddProperty<&GUIImageScenario::m_endPixelScale>("EndPixelOffsetScale");
    AddProperty<&GUIImageScenario::m_startRotationDeg>("StartRotationDeg");
    AddProperty<&GUIImageScenario::m_endRotationDeg>("EndRotationDeg");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(GUIImageScenario);

// Returns true as soon as the object exists, even when it has no GUIImageComp, so a caller that
// needs the image must check the handle as well.
bool GUIImageScenario::FindTarget()
{
    GameObject* object = nullptr;
    if (m_globalTarget) {
        object = FindObject(m_targetName.c_str());
    } else {
        Transform* own = GetTransform();
        Transform* parent = own ? own->GetParent() : nullptr;
        object = parent ? FindBelow(parent->GetGameObject(), m_targetName.c_str()) : nullptr;
    }
    if (!object)
        return false;
    m_image = CompHandle<GUIImageComp>(object->GetComponent<GUIImageComp>());
    return true;
}

void GUIImageScenario::Prepare()
{
    if (std::fabs(m_duration) <= kEpsilon) {
        SetActive(false);
        return;
    }
    // A missing target is only reported here; the flags are still worked out, because Update tries
    // the search again.
    if (!FindTarget())
        ReportMissing(MissingObjectText(m_targetName));
    // Bits are only added: one set in the scene stays set for a pair with equal ends, which holds
    // that property at its fixed value.
    if (!Vector4::NearlyEqual(AsVector(m_startColor), AsVector(m_endColor)))
        m_modFlags |= kModColor;
    if (!Vector2::NearlyEqual(m_startPosition, m_endPosition))
        m_modFlags |= kModPosition;
    if (!Vector2::NearlyEqual(m_startPixelOffset, m_endPixelOffset))
        m_modFlags |= kModPixelOffset;
    if (!Vector2::NearlyEqual(m_startScale, m_endScale))
        m_modFlags |= kModScale;
    if (!Vector2::NearlyEqual(m_startPixelScale, m_endPixelScale))
        m_modFlags |= kModPixelScale;
    // Written as a negated less-than, so a difference that is not a number counts as a change.
    if (!(std::fabs(m_endRotationDeg - m_startRotationDeg) < kEpsilon))
        m_modFlags |= kModRotation;
}

void GUIImageScenario::Apply(GUIImageComp& image, float t) const
{
    if (m_modFlags & kModColor)
        image.SetColor(Mix(m_startColor, m_endColor, t));
    if (m_modFlags & kModPosition)
        image.SetPosition(Mix(m_startPosition, m_endPosition, t));
    if (m_modFlags & kModPixelOffset)
        image.SetPixelOffset(Mix(m_startPixelOffset, m_endPixelOffset, t));
    if (m_modFlags & kModScale)
        image.SetScale(Mix(m_startScale, m_endScale, t));
    if (m_modFlags & kModPixelScale)
        image.SetPixelScale(Mix(m_startPixelScale, m_endPixelScale, t));
    if (m_modFlags & kModRotation)
        image.SetRotationDeg(m_startRotationDeg + (m_endRotationDeg - m_startRotationDeg) * t);
}

void GUIImageScenario::Update(float dt)
{
    if (!m_isTriggered)
        return;
    GUIImageComp* image = m_image.Get();
    if (!image) {
        if (FindTarget())
            image = m_image.Get();
        if (!image) {
            SetActive(false);
            return;
        }
    }
    m_timer += dt;
    // The end is tested before the division below, so with the timer at 0 or more a negative
    // Duration finishes here and never gives a negative fraction.
    if (m_duration <= m_timer) {
        m_timer = m_duration;
        if (m_newZOrder != kKeepZOrder)
            image->SetZOrder(m_newZOrder);
        if (!m_newTexture.empty())
            image->SetTexture(m_newTexture);
        Apply(*image, 1.0f);
        End();
        return;
    }
    // With a Duration of 2 and m_timer at 0.5 the fraction is 0.25, so a rotation from 0 to 90
    // degrees stands at 22.5.
    Apply(*image, m_timer / m_duration);
}
