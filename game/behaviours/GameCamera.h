#pragma once
// The game camera: placed on the root of a camera rig that holds, somewhere below it, an object
// named "GameCamPivot" and below that one named "GameCamChild", the viewing point (the object
// with the Camera). It slides the root over the ground plane (height 0) so that the mean line of
// sight from the viewing point toward a set of tracked objects stays centred: the unit
// directions from the viewing point to each tracked object's ground point (its position at height
// 0) are averaged, and the root heads for the point where the line along that mean meets the
// plane. Each tracked object counts by its direction alone, however far away it is.
//
// The rig's turn and tilt are the scene's: the root's own rotation (its heading, which
// CharacterController walks by) and the pivot's are never changed. The tracked objects are handed
// over by the level's directing component:
//
//     if (auto* camera = rig->GetComponent<GameCamera>())
//         camera->SetTracked(players);
//
// Each update the root moves toward the focus by (e + 10) x dt along the line, e the squared
// distance, and lands on it when e is 0.25 or less; the step never goes past the focus, so a focus
// far away (a tracked object put somewhere new, a long frame) is reached without the rig swinging
// past it. With nothing tracked the focus is the world origin. A viewing point at the plane's
// height, whose lines of sight never meet it, leaves the root where it is. World positions are
// read from the cached world matrices (the previous frame's).
#include <vector>

#include "game/Gameplay.h"

class GameCamera : public GameComponent<GameCamera, "GameCamera"> {
public:
    static constexpr float kPlaneHeight = 0.0f;
    static constexpr float kBaseSpeed = 10.0f;       // units per second added to the squared distance
    static constexpr float kSnapDistanceSq = 0.25f;  // squared distance at which the root lands

    static void RegisterProperties() {}
    void Start() override;
    void Update(float dt) override;

    // Replaces the tracked transforms.
    void SetTracked(std::vector<CompHandle<Transform>> tracked) { m_tracked = std::move(tracked); }
    const std::vector<CompHandle<Transform>>& Tracked() const { return m_tracked; }

    // Where the root is heading now; false when there is no viewing point or its lines of sight
    // do not meet the plane.
    bool Focus(Vector3& focus) const;

private:
    CompHandle<Transform> m_viewingPoint;
    std::vector<CompHandle<Transform>> m_tracked;
};
