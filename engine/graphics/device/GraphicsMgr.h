#pragma once
// The graphics manager: the one object through which the engine reaches the graphics device. It
// owns the device and the scene's resource tables, keeps the staging memory that instance
// writers and vertex builders fill, feeds the cameras into the constant buffers, applies the
// scene's render settings and offers the pass set-ups the frame loop calls in a fixed order:
//
//   Init (engine start; false -> "Unable to set up graphics. Closing application...")
//   per running frame: BeginFrame, ..., device->BeginShadowPass / BeginMainPass, ...,
//                      BeginGUIPass, ..., device->ClearProjectorTarget, Present
//   ClearSceneResources (every level unload)
//   Shutdown (engine shutdown)
//
// There is one instance for the whole run (Instance, g_graphicsMgr), used on the main thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/device/GraphicsResources.h"

class Window;

class GraphicsMgr {
public:
    static constexpr size_t kScratchBytes = 0x400000;
    static constexpr float kDefaultShadowDistance = 100.0f;

    // Run by Init once the device is up: loads the built-in shader sets. Registered by the
    // shader code at program start; Init works without one (nothing is drawn then).
    using ShaderLoader = void (*)(GraphicsMgr& mgr);
    static void SetShaderLoader(ShaderLoader loader);

    static GraphicsMgr& Instance();

    GraphicsMgr();
    ~GraphicsMgr();
    GraphicsMgr(const GraphicsMgr&) = delete;
    GraphicsMgr& operator=(const GraphicsMgr&) = delete;

    // Creates the resource tables and the staging memory and starts the device on the window at
    // width x height (the back buffer's size). False as soon as the device start-up fails; the
    // device stays set so that Shutdown releases what was made. A second call while the device
    // runs changes nothing and gives true.
    bool Init(Window* window, uint32_t width, uint32_t height);
    // The same over a given backend (tests).
    bool Init(std::unique_ptr<GraphicsBackend> backend, Window* window, uint32_t width, uint32_t height);
    // Device shutdown, device pointer cleared, staging memory and resource tables freed.
    void Shutdown();

    // Per-frame constants: the screen matrix, then the frame and water constants uploaded.
    void BeginFrame();
    // Clears the frame's shadow flag and shows the back buffer (no vertical sync).
    void Present();

    void SetView(const Vector3& position, const Vector3& right, const Vector3& up, const Vector3& forward);
    void SetProjection(float fieldOfView, float nearZ, float farZ);
    void SetReflectionProjection(float fieldOfView, float nearZ, float farZ);
    float GetAspectRatio() const;
    // Clamped to 64..4096; the shadow map is made anew.
    void SetShadowMapSize(uint32_t size);
    void SetRasterizerState(int32_t index);
    void BeginGUIPass();
    void BeginParticles();

    // Full screen on or off, then viewport 0 fitted to it. Nothing without a running device.
    void SetFullscreen(bool on);
    bool IsFullscreen() const;

    // Level unload: mesh buffers, texture views, glyph textures, the texture table and the
    // lights go; shaders, states, targets and quads stay.
    void ClearSceneResources();

    // Render settings of a scene.
    void SetAmbientLight(const Color& colour);
    void SetDepthColor(const Color& colour);  // the clear colour; alpha forced to 0
    void SetSpecularIntensity(float value);
    void SetSpecularExponent(float value);
    void SetShadowDistance(float value);      // clamped to 1..2000

    // Staging memory of at least bytes (grown when needed, never shrunk before Shutdown).
    uint8_t* Scratch(size_t bytes);

    GraphicsDevice* device = nullptr;
    std::vector<uint8_t> scratch;
    uint8_t shadowsOn = 0;
    Vector3 shadowFocus;
    Vector3 lightUp;
    float shadowDistance = kDefaultShadowDistance;
    GraphicsResources* resources = nullptr;
    MeshHandle waterPlane;

    // Vertex-program table indices the GUI and particle passes make current (set by the shader
    // loader), and the particle instance counter.
    int32_t guiVertexShader = -1;
    int32_t particleVertexShader = -1;
    int32_t particlePixelShader = -1;
    int32_t instanceCount = 0;

private:
    std::unique_ptr<GraphicsDevice> m_device;
    std::unique_ptr<GraphicsResources> m_resources;
};

// The program's graphics manager (set at program start).
extern GraphicsMgr* g_graphicsMgr;
