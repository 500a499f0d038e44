/*
 * Moves objects named by events while the step is armed. The base registers the handler at the
 * trigger and removes it at the end event, and each matching event in between moves one object.
 */
#include "game/scenarios/TeleportScenario.h"

#include "engine/physics/Collision3D.h"

void TeleportScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperties(&ScenarioStep::TriggerIdProperty);
    AddProperties(&ScenarioStep::EndIdProperty);
    AddProperties(&ScenarioStep::StringIdProperty);
    AddProperty<&TeleportScenario::m_teleportPosition>("TeleportPosition");
    AddProperty<&TeleportScenario::m_isTeleportOffset>("IsTeleportOffset");
    AddProperty<&TeleportScenario::m_teleportEventName>("TeleportEventName");
}

TW_REGISTER_COMPONENT(TeleportScenario);

void TeleportScenario::OnTeleportEvent(const EventType& event)
{
    // The armed observer may have been stopped earlier in the same dispatch, so the handler checks
    // it again.
    if (!IsArmedListening() || m_teleportEventName.empty())
        return;
    const auto* data = dynamic_cast<const LevelEventData*>(event.GetData());
    const auto* handle = data ? data->DataAs<CompHandle<Collision3D>>() : nullptr;
    if (!handle || data->GetName() != m_teleportEventName)
        return;
    const Collision3D* collider = handle->Get();
    GameObject* object = collider ? collider->GetGameObject() : nullptr;
    Transform* t = object && object->IsAlive() ? object->GetTransform() : nullptr;
    if (!t)
        return;
    // An offset of (0, 5, 0) takes an object at world (2, 1, 0) to (2, 6, 0), whatever its parent.
    if (m_isTeleportOffset) {
        const Vector3 at = t->GetWorldPosition() + m_teleportPosition;
        t->SetWorldPosition(at);
    } else {
        t->SetPosition(m_teleportPosition);
    }
}
