#pragma once
// The engine object: owns the scene manager and every component system, and drives the frame
// through a three-state frame function (level start, running frame, level unload). Created on
// first use; destroyed by Shutdown.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/core/EventSystem.h"
#include "engine/core/LogicSystem.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/TransformSystem.h"
#include "engine/graphics/animation/Animation3DSystem.h"
#include "engine/graphics/animation/AnimationDatabase.h"
#include "engine/gui/FontLibrary.h"
#include "engine/gui/GUIMgr.h"
#include "engine/graphics/render/LightSystem.h"
#include "engine/graphics/render/CameraSystem.h"
#include "engine/graphics/render/OverlayPass.h"
#include "engine/graphics/particles/ParticleSS.h"
#include "engine/graphics/render/RenderSystem.h"
#include "engine/graphics/water/SkyDome.h"
#include "engine/graphics/water/TexWaterProjectorSystem.h"
#include "engine/graphics/water/WaterSurface.h"
#include "engine/physics/Collision3DSystem.h"
#include "engine/physics/RigidBodySystem.h"
#include "engine/runtime/EngineControl.h"
#include "engine/runtime/FrameSteps.h"

class Window;
class InputDeviceSource;

class Engine {
public:
    // The engine, constructed on first use.
    static Engine& Instance();
    // The engine when it exists; null before the first Instance and after Shutdown.
    static Engine* Existing();

    // Start-up from the main window and its client size. On a failure shows the message box,
    // clears the running flag and returns false. mainWindow may be null (no graphics: tools and
    // tests that run the frame loop without drawing). input replaces the SDL devices (tests pass
    // scripted ones).
    bool Init(Window* mainWindow, int32_t width, int32_t height,
              std::unique_ptr<InputDeviceSource> input = nullptr);

    // One idle pass of the message loop.
    void Frame() { (this->*m_frame)(); }

    void LevelStartFrame();
    void UpdateFrame();
    void LevelUnloadFrame();
    void StartLevel();
    void ResetLevel();

    // Final teardown; deletes the engine (Existing() is null afterwards).
    static void Shutdown();

    bool IsRunning() const { return m_running != 0; }
    void Quit() { m_running = 0; }

    enum class FrameState { LevelStart, Running, LevelUnload };
    FrameState CurrentState() const;

    SceneMgr& Scene() { return m_scene; }
    TransformSystem& Transforms() { return m_transforms; }
    Animation3DSystem& Animations() { return m_animation; }
    Animation3DDatabase& AnimationData() { return m_animationDatabase; }
    RenderSystem& Renderers() { return m_render; }
    CameraSystem& Cameras() { return m_cameras; }
    OverlayPass& Overlay() { return m_overlay; }
    LogicSystem& Logic() { return m_logic; }
    AudioSystem& AudioSys() { return m_audio; }
    EventSystem& Events() { return m_events; }
    GUIMgr& GUI() { return m_gui; }
    FontLibrary& Fonts() { return m_fonts; }
    Collision3DSystem& Collisions() { return m_collision; }
    LightSystem& Lights() { return m_lights; }
    ParticleSS& Particles() { return m_particles; }
    RigidBodySystem& RigidBodies() { return m_rigidBodies; }
    TexWaterProjectorSystem& WaterProjectors() { return m_waterProjectors; }
    WaterSurface& Water() { return m_water; }
    SkyDome& Sky() { return m_sky; }
    Window* MainWindow() const { return m_window; }

private:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    uint8_t m_running = 1;
    void (Engine::*m_frame)() = &Engine::LevelStartFrame;
    Window* m_window = nullptr;
    bool m_initialised = false;

    // Members in order of construction; destruction runs in reverse.
    SceneMgr m_scene;
    RenderSystem m_render;
    CameraSystem m_cameras;
    TransformSystem m_transforms;
    Animation3DSystem m_animation;
    Collision3DSystem m_collision;
    LightSystem m_lights;
    ParticleSS m_particles;
    RigidBodySystem m_rigidBodies;
    TexWaterProjectorSystem m_waterProjectors;
    EventSystem m_events;
    AudioSystem m_audio;
    LogicSystem m_logic;
    GUIMgr m_gui;  // element store and page table
    WaterSurface m_water;  // its paused byte follows SetSystemsPaused
    OverlayPass m_overlay;
    SkyDome m_sky;
    FontLibrary m_fonts;
    Animation3DDatabase m_animationDatabase;  // emptied first at every level reset
    FrameSystems m_frameSystems;  // the systems above, for the frame's update steps
};

// The readers and loaders that engine parts reach through installed functions: the scene reader
// as the scene manager's loader with its settings sections (render, water), the prefab registry as the resolver of prefab-reference
// properties, the FBX import as the model cache's FBX importer and the built-in shaders as the
// graphics manager's shader loader. Engine::Init installs them first; tools and tests that use
// those parts without an engine install them the same way.
void InstallLoaders();
