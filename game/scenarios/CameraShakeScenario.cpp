/*
 * Puts a new object between a camera and its parent, then passes shake requests to the CameraShake
 * on that camera. Start only raises a flag; the first Update changes the scene and stores the
 * handle that a trigger later uses. Until that handle is filled, a request is dropped, not queued.
 */
#include "game/scenarios/CameraShakeScenario.h"

void CameraShakeScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&CameraShakeScenario::m_cameraName>("CameraName");
    AddProperty<&CameraShakeScenario::m_duration>("Duration");
    AddProperty<&CameraShakeScenario::m_interval>("Interval");
    AddProperty<&CameraShakeScenario::m_radius>("Radius");
    AddProperties(&ScenarioStep::IdProperties);
    AddProperty<&CameraShakeScenario::m_repeatable>("ScenarioRepeatable");
}

TW_REGISTER_COMPONENT(CameraShakeScenario);

void CameraShakeScenario::Start()
{
    ScenarioStep::Start();
    m_setUpPending = true;
}

void CameraShakeScenario::Update(float)
{
    if (m_setUpPending)
        SetUp();
}

void CameraShakeScenario::SetUp()
{
    // Cleared ahead of the early returns, so a missing camera is looked for and reported once, not
    // in each frame.
    m_setUpPending = false;
    if (m_cameraName.empty())
        return;
    GameObject* camera = FindObject(m_cameraName.c_str());
    Transform* cameraTransform = camera ? camera->GetTransform() : nullptr;
    if (!cameraTransform) {
        ReportMissing(MissingObjectText(m_cameraName));
        return;
    }
    GameObject* rig = CreateObjectAtPosition(Vector3{}, (m_cameraName + "Parent").c_str()).Resolve();
    Transform* rigTransform = rig ? rig->GetTransform() : nullptr;
    if (!rigTransform)
        return;
    // The rig takes over the camera's parent before the camera moves under it; in the other order
    // GetParentObject would return the rig itself.
    rigTransform->SetParentObject(cameraTransform->GetParentObject());
    cameraTransform->SetParentObject(rig);
    CameraShake* shake = camera->GetComponent<CameraShake>();
    if (!shake)
        shake = camera->AddComponent<CameraShake>();
    m_shake = CompHandle<CameraShake>(shake);
}

void CameraShakeScenario::Shake()
{
    // A CameraShake takes the transform it moves when it starts.
    CameraShake* shake = m_shake.Get();
    if (shake && shake->IsStarted())
        shake->Shake(m_duration, m_radius, m_interval);
}
