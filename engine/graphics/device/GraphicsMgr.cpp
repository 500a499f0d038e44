/*
 * Sits between the engine and the graphics device: Init builds the tables and the device, and
 * later calls forward to them through the raw pointers device and resources, which mirror the two
 * owning unique_ptrs. Camera and scene settings land in the device's CPU copies and reach the GPU
 * only with a later upload. Calls that need the device do nothing while it is null, so settings
 * made before Init are mostly dropped; the shadow distance and focus are kept here and do stick.
 */
#include "engine/graphics/device/GraphicsMgr.h"

#include <algorithm>
#include <cmath>

namespace {

// Constant-initialised, so a loader registered by another file's static initialiser is not
// overwritten later.
GraphicsMgr::ShaderLoader g_shaderLoader = nullptr;

}  // namespace

// Null until this file's own initialisers have run; Instance() builds the object on first use and
// works before that.
GraphicsMgr* g_graphicsMgr = &GraphicsMgr::Instance();

void GraphicsMgr::SetShaderLoader(ShaderLoader loader) { g_shaderLoader = loader; }

GraphicsMgr& GraphicsMgr::Instance()
{
    static GraphicsMgr instance;
    return instance;
}

GraphicsMgr::GraphicsMgr() = default;

GraphicsMgr::~GraphicsMgr()
{
    device = nullptr;
    resources = nullptr;
}

bool GraphicsMgr::Init(Window* window, uint32_t width, uint32_t height)
{
    return Init(nullptr, window, width, height);
}

// A null backend selects the device's window overload. Tables left by an earlier failed start are
// reused, while the device is made afresh.
bool GraphicsMgr::Init(std::unique_ptr<GraphicsBackend> backend, Window* window, uint32_t width, uint32_t height)
{
    if (device && device->IsStarted())
        return true;
    if (!m_resources)
        m_resources = std::make_unique<GraphicsResources>();
    resources = m_resources.get();
    m_device = std::make_unique<GraphicsDevice>();
    device = m_device.get();
    // The model rows keep this raw pointer, so it has to follow every replacement of the device.
    resources->modelRows.SetDevice(device);
    scratch.assign(kScratchBytes, 0);
    const bool started = backend ? device->Startup(std::move(backend), window, width, height)
                                 : device->Startup(window, width, height);
    if (!started)
        return false;
    if (g_shaderLoader)
        g_shaderLoader(*this);
    return true;
}

void GraphicsMgr::Shutdown()
{
    // Detached first, while the device still exists, so the rows never hold a pointer to a
    // destroyed one.
    if (resources)
        resources->modelRows.SetDevice(nullptr);
    if (device) {
        device->Shutdown();
        device = nullptr;
    }
    m_device.reset();
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity of at
    // least 4 MiB.
    std::vector<uint8_t>().swap(scratch);
    resources = nullptr;
    m_resources.reset();
    shadowsOn = 0;
    waterPlane = MeshHandle{};
    guiVertexShader = particleVertexShader = particlePixelShader = -1;
    instanceCount = 0;
}

void GraphicsMgr::BeginFrame()
{
    if (!device)
        return;
    // GUI elements are placed in back-buffer pixels, so the screen matrix takes the back buffer's
    // size (the clamped display size differs from it at large launch sizes).
    device->SetScreenSize(static_cast<uint32_t>(device->BackBufferWidth()),
                          static_cast<uint32_t>(device->BackBufferHeight()));
    device->UploadFrameConstants();
}

void GraphicsMgr::Present()
{
    shadowsOn = 0;
    if (device)
        device->Present();
}

// Fills CPU copies only and leaves viewProjection untouched. Positions carry w 1 and directions w
// 0. The view matrix is built from forward and up; right goes only into the camera constants.
void GraphicsMgr::SetView(const Vector3& position, const Vector3& right, const Vector3& up, const Vector3& forward)
{
    shadowFocus = position;
    if (!device)
        return;
    CameraConstants& c = device->Camera(CameraSlot::Main);
    c.position = Vector4{position.x, position.y, position.z, 1.0f};
    c.up = Vector4{up.x, up.y, up.z, 0.0f};
    c.right = Vector4{right.x, right.y, right.z, 0.0f};
    device->frame.cameraPosition = position;
    device->mainView = LookToMatrix(position, forward, up);
}

