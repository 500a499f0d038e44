/*
 * Owns the off-screen targets, cameras, state filters, mesh buffers, textures and shader tables of
 * the renderer, and drives them through a GraphicsBackend. Startup builds the fixed objects; after
 * that each Begin…Pass picks a viewport, uploads one camera block and binds its target, and the
 * setters and draws that follow act on that pass. Several setters remember the last index sent and
 * skip repeats, so code that changes the data behind a current index must also reset that memory
 * to -1. Meshes, textures and shaders are handed out as table indices, with -1 for failure or
 * none. Camera matrices and frame values are plain members until an Upload call copies them into
 * uniform buffers.
 */
#include "engine/graphics/device/GraphicsDevice.h"

#include <algorithm>
#include <cstdio>

#include "engine/platform/GLBackend.h"
#include "engine/platform/Window.h"

namespace {

// The fixed quads: GUI (x, y, z, w; u, v) and particles (x, y; u, v), drawn as strips.
const float kGUIQuad[24] = {
    -1.0f, -1.0f, 1.0f, 1.0f, 0.0f, 0.0f,  //
    1.0f,  -1.0f, 1.0f, 1.0f, 1.0f, 0.0f,  //
    -1.0f, 1.0f,  1.0f, 1.0f, 0.0f, 1.0f,  //
    1.0f,  1.0f,  1.0f, 1.0f, 1.0f, 1.0f,
};
// Both quads list the corners as lower left, lower right, upper left, upper right, so a strip of
// four vertices gives the triangles 0-1-2 and 1-2-3. They span -1 to 1, and v is 0 at y = -1.
const float kParticleQuad[16] = {
    -1.0f, -1.0f, 0.0f, 0.0f,  //
    1.0f,  -1.0f, 1.0f, 0.0f,  //
    -1.0f, 1.0f,  0.0f, 1.0f,  //
    1.0f,  1.0f,  1.0f, 1.0f,
};

// Stands in m_currentMeshBuffer while a fixed quad is bound. It matches no table index, so the
// next SetMeshBuffer sends its buffers again, and DrawMeshInstanced finds no mesh and draws
// nothing.
constexpr int32_t kQuadBuffer = -2;
// Same order as the uniform block bindings 0 to 3, because one index selects the size, the buffer
// and the binding.
constexpr size_t kConstantSizes[4] = {sizeof(CameraConstants), sizeof(FrameConstants), sizeof(WaterVertexConstants),
                                      sizeof(WaterPixelConstants)};

// The stride alone decides the layout. Stride 16 gives PositionOnly although ParticleQuad has it
// too, and 24 is refused; the quads bypass this function and name their layouts themselves. On
// false, out is left untouched.
bool LayoutOfStride(int32_t stride, VertexLayout& out)
{
    switch (stride) {
    case 32: out = VertexLayout::Colour; return true;
    case 40: out = VertexLayout::Textured; return true;
    case 56: out = VertexLayout::NormalMapped; return true;
    case 88: out = VertexLayout::Skinned; return true;
    case 16: out = VertexLayout::PositionOnly; return true;
    default: return false;
    }
}

// Row-vector view x projection, stored transposed for the programs.
Matrix4x4 PackedProduct(const Matrix4x4& view, const Matrix4x4& projection)
{
    Matrix4x4 product;
    Matrix4x4::MultiplyPacked(product, view, projection);
    return product.Transposed();
}

// Left, top and the depth range 0 to 1 come from the ViewportRect defaults.
ViewportRect MakeViewport(float width, float height)
{
    ViewportRect v;
    v.width = width;
    v.height = height;
    return v;
}

}  // namespace

// Width and height are clamped separately, so the shape can change: 2560 x 1080 becomes 1920 x
// 1080, and the aspect is 1.78 rather than 2.37. The lower bounds also keep the division away from
// zero.
void DisplayMode::Set(uint32_t w, uint32_t h, Window* win)
{
    window = win;
    width = std::clamp<uint32_t>(w, 640u, 1920u);
    height = std::clamp<uint32_t>(h, 480u, 1080u);
    aspect = static_cast<float>(width) / static_cast<float>(height);
}

// Keeps the full buffer width and shrinks the height by the difference of the two height/width
// ratios, centring the box. A 1280 x 720 buffer on a 1920 x 1200 desktop gives e = 1 - (0.625 -
// 0.5625) = 0.9375, so the height is 675 and the top is 22 (22.5 cut to a whole pixel). Both
// widths must be non-zero.
ViewportRect LetterboxViewport(float bufferWidth, float bufferHeight, float desktopWidth, float desktopHeight)
{
    float e = 1.0f - (desktopHeight / desktopWidth - bufferHeight / bufferWidth);
    // A desktop wider (or much taller) than the buffer would push the box out of it.
    e = std::clamp(e, 0.0f, 1.0f);
    ViewportRect v;
    v.left = 0.0f;
    v.top = static_cast<float>(static_cast<int32_t>(bufferHeight * (1.0f - e) * 0.5f));
    v.width = bufferWidth;
    v.height = static_cast<float>(static_cast<int32_t>(bufferHeight * e));
    return v;
}

