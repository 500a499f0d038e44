/*
 * Performs a single switch of another object's Active flags. Update rolls the chance, asks
 * FindTarget for the object, sets the flags and then turns itself off whether or not something was
 * switched. FindTarget climbs the hierarchy first and then searches one level, either the anchor's
 * children or the scene roots.
 */
#include "game/behaviours/ToggleGameObject.h"

#include <cstdlib>

void ToggleGameObject::RegisterProperties()
{
    AddProperty<&ToggleGameObject::m_targetObjectName>("TargetObjectName");
    AddProperty<&ToggleGameObject::m_activityState, kPropBool>("ActivityState");
    AddProperty<&ToggleGameObject::m_targetChildren, kPropBool>("TargetChildren");
    AddProperty<&ToggleGameObject::m_hierarchyPosition>("HierarchyPosition");
    AddProperty<&ToggleGameObject::GetActivationPercentage, &ToggleGameObject::SetActivationPercentage>(
        "ActivationPercentage");
}

TW_REGISTER_COMPONENT(ToggleGameObject);

void ToggleGameObject::SetActivationPercentage(float percent)
{
    // Written as a negation so that NaN, which fails every comparison, also becomes 0.
    if (!(percent >= 0.0f))
        percent = 0.0f;
    m_activationPercentage = percent > 100.0f ? 100.0f : percent;
}

bool ToggleGameObject::RollSucceeds() const
{
    // A certain toggle draws no random number, so it leaves the random sequence where it was.
    if (m_activationPercentage == 100.0f)
        return true;
    const float value = static_cast<float>(Random::Next()) * 100.0f / (Random::kMax + 1.0f);
    return value < m_activationPercentage;
}

GameObject* ToggleGameObject::FindTarget()
{
    const Transform* anchor = GetTransform();
    // Widened to 64 bits first, because the absolute value of the lowest int32 does not fit in 32.
    // Both -2 and 2 climb two levels.
    for (int64_t up = std::llabs(static_cast<int64_t>(m_hierarchyPosition)); anchor && up > 0; --up)
        anchor = anchor->GetParent();
    TransformSystem* transforms = Transforms();
    if (anchor && transforms) {
        for (int32_t index : anchor->m_children) {
            const Transform* child = transforms->Get(index);
            GameObject* object = child && child->m_inUse ? child->GetGameObject() : nullptr;
            if (object && object->GetName() == m_targetObjectName)
                return object;
        }
        // An anchor without a matching child ends the search; the roots are not tried.
        return nullptr;
    }
    // Here the transform system is missing, not the anchor, so the climb did not pass the top.
    if (anchor)
        return nullptr;
    GetRootObjects(m_roots);
    for (GameObject* object : m_roots)
        if (object && object->GetName() == m_targetObjectName)
            return object;
    return nullptr;
}

void ToggleGameObject::Update(float)
{
    if (RollSucceeds()) {
        if (GameObject* target = FindTarget()) {
            if (m_targetChildren)
                target->SetChildrenActive(m_activityState);
            target->SetActive(m_activityState);
        }
    }
    // Must follow the switching: the target can be this very object, and ActivityState true would
    // otherwise leave the component on to toggle again.
    SetActive(false);
}