// The aspect is read at the time of the call, so a later change of display size needs another
// call.
void GraphicsMgr::SetProjection(float fieldOfView, float nearZ, float farZ)
{
    if (device)
        device->mainProjection = PerspectiveFovMatrix(fieldOfView, device->displayMode.aspect, nearZ, farZ);
}

void GraphicsMgr::SetReflectionProjection(float fieldOfView, float nearZ, float farZ)
{
    if (device)
        device->reflectionProjection = PerspectiveFovMatrix(fieldOfView, device->displayMode.aspect, nearZ, farZ);
}

float GraphicsMgr::GetAspectRatio() const { return device ? device->displayMode.aspect : DisplayMode{}.aspect; }

void GraphicsMgr::SetShadowMapSize(uint32_t size)
{
    // For example 0 becomes 64 and 8192 becomes 4096, while 1000 stays 1000: sizes are not rounded
    // to powers of two.
    if (device)
        device->SetShadowMapSize(static_cast<float>(std::clamp<uint32_t>(size, 64u, 4096u)));
}

void GraphicsMgr::SetRasterizerState(int32_t index)
{
    if (device)
        device->SetRasterizerState(index);
}

// Sets no pixel program; the caller chooses it before drawing.
void GraphicsMgr::BeginGUIPass()
{
    if (!device)
        return;
    device->SetTopology(PrimitiveTopology::TriangleStrip);
    device->SetGUIQuad();
    device->SetDepthStencilState(static_cast<int32_t>(DepthStencilState::NoDepth));
    device->SetVertexShader(guiVertexShader);
    device->SetRasterizerState(static_cast<int32_t>(RasterizerState::SolidNoCull));
    device->SetBlendState(static_cast<int32_t>(BlendState::AlphaBlend));
}

// Blend and rasterizer states stay as the caller left them, and the instance count restarts at 0.
void GraphicsMgr::BeginParticles()
{
    if (!device)
        return;
    device->SetTopology(PrimitiveTopology::TriangleStrip);
    device->SetDepthStencilState(static_cast<int32_t>(DepthStencilState::TestNoWrite));
    device->SetParticleQuad();
    device->SetVertexShader(particleVertexShader);
    device->SetPixelShader(particlePixelShader);
    instanceCount = 0;
}

void GraphicsMgr::SetFullscreen(bool on)
{
    if (!device || !device->IsStarted())
        return;
    // The mode comes first because the fit depends on it.
    device->SetFullscreen(on ? 1 : 0);
    device->FitViewportToScreen();
}

bool GraphicsMgr::IsFullscreen() const { return device && device->displayMode.fullScreen != 0; }

// Texture entries hold slots in the device's view list, so both sides are emptied together.
void GraphicsMgr::ClearSceneResources()
{
    if (device) {
        device->ReleaseAllMeshBuffers();
        device->ReleaseTextureViews();
        device->ReleaseGlyphTextures();
    }
    if (resources)
        resources->ClearScene();
}

void GraphicsMgr::SetAmbientLight(const Color& colour)
{
    if (device)
        device->frame.ambient = colour;
}

void GraphicsMgr::SetDepthColor(const Color& colour)
{
    if (device)
        device->clearColour = Color{colour.r, colour.g, colour.b, 0.0f};
}

void GraphicsMgr::SetSpecularIntensity(float value)
{
    if (device)
        device->frame.specularIntensity = value;
}

void GraphicsMgr::SetSpecularExponent(float value)
{
    if (device)
        device->frame.specularExponent = value;
}

// The separate test is needed because std::clamp returns NaN unchanged, every comparison with it
// being false.
void GraphicsMgr::SetShadowDistance(float value)
{
    // A value that is not a number counts as the smallest distance.
    shadowDistance = std::isnan(value) ? 1.0f : std::clamp(value, 1.0f, 2000.0f);
}

// All callers share this one block, and growing may move it, so a pointer from an earlier call is
// good only until a larger request.
uint8_t* GraphicsMgr::Scratch(size_t bytes)
{
    if (scratch.size() < bytes)
        scratch.resize(bytes);
    return scratch.data();
}
