/*
 * Waits for damage events on its own object and, once health has run out, swaps the object for a
 * feedback prefab. Health is read from the neighbouring component at each event, not taken from
 * the event itself.
 */
#include "game/behaviours/ObjectBreakable.h"

#include "game/ship/GenericHealth.h"

void ObjectBreakable::RegisterProperties()
{
    AddProperty<&ObjectBreakable::m_onBreakFeedback, kPropPrefab>("OnBreakFeedback");
}

TW_REGISTER_COMPONENT(ObjectBreakable);

void ObjectBreakable::Start()
{
    ObserveOwnEvent(GenericEventType::MakeKey(kHealthDamagedEvent), &ObjectBreakable::OnDamaged);
}

void ObjectBreakable::OnDamaged(const EventType&)
{
    const auto* health = GetComponent<GenericHealth>();
    Transform* own = GetTransform();
    if (!health || !own || health->GetHealth() > 0.0f)
        return;
    GetGameObject()->Destroy();
    if (GameObject* feedback = Instantiate(m_onBreakFeedback))
        feedback->GetTransform()->SetWorldPosition(own->GetWorldPosition());
}
