/*
 * Sets the Active flag of a named object, and on request of its children or all its descendants,
 * to ActivityState. An event named ActivationId switches the target and finishes the step, while
 * DeactivationId finishes it without switching. The target comes from the whole scene or from the
 * children of one ancestor. In that second case its own children can also be moved up to the root.
 */
#include "game/scenarios/ToggleObjectScenario.h"

#include <cstdlib>

void ToggleObjectScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&ToggleObjectScenario::m_targetObjectName>("TargetObjectName");
    AddProperty<&ToggleObjectScenario::m_globalObject>("GlobalObject");
    AddProperty<&ToggleObjectScenario::m_activityState>("ActivityState");
    AddProperty<&ToggleObjectScenario::m_targetChildren>("TargetChildren");
    AddProperty<&ToggleObjectScenario::m_allChildren>("AllChildren");
    AddProperty<&ToggleObjectScenario::m_shiftChildrenToRoot>("ShiftChildrenToRoot");
    AddProperty<&ToggleObjectScenario::m_hierarchyPosition>("HierarchyPosition");
    AddProperties(&ScenarioStep::IdProperties);
    AddProperty<&ToggleObjectScenario::m_activationId>("ActivationId");
    AddProperty<&ToggleObjectScenario::m_deactivationId>("DeactivationId");
}

TW_REGISTER_COMPONENT(ToggleObjectScenario);

void ToggleObjectScenario::OnActivationEvent(const EventType& event)
{
    if (!IsActive() || !IsArmedListening())
        return;
    const auto* data = dynamic_cast<const LevelEventData*>(event.GetData());
    // Unnamed events are dropped here, so an empty ActivationId or DeactivationId matches nothing.
    // When both ids are equal, activation wins.
    if (!data || data->GetName().empty())
        return;
    if (data->GetName() == m_activationId) {
        // Two end events go out, this one and then the step's own from Finish. They are queued,
        // and Finish has stopped the armed observers by the time they are dispatched, so the step
        // does not hear them itself.
        Publish(LEVEL_EVENT_END, m_activationId);
        ToggleTarget();
        Finish();
    } else if (data->GetName() == m_deactivationId) {
        Publish(LEVEL_EVENT_END, m_deactivationId);
        Finish();
    }
}

void ToggleObjectScenario::Finish()
{
    StopListeningArmed();
    End();
}

void ToggleObjectScenario::Switch(GameObject& target) const
{
    if (m_targetChildren) {
        if (m_allChildren)
            target.SetDescendantsActive(m_activityState);
        else
            target.SetChildrenActive(m_activityState);
    }
    target.SetActive(m_activityState);
}

void ToggleObjectScenario::ShiftChildrenToRoot(GameObject& target) const
{
    TransformSystem* transforms = Transforms();
    const Transform* own = target.GetTransform();
    if (!transforms || !own)
        return;
    const std::vector<int32_t> children = own->m_children;  // detaching changes the list
    for (int32_t index : children) {
        Transform* child = transforms->Get(index);
        if (!child)
            continue;
        // The cached world position is read after this update and before the parent is cut. A
        // root's local position is its world position: under an unrotated, unscaled parent at (10,
        // 0, 0), a child at (1, 0, 0) is set to (11, 0, 0).
        transforms->UpdateWorldMatrix(index);
        const Vector3 world = child->GetWorldPositionCached();
        transforms->SetParent(index, -1);
        child->SetPosition(world);
    }
}

void ToggleObjectScenario::ToggleTarget()
{
    if (m_targetObjectName.empty())
        return;
    if (m_globalObject) {
        if (GameObject* target = FindObject(m_targetObjectName.c_str()))
            Switch(*target);
        else
            ReportMissing(MissingObjectText(m_targetObjectName));
        return;
    }
    // Up |HierarchyPosition| levels; past the top, the scene's roots are searched instead.
    const Transform* anchor = GetTransform();
    // 0 searches the step's own children, 1 or -1 its siblings. The value is widened first, so
    // that the lowest int has a magnitude too.
    for (long long up = std::llabs(static_cast<long long>(m_hierarchyPosition)); anchor && up > 0; --up)
        anchor = anchor->GetParent();
    // The first object of that name among the anchor's children (or the roots) switches. The
    // search ends before the switch, which may change the lists it walks.
    GameObject* found = nullptr;
    // Without a transform system nothing is found, and the target is reported as missing.
    if (TransformSystem* transforms = Transforms()) {
        const auto& indices = anchor ? anchor->m_children : transforms->RootList();
        for (int32_t index : indices) {
            const Transform* child = transforms->Get(index);
            GameObject* object = child ? child->GetGameObject() : nullptr;
            if (object && object->GetName() == m_targetObjectName) {
                found = object;
                break;
            }
        }
    }
    if (found) {
        Switch(*found);
        // A target found among the scene's roots keeps its children, as does one found by the
        // global search.
        if (anchor && m_shiftChildrenToRoot)
            ShiftChildrenToRoot(*found);
        return;
    }
    ReportMissing(MissingObjectText(m_targetObjectName));
}
