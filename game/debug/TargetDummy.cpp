#include "game/debug/TargetDummy.h"

#include "game/ship/GenericHealth.h"

void TargetDummy::RegisterProperties()
{
    AddProperty<&TargetDummy::m_hitEffect, kPropPrefab>("HitEffect");
    AddProperty<&TargetDummy::m_deathEffect, kPropPrefab>("DeathEffect");
}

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
    if (!health || !object || object->IsDestroyQueued())
        return;
    if (health->m_health > 0.0f) {
        if (GameObject* flash = Instantiate(m_hitEffect))
            flash->GetTransform()->SetParentObject(object);
        return;
    }
    if (GameObject* burst = Instantiate(m_deathEffect))
        burst->GetTransform()->SetPosition(object->GetTransform()->GetWorldPosition());
    object->Destroy();
}
