/*
 * Moves a camera between two poses over time and switches which camera is current. Start turns
 * names into transform handles, StartCinematic records the target's pose, switches cameras and
 * zeroes the timer, and Update then runs the fly-in or the fly-out until the timer reaches
 * CameraTransitionTime. The two directions share the recorded members but read them differently:
 * m_cameraPosition and m_cameraOrientation are where a fly-in ends and where a fly-out begins.
 * Handles are read again in each update, so a transform that has gone shows up as null.
 */
#include "game/scenarios/CinematicScenario.h"

#include <vector>

namespace {

const Vector3 kUp{0.0f, 1.0f, 0.0f};

}  // namespace

void CinematicScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&CinematicScenario::m_toCinematic>("ToCinematic");
    AddProperty<&CinematicScenario::m_transitionTime>("TransitionTime");
    AddProperty<&CinematicScenario::m_lookAtName>("LookAtName");
    AddProperty<&CinematicScenario::GetCameraName, &CinematicScenario::SetCameraName>("CameraName");
    AddProperty<&CinematicScenario::m_globalTarget>("GlobalTarget");
    AddProperty<&CinematicScenario::m_sourceLookAtName>("SourceLookAtName");
    AddProperty<&CinematicScenario::m_sourceCameraName>("SourceCameraName");
    AddProperty<&CinematicScenario::m_globalSource>("GlobalSource");
    AddProperty<&CinematicScenario::m_duplicateSource>("DuplicateSource");
    AddProperty<&CinematicScenario::GetCameraTransitionTime, &CinematicScenario::SetCameraTransitionTime>(
        "CameraTransitionTime");
    AddProperty<&CinematicScenario::m_currentTransitTimer>("CurrentTransitTimer");
    AddProperty<&CinematicScenario::m_cameraPosition>("CameraPosition");
    AddProperty<&CinematicScenario::m_cameraDelta>("CameraDelta");
    AddProperty<&CinematicScenario::m_cameraOrientation>("Camera Orientation");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(CinematicScenario);

void CinematicScenario::SetCameraName(const char* name)
{
    if (!name)
        return;
    m_cameraName = name;
    // Before Start the name is only stored, since Start does the look-up itself.
    if (IsStarted())
        ResolveTargetCamera();
}

void CinematicScenario::SetCameraTransitionTime(float seconds)
{
    m_cameraTransitionTime = seconds < 0.0f ? 0.0f : seconds;
}

// The handles must be filled before ScenarioStep::Start, because an armed step runs StartCinematic
// from there and would find no target camera.
void CinematicScenario::Start()
{
    ResolveLookAt();
    ResolveSourceLookAt();
    ResolveTargetCamera();
    ResolveSourceCamera();
    if (!m_cameraName.empty() && !m_targetCamera.Get())
        ReportMissing(MissingObjectText(m_cameraName));
    ScenarioStep::Start();
}

// Tries one of three searches: the whole scene when global, the parent's subtree when the step has
// a parent, else the root objects. An empty name finds nothing in any of them. The result says
// whether this call found something, while the handle may still hold an earlier find after a false
// return.
bool CinematicScenario::Resolve(const std::string& name, bool global, Kind kind, CompHandle<Transform>& handle) const
{
    if (global) {
        GameObject* found = name.empty() ? nullptr : FindObject(name.c_str());
        if (!found)
            return false;
        handle = CompHandle<Transform>(found->GetTransform());
        return handle.Get() != nullptr;
    }
    TransformSystem* transforms = Transforms();
    const Transform* own = GetTransform();
    if (!transforms || !own)
        return false;
    if (const Transform* parent = own->GetParent()) {
        Transform* hit = name.empty() ? nullptr : transforms->FindByName(parent, name.c_str());
        // A missed look-at clears the handle, which makes the glide blend rotations instead; a
        // missed camera leaves the earlier one in use.
        if (hit || kind == Kind::LookAt)
            handle = CompHandle<Transform>(hit);
        return hit != nullptr;
    }
    std::vector<GameObject*> roots;
    GetRootObjects(roots);
    for (GameObject* root : roots) {
        Transform* rootTransform = root ? root->GetTransform() : nullptr;
        if (!rootTransform || name.empty())
            continue;
        Transform* hit = nullptr;
        if (kind == Kind::LookAt)
            hit = transforms->FindByName(rootTransform, name.c_str());
        else if (root->GetName() == name)
            hit = rootTransform;
        if (hit) {
            handle = CompHandle<Transform>(hit);
            return true;
        }
    }
    return false;
}

void CinematicScenario::ResolveLookAt() { Resolve(m_lookAtName, m_globalTarget, Kind::LookAt, m_lookAt); }

