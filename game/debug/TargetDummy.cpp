/*
 * Follows its object's own health events through to the object's destruction. OnDamaged shows a
 * flash while health is left; otherwise it marks the dummy as dying and either calls Go at once or
 * plays the explosion, whose big-explosion event then leads to Go through OnBigExplosion.
 */
#include "game/debug/TargetDummy.h"

#include "game/effects/Effect_ManyExplosion.h"
#include "game/effects/SetAllRenderSameColor.h"
#include "game/ship/GenericHealth.h"

void TargetDummy::RegisterProperties()
{
    AddProperty<&TargetDummy::m_hitEffect, kPropPrefab>("HitEffect");
}

TW_REGISTER_COMPONENT(TargetDummy);

void TargetDummy::Start()
{
    if (!GetComponent<GenericHealth>())
        ReportMissing("no GenericHealth on its object");
    if (!ObserveOwnEvent(GenericEventType::MakeKey(kHealthDamagedEvent), &TargetDummy::OnDamaged))
        ReportMissing("no Event on its object");
    ObserveOwnEvent(GenericEventType::MakeKey(kExplosionBigEvent), &TargetDummy::OnBigExplosion);
}

void TargetDummy::OnDamaged(const EventType&)
{
    const GenericHealth* health = GetComponent<GenericHealth>();
    GameObject* object = GetGameObject();
    // A dying dummy ignores further hits, so it shows no more flashes and does not start its
    // explosion again.
    if (!health || !object || m_dying)
        return;
    if (health->m_health > 0.0f) {
        if (GameObject* flash = Instantiate(m_hitEffect))
            flash->GetTransform()->SetParentObject(object);
        return;
    }
    // Set before Play, because OnBigExplosion calls Go only for a dying dummy.
    m_dying = true;
    if (auto* paint = GetComponent<SetAllRenderSameColor>())
        paint->ApplyColor();
    if (auto* explosion = GetComponent<Effect_ManyExplosion>())
        explosion->Play();
    else
        Go();
}

void TargetDummy::OnBigExplosion(const EventType&)
{
    if (m_dying)
        Go();
}

void TargetDummy::Go() const
{
    GameObject* object = GetGameObject();
    // An object already queued for destruction is left alone, so a repeated explosion event
    // changes nothing.
    if (object && !object->IsDestroyQueued())
        object->Destroy();
}
