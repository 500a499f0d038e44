/*
 * Steers the camera root over the ground in two stages. Start resolves the viewing point, then
 * each Update asks Focus for a ground point and moves the root toward it. Focus changes no state;
 * when it returns false its output is unwritten, so Update must leave the root alone.
 */
#include "game/behaviours/GameCamera.h"

#include <cmath>

TW_REGISTER_COMPONENT(GameCamera);

void GameCamera::Start()
{
    m_viewingPoint.Clear();
    TransformSystem* transforms = Transforms();
    if (!transforms)
        return;
    // No handle to the pivot is kept: it only leads to the viewing point.
    const Transform* pivot = transforms->FindByName(GetTransform(), "GameCamPivot");
    m_viewingPoint = CompHandle(transforms->FindByName(pivot, "GameCamChild"));
}

bool GameCamera::Focus(Vector3& focus) const
{
    const Transform* view = m_viewingPoint.Get();
    if (!view)
        return false;
    const Vector3 c = view->GetWorldPositionCached();
    Vector3 sum{};
    int n = 0;
    for (const CompHandle<Transform>& handle : m_tracked) {
        const Transform* tracked = handle.Get();
        if (!tracked)
            continue;
        Vector3 q = tracked->GetWorldPositionCached();
        q.y = kPlaneHeight;
        const Vector3 d = q - c;
        const float length = d.Length();
        // A tracked point on the viewing point itself has no direction.
        if (length > 0.0f)
            sum += c + d * (1.0f / length);
        else
            sum += c;
        ++n;
    }
    const Vector3 m = n > 0 ? sum * (1.0f / static_cast<float>(n)) : Vector3{};
    const float drop = m.y - c.y;
    if (std::fabs(drop) < 1e-6f)
        return false;
    // Scales the mean line until it reaches the plane. From height 10 with a mean direction of
    // (0.6, -0.8, 0), s is -10 / -0.8 = 12.5, which puts the focus 7.5 units along x.
    const float s = (kPlaneHeight - c.y) / drop;
    focus = Vector3{c.x + (m.x - c.x) * s, kPlaneHeight, c.z + (m.z - c.z) * s};
    return true;
}

void GameCamera::Update(float dt)
{
    Transform* own = GetTransform();
    Vector3 f;
    if (!own || !Focus(f))
        return;
    const Vector3 o = own->GetWorldPositionCached();
    const Vector3 toFocus = f - o;
    const float e = toFocus.LengthSquared();
    Vector3 p = f;
    if (e > kSnapDistanceSq) {
        const float distance = std::sqrt(e);
        // At distance 4 and dt 0.02 the step is (16 + 10) x 0.02 = 0.52 units. A step of the full
        // distance or more leaves p on the focus.
        const float step = (e + kBaseSpeed) * dt;
        if (step < distance)
            p = o + toFocus * (step / distance);
    }
    own->SetWorldPosition(p);
}
