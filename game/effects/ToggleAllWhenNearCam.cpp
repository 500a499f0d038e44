/*
 * Compares the squared distance between the current camera and this object with a squared limit,
 * which spares a square root per frame. Start and Update both measure through
 * CameraDistanceSquared, which gets its camera from CameraTransform, and m_on remembers the last
 * switch so that the hierarchy is touched only when the state changes.
 */
#include "game/effects/ToggleAllWhenNearCam.h"

#include <cmath>

void ToggleAllWhenNearCam::RegisterProperties()
{
    AddProperty<&ToggleAllWhenNearCam::GetDistToToggle, &ToggleAllWhenNearCam::SetDistToToggle>("DistToToggle");
}

TW_REGISTER_COMPONENT(ToggleAllWhenNearCam);

float ToggleAllWhenNearCam::GetDistToToggle() const
{
    return std::sqrt(m_distSquared);
}

Transform* ToggleAllWhenNearCam::CameraTransform()
{
    CameraSystem* cameras = Cameras();
    if (!cameras)
        return nullptr;
    const int32_t current = cameras->GetCurrentCameraIndex();
    // The index serves as the cache key: the Transform is looked up again only when it differs
    // from the remembered one.
    if (current != m_cameraIndex) {
        m_cameraIndex = current;
        const Camera* camera = cameras->GetCurrentCamera();
        m_camera = CompHandle<Transform>(camera ? camera->GetTransform() : nullptr);
    }
    return m_camera.Get();
}

bool ToggleAllWhenNearCam::CameraDistanceSquared(float& out)
{
    Transform* camera = CameraTransform();
    Transform* own = GetTransform();
    if (!camera || !own)
        return false;
    out = (camera->GetWorldPosition() - own->GetWorldPosition()).LengthSquared();
    return true;
}

void ToggleAllWhenNearCam::Start()
{
    float e = 0.0f;
    // With a limit of 100 the kept value is 10000; a camera offset of (60, 0, 80) gives exactly
    // 10000 and leaves the object on.
    if (CameraDistanceSquared(e) && e > m_distSquared)
        Switch(false);
}

void ToggleAllWhenNearCam::Update(float)
{
    float e = 0.0f;
    if (!CameraDistanceSquared(e))
        return;
    if (!m_on) {
        if (e <= m_distSquared)
            Switch(true);
        return;
    }
    if (e > m_distSquared)
        Switch(false);
}

void ToggleAllWhenNearCam::Switch(bool on)
{
    m_on = on;
    GameObject* object = GetGameObject();
    object->SetActive(on);
    object->SetDescendantsActive(on);
    // Has to follow the object's own switch, which turns this component off as well.
    if (!on)
        SetActive(true);
}
