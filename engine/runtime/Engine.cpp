#include "engine/runtime/Engine.h"

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/FrameTimer.h"
#include "engine/core/InputMgr.h"
#include "engine/core/PrefabMgr.h"
#include "engine/core/SceneReader.h"
#include "engine/core/SceneSettings.h"
#include "engine/core/SmallObjectPool.h"
#include "engine/core/System.h"
#include "engine/graphics/render/DrawQueues.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/Shaders.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/graphics/models/FbxModel.h"
#include "engine/graphics/models/ModelCache.h"
#include "engine/graphics/render/RenderSettings.h"
#include "engine/graphics/water/WaterSettings.h"
#include "engine/graphics/device/Textures.h"
#include "engine/platform/InputDevices.h"
#include "engine/platform/Window.h"

namespace {

Engine* s_engine = nullptr;

void StartupFailure(const char* text)
{
    ShowMessageBox(text, "Error", MessageBoxIcon::Error, nullptr);
}

}  // namespace

Engine& Engine::Instance()
{
    if (!s_engine)
        s_engine = new Engine();
    return *s_engine;
}

Engine* Engine::Existing()
{
    return s_engine;
}

Engine::Engine()
    : m_frameSystems{.scene = &m_scene,
                     .events = &m_events,
                     .logic = &m_logic,
                     .collisions = &m_collision,
                     .bodies = &m_rigidBodies,
                     .transforms = &m_transforms,
                     .animations = &m_animation,
                     .audio = &m_audio,
                     .gui = &m_gui,
                     .cameras = &m_cameras,
                     .lights = &m_lights,
                     .water = &m_water}
{
    SetSceneMgr(&m_scene);
}

Engine::~Engine()
{
    if (OverlayPass::Instance() == &m_overlay)
        OverlayPass::SetInstance(nullptr);
    if (WaterSurface::Instance() == &m_water)
        WaterSurface::SetInstance(nullptr);
    if (SkyDome::Instance() == &m_sky)
        SkyDome::SetInstance(nullptr);
    if (GetSceneMgr() == &m_scene)
        SetSceneMgr(nullptr);
}

Engine::FrameState Engine::CurrentState() const
{
    if (m_frame == &Engine::UpdateFrame)
        return FrameState::Running;
    if (m_frame == &Engine::LevelUnloadFrame)
        return FrameState::LevelUnload;
    return FrameState::LevelStart;
}

bool Engine::Init(Window* mainWindow, int32_t width, int32_t height,
                  std::unique_ptr<InputDeviceSource> input)
{
    m_window = mainWindow;
    InstallLoaders();

    // Without a window the engine runs its frames without drawing (tools and tests).
    if (mainWindow && !GraphicsMgr::Instance().Init(mainWindow, static_cast<uint32_t>(width),
                                                     static_cast<uint32_t>(height))) {
        StartupFailure("Unable to set up graphics. Closing application...");
        m_running = 0;
        return false;
    }

    if (!input && mainWindow)
        input = CreateSdlInputDevices(mainWindow->Id());
    if (!InputMgr::Instance().Init(std::move(input))) {
        StartupFailure("Unable to set up input. Closing application...");
        m_running = 0;
        return false;
    }
    // With graphics, the cursor is reported in back-buffer pixels.
    if (mainWindow)
        InputMgr::Instance().SetBackBufferSize(width, height);

    GetFrameTimer().ResetStatistics();
    ModelCache::CreateInstance();
    PrefabMgr::Instance().Init();

    // What a scene read or a prefab instance created is finished by these steps, in this order.
    m_scene.PostLoad().Add(&Animation3DSystem::BindPendingOfInstance);
    PrefabMgr::Instance().PostLoad().Add(&Animation3DSystem::BindPendingOfInstance);

    ForEachSystemRow([](const SystemOps& row) { row.Init(row.system); });

    OverlayPass::SetInstance(&m_overlay);
    m_overlay.colour = Color{0.0f, 1.0f, 0.0f, 1.0f};
    WaterSurface::SetInstance(&m_water);
    SkyDome::SetInstance(&m_sky);

    GUIMgr::SetInstance(&m_gui);
    FontLibrary::SetInstance(&m_fonts);

    ComponentTypeRegistry::RegisterAllProperties();
    m_initialised = true;
    return true;
}

void Engine::LevelStartFrame()
{
    StartLevel();
    m_scene.LoadPendingScene();
    ApplySceneRenderSettings(LastSceneRenderSettings());
    m_lights.ApplyRenderSettings(LastSceneRenderSettings());
    m_sky.ApplySettings(LastSceneRenderSettings());
    m_water.ApplySettings(LastSceneWaterSettings());
    m_frame = &Engine::UpdateFrame;
    // The first running frame sees valid world matrices.
    m_transforms.Update();
    // The small objects of the running frames (events, observers and their lists) are taken now.
    SmallObjectReserve();
}

