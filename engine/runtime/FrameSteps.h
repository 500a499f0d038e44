#pragma once
// The named steps of a running frame: what Engine::UpdateFrame runs before it draws (the update
// steps, in kUpdateSteps order) and after (the end of the frame). Each step works on the systems a
// FrameSystems names and is skipped when its system is null; the event, collision and rigid-body
// steps are also skipped while their system is paused. Tests that build some of the systems by
// hand run the same steps in the same order:
//
//     RunUpdateSteps(FrameSystems{.scene = &scene, .logic = &logic, .transforms = &transforms}, dt);
//     RunEndOfFrame(systems);
#include <cstdint>

class SceneMgr;
class EventSystem;
class LogicSystem;
class Collision3DSystem;
class RigidBodySystem;
class TransformSystem;
class Animation3DSystem;
class AudioSystem;
class GUIMgr;
class CameraSystem;
class LightSystem;
class WaterSurface;

struct FrameSystems {
    SceneMgr* scene = nullptr;
    EventSystem* events = nullptr;
    LogicSystem* logic = nullptr;
    Collision3DSystem* collisions = nullptr;
    RigidBodySystem* bodies = nullptr;
    TransformSystem* transforms = nullptr;
    Animation3DSystem* animations = nullptr;
    AudioSystem* audio = nullptr;
    GUIMgr* gui = nullptr;
    CameraSystem* cameras = nullptr;
    LightSystem* lights = nullptr;
    WaterSurface* water = nullptr;
};

enum class FrameStep : uint8_t {
    SceneStart,      // SceneMgr::PreUpdate
    Events,          // EventSystem::ProcessQueue, unless paused
    LogicStart,      // LogicSystem::StartAndEarlyUpdate: new components start, then EarlyUpdate
    Collisions,      // Collision3DSystem::Update with the collision callbacks, unless paused
    BodyVelocities,  // RigidBodySystem::ApplyVelocity, unless paused
    Logic,           // LogicSystem::Update
    BodyForces,      // RigidBodySystem::ApplyForces, unless paused
    Transforms,      // TransformSystem::Update
    Animation,       // Animation3DSystem::Update
    Audio,           // AudioSystem::Update
    GUIPages,        // GUIMgr::UpdatePages
    Cameras,         // CameraSystem::Update
    Lights,          // LightSystem::Update
    Water,           // WaterSurface::Update
};

inline constexpr FrameStep kUpdateSteps[] = {
    FrameStep::SceneStart, FrameStep::Events,     FrameStep::LogicStart, FrameStep::Collisions,
    FrameStep::BodyVelocities, FrameStep::Logic,  FrameStep::BodyForces, FrameStep::Transforms,
    FrameStep::Animation,  FrameStep::Audio,      FrameStep::GUIPages,   FrameStep::Cameras,
    FrameStep::Lights,     FrameStep::Water,
};

// One step over the systems given, with the frame's delta.
void RunFrameStep(FrameStep step, const FrameSystems& systems, float dt);

// The update steps in order; after(step) runs after each one (a test's stand-in for work that
// happens at that point of the frame).
template <class After>
void RunUpdateSteps(const FrameSystems& systems, float dt, After&& after)
{
    for (FrameStep step : kUpdateSteps) {
        RunFrameStep(step, systems, dt);
        after(step);
    }
}
inline void RunUpdateSteps(const FrameSystems& systems, float dt)
{
    RunUpdateSteps(systems, dt, [](FrameStep) {});
}

// The last step of a running frame, after drawing: SceneMgr::PostUpdate (the queued objects are
// destroyed).
void RunEndOfFrame(const FrameSystems& systems);
