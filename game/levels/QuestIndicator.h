#pragma once
// A quest target's marker. While the target (this object) is in front of the current camera and
// inside the screen, the marker image is placed over it with the distance to the player ship
// beside it (a whole number and "m", at TextOffset screen ratios from the marker); when it is
// behind the camera or off the screen sideways, the edge arrow is pinned to the screen's edge,
// turned toward it: at the right or left edge at the target's height (clamped to 0.03..0.97), or,
// for a target behind the camera, on the bottom row (y 0.97) mirrored across. The off-screen test
// uses the screen position of the frame before, so the arrow takes over one frame after the
// target leaves the screen; a position the projection cannot give (the target in the camera's
// plane) counts as off the screen. ShowOffScreen 0 never shows the arrow.
//
// The images are the objects OnScreenName, OffScreenName and DistanceTextName below this object;
// the ship is the object "PlayerShip" (looked up again whenever it is gone; the marker stands still
// while there is none, or no current camera). With StandbyId and WakeId both set, a LEVEL_EVENT_END
// named StandbyId hides all three and puts the indicator on standby, one named WakeId wakes it;
// on standby the images keep being placed but stay hidden.
#include <string>

#include "game/Gameplay.h"

class QuestIndicator : public GameComponent<QuestIndicator, "QuestIndicator"> {
public:
    static constexpr float kEdgeMin = 0.03f;
    static constexpr float kEdgeMax = 0.97f;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    bool Behind() const { return m_behind; }
    bool OffScreen() const { return m_offScreen; }
    bool Right() const { return m_right; }
    uint32_t Distance() const { return m_distance; }
    Vector2 ScreenPosition() const { return m_screen; }

    std::string m_onScreenName{"OnScreenUI"};
    std::string m_offScreenName{"OffScreenUI"};
    std::string m_distanceTextName{"DistTextUI"};
    Vector2 m_textOffset{0.0f, 0.02f};
    bool m_standby = false;
    std::string m_standbyId;
    std::string m_wakeId;
    bool m_showOffScreen = true;

private:
    void OnLevelEvent(const EventType& event);
    void Measure();
    void PlaceArrow() const;
    void ShowMarker(bool marker, bool arrow) const;

    CompHandle<GUIImageComp> m_marker;
    CompHandle<GUIImageComp> m_arrow;
    CompHandle<GUITextComp> m_text;
    ObjectRef m_ship{"PlayerShip"};
    Vector2 m_screen{};
    uint32_t m_distance = 0;
    int64_t m_shownDistance = -1;  // the distance the text reads (-1: none written yet)
    bool m_behind = false;
    bool m_offScreen = false;
    bool m_right = false;
};
