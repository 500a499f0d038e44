#pragma once
// Shakes a camera through its CameraShake (Duration, Radius as the magnitude, Interval) on its
// trigger; with ScenarioRepeatable, on every matching trigger, announcing each with
// LEVEL_EVENT_UPDATE. It never ends, so nothing chains after it by name.
//
// In its first update the step puts a new object, named CameraName followed by "Parent", between
// the camera (the newest object named CameraName in the scene) and the camera's parent, at that
// parent's origin, and gives the camera a CameraShake when it has none: the shake moves the new
// object, so the camera keeps its own local pose for whatever else moves it. A trigger heard
// before the camera's CameraShake has started (the frame after that update) shakes nothing.
#include "game/behaviours/CameraShake.h"
#include "game/scenarios/ScenarioStep.h"

class CameraShakeScenario : public GameComponent<CameraShakeScenario, "CameraShakeScenario", ScenarioStep> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // The camera's CameraShake once the set-up has found or made it; null before.
    CameraShake* Shaker() const { return m_shake.Get(); }

    std::string m_cameraName;
    float m_duration = 0.5f;
    float m_interval = 0.03f;
    float m_radius = 1.0f;

protected:
    ScenarioPolicy Policy() const override
    {
        return {.repeat = ScenarioPolicy::Repeat::WhenFlagged, .repeatAnnouncesUpdate = true};
    }
    void StartArmed() override { Shake(); }
    void OnTriggered() override { Shake(); }

private:
    void SetUp();
    void Shake();

    CompHandle<CameraShake> m_shake;
    bool m_setUpPending = false;
};
