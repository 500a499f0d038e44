#pragma once
// Hands the view from one camera to another with a timed glide. The target camera (CameraName) is
// the one that moves and renders during the glide; the source camera (SourceCameraName) gives the
// pose the glide starts from or ends at.
// - ToCinematic set (the fly-in): the target camera is put at the source camera's position, becomes
//   the current camera (the source is switched off) and glides back to the pose it had when the
//   step started, over CameraTransitionTime seconds; the step announces a cinematic begin
//   (kCinematicBeginEvent) right after the switch.
// - ToCinematic clear (the fly-out): the target camera becomes current at its own pose and glides
//   toward the source camera's pose as it is in each frame; at the end the target is switched off,
//   the source on and current again, and the step announces a cinematic end (kCinematicEndEvent)
//   before its own end.
// Orientation follows a look point sliding between the two look-at objects (SourceLookAtName and
// LookAtName) when both are there, else a spherical blend of the cameras' rotations. With
// DuplicateSource the target takes the source's pose at the start and only waits out the time.
//
// The cinematic begin and end events carry TransitionTime for the letterbox as an owned float
// (LevelEventData::DataAs<float>); a listener reads it and leaves it to the event.
//
// Names are found when the step starts: with GlobalTarget / GlobalSource, the newest object of that
// name in the scene; else, for a step under a parent, the first one below that parent (the step's
// own object and its siblings included); for a step at the root, a camera must be a root object of
// that name, while a look-at object may be anywhere under a root. A name that finds nothing keeps
// what was found before (a look-at below a parent is forgotten instead). The step ignores its
// trigger while its Active flag is clear. A glide that cannot go on (no target camera, or a fly-out
// that loses its source) switches the step off without its end.
#include "game/scenarios/ScenarioStep.h"

class CinematicScenario : public GameComponent<CinematicScenario, "CinematicScenario", ScenarioStep> {
public:
    // The level event ids of a cinematic's begin and end (they have no text form).

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // The start of the glide: the camera switch and the recorded poses.
    void StartCinematic();
    void ResolveLookAt();
    void ResolveSourceLookAt();
    void ResolveTargetCamera();
    void ResolveSourceCamera();

    const char* GetCameraName() const { return m_cameraName.c_str(); }
    // On a started step the target camera is found again; renamed during a glide, the new camera
    // takes over the glide from its own position.
    void SetCameraName(const char* name);
    float GetCameraTransitionTime() const { return m_cameraTransitionTime; }
    // A negative time is stored as 0.
    void SetCameraTransitionTime(float seconds);

    Transform* TargetCamera() const { return m_targetCamera.Get(); }
    Transform* SourceCamera() const { return m_sourceCamera.Get(); }

    bool m_toCinematic = false;
    float m_transitionTime = -1.0f;  // handed to the letterbox; not used by the glide
    std::string m_lookAtName;
    bool m_globalTarget = false;
    std::string m_sourceLookAtName;
    std::string m_sourceCameraName;
    bool m_globalSource = false;
    bool m_duplicateSource = false;
    float m_currentTransitTimer = -1.0f;  // -1 until the glide starts
    Vector3 m_cameraPosition{};  // the target's world position at the start
    Vector3 m_cameraDelta{};     // fly-in: where the target was put at the start
    Quaternion m_cameraOrientation{};  // the target's world rotation at the start

protected:
    ScenarioPolicy Policy() const override { return {.ignoresWhileInactive = true}; }
    void StartArmed() override { StartCinematic(); }
    void OnTriggered() override { StartCinematic(); }

private:
    enum class Kind { LookAt, Camera };
    // One name's look-up into handle; true when it found a Transform to store.
    bool Resolve(const std::string& name, bool global, Kind kind, CompHandle<Transform>& handle) const;
    void PublishCinematic(int32_t id) const;
    // The look point between the two look-at objects at t, turned toward (from a to b).
    static void LookBetween(Transform& camera, const Transform& from, const Transform& to, float t);
    static void Refresh(Transform& t);
    static Camera* CameraOf(const Transform& t);
    void UpdateToCinematic(float dt);
    void UpdateBack(float dt);

    float m_cameraTransitionTime = 0.0f;
    std::string m_cameraName;
    CompHandle<Transform> m_lookAt;
    CompHandle<Transform> m_sourceLookAt;
    CompHandle<Transform> m_targetCamera;
    CompHandle<Transform> m_sourceCamera;
};
