#pragma once
// Switches its whole object, and everything below it, on while the current camera is within
// DistToToggle of it and off while the camera is farther: every component's Active flag (the
// object's, then those of every object below it) takes the new state, except that switching off
// leaves this component itself on, so that it keeps watching and switches the object back on. A
// camera exactly at the distance counts as near. Start switches the object off when the camera is
// far. When another camera becomes current, it is followed from the next update on. Without a
// current camera nothing is done. Switching on also wakes the components a scene had left off.
//
// DistToToggle is kept squared: reading the property gives the square root of what is kept.
#include <cstdint>

#include "game/Gameplay.h"

class ToggleAllWhenNearCam : public GameComponent<ToggleAllWhenNearCam, "ToggleAllWhenNearCam"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    float GetDistToToggle() const;
    void SetDistToToggle(float distance) { m_distSquared = distance * distance; }
    bool IsOn() const { return m_on; }

    float m_distSquared = 100.0f * 100.0f;

private:
    // The current camera's Transform, taken again when another camera has become current; null
    // without one.
    Transform* CameraTransform();
    // Squared distance from the camera; false when a Transform is missing.
    bool CameraDistanceSquared(float& out);
    void Switch(bool on);

    CompHandle<Transform> m_camera;
    int32_t m_cameraIndex = -1;
    bool m_on = true;
};
