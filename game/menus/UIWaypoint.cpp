/*
 * Turns the waypoints into a timetable of points and arrival times, then places the image from the
 * elapsed time alone. Start builds the timetable and derives the level loader's delay from its
 * last entry, so both follow the same clock. Update moves the image until that last time has
 * passed and from then on keeps the fade switched on.
 */
#include "game/menus/UIWaypoint.h"

#include <cmath>
#include <initializer_list>

#include "engine/gui/GUIImageComp.h"
#include "game/levels/LoadScene.h"
#include "game/menus/UIFadeInOut.h"

namespace {

// Time added to the path before the level is requested, on top of the fade-in.
constexpr float kLoadMargin = 0.05f;

float Distance(const Vector2& a, const Vector2& b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

}  // namespace

void UIWaypoint::RegisterProperties()
{
    AddProperty<&UIWaypoint::m_movingSpeed>("UIMovingSpeed");
    AddProperty<&UIWaypoint::m_waypoint1>("Waypoint1");
    AddProperty<&UIWaypoint::m_waypoint2>("Waypoint2");
    AddProperty<&UIWaypoint::m_waypoint3>("Waypoint3");
    AddProperty<&UIWaypoint::m_waypoint4>("Waypoint4");
    AddProperty<&UIWaypoint::m_waypoint5>("Waypoint5");
    AddProperty<&UIWaypoint::m_waypoint6>("Waypoint6");
    AddProperty<&UIWaypoint::m_delayStart>("DelayStart");
    AddProperty<&UIWaypoint::m_minMapTime>("MinMapTime");
}

TW_REGISTER_COMPONENT(UIWaypoint);

void UIWaypoint::Start()
{
    // Written as a negation so that NaN is replaced too; the speed is a divisor below.
    if (!(m_movingSpeed > 0.0f))
        m_movingSpeed = kDefaultSpeed;
    m_elapsed = 0.0f;
    m_path.clear();
    const GUIImageComp* image = GetComponent<GUIImageComp>();
    Vector2 p = image ? image->GetPosition() : Vector2{};
    float t = m_delayStart;
    m_path.push_back({p, t});
    for (const Vector2& point : {m_waypoint1, m_waypoint2, m_waypoint3, m_waypoint4, m_waypoint5, m_waypoint6}) {
        // Both coordinates must be unset to end the path; a point with just one of them at -9999
        // is still visited.
        if (point.x == kUnsetCoordinate && point.y == kUnsetCoordinate)
            break;
        // With speed 0.5 and a delay of 0.2 s, a first point 0.25 away is reached at 0.2 + 0.5 =
        // 0.7 s.
        t += Distance(p, point) / m_movingSpeed;
        m_path.push_back({point, t});
        p = point;
    }
    // The hold is a segment of no length: the last point is entered again with the later time.
    if (m_minMapTime > t)
        m_path.push_back({p, m_minMapTime});

    float extra = kLoadMargin;
    m_fadeOut = CompHandle<UIFadeInOut>();
    if (GameObject* fade = FindObject("FadeOut")) {
        if (UIFadeInOut* fadeIn = fade->GetComponent<UIFadeInOut>()) {
            m_fadeOut = CompHandle<UIFadeInOut>(fadeIn);
            extra += fadeIn->m_fadeInDuration;
        }
    }
    // For a path ending at 2 s and a fade-in of 0.5 s the delay becomes 2 + 0.05 + 0.5 = 2.55 s;
    // without a fade it is 2.05 s.
    if (GameObject* loader = FindObject("loadscene")) {
        if (LoadScene* load = loader->GetComponent<LoadScene>())
            load->m_delay = m_path.back().time + extra;
    }
}

void UIWaypoint::Update(float dt)
{
    if (m_path.empty())
        return;
    if (m_elapsed > m_path.back().time) {
        if (UIFadeInOut* fade = m_fadeOut.Get())
            fade->SetActive(true);
        return;
    }
    m_elapsed += dt;
    GUIImageComp* image = GetComponent<GUIImageComp>();
    // Each segment already begun writes the position, and the latest one wins. Each is computed
    // from its own start point, so no error builds up over the frames.
    for (size_t i = 0; i + 1 < m_path.size(); ++i) {
        const PathPoint& from = m_path[i];
        if (!(m_elapsed > from.time))
            continue;
        const PathPoint& to = m_path[i + 1];
        const float length = Distance(from.position, to.position);
        // Stays zero for a segment of no length, which avoids a division by zero and keeps the
        // image on its point.
        Vector2 direction{};
        if (length > 0.0f)
            direction = Vector2{(to.position.x - from.position.x) / length, (to.position.y - from.position.y) / length};
        const float travelled = (m_elapsed - from.time) * m_movingSpeed;
        if (image)
            image->SetPosition(Vector2{from.position.x + direction.x * travelled, from.position.y + direction.y * travelled});
    }
}
