/*
 * Turns a Transform and lens settings into matrices. The setters filter and store the field of
 * view and clip distances, Update combines them with the Transform and the aspect ratio, and
 * WorldToScreen projects points through the product. A setter's change reaches the matrices at the
 * next Update, and WorldToScreen answers for the last Update, not for where the Transform is now.
 */
#include "engine/graphics/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/graphics/render/CameraSystem.h"
#include "engine/graphics/device/GraphicsMgr.h"

TW_REGISTER_COMPONENT(Camera);

float EffectiveFarClip(float nearZ, float farZ)
{
    if (farZ > nearZ)
        return farZ;
    // Near 0.85 with far 0.5 gives 0.851; near 1000 gives 1001, since the gap grows with near.
    return nearZ + std::max(nearZ * 1.0e-3f, kMinClipDistance);
}

void Camera::RegisterProperties()
{
    AddProperty<&Camera::GetFieldOfVisionDeg, &Camera::SetFieldOfVisionDeg>("FieldOfVision");
    AddProperty<&Camera::GetNearClip, &Camera::SetNearClip>("NearClipDist");
    AddProperty<&Camera::GetFarClip, &Camera::SetFarClip>("FarClipDist");
}

Component* Camera::Create(int32_t owner)
{
    CameraSystem* sys = CameraSystem::Instance();
    return sys ? sys->AddCamera(owner) : nullptr;
}

void Camera::SetFieldOfVisionDeg(float degrees)
{
    // std::clamp returns NaN unchanged, because both its comparisons are false, so NaN has to be
    // stopped here.
    if (std::isnan(degrees))
        return;
    m_fieldOfView = std::clamp(degrees * kDegToRad, kMinFieldOfView, kMaxFieldOfView);
}

void Camera::SetNearClip(float distance)
{
    if (!std::isnan(distance))
        m_near = std::clamp(distance, kMinClipDistance, kMaxClipDistance);
}

void Camera::SetFarClip(float distance)
{
    if (!std::isnan(distance))
        m_far = std::clamp(distance, kMinClipDistance, kMaxClipDistance);
}

Transform* Camera::GetTransform() const
{
    return m_transform.Get();
}

void Camera::Update()
{
    const Transform* t = m_transform.Get();
    if (!t)
        return;
    const Vector3 eye = t->GetWorldPositionCached();
    m_view = LookAtMatrix(eye, eye + t->GetForward(), t->GetUp());
    m_projection = PerspectiveMatrix(m_fieldOfView, GraphicsMgr::Instance().GetAspectRatio(), m_near,
                                     EffectiveFarClip(m_near, m_far));
    MultiplyMatrix4x4(m_projection, m_view, m_viewProjection);
}

Vector3 Camera::WorldToScreen(const Vector3& p) const
{
    const Vector4 clip = m_viewProjection.Transform(Vector4{p.x, p.y, p.z, 1.0f});
    const float invW = 1.0f / clip.w;
    // Clip x = 1, y = 1, w = 2 gives 0.5 for both after the division, hence x = 0.75 and y = 0.25.
    return Vector3{(clip.x * invW + 1.0f) * 0.5f, 1.0f - (clip.y * invW + 1.0f) * 0.5f, clip.z * invW};
}
