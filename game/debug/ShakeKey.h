#pragma once
// A debug component for seeing the camera shake by hand: each press of its binding shakes the
// named camera object's CameraShake with the given duration, radius and interval.
#include "game/Gameplay.h"
#include "game/behaviours/CameraShake.h"

class ShakeKey : public GameComponent<ShakeKey, "ShakeKey"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    ComponentRef<CameraShake> m_camera;
    InputBinding m_key;
    float m_duration = 0.6f;
    float m_radius = 0.5f;
    float m_interval = 0.04f;
};
