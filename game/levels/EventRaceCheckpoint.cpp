/*
 * A hull contact fetches the race through the handle kept from Start, reports the pass and
 * destroys the object.
 */
#include "game/levels/EventRaceCheckpoint.h"

#include "game/levels/EventRaceController.h"

TW_REGISTER_COMPONENT(EventRaceCheckpoint);

void EventRaceCheckpoint::Start()
{
    const ComponentRef<EventRaceController> controller{EventRaceController::kObjectName};
    m_controller = CompHandle<EventRaceController>(Require(controller));
}

void EventRaceCheckpoint::OnCollisionEnter(Collision3D* other)
{
    if (m_passed || !other || other->GetMaskLayer() != kLayerHull)
        return;
    EventRaceController* controller = m_controller.Get();
    if (!controller)
        return;
    m_passed = true;
    // Counted before the advance, because the last advance runs EndRace, which reads the passed
    // count; reversed, one checkpoint would be missing.
    controller->AddPassed();
    controller->AdvanceCheckpoint();
    if (GameObject* object = GetGameObject())
        object->Destroy();
}