GraphicsDevice::GraphicsDevice() = default;

GraphicsDevice::~GraphicsDevice()
{
    // At program exit the context may already be gone: only a device whose window still has
    // one releases its objects; otherwise the driver reclaims them with the process.
    if (m_backend && m_window && m_window->HasGLContext())
        Shutdown();
    else
        (void)m_backend.release();
}

// Reuses the window's GL context if there is one and creates it otherwise; the context has to
// exist before the backend is made.
bool GraphicsDevice::Startup(Window* window, uint32_t width, uint32_t height)
{
    if (!window || !window->IsOpen())
        return false;
    if (!window->HasGLContext() && !window->CreateGLContext())
        return false;
    std::unique_ptr<GraphicsBackend> backend = CreateGLBackend(*window);
    if (!backend)
        return false;
    return Startup(std::move(backend), window, width, height);
}

// Takes ownership of the backend. When a later step fails, the backend and whatever was created so
// far stay in the members, where Shutdown can release them.
bool GraphicsDevice::Startup(std::unique_ptr<GraphicsBackend> backend, Window* window, uint32_t width, uint32_t height)
{
    if (!backend || width == 0 || height == 0)
        return false;
    m_backend = std::move(backend);
    m_window = window;
    GraphicsBackend& b = *m_backend;

    // Back buffer and main depth at the size given, not clamped.
    m_backBufferWidth = static_cast<int>(width);
    m_backBufferHeight = static_cast<int>(height);
    m_backBuffer = b.CreateRenderTarget(m_backBufferWidth, m_backBufferHeight, PixelFormat::RGBA8, true);
    if (!m_backBuffer)
        return false;
    b.SetRenderTarget(m_backBuffer);

    // The backend starts at the default states (entry 0 of each table).
    m_currentBlend = 0;
    m_currentDepth = 0;
    m_currentRaster = 0;
    m_meshBuffers.clear();
    m_freeMeshBuffers.clear();
    m_currentMeshBuffer = -1;

    clearColour = Color{0.0f, 0.0f, 0.0f, 0.0f};
    frame.ambient = Color{0.25f, 0.25f, 0.25f, 1.0f};
    displayMode.Set(width, height, window);

    m_viewports[0] = MakeViewport(static_cast<float>(width), static_cast<float>(height));
    m_viewports[1] = MakeViewport(kStartShadowMapSize, kStartShadowMapSize);
    m_viewports[2] = MakeViewport(kReflectionSize, kReflectionSize);
    m_viewports[3] = MakeViewport(static_cast<float>(kProjectorSize), static_cast<float>(kProjectorSize));
    m_currentViewport = -1;
    // Needs the back buffer size and displayMode set above. The result can be ignored: on failure
    // viewport 0 keeps the full-buffer size it was just given.
    FitViewportToScreen();

    reflectionSize = kReflectionSize;
    m_viewports[2].width = kReflectionSize;
    // The reflection target takes the shape of the display, using the clamped aspect: at 1280 x
    // 720 its height is 0.5625 of its width, cut to whole pixels for the texture.
    m_viewports[2].height = m_viewports[2].height / displayMode.aspect;
    m_reflectionWidth = static_cast<int>(m_viewports[2].width);
    m_reflectionHeight = static_cast<int>(m_viewports[2].height);
    m_reflection = b.CreateRenderTarget(m_reflectionWidth, m_reflectionHeight, PixelFormat::RGBA16F, true);
    if (!m_reflection)
        return false;

    m_projector = b.CreateRenderTarget(kProjectorSize, kProjectorSize, PixelFormat::RGBA16F, true);
    if (!m_projector)
        return false;

    m_guiQuad = CreateQuad(kGUIQuad, sizeof kGUIQuad);
    m_particleQuad = CreateQuad(kParticleQuad, sizeof kParticleQuad);
    if (!m_guiQuad || !m_particleQuad)
        return false;

    for (int32_t i = 0; i < kSamplerCount; ++i) {
        m_samplers[i] = b.CreateSampler(SamplerStateDesc(i));
        if (!m_samplers[i])
            return false;
    }
    // Samplers are bound to the slots once, here. BindTexture changes only the texture, so how a
    // slot is filtered depends on the slot and not on the texture in it.
    for (int32_t slot = 0; slot < kTextureSlotCount; ++slot)
        b.BindSampler(slot, m_samplers[SamplerOfTextureSlot(slot)]);

    for (int i = 0; i < 4; ++i) {
        m_constantBuffers[i] = b.CreateUniformBuffer(kConstantSizes[i]);
        if (!m_constantBuffers[i])
            return false;
        // Default lighting values, set once during the loop. They reach the programs with the next
        // UploadFrameConstants, not here.
        if (i == 2) {
            frame.specularIntensity = 4.0f;
            frame.specularExponent = 10.0f;
            frame.shadowBias = 0.0005f;
        }
    }

    m_shadowMapSize = kStartShadowMapSize;
    return CreateShadowMap();
}

