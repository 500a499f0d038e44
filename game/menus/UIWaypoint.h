#pragma once
// Moves the GUI image of the same object from where it starts through up to six screen points
// (Waypoint1..Waypoint6; the first left at (-9999, -9999) ends the path) at UIMovingSpeed screen
// ratios per second, after waiting DelayStart seconds; the path, with a hold on its last point,
// lasts at least MinMapTime. When it is over the UIFadeInOut of the object "FadeOut" is switched
// on. In the loading scene it also sets the Delay of the LoadScene on "loadscene" so that the
// level is requested once the path and the fade-in are over. The path is built once, at Start.
//
// A speed of 0 or less cannot cover any distance; such a speed is taken as the default.
#include <vector>

#include "game/Gameplay.h"

class UIFadeInOut;

class UIWaypoint : public GameComponent<UIWaypoint, "UIWaypoint"> {
public:
    static constexpr float kUnsetCoordinate = -9999.0f;
    static constexpr float kDefaultSpeed = 0.5f;

    struct PathPoint {
        Vector2 position;
        float time;  // when the image reaches position
    };

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    const std::vector<PathPoint>& Path() const { return m_path; }

    float m_movingSpeed = kDefaultSpeed;
    Vector2 m_waypoint1{kUnsetCoordinate, kUnsetCoordinate};
    Vector2 m_waypoint2{kUnsetCoordinate, kUnsetCoordinate};
    Vector2 m_waypoint3{kUnsetCoordinate, kUnsetCoordinate};
    Vector2 m_waypoint4{kUnsetCoordinate, kUnsetCoordinate};
    Vector2 m_waypoint5{kUnsetCoordinate, kUnsetCoordinate};
    Vector2 m_waypoint6{kUnsetCoordinate, kUnsetCoordinate};
    float m_delayStart = 0.2f;
    float m_minMapTime = 2.0f;

private:
    CompHandle<UIFadeInOut> m_fadeOut;
    float m_elapsed = 0.0f;
    std::vector<PathPoint> m_path;
};