void CinematicScenario::ResolveSourceLookAt()
{
    Resolve(m_sourceLookAtName, m_globalSource, Kind::LookAt, m_sourceLookAt);
}

void CinematicScenario::ResolveSourceCamera()
{
    Resolve(m_sourceCameraName, m_globalSource, Kind::Camera, m_sourceCamera);
}

// Runs at Start and again when a started step is renamed. Replacing m_cameraPosition moves the end
// point of a fly-in or the start point of a fly-out, while the timer and the recorded orientation
// carry on unchanged.
void CinematicScenario::ResolveTargetCamera()
{
    if (!Resolve(m_cameraName, m_globalTarget, Kind::Camera, m_targetCamera))
        return;
    Transform* target = m_targetCamera.Get();
    if (!target)
        return;
    Camera* camera = CameraOf(*target);
    CameraSystem* cameras = Cameras();
    if (m_globalTarget) {
        if (!camera)
            return;
        if (m_isTriggered && cameras)
            cameras->SetCurrentCameraIndex(camera->m_index);
        if (m_toCinematic) {
            Refresh(*target);
            m_cameraPosition = target->GetWorldPositionCached();
        }
        return;
    }
    // Below a parent or at the root, a renamed camera takes over a running glide only.
    if (!m_isTriggered || !(m_currentTransitTimer < m_cameraTransitionTime))
        return;
    if (!m_toCinematic) {
        if (!camera)
            return;
        if (cameras)
            cameras->SetCurrentCameraIndex(camera->m_index);
    }
    Refresh(*target);
    m_cameraPosition = target->GetWorldPositionCached();
}

// Brings the world matrix up to date, so that a cached world position read next reflects moves
// made since the last update.
void CinematicScenario::Refresh(Transform& t)
{
    if (TransformSystem* transforms = Transforms())
        transforms->UpdateWorldMatrix(t.m_index);
}

Camera* CinematicScenario::CameraOf(const Transform& t)
{
    const GameObject* object = t.GetGameObject();
    return object ? object->GetCamera() : nullptr;
}

void CinematicScenario::PublishCinematic(int32_t id) const
{
    QueueLevelEvent(id, "", m_transitionTime);
}

// Records the poses, switches the cameras and starts the timer. The source camera is optional, but
// without a target the step goes inactive before anything is recorded. The target's position and
// rotation are stored before LookAt turns it, as they are needed later as one end of the glide.
void CinematicScenario::StartCinematic()
{
    Transform* target = m_targetCamera.Get();
    Transform* source = m_sourceCamera.Get();
    // The copy comes before the recording below, so the recorded pose is already the source's.
    if (m_duplicateSource && target && source) {
        target->SetWorldPosition(source->GetWorldPositionCached());
        target->SetRotation(source->GetWorldRotation());
        target->SetScale(source->GetWorldScale());
    }
    if (!target) {
        SetActive(false);
        return;
    }
    CameraSystem* cameras = Cameras();
    Camera* targetCam = CameraOf(*target);
    Camera* sourceCam = source ? CameraOf(*source) : nullptr;
    const Transform* lookAt = m_lookAt.Get();
    if (m_toCinematic) {
        Refresh(*target);
        m_cameraPosition = target->GetWorldPositionCached();
        m_cameraOrientation = target->GetWorldRotation();
        // m_cameraPosition already holds the destination, so the target can now be moved to the
        // start point, which is read back into m_cameraDelta. Without a source both ends are equal
        // and the position stays still through the glide.
        if (source) {
            Refresh(*source);
            Refresh(*target);
            target->SetWorldPosition(source->GetWorldPositionCached());
            Refresh(*target);
            m_cameraDelta = target->GetWorldPositionCached();
        } else {
            m_cameraDelta = m_cameraPosition;
        }
        if (lookAt)
            target->LookAt(lookAt->GetWorldPositionCached(), kUp);
        // The source goes off before the target goes on; if both names lead to the same camera, it
        // ends up active.
        if (sourceCam)
            sourceCam->SetActive(false);
        if (!targetCam) {
            SetActive(false);
            return;
        }
        targetCam->SetActive(true);
        if (cameras)
            cameras->SetCurrentCameraIndex(targetCam->m_index);
        PublishCinematic(kCinematicBeginEvent);
    } else {
        m_cameraPosition = target->GetWorldPositionCached();
        m_cameraOrientation = target->GetWorldRotation();
        if (lookAt)
            target->LookAt(lookAt->GetWorldPositionCached(), kUp);
        if (sourceCam)
            sourceCam->SetActive(false);
        if (targetCam) {
            targetCam->SetActive(true);
            if (cameras)
                cameras->SetCurrentCameraIndex(targetCam->m_index);
        }
    }
    // With one camera in both roles there is nothing to glide over, so the timer starts at its end
    // and the next update finishes the step.
    m_currentTransitTimer = m_targetCamera == m_sourceCamera ? m_cameraTransitionTime : 0.0f;
}

