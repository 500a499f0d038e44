#include "game/debug/TargetDummy.h"

#include "game/ship/GenericHealth.h"

TW_REGISTER_COMPONENT(TargetDummy);

void TargetDummy::Start()
{
    if (!GetComponent<GenericHealth>())
        ReportMissing("no GenericHealth on its object");
    if (!ObserveOwnEvent(GenericEventType::MakeKey(kHealthDamagedEvent), &TargetDummy::OnDamaged))
        ReportMissing("no Event on its object");
}

void TargetDummy::OnDamaged(const EventType&)
{
    const GenericHealth* health = GetComponent<GenericHealth>();
    GameObject* object = GetGameObject();
    if (health && object && health->m_health <= 0.0f && !object->IsDestroyQueued())
        object->Destroy();
}