void Engine::StartLevel()
{
    if (InputMgr::Instance().IsInitialised())
        InputMgr::Instance().Reset();

    // The built-in meshes, after the texture table's free entry, before the systems start.
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    if (gfx.resources) {
        AddFreeTextureEntry(*gfx.resources);
        gfx.resources->modelRows.LoadPrimitives(gfx.waterPlane);
    }

    GetFrameTimer().ResetForLevelStart();

    ForEachSystemRow([](const SystemOps& row) { row.Start(row.system); });

    m_gui.Init();
    m_sky.StartLevel();

    m_overlay.ClearQueues();
    m_overlay.enabled = true;
    m_overlay.ResetMarker();
    m_water.SetDefaults();

    // FreeType and the default font (none when FreeType cannot start).
    m_fonts.StartLevel();
}

void Engine::UpdateFrame()
{
    const float dt = GetFrameTimer().Delta();
    const uint64_t objectsCreated = m_scene.ObjectsCreated();

    RunUpdateSteps(m_frameSystems, dt);

    // Rendering.
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    if (gfx.device) {
        gfx.BeginFrame();
        UploadLights(gfx);
        // The water projectors' renderers into the projector target.
        m_waterProjectors.Render();
        m_render.DrawOpaque();
        m_render.DrawTransparent();
        ResetDrawQueues(gfx);
        // Every visible renderer, queued once for every pass of the frame.
        m_render.SubmitRenderers();
        // The scene and the sky mirrored in the water, into the reflection target.
        m_water.PrepareReflectionView();
        m_render.DrawOpaque();
        m_sky.Draw();
        m_render.DrawTransparent();
        // Shadow map.
        m_cameras.ApplyView();
        gfx.device->ClearShadowMap();
        gfx.device->BeginShadowPass();
        m_render.DrawShadowCasters();
        // Main pass.
        gfx.device->BeginMainPass();
        gfx.device->BindShadowMap();
        m_render.DrawOpaque();
        m_water.Draw();
        m_sky.Draw();
        m_render.DrawTransparent();
        m_particles.UpdateAndDraw(dt);
        gfx.BeginGUIPass();
        m_gui.UpdateAndDraw(dt);
        gfx.device->SetTopology(PrimitiveTopology::TriangleList);
        m_overlay.Draw();
        gfx.device->ClearProjectorTarget();
        gfx.Present();
        ResetDrawQueues(gfx);
    } else {
        m_particles.UpdateAndDraw(dt);
        m_gui.UpdateAndDraw(dt);
    }

    RunEndOfFrame(m_frameSystems);
    // New objects start next frame and subscribe to their events: a frame that created some takes
    // the storage they draw on, and the frames between spawns find it in hand.
    if (m_scene.ObjectsCreated() != objectsCreated)
        SmallObjectReserve();

    if (m_scene.IsSceneChangeRequested())
        m_frame = &Engine::LevelUnloadFrame;
}

void Engine::LevelUnloadFrame()
{
    m_scene.Clear();
    PrefabMgr::Instance().DropParsed();
    ResetLevel();
    m_frame = &Engine::LevelStartFrame;
}

void Engine::ResetLevel()
{
    m_animationDatabase.Clear();
    m_fonts.Release();
    m_gui.ClearPages();
    m_overlay.ClearQueues();
    m_sky.ResetLevel();
    m_gui.ClearElements();
    m_water.ReleaseLevelTextures();
    // Every system's level clear; gameplay components go without OnDestroy.
    ForEachSystemRow([](const SystemOps& row) { row.Clear(row.system); });
    GraphicsMgr::Instance().ClearSceneResources();
}

void Engine::Shutdown()
{
    Engine* engine = s_engine;
    if (!engine)
        return;
    engine->m_scene.Clear();
    engine->ResetLevel();
    InputMgr::Instance().Shutdown();
    GraphicsMgr::Instance().Shutdown();
    PrefabMgr::Instance().Shutdown();
    ModelCache::DestroyInstance();
    s_engine = nullptr;
    delete engine;
}

void SetSystemsPaused(bool paused)
{
    ForEachSystemRow([paused](const SystemOps& row) { row.SetPaused(row.system, paused); });
    if (WaterSurface* water = WaterSurface::Instance())
        water->SetPaused(paused);
}

void QuitEngine()
{
    if (Engine* engine = Engine::Existing())
        engine->Quit();
}

void InstallLoaders()
{
    SceneMgr::SetSceneLoader(&SceneReader::ReadSceneFile);
    AddSceneSettingsSection(RenderSettingsSection());
    AddSceneSettingsSection(WaterSettingsSection());
    GetPrefabNameResolver() = PrefabMgr::NameResolver();
    ModelCache::SetFbxImporter(&LoadFbxModel);
    GraphicsMgr::SetShaderLoader(static_cast<void (*)(GraphicsMgr&)>(&LoadBuiltInShaders));
}