// Releases everything while the backend still exists, then drops the backend. A second call
// returns at once, and the methods that test m_backend do nothing from then on.
void GraphicsDevice::Shutdown()
{
    if (!m_backend)
        return;
    GraphicsBackend& b = *m_backend;
    ReleaseAllMeshBuffers();
    ReleaseTextureViews();
    ReleaseGlyphTextures();
    ReleaseShaders();
    b.DestroyBuffer(m_guiQuad);
    b.DestroyBuffer(m_particleQuad);
    m_guiQuad = m_particleQuad = 0;
    for (GpuId& s : m_samplers) {
        b.DestroySampler(s);
        s = 0;
    }
    for (GpuId& c : m_constantBuffers) {
        b.DestroyBuffer(c);
        c = 0;
    }
    for (GpuId* t : {&m_shadowMap, &m_backBuffer, &m_reflection, &m_projector}) {
        b.DestroyRenderTarget(*t);
        *t = 0;
    }
    // Must come after the destroy calls above, which go through it. The remembered indices are
    // reset so that a new Startup does not skip states the new backend has never received.
    m_backend.reset();
    m_currentViewport = -1;
    m_currentMeshBuffer = -1;
    m_currentVertexShader = -1;
    m_currentPixelShader = -1;
}

GpuId GraphicsDevice::CreateQuad(const void* vertices, size_t bytes)
{
    return m_backend->CreateVertexBuffer(vertices, bytes);
}

// ---- passes ------------------------------------------------------------------------------------

void GraphicsDevice::BeginShadowPass()
{
    if (!m_backend)
        return;
    // A texture must not be sampled while it is being drawn to, so the shadow map leaves its slot
    // before it becomes the target. BindShadowMap puts it back for the passes that read it.
    UnbindTexture(kSlotShadowMap);
    SetViewport(1);
    // The light's matrix is the shadowViewProjection inside the main camera block, so
    // SetShadowCamera has to run before this pass.
    UploadCameraConstants(CameraSlot::Main);
    m_backend->SetRenderTarget(m_shadowMap);
    SetDepthStencilState(0);
    // Without a pixel stage the draws write depth only. The map is not cleared here;
    // ClearShadowMap does that separately.
    SetPixelShader(-1);
}

void GraphicsDevice::BeginMainPass()
{
    if (!m_backend)
        return;
    SetViewport(0);
    const float colour[4] = {clearColour.r, clearColour.g, clearColour.b, clearColour.a};
    // The clear ignores the viewport, so when viewport 0 is letterboxed the bars above and below
    // it get the clear colour too.
    m_backend->ClearRenderTarget(m_backBuffer, colour, 1.0f);
    // The product is taken from mainView and mainProjection as they are now; changing them later
    // in the pass has no effect on the uploaded block.
    Camera(CameraSlot::Main).viewProjection = PackedProduct(mainView, mainProjection);
    UploadCameraConstants(CameraSlot::Main);
    m_backend->SetRenderTarget(m_backBuffer);
    // Forgetting the mesh and the vertex shader makes the next SetMeshBuffer and SetVertexShader
    // send their bindings even if the index is the one used last.
    m_currentMeshBuffer = -1;
    m_currentVertexShader = -1;
}

void GraphicsDevice::BeginReflectionPass()
{
    if (!m_backend)
        return;
    SetViewport(2);
    const float colour[4] = {clearColour.r, clearColour.g, clearColour.b, clearColour.a};
    m_backend->ClearRenderTarget(m_reflection, colour, 1.0f);
    // Built from the same two matrices that UploadFrameConstants packs for the water, so they
    // should not change between the two calls, or the water would look up the image with another
    // camera than drew it.
    Camera(CameraSlot::Reflection).viewProjection = PackedProduct(reflectionView, reflectionProjection);
    UploadCameraConstants(CameraSlot::Reflection);
    // The reflection texture leaves its slot before it becomes the target, for the same reason as
    // the shadow map.
    UnbindTexture(kSlotReflection);
    m_backend->SetRenderTarget(m_reflection);
    m_currentMeshBuffer = -1;
    SetDepthStencilState(0);
    m_currentVertexShader = -1;
}

