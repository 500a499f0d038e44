/*
 * Projects its own object's position to the screen and chooses each frame between the marker with
 * its distance text and an arrow at the screen's edge. Update first calls Measure, which refreshes
 * the shared state (m_screen, m_distance, m_behind, m_offScreen, m_right), then sets visibility
 * and places the images from it. Level events flip m_standby, which stops Update from touching
 * visibility but not from measuring and placing.
 */
#include "game/levels/QuestIndicator.h"

#include <algorithm>
#include <cmath>

void QuestIndicator::RegisterProperties()
{
    AddProperty<&QuestIndicator::m_onScreenName>("OnScreenName");
    AddProperty<&QuestIndicator::m_offScreenName>("OffScreenName");
    AddProperty<&QuestIndicator::m_distanceTextName>("DistanceTextName");
    AddProperty<&QuestIndicator::m_textOffset>("TextOffset");
    AddProperty<&QuestIndicator::m_standby>("Standby");
    AddProperty<&QuestIndicator::m_standbyId>("StandbyId");
    AddProperty<&QuestIndicator::m_wakeId>("WakeId");
    AddProperty<&QuestIndicator::m_showOffScreen>("ShowOffScreen");
}

TW_REGISTER_COMPONENT(QuestIndicator);

void QuestIndicator::Start()
{
    m_marker = CompHandle<GUIImageComp>(FindBelow<GUIImageComp>(m_onScreenName.c_str()));
    m_arrow = CompHandle<GUIImageComp>(FindBelow<GUIImageComp>(m_offScreenName.c_str()));
    m_text = CompHandle<GUITextComp>(FindBelow<GUITextComp>(m_distanceTextName.c_str()));
    m_ship.Get();
    if (GUIImageComp* arrow = m_arrow.Get())
        arrow->SetActive(false);
    // The observer goes with the component (its base ends it), whatever the ids are by then.
    if (!m_standbyId.empty() && !m_wakeId.empty())
        ObserveGlobalEvent(LevelEventType::MakeKey(LEVEL_EVENT_END), &QuestIndicator::OnLevelEvent);
}

void QuestIndicator::OnLevelEvent(const EventType& event)
{
    const LevelEventData* data = static_cast<const LevelEventType&>(event).GetLevelData();
    if (!IsActive() || !data)
        return;
    // Waking uses the last m_behind alone; the next Update, with m_standby cleared, decides again
    // with the off-screen test and ShowOffScreen.
    if (m_standby && data->GetName() == m_wakeId) {
        if (GUIImageComp* marker = m_marker.Get())
            marker->SetActive(!m_behind);
        if (GUIImageComp* arrow = m_arrow.Get())
            arrow->SetActive(m_behind);
        if (GUITextComp* text = m_text.Get())
            text->SetActive(!m_behind);
        m_standby = false;
    } else if (!m_standby && data->GetName() == m_standbyId) {
        ShowMarker(false, false);
        m_standby = true;
    }
}

void QuestIndicator::ShowMarker(bool marker, bool arrow) const
{
    if (GUIImageComp* image = m_marker.Get())
        image->SetActive(marker);
    if (GUITextComp* text = m_text.Get())
        text->SetActive(marker);
    if (GUIImageComp* image = m_arrow.Get())
        image->SetActive(arrow);
}

// When the camera, the own transform or the ship is missing, this returns before any measured
// value is written, so Update goes on with the last ones.
void QuestIndicator::Measure()
{
    CameraSystem* cameras = Cameras();
    const Camera* camera = cameras ? cameras->GetCurrentCamera() : nullptr;
    Transform* eye = camera ? camera->GetTransform() : nullptr;
    Transform* own = GetTransform();
    if (!eye || !own)
        return;
    if (!m_ship.Get() && m_ship.WasFound())
        m_ship.Forget();  // the ship is gone: look for a new one
    const GameObject* ship = m_ship.Get();
    Transform* shipTransform = ship ? ship->GetTransform() : nullptr;
    if (!shipTransform)
        return;
    const Vector3 target = own->GetWorldPosition();
    const Vector3 from = eye->GetWorldPosition();
    const Vector3 forward = eye->GetForward();
    const Vector3 right = eye->GetRight();
    const float dx = target.x - from.x;
    const float dz = target.z - from.z;
    const Vector3 toShip = target - shipTransform->GetWorldPosition();
    m_distance = static_cast<uint32_t>(std::sqrt(toShip.x * toShip.x + toShip.y * toShip.y + toShip.z * toShip.z));
    // A dot product in the ground plane, so height does not count: with forward (0, 0, 1), a
    // target at dz -5 gives -5 and is behind.
    m_behind = dx * forward.x + dz * forward.z < 0.0f;
    // Has to come before m_screen is written below, since it tests the previous frame's position;
    // the negated form also makes a NaN count as off screen.
    m_offScreen = !(m_screen.x >= 0.0f && m_screen.x <= 1.0f);
    m_right = dx * right.x + dz * right.z > 0.0f;
    const Vector3 screen = camera->WorldToScreen(target);
    m_screen = Vector2{screen.x, screen.y};
}

void QuestIndicator::Update(float dt)
{
    (void)dt;
    Measure();
    const bool away = m_behind || m_offScreen;
    if (!m_standby)
        ShowMarker(!away, away && m_showOffScreen);
    if (away) {
        PlaceArrow();
        return;
    }
    if (GUIImageComp* marker = m_marker.Get())
        marker->SetPosition(m_screen);
    if (GUITextComp* text = m_text.Get()) {
        text->SetPosition(m_screen + m_textOffset);
        // The text is written again only when the whole number it shows changes.
        if (m_shownDistance != m_distance) {
            // m_shownDistance is 64-bit and starts at -1, which no uint32_t distance equals, so
            // the first distance is written even when it is 0.
            text->SetText(std::to_string(m_distance) + "m");
            m_shownDistance = m_distance;
        }
    }
}

void QuestIndicator::PlaceArrow() const
{
    GUIImageComp* arrow = m_arrow.Get();
    if (!arrow)
        return;
    // A coordinate the projection could not give stands at the middle.
    auto edge = [](float v) { return std::isfinite(v) ? std::clamp(v, kEdgeMin, kEdgeMax) : 0.5f; };
    Vector2 at{m_right ? kEdgeMax : kEdgeMin, edge(m_screen.y)};
    // Behind the camera the projected x is mirrored: 0.2 puts the arrow at 0.8, and 0.01 is
    // clamped to 0.03 and gives 0.97.
    if (m_behind)
        at = Vector2{1.0f - edge(m_screen.x), kEdgeMax};
    arrow->SetPosition(at);
    const Vector2 p = arrow->GetPosition() - Vector2{0.5f, 0.5f};
    const float length = std::sqrt(p.x * p.x + p.y * p.y);
    // acos gives the angle from straight up as 0 to 180 degrees and loses the side, so m_right
    // picks the sign below: at mid-height on the right edge p is (0.47, 0), the angle 90 and the
    // rotation -270; on the left edge it is 270. The clamp keeps rounding from taking the ratio
    // outside acos's domain.
    const float angle = std::acos(std::clamp(-p.y / length, -1.0f, 1.0f)) * kRadToDeg;
    arrow->SetRotationDeg(m_right ? -(angle + 180.0f) : angle + 180.0f);
}