// Both look-at positions are taken into the camera's parent space and blended there in a straight
// line. With the points at x 0 and x 8 and t at 0.25, the camera looks at x 2.
void CinematicScenario::LookBetween(Transform& camera, const Transform& from, const Transform& to, float t)
{
    Matrix4x4 inverse;  // the identity for a root camera, or a parent without an inverse
    camera.GetParentInverseWorld(inverse);
    const Vector3 a = inverse.TransformPoint(from.GetWorldPositionCached());
    const Vector3 b = inverse.TransformPoint(to.GetWorldPositionCached());
    camera.LookAtLocalPoint(a + (b - a) * t, kUp);
}

void CinematicScenario::Update(float dt)
{
    if (!m_isTriggered)
        return;
    if (m_toCinematic)
        UpdateToCinematic(dt);
    else
        UpdateBack(dt);
}

void CinematicScenario::UpdateToCinematic(float dt)
{
    const float total = m_cameraTransitionTime;
    if (m_currentTransitTimer > total)
        return;
    m_currentTransitTimer += dt;
    // The clamp gives the last frame a t of exactly 1 and lets the equality test below succeed.
    // With a total of 2, a timer of 1.9 and a dt of 0.2, the sum of 2.1 becomes 2.
    if (m_currentTransitTimer > total)
        m_currentTransitTimer = total;
    if (!m_duplicateSource) {
        Transform* target = m_targetCamera.Get();
        if (!target) {
            SetActive(false);
            return;
        }
        Refresh(*target);
        // A total near zero would make the division meaningless, so the target goes straight to
        // its final pose.
        const float t = total > kMathEpsilon ? m_currentTransitTimer / total : 1.0f;
        // With m_cameraDelta at x 10 and m_cameraPosition at x 2, a t of 0.25 puts the target at x
        // 8.
        target->SetWorldPosition(m_cameraDelta + (m_cameraPosition - m_cameraDelta) * t);
        const Transform* lookAt = m_lookAt.Get();
        const Transform* sourceLookAt = m_sourceLookAt.Get();
        if (lookAt && sourceLookAt)
            LookBetween(*target, *sourceLookAt, *lookAt, t);
        else if (const Transform* source = m_sourceCamera.Get())
            target->SetRotation(Quaternion::Slerp(source->GetWorldRotation(), m_cameraOrientation, t));
    }
    if (m_currentTransitTimer == total)
        End();
}

void CinematicScenario::UpdateBack(float dt)
{
    // The timer stays at -1 until StartCinematic sets it, so a negative value means no glide has
    // begun.
    if (m_currentTransitTimer < 0.0f)
        return;
    m_currentTransitTimer += dt;
    Transform* target = m_targetCamera.Get();
    Transform* source = m_sourceCamera.Get();
    // The finishing frame does not move the target; the view passes to the source camera instead.
    // This test comes before the check for lost cameras, so a step whose time is up still
    // announces the cinematic end and its own.
    if (m_currentTransitTimer >= m_cameraTransitionTime) {
        if (Camera* camera = target ? CameraOf(*target) : nullptr)
            camera->SetActive(false);
        if (Camera* camera = source ? CameraOf(*source) : nullptr) {
            camera->SetActive(true);
            if (CameraSystem* cameras = Cameras())
                cameras->SetCurrentCameraIndex(camera->m_index);
        }
        PublishCinematic(kCinematicEndEvent);
        End();
        return;
    }
    if (m_duplicateSource)
        return;
    // Only a glide that still has to move something needs both cameras, which is why the
    // DuplicateSource wait returns above.
    if (!source || !target) {
        SetActive(false);
        return;
    }
    // The timer is below the total here, so t stays under 1, and with a timer of 0 or more the
    // total cannot be 0.
    const float t = m_currentTransitTimer / m_cameraTransitionTime;
    // Refreshed in each frame because the source may be moving, and the glide heads for where it
    // is now.
    Refresh(*source);
    target->SetWorldPosition(m_cameraPosition + (source->GetWorldPositionCached() - m_cameraPosition) * t);
    const Transform* lookAt = m_lookAt.Get();
    const Transform* sourceLookAt = m_sourceLookAt.Get();
    // The look-at objects are passed in the opposite order to the fly-in, so the view slides from
    // LookAtName to SourceLookAtName.
    if (lookAt && sourceLookAt)
        LookBetween(*target, *lookAt, *sourceLookAt, t);
    else
        target->SetRotation(Quaternion::Slerp(m_cameraOrientation, source->GetWorldRotation(), t));
}