void GraphicsDevice::BeginProjectorPass()
{
    if (!m_backend)
        return;
    SetViewport(3);
    // Unlike the main and reflection passes, no product is formed here: SetProjectorCamera must
    // already have stored the finished matrix in this slot.
    UploadCameraConstants(CameraSlot::Projector);
    ClearProjectorTarget();
    UnbindTexture(kSlotProjector);
    m_backend->SetRenderTarget(m_projector);
    m_currentMeshBuffer = -1;
    m_currentVertexShader = -1;
}

void GraphicsDevice::ClearProjectorTarget()
{
    if (!m_backend)
        return;
    // Cleared to zero in all four channels, not to clearColour, so areas no projector draws on
    // hold zero alpha.
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    m_backend->ClearRenderTarget(m_projector, zero, 1.0f);
}

void GraphicsDevice::ClearShadowMap()
{
    if (m_backend)
        m_backend->ClearRenderTarget(m_shadowMap, nullptr, 1.0f);
}

void GraphicsDevice::BindShadowMap()
{
    // The shadow map has no colour texture, so its depth texture is what gets sampled.
    if (m_backend)
        BindTexture(kSlotShadowMap, m_backend->TargetDepthTexture(m_shadowMap));
}

void GraphicsDevice::Present()
{
    if (m_backend)
        m_backend->Present(m_backBuffer);
}

// ---- cameras and constants ------------------------------------------------------------------

void GraphicsDevice::SetScreenSize(uint32_t width, uint32_t height)
{
    // Scales x by 1 / width and shifts it by -1: at width 800, x = 0 lands on -1, 800 on 0 and
    // 1600 on 1. Depth becomes 0. Only the main camera holds this matrix, and it takes effect at
    // the next upload of that block.
    Matrix4x4& s = Camera(CameraSlot::Main).screen;
    // A size of 0 counts as 1 to avoid dividing by zero.
    const float w = width ? static_cast<float>(width) : 1.0f;
    const float h = height ? static_cast<float>(height) : 1.0f;
    s = Matrix4x4{{1.0f / w, 0.0f, 0.0f, -1.0f,  //
                   0.0f, 1.0f / h, 0.0f, -1.0f,  //
                   0.0f, 0.0f, 0.0f, 0.0f,       //
                   0.0f, 0.0f, 0.0f, 1.0f}};
}

// Copies the frame and both water blocks to their buffers. Call it after SetShadowCamera,
// SetProjectorCamera and any change to the reflection matrices, since their results travel in
// these blocks. It also leaves depth state 0 and triangle lists selected, so a strip topology must
// be chosen afterwards.
void GraphicsDevice::UploadFrameConstants()
{
    if (!m_backend)
        return;
    GraphicsBackend& b = *m_backend;
    b.UpdateUniformBuffer(m_constantBuffers[kFrameConstantsSlot], &frame, sizeof frame);
    b.BindUniformBuffer(kFrameConstantsSlot, m_constantBuffers[kFrameConstantsSlot]);
    SetDepthStencilState(0);
    waterVertex.reflectionViewProjection = PackedProduct(reflectionView, reflectionProjection);
    b.UpdateUniformBuffer(m_constantBuffers[kWaterVertexConstantsSlot], &waterVertex, sizeof waterVertex);
    b.BindUniformBuffer(kWaterVertexConstantsSlot, m_constantBuffers[kWaterVertexConstantsSlot]);
    b.UpdateUniformBuffer(m_constantBuffers[kWaterPixelConstantsSlot], &waterPixel, sizeof waterPixel);
    b.BindUniformBuffer(kWaterPixelConstantsSlot, m_constantBuffers[kWaterPixelConstantsSlot]);
    SetTopology(PrimitiveTopology::TriangleList);
}

// The camera slots share one uniform buffer, so each upload replaces the previous camera, and
// later draws use the new one until the next upload.
void GraphicsDevice::UploadCameraConstants(CameraSlot slot)
{
    if (!m_backend || !m_constantBuffers[kCameraConstantsSlot])
        return;
    m_backend->UpdateUniformBuffer(m_constantBuffers[kCameraConstantsSlot], &Camera(slot), sizeof(CameraConstants));
    m_backend->BindUniformBuffer(kCameraConstantsSlot, m_constantBuffers[kCameraConstantsSlot]);
}

