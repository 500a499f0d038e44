/*
 * Finds a camera by name and flips its Active flag, keeping the camera system's current index in
 * step with it. The armed start and the trigger both run SwitchCamera, which does all its work in
 * one call and carries nothing over to the next.
 */
#include "game/scenarios/CameraScenario.h"

void CameraScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&CameraScenario::m_cameraName>("CameraName");
    AddProperty<&CameraScenario::m_globalCamera>("GlobalCamera");
    AddProperty<&CameraScenario::m_activityState>("ActivityState");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(CameraScenario);

void CameraScenario::SwitchCamera()
{
    GameObject* object = nullptr;
    if (m_cameraName.empty())
        object = GetGameObject();
    else if (m_globalCamera)
        object = FindObject(m_cameraName.c_str());
    else
        object = FindBelow(m_cameraName.c_str());
    // An empty name means the step's own object, so only a named look-up that failed is reported.
    if (!object && !m_cameraName.empty())
        ReportMissing(MissingObjectText(m_cameraName));
    if (Camera* camera = object ? object->GetCamera() : nullptr) {
        camera->SetActive(m_activityState);
        if (CameraSystem* cameras = Cameras()) {
            if (m_activityState)
                cameras->SetCurrentCameraIndex(camera->m_index);
            else
                cameras->SelectOtherCamera(camera->m_index);
        }
    }
    End();
}
