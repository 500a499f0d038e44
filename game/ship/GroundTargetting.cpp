/*
 * Launches a projectile toward a recorded target, marks the target point, and begins its ending
 * once the projectile is gone. Start needs a TargetPosition on the same object; it hands both end
 * points to the projectile's Ballistics and moves this object to the target.
 */
#include "game/ship/GroundTargetting.h"

#include "game/behaviours/TargetPosition.h"
#include "game/effects/Effect_ScaleFadeDestroy.h"
#include "game/ship/Ballistics.h"

TW_REGISTER_COMPONENT(GroundTargetting);

void GroundTargetting::Start()
{
    const TargetPosition* record = GetComponent<TargetPosition>();
    if (!record)
        return;
    GameObject* shot = Instantiate(record->m_prefab);
    m_projectile = ObjectHandle(shot);
    if (shot) {
        Transform* root = shot->GetTransform();
        root->SetWorldPosition(record->m_launchPoint);
        root->SetRotation(record->m_orientation);
        if (Ballistics* flight = shot->GetComponent<Ballistics>()) {
            flight->m_start = record->m_launchPoint;
            flight->m_end = record->m_targetPoint;
        }
    }
    Transform* own = GetTransform();
    own->SetWorldPosition(record->m_targetPoint);
    own->MarkDirty();
    if (Transform* first = own->GetFirstChild())
        if (TexWaterProjector* projector = first->GetGameObject()->GetTexWaterProjector())
            projector->SetActive(true);
}

void GroundTargetting::Update(float)
{
    // The handle is also empty when Start found no record or created no projectile, so the ending
    // then begins at the first Update.
    if (m_projectile.Resolve())
        return;
    Transform* first = GetTransform()->GetFirstChild();
    Effect_ScaleFadeDestroy* fade = first ? first->GetGameObject()->GetComponent<Effect_ScaleFadeDestroy>() : nullptr;
    if (fade)
        fade->SetActive(true);
    else
        GetGameObject()->Destroy();
}
