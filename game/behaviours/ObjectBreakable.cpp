#include "game/behaviours/ObjectBreakable.h"

#include "game/ship/GenericHealth.h"

void ObjectBreakable::RegisterProperties()
{
    AddProperty<&ObjectBreakable::m_onBreakFeedback, kPropPrefab>("OnBreakFeedback");
}

TW_REGISTER_COMPONENT(ObjectBreakable);

void ObjectBreakable::Start()
{
    const GameObject* object = GetGameObject();
    Event* events = object ? object->GetEvent() : nullptr;
    if (events && ObserveOwnEvent(GenericEventType::MakeKey(kHealthDamagedEvent), &ObjectBreakable::OnDamaged))
        m_events = ComponentHandle<Event>(events);
}

void ObjectBreakable::OnDestroy()
{
    const GameObject* object = GetGameObject();
    Event* events = m_events.Get();
    if (events && object && object->GetEvent() == events)
        StopObservingOwnEvent(GenericEventType::MakeKey(kHealthDamagedEvent), &ObjectBreakable::OnDamaged);
    m_events = {};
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
