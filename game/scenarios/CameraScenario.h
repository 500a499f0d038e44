#pragma once
// Switches a camera on or off, at once, then ends. Switched on (ActivityState set), the camera
// becomes the current one; switched off, the view goes to the other in-use and Active camera with
// the highest pool index (none: no current camera). The camera is the step's own object when
// CameraName is empty, else the newest object of that name in the scene (GlobalCamera) or the first
// one in the step's own subtree (its own object first). Without such an object, or one without a
// Camera, nothing changes and the step still ends.
#include "game/scenarios/ScenarioStep.h"

class CameraScenario : public GameComponent<CameraScenario, "CameraScenario", ScenarioStep> {
public:
    static void RegisterProperties();

    // The switch, and the step's end.
    void SwitchCamera();

    std::string m_cameraName;
    bool m_globalCamera = false;
    bool m_activityState = true;

protected:
    void StartArmed() override { SwitchCamera(); }
    void OnTriggered() override { SwitchCamera(); }
};
