/*
 * Eases a camera toward a goal point that the player drags or pushes about. Start resolves the
 * names to handles and sets the first goal; Update corrects the goal, then moves the camera, then
 * turns it, so that it faces the player from its new place.
 */
#include "game/behaviours/PlimCamera.h"

#include <algorithm>
#include <cmath>

void PlimCamera::RegisterProperties()
{
    AddProperty<&PlimCamera::m_cameraReachTimeTaken>("CameraReachTimeTaken");
    AddProperty<&PlimCamera::m_minDist>("MinDist");
    AddProperty<&PlimCamera::m_maxDist>("MaxDist");
    AddProperty<&PlimCamera::m_reverseOffsetY>("ReverseOffsetY");
    AddProperty<&PlimCamera::m_offsetY>("OffsetY");
    AddProperty<&PlimCamera::m_cameraName>("CameraName");
    AddProperty<&PlimCamera::m_playerName>("PlayerName");
}

TW_REGISTER_COMPONENT(PlimCamera);

namespace {

Transform* TransformNamed(const std::string& name)
{
    const GameObject* object = name.empty() ? nullptr : GameplayComponent::FindObject(name.c_str());
    return object ? object->GetTransform() : nullptr;
}

}  // namespace

void PlimCamera::Start()
{
    Transform* own = GetTransform();
    m_camera = CompHandle(m_cameraName.empty() ? own : TransformNamed(m_cameraName));
    Transform* player = TransformNamed(m_playerName);
    m_player = CompHandle(player);
    m_goal = player ? player->GetWorldPositionCached() + Vector3{0.0f, m_offsetY, 0.0f} : Vector3{};
    m_moving = false;
}

void PlimCamera::Update(float dt)
{
    Transform* camera = m_camera.Get();
    Transform* player = m_player.Get();
    if (!camera || !player)
        return;
    const Vector3 c = camera->GetWorldPosition();
    Vector3 p = player->GetWorldPosition();

    // The ring tests look at x and z only; the outer one first.
    const float dx = m_goal.x - p.x;
    const float dz = m_goal.z - p.z;
    const float g = dx * dx + dz * dz;
    // With MaxDist 10 and the goal 30 away along x, k is 10 / 30 and the goal lands 10 from the
    // player in the same direction.
    if (g > m_maxDist * m_maxDist) {
        const float k = m_maxDist / std::sqrt(g);
        m_goal = Vector3{p.x + dx * k, p.y + m_offsetY, p.z + dz * k};
        m_moving = true;
    } else if (g <= m_minDist * m_minDist && g > 0.0f) {
        // The g > 0 test above keeps this division valid; a goal straight above the player, as
        // Start leaves it, has no direction to be pushed in.
        const float k = m_minDist / std::sqrt(g);
        m_goal = Vector3{p.x + dx * k, p.y + m_reverseOffsetY, p.z + dz * k};
        m_moving = true;
    }

    p = player->GetWorldPosition();
    const float t = m_cameraReachTimeTaken;
    // A dt of 0.05 with T at 0.2 covers a quarter of the remaining way, so the camera slows as it
    // nears; the min stops a long update from overshooting.
    const float share = t > 0.0f ? std::min(dt, t) / t : 1.0f;
    if (m_moving)
        camera->SetWorldPosition(c + (m_goal - c) * share);
    camera->LookAt(p, Vector3{0.0f, 1.0f, 0.0f});
}