void GraphicsDevice::SetShadowCamera(const Vector3& eye, const Vector3& direction, const Vector3& up, float nearZ,
                                     float farZ, float width, float height)
{
    // Becomes visible to the programs at the next UploadFrameConstants.
    frame.shadowsOn = 1;
    // The view looks against the direction passed in, whereas SetProjectorCamera uses its
    // direction unchanged.
    const Matrix4x4 view = LookToMatrix(eye, direction.Negate(), up);
    Matrix4x4 projection;
    // The box is centred on the eye: a width of 20 covers x from -10 to 10.
    Matrix4x4::OrthoOffCenter(projection, -width / 2.0f, width / 2.0f, -height / 2.0f, height / 2.0f, nearZ, farZ);
    const Matrix4x4 packed = PackedProduct(view, projection);
    // Stored in both cameras because each pass uploads only its own block, and both the main and
    // the reflection pass may look up shadows.
    Camera(CameraSlot::Main).shadowViewProjection = packed;
    Camera(CameraSlot::Reflection).shadowViewProjection = packed;
}

void GraphicsDevice::SetProjectorCamera(const Vector3& position, const Vector3& right, const Vector3& up,
                                        const Vector3& direction, float nearZ, float farZ, float width, float height)
{
    CameraConstants& c = Camera(CameraSlot::Projector);
    c.position = Vector4{position.x, position.y, position.z, 1.0f};
    c.up = Vector4{up.x, up.y, up.z, 0.0f};
    c.right = Vector4{right.x, right.y, right.z, 0.0f};
    const Matrix4x4 view = LookToMatrix(position, direction, up);
    Matrix4x4 projection;
    Matrix4x4::OrthoOffCenter(projection, -width / 2.0f, width / 2.0f, -height / 2.0f, height / 2.0f, nearZ, farZ);
    const Matrix4x4 packed = PackedProduct(view, projection);
    c.viewProjection = packed;
    // The water vertex block keeps its own copy, which UploadFrameConstants sends; the one in the
    // camera block serves the projector pass itself.
    waterVertex.projectorViewProjection = packed;
}

// ---- display --------------------------------------------------------------------------------

void GraphicsDevice::SetFullscreen(uint8_t on)
{
    displayMode.fullScreen = on;
    if (m_window && m_window->IsOpen())
        m_window->SetFullscreen(on != 0, static_cast<int>(displayMode.width), static_cast<int>(displayMode.height));
}

// Windowed mode uses the full back buffer, fullscreen the letterbox box. Returns false with
// viewport 0 unchanged when fullscreen is set but the window or the desktop size is not available.
bool GraphicsDevice::FitViewportToScreen()
{
    // The back buffer, not the clamped display size: a launch size beyond the clamp would
    // otherwise draw the scene into one corner of the buffer.
    const float w = static_cast<float>(m_backBufferWidth);
    const float h = static_cast<float>(m_backBufferHeight);
    if (!displayMode.fullScreen) {
        m_viewports[0].top = 0.0f;
        m_viewports[0].width = w;
        m_viewports[0].height = h;
    } else {
        int deskW = 0;
        int deskH = 0;
        if (!m_window || !m_window->IsOpen() || !DesktopSize(deskW, deskH))
            return false;
        const ViewportRect box =
            LetterboxViewport(w, h, static_cast<float>(deskW), static_cast<float>(deskH));
        m_viewports[0].top = box.top;
        m_viewports[0].width = box.width;
        m_viewports[0].height = box.height;
    }
    if (m_currentViewport == 0)
        m_currentViewport = -1;  // the next pass that selects viewport 0 sends the new one
    return true;
}

// Replaces the shadow map with one of m_shadowMapSize and keeps the viewport and the frame
// constants in step with it. The new map is not bound to its slot, and the new size reaches the
// programs at the next UploadFrameConstants. After a failure m_shadowMap is 0.
bool GraphicsDevice::CreateShadowMap()
{
    if (!m_backend)
        return false;
    if (m_shadowMap) {
        // The old depth texture may still sit in the shadow slot, so it is unbound before its
        // target is destroyed.
        if (m_backend->TargetDepthTexture(m_shadowMap))
            UnbindTexture(kSlotShadowMap);
        m_backend->DestroyRenderTarget(m_shadowMap);
        m_shadowMap = 0;
    }
    m_viewports[1].width = m_shadowMapSize;
    m_viewports[1].height = m_shadowMapSize;
    // The index stays 1 but the rectangle behind it has changed; without this, SetViewport(1)
    // would be skipped and the old size kept.
    if (m_currentViewport == 1)
        m_currentViewport = -1;
    frame.shadowMapSize[0] = m_shadowMapSize;
    frame.shadowMapSize[1] = m_shadowMapSize;
    const int size = static_cast<int>(m_shadowMapSize);
    m_shadowMap = m_backend->CreateRenderTarget(size, size, PixelFormat::None, true);
    return m_shadowMap != 0;
}

void GraphicsDevice::SetShadowMapSize(float size)
{
    m_shadowMapSize = size;
    CreateShadowMap();
}

