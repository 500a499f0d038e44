#pragma once
// Keeps a camera trailing a player object (PlayerName, "Plim" unless set) from a goal point above
// a horizontal ring around the player. The goal stays put while the player moves about inside the
// ring, between MinDist and MaxDist of it in x and z (heights do not count); a player that leaves
// the ring drags the goal onto its outer circle at OffsetY above the player, or pushes it out to
// the inner circle at ReverseOffsetY above. Each update the camera covers min(dt, T) / T of the
// way to the goal, T being CameraReachTimeTaken, and turns to face the player (up +Y).
//
// The camera is the object named CameraName, or this component's own object when that is empty.
// Until the player first leaves the ring the camera keeps the position the scene gave it (it
// still turns to the player); from then on it is always placed. The goal starts OffsetY above
// the player. A camera below a moved or turned parent still lands on the world point.
//
// A CameraReachTimeTaken of zero or less puts the camera on the goal in every update.
#include <string>

#include "game/Gameplay.h"

class PlimCamera : public GameComponent<PlimCamera, "PlimCamera"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    const Vector3& Goal() const { return m_goal; }
    bool IsMoving() const { return m_moving; }

    float m_cameraReachTimeTaken = 0.2f;  // seconds
    float m_minDist = 10.0f;
    float m_maxDist = 10.0f;
    float m_reverseOffsetY = 20.0f;
    float m_offsetY = 20.0f;
    std::string m_cameraName;
    std::string m_playerName = "Plim";

private:
    CompHandle<Transform> m_camera;
    CompHandle<Transform> m_player;
    Vector3 m_goal{};
    bool m_moving = false;
};
