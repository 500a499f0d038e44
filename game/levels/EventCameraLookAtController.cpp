/*
 * Start resolves both names to handles. Update flattens the camera's forward vector and the
 * direction to the target into horizontal unit vectors and compares the angle between them with
 * the limit. A match queues the event and destroys the object, which is what makes the trigger
 * one-shot; otherwise the next update tests again.
 */
#include "game/levels/EventCameraLookAtController.h"

#include <cmath>

void EventCameraLookAtController::RegisterProperties()
{
    AddProperty<&EventCameraLookAtController::m_lookAtTargetName>("LookAtTargetName");
    AddProperty<&EventCameraLookAtController::m_cameraName>("CameraName");
    AddProperty<&EventCameraLookAtController::m_cameraAngle>("CameraAngle");
    AddProperty<&EventCameraLookAtController::m_eventEndStr>("EventEndStr");
}

TW_REGISTER_COMPONENT(EventCameraLookAtController);

namespace {

// A target at the angle itself is within it, whichever way the angle's rounding falls.
constexpr float kAngleRounding = 1.0e-3f;

CompHandle<Transform> TransformNamed(const std::string& name)
{
    GameObject* object = name.empty() ? nullptr : GameplayComponent::FindObject(name.c_str());
    return CompHandle<Transform>::FromComponent(object ? object->GetTransform() : nullptr);
}

// v without its height, of length 1; false when nothing is left of it.
bool Horizontal(Vector3 v, Vector3& out)
{
    v.y = 0.0f;
    const float length = v.Length();
    // Nothing is left when the camera looks straight up or down, or the target is exactly above or
    // below it. The negated test also turns away a NaN length.
    if (!(length > 0.0f))
        return false;
    out = v * (1.0f / length);
    return true;
}

}  // namespace

void EventCameraLookAtController::Start()
{
    m_target = TransformNamed(m_lookAtTargetName);
    m_camera = TransformNamed(m_cameraName);
}

void EventCameraLookAtController::Update(float)
{
    Transform* target = m_target.Get();
    Transform* camera = m_camera.Get();
    if (!target || !camera)
        return;
    Vector3 forward, toward;
    if (!Horizontal(camera->GetForward(), forward) ||
        !Horizontal(target->GetWorldPosition() - camera->GetWorldPosition(), toward))
        return;
    // For unit vectors the dot product is the cosine of the angle between them.
    const float c = Vector3::Dot(forward, toward);
    if (!(c > 0.0f))
        return;
    // Rounding can lift the cosine just above 1, where acos has no result, hence the cap. With the
    // default 20 degrees a cosine of 0.95 (about 18.2 degrees) passes and 0.9 (about 25.8) does
    // not.
    if (std::acos(std::fmin(c, 1.0f)) * kRadToDeg > m_cameraAngle + kAngleRounding)
        return;
    QueueLevelEvent(LEVEL_EVENT_END, m_eventEndStr);
    if (GameObject* own = GetGameObject())
        own->Destroy();
}