// ---- filtered state ---------------------------------------------------------------------------

void GraphicsDevice::SetViewport(int32_t index)
{
    // Compares indices, not rectangles, so whoever edits a current entry of m_viewports has to
    // reset m_currentViewport. Indices outside the table are ignored.
    if (!m_backend || index < 0 || index >= kViewportCount || index == m_currentViewport)
        return;
    m_currentViewport = index;
    m_backend->SetViewport(m_viewports[index]);
}

// Like the depth and rasterizer setters below, this sends the table entry only when the index
// changes. A direct Apply call on the backend would leave the remembered index out of step.
void GraphicsDevice::SetBlendState(int32_t index)
{
    if (!m_backend || index == m_currentBlend)
        return;
    m_currentBlend = index;
    m_backend->ApplyBlend(BlendStateDesc(index));
}

void GraphicsDevice::SetDepthStencilState(int32_t index)
{
    if (!m_backend || index == m_currentDepth)
        return;
    m_currentDepth = index;
    m_backend->ApplyDepthStencil(DepthStencilStateDesc(index));
}

void GraphicsDevice::SetRasterizerState(int32_t index)
{
    if (!m_backend || index == m_currentRaster)
        return;
    m_currentRaster = index;
    m_backend->ApplyRasterizer(RasterizerStateDesc(index));
}

// Sent on each call without a filter, and it stays in force across meshes and quads until changed.
void GraphicsDevice::SetTopology(PrimitiveTopology topology)
{
    if (!m_backend)
        return;
    m_topology = topology;
    m_backend->SetTopology(topology);
}

void GraphicsDevice::BindTexture(int32_t slot, GpuId texture)
{
    if (m_backend)
        m_backend->BindTexture(slot, texture);
}

// ---- mesh buffers ---------------------------------------------------------------------------

int32_t GraphicsDevice::CreateMeshBuffers(const void* vertices, int32_t stride, int32_t vertexCount,
                                          const uint32_t* indices, int32_t indexCount)
{
    VertexLayout layout{};
    if (!m_backend || !vertices || !indices || vertexCount <= 0 || indexCount <= 0 || !LayoutOfStride(stride, layout))
        return -1;
    GraphicsBackend& b = *m_backend;
    // The factors are widened before multiplying: 30 million vertices of 88 bytes make 2.64
    // billion bytes, more than an int32_t holds.
    const GpuId vb = b.CreateVertexBuffer(vertices, static_cast<size_t>(stride) * static_cast<size_t>(vertexCount));
    const GpuId ib = vb ? b.CreateIndexBuffer(indices, static_cast<size_t>(indexCount)) : 0;
    if (!vb || !ib) {
        // Reached with vb = 0 when the vertex buffer failed, or with a real vb when only the index
        // buffer did; then it must not leak.
        b.DestroyBuffer(vb);
        return -1;
    }
    int32_t index;
    // Slots freed by ReleaseMeshBuffers are reused, the last freed first, before the table grows;
    // the indices of other meshes never shift.
    if (!m_freeMeshBuffers.empty()) {
        index = m_freeMeshBuffers.back();
        m_freeMeshBuffers.pop_back();
    } else {
        index = static_cast<int32_t>(m_meshBuffers.size());
        m_meshBuffers.emplace_back();
    }
    m_meshBuffers[static_cast<size_t>(index)] = MeshBuffer{vb, ib, stride, indexCount, layout};
    if (m_currentMeshBuffer == index)
        m_currentMeshBuffer = -1;
    return index;
}

// Swaps the vertices and keeps the index buffer, layout and table index. The stride must match the
// old one, and the existing indices must still fall within the new vertexCount, which is not
// compared with them.
bool GraphicsDevice::RecreateVertexBuffer(int32_t index, const void* vertices, int32_t stride, int32_t vertexCount)
{
    if (!m_backend || index < 0 || static_cast<size_t>(index) >= m_meshBuffers.size() || !vertices || vertexCount <= 0)
        return false;
    MeshBuffer& m = m_meshBuffers[static_cast<size_t>(index)];
    if (!m.vertexBuffer || m.stride == 0 || m.stride != stride)
        return false;
    // The new buffer is made before the old one goes, so a failure leaves the mesh as it was.
    const GpuId vb = m_backend->CreateVertexBuffer(vertices, static_cast<size_t>(stride) * static_cast<size_t>(vertexCount));
    if (!vb)
        return false;
    m_backend->DestroyBuffer(m.vertexBuffer);
    m.vertexBuffer = vb;
    // The table index is unchanged but the buffer behind it is new, so the filter in SetMeshBuffer
    // must not skip the next bind.
    if (m_currentMeshBuffer == index)
        m_currentMeshBuffer = -1;
    return true;
}

