#pragma once
// A one-shot trigger of level scripting: the first time the camera CameraName faces the object
// LookAtTargetName, measured on the horizontal plane (heights do not count), to within
// CameraAngle degrees (a target at the angle itself counts), it raises a LEVEL_EVENT_END named
// EventEndStr and removes its own object. A target beside or behind the camera (90 degrees or
// more) never counts, whatever the angle. Both objects are looked up once, at its start; while
// either is missing or gone it does nothing.
#include <string>

#include "game/Gameplay.h"

class EventCameraLookAtController
    : public GameComponent<EventCameraLookAtController, "EventCameraLookAtController"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    std::string m_lookAtTargetName = "LookTarget";
    std::string m_cameraName = "ShipCamera";
    float m_cameraAngle = 20.0f;
    std::string m_eventEndStr = "HarvestEventEnd";

private:
    CompHandle<Transform> m_target;
    CompHandle<Transform> m_camera;
};
