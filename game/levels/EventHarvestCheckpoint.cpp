/*
 * Each Update looks for a hull among the collider's current contacts, adds the frame time while
 * there is one and shows the total on the progress bar. Once the total reaches the duration, the
 * controller is told and the parent object is destroyed.
 */
#include "game/levels/EventHarvestCheckpoint.h"

#include <vector>

#include "game/levels/EventHarvestController.h"

void EventHarvestCheckpoint::RegisterProperties()
{
    AddProperty<&EventHarvestCheckpoint::m_captureDuration>("CaptureDuration");
}

TW_REGISTER_COMPONENT(EventHarvestCheckpoint);

void EventHarvestCheckpoint::Start()
{
    const ComponentRef<EventHarvestController> controller{EventHarvestController::kObjectName};
    m_controller = CompHandle<EventHarvestController>(Require(controller));
    m_collider = CompHandle<Collision3D>(GetGameObject() ? GetGameObject()->GetCollision3D() : nullptr);
    m_transform = CompHandle<Transform>(GetTransform());
    GenericProgressBar* bar = FindBelow<GenericProgressBar>(kProgressName);
    m_bar = CompHandle<GenericProgressBar>(bar);
    // Hidden until Update first finds a hull inside.
    if (bar)
        bar->SetVisible(false);
}

bool EventHarvestCheckpoint::HullInside() const
{
    const Collision3D* collider = m_collider.Get();
    if (!collider)
        return false;
    std::vector<ObjectHandle> contacts;
    collider->GetContactObjects(contacts);
    for (const ObjectHandle& handle : contacts) {
        const GameObject* other = handle.Resolve();
        const Collision3D* otherCollider = other ? other->GetCollision3D() : nullptr;
        if (otherCollider && otherCollider->GetMaskLayer() == kLayerHull)
            return true;
    }
    return false;
}

void EventHarvestCheckpoint::Update(float dt)
{
    // Once captured the point waits for its removal (or, when it has no holder to remove, stays
    // as it is): it reports once.
    if (m_captured)
        return;
    GenericProgressBar* bar = m_bar.Get();
    const bool inside = HullInside();
    if (inside) {
        // The time adds up over visits and is not reset when the hull leaves: with a duration of 5
        // seconds, stays of 2 and 3 seconds capture the point.
        m_timeInside += dt;
        // A duration of 0 would divide by zero, so the bar simply shows full.
        if (bar)
            bar->progress = m_captureDuration > 0.0f ? m_timeInside / m_captureDuration : 1.0f;
    }
    if (bar)
        bar->SetVisible(inside);
    // Tested whether or not a hull is inside, so a duration of 0 is met in the first update.
    if (!(m_timeInside >= m_captureDuration))
        return;
    m_captured = true;
    if (bar)
        bar->SetVisible(false);
    // The report comes before the removal, because the holder destroyed below is this object's own
    // parent.
    if (EventHarvestController* controller = m_controller.Get())
        controller->CheckpointCaptured();
    const Transform* own = m_transform.Get();
    if (GameObject* holder = own ? own->GetParentObject() : nullptr)
        holder->Destroy();
}