void GraphicsDevice::ReleaseMeshBuffers(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_meshBuffers.size())
        return;
    MeshBuffer& m = m_meshBuffers[static_cast<size_t>(index)];
    // Without this test a second release would put the index on the free list twice, and two later
    // meshes would share one slot.
    if (!m.vertexBuffer && !m.indexBuffer)
        return;  // already free
    if (m_backend) {
        m_backend->DestroyBuffer(m.vertexBuffer);
        m_backend->DestroyBuffer(m.indexBuffer);
    }
    m = MeshBuffer{};
    m_freeMeshBuffers.push_back(index);
    if (m_currentMeshBuffer == index)
        m_currentMeshBuffer = -1;
}

// Empties the table, so indices handed out earlier become invalid and numbering starts again at 0.
// Slots already freed hold id 0, which is passed to DestroyBuffer like the rest.
void GraphicsDevice::ReleaseAllMeshBuffers()
{
    if (m_backend)
        for (MeshBuffer& m : m_meshBuffers) {
            m_backend->DestroyBuffer(m.vertexBuffer);
            m_backend->DestroyBuffer(m.indexBuffer);
        }
    m_meshBuffers.clear();
    m_freeMeshBuffers.clear();
    m_currentMeshBuffer = -1;
}

// Null only for an index outside the table; a freed slot returns an entry whose ids are 0, so
// callers test vertexBuffer too. The pointer can go stale when CreateMeshBuffers grows the table.
const MeshBuffer* GraphicsDevice::GetMeshBuffer(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_meshBuffers.size())
        return nullptr;
    return &m_meshBuffers[static_cast<size_t>(index)];
}

// Returns false for a missing or freed mesh and leaves the previous binding in place, so a caller
// should skip the draw.
bool GraphicsDevice::SetMeshBuffer(int32_t index)
{
    const MeshBuffer* m = GetMeshBuffer(index);
    if (!m_backend || !m || !m->vertexBuffer)
        return false;
    if (index != m_currentMeshBuffer) {
        m_currentMeshBuffer = index;
        m_backend->SetVertexBuffer(m->vertexBuffer, m->layout, m->stride, m->indexBuffer);
    }
    return true;
}

// Draws the mesh chosen by the last successful SetMeshBuffer, with its full index count.
void GraphicsDevice::DrawMeshInstanced(int32_t instanceCount)
{
    const MeshBuffer* m = GetMeshBuffer(m_currentMeshBuffer);
    if (m_backend && m && m->vertexBuffer)
        m_backend->DrawIndexedInstanced(m->indexCount, instanceCount, 0);
}

// Bound on each call, since both quads share the marker kQuadBuffer and it cannot tell which of
// them is current. The stride of 24 is six floats; there is no index buffer.
void GraphicsDevice::SetGUIQuad()
{
    if (!m_backend)
        return;
    m_currentMeshBuffer = kQuadBuffer;
    m_backend->SetVertexBuffer(m_guiQuad, VertexLayout::GUIQuad, 24, 0);
}

void GraphicsDevice::SetParticleQuad()
{
    if (!m_backend)
        return;
    m_currentMeshBuffer = kQuadBuffer;
    m_backend->SetVertexBuffer(m_particleQuad, VertexLayout::ParticleQuad, 16, 0);
}

// Needs one of the quads bound and the triangle strip topology set by the caller. As a list, the
// four vertices would give only one triangle.
void GraphicsDevice::DrawQuadInstanced(int32_t instanceCount)
{
    if (m_backend)
        m_backend->DrawInstanced(4, instanceCount, 0);
}

// ---- textures -------------------------------------------------------------------------------

int32_t GraphicsDevice::AddTextureView(GpuId texture)
{
    m_textureViews.push_back(texture);
    return static_cast<int32_t>(m_textureViews.size() - 1);
}

GpuId GraphicsDevice::TextureView(int32_t slot) const
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_textureViews.size())
        return 0;
    return m_textureViews[static_cast<size_t>(slot)];
}

void GraphicsDevice::BindTextureView(int32_t textureSlot, int32_t viewSlot)
{
    // An unknown view slot yields id 0, so the texture slot is emptied instead of keeping an
    // earlier texture.
    BindTexture(textureSlot, TextureView(viewSlot));
}

void GraphicsDevice::ReleaseTextureViews()
{
    if (m_backend)
        for (GpuId t : m_textureViews)
            m_backend->DestroyTexture(t);
    m_textureViews.clear();
}

// A separate table with the same rules of ownership and numbering as the texture views.
int32_t GraphicsDevice::AddGlyphTexture(GpuId texture)
{
    m_glyphs.push_back(texture);
    return static_cast<int32_t>(m_glyphs.size() - 1);
}

GpuId GraphicsDevice::GlyphTexture(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_glyphs.size())
        return 0;
    return m_glyphs[static_cast<size_t>(index)];
}

void GraphicsDevice::ReleaseGlyphTextures()
{
    if (m_backend)
        for (GpuId t : m_glyphs)
            m_backend->DestroyTexture(t);
    m_glyphs.clear();
}

// ---- shader tables ----------------------------------------------------------------------------

int32_t GraphicsDevice::AddVertexShader(const std::string& name, const std::string* source,
                                        int32_t instanceBufferBytes, std::string& log)
{
    log.clear();
    // A name already in the table returns its index and the new source is ignored, even if the
    // first compile failed; ReleaseShaders has to run before it can be compiled again.
    for (size_t i = 0; i < m_vertexShaders.size(); ++i)
        if (m_vertexShaders[i].name == name)
            return static_cast<int32_t>(i);
    if (!m_backend || instanceBufferBytes <= 0)
        return -1;
    VertexShaderEntry e;
    e.name = name;
    e.instanceBufferBytes = instanceBufferBytes;
    e.instanceBuffer = m_backend->CreateInstanceBuffer(static_cast<size_t>(instanceBufferBytes));
    if (!e.instanceBuffer)
        return -1;
    // With no source or a failed compile the entry is still added and its index returned. The
    // caller learns of a compile error from log, not from the return value.
    if (source)
        e.shader = m_backend->CreateShader(ShaderStage::Vertex, *source, log);
    m_vertexShaders.push_back(std::move(e));
    return static_cast<int32_t>(m_vertexShaders.size() - 1);
}

// Finds names and keeps failed compiles as AddVertexShader does, but has no instance buffer to
// create and so no case that returns -1.
int32_t GraphicsDevice::AddPixelShader(const std::string& name, const std::string* source, std::string& log)
{
    log.clear();
    for (size_t i = 0; i < m_pixelShaders.size(); ++i)
        if (m_pixelShaders[i].name == name)
            return static_cast<int32_t>(i);
    PixelShaderEntry e;
    e.name = name;
    if (source && m_backend)
        e.shader = m_backend->CreateShader(ShaderStage::Pixel, *source, log);
    m_pixelShaders.push_back(std::move(e));
    return static_cast<int32_t>(m_pixelShaders.size() - 1);
}

const VertexShaderEntry* GraphicsDevice::GetVertexShader(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_vertexShaders.size())
        return nullptr;
    return &m_vertexShaders[static_cast<size_t>(index)];
}

const PixelShaderEntry* GraphicsDevice::GetPixelShader(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_pixelShaders.size())
        return nullptr;
    return &m_pixelShaders[static_cast<size_t>(index)];
}

// Selects the program together with its instance buffer, so the two change as a pair. An index
// outside the table unbinds both and is remembered as -1.
void GraphicsDevice::SetVertexShader(int32_t index)
{
    if (!m_backend || index == m_currentVertexShader)
        return;
    const VertexShaderEntry* e = GetVertexShader(index);
    m_currentVertexShader = e ? index : -1;
    m_backend->SetVertexShader(e ? e->shader : 0);
    m_backend->BindInstanceBuffer(e ? e->instanceBuffer : 0);
}

void GraphicsDevice::SetPixelShader(int32_t index)
{
    if (!m_backend || index == m_currentPixelShader)
        return;
    const PixelShaderEntry* e = GetPixelShader(index);
    m_currentPixelShader = e ? index : -1;
    m_backend->SetPixelShader(e ? e->shader : 0);
}

void GraphicsDevice::UploadInstanceData(int32_t vertexShader, const void* data, size_t bytes)
{
    const VertexShaderEntry* e = GetVertexShader(vertexShader);
    if (!m_backend || !e || !data)
        return;
    m_backend->UploadInstanceData(e->instanceBuffer, data, bytes);
    // Binds the buffer at once, whichever vertex shader is current, so upload for the shader that
    // draws next.
    m_backend->BindInstanceBuffer(e->instanceBuffer);
}

void GraphicsDevice::ReleaseShaders()
{
    if (m_backend) {
        for (PixelShaderEntry& p : m_pixelShaders)
            m_backend->DestroyShader(p.shader);
        for (VertexShaderEntry& v : m_vertexShaders) {
            m_backend->DestroyShader(v.shader);
            m_backend->DestroyBuffer(v.instanceBuffer);
        }
    }
    m_pixelShaders.clear();
    m_vertexShaders.clear();
    // The old indices now point into empty tables; resetting them keeps a new shader with the same
    // index from being taken for the one already bound.
    m_currentVertexShader = -1;
    m_currentPixelShader = -1;
}
