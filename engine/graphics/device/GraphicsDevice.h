#pragma once
// The graphics device: the back buffer and its depth, the shadow map, the water reflection and
// projector targets, the four viewports, the pipeline-state tables, the samplers, the four
// constant buffers with their CPU copies, the two fixed quads, the mesh buffer table, the
// texture-view and glyph lists and the shader tables. It draws through a GraphicsBackend (OpenGL
// in the game); the window gives it the context, the desktop size and full screen.
//
// Every state call is filtered: viewports, mesh buffers, shaders, blend, depth-stencil and
// rasterizer states reach the backend only when they differ from the current ones.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/graphics/device/GraphicsBackend.h"
#include "engine/graphics/device/PipelineStates.h"

class Window;

// A mesh part in the resource tables: (model row, part index); (-1, -1) is no mesh.
struct MeshHandle {
    int32_t row = -1;
    int32_t part = -1;

    bool IsValid() const { return row >= 0 && part >= 0; }
    friend bool operator==(const MeshHandle&, const MeshHandle&) = default;
};

// ---- constant buffers (std140 layouts; every vector is four floats unless said) -------------
struct DirectionalLightEntry {  // 32 bytes
    Vector3 direction;
    float one = 1.0f;
    Vector3 colour;
    float intensity = 0.0f;
};
struct PointLightEntry {  // 32 bytes
    Vector3 position;
    float range = 1.0f;
    Vector3 colour;
    float intensity = 1.0f;
};
struct SpotLightEntry {  // 48 bytes
    Vector3 position;
    float range = 1.0f;
    Vector3 colour;
    float intensity = 1.0f;
    Vector3 direction;
    float cosCone = 0.0f;
};

// Pixel programs, slot 1, once per frame.
struct FrameConstants {
    DirectionalLightEntry directional[2];
    PointLightEntry point[8];
    SpotLightEntry spot[4];
    Color ambient;
    Vector3 cameraPosition;
    float specularExponent = 0.0f;
    float specularIntensity = 0.0f;
    float shadowBias = 0.0f;  // 0.0005 from start-up on
    uint32_t shadowsOn = 0;   // 1 once a shadow camera was set up
    int32_t directionalCount = 0;
    int32_t pointCount = 0;
    int32_t spotCount = 0;
    float shadowMapSize[2] = {0.0f, 0.0f};
    float skyLightOffset[2] = {0.0f, 0.0f};
    float skyLightInverseSize[2] = {0.0f, 0.0f};
    Color skyLightColour;
};

// Vertex programs, slot 0; one CPU copy per camera, uploaded when its pass begins. Matrices are
// stored transposed (row-vector matrices read column by column), the screen matrix as its rows.
struct CameraConstants {
    Matrix4x4 viewProjection;
    Matrix4x4 screen;                // main copy only
    Matrix4x4 shadowViewProjection;  // main and reflection copies
    Vector4 position;                // w 1
    Vector4 up;                      // w 0
    Vector4 right;                   // w 0
};

// Vertex programs, slot 2, once per frame.
struct WaterVertexConstants {
    float waves[16] = {};  // the water surface's wave values
    Matrix4x4 reflectionViewProjection;
    Matrix4x4 projectorViewProjection;
};

// Pixel programs, slot 3, once per frame; written by the water surface and its settings.
struct WaterPixelConstants {
    Vector4 normalLayer[2];  // offset x, y, weight, scale
    Vector4 scatterMin;
    Vector4 scatterMax;
    float specularPower = 0.0f;
    float foamMin = 0.0f;
    float foamMax = 0.0f;
    float foamScale = 0.0f;
    float foamOffset[2] = {0.0f, 0.0f};
    float foamMaskOffset[2] = {0.0f, 0.0f};
    float foamMaskScale = 0.0f;
    float reflectIntensity = 0.0f;
    int32_t layerCount = 0;  // 2 once the water layer textures are bound
    int32_t unused = 0;
};

static_assert(sizeof(DirectionalLightEntry) == 32 && sizeof(PointLightEntry) == 32 && sizeof(SpotLightEntry) == 48);
static_assert(sizeof(FrameConstants) == 608 && offsetof(FrameConstants, ambient) == 512 &&
              offsetof(FrameConstants, cameraPosition) == 528 && offsetof(FrameConstants, specularExponent) == 540 &&
              offsetof(FrameConstants, shadowBias) == 548 && offsetof(FrameConstants, shadowsOn) == 552 &&
              offsetof(FrameConstants, directionalCount) == 556 && offsetof(FrameConstants, shadowMapSize) == 568 &&
              offsetof(FrameConstants, skyLightOffset) == 576 && offsetof(FrameConstants, skyLightColour) == 592);
static_assert(sizeof(CameraConstants) == 240 && offsetof(CameraConstants, position) == 192);
static_assert(sizeof(WaterVertexConstants) == 192 && offsetof(WaterVertexConstants, reflectionViewProjection) == 64);
static_assert(sizeof(WaterPixelConstants) == 112 && offsetof(WaterPixelConstants, layerCount) == 104);

// The display size: the client area the window takes when it leaves full screen, and the aspect
// ratio of the projections. What is drawn (viewport 0, the GUI's screen matrix) is measured in
// back-buffer pixels instead, so that a launch size outside the clamp still fills the screen.
struct DisplayMode {
    uint32_t width = 1280;
    uint32_t height = 720;
    float aspect = 1.77778f;
    Window* window = nullptr;
    uint8_t fullScreen = 0;

    // Stores the window; width clamped to 640..1920, height to 480..1080, aspect width / height.
    void Set(uint32_t w, uint32_t h, Window* win);
};

// One entry of the mesh buffer table; an entry without buffers is free.
struct MeshBuffer {
    GpuId vertexBuffer = 0;
    GpuId indexBuffer = 0;
    int32_t stride = 0;
    int32_t indexCount = 0;
    VertexLayout layout = VertexLayout::Textured;
};

struct VertexShaderEntry {
    std::string name;
    GpuId shader = 0;          // 0 when the program did not compile
    GpuId instanceBuffer = 0;  // read by the program as "InstanceData"
    int32_t instanceBufferBytes = 0;
};

struct PixelShaderEntry {
    std::string name;
    GpuId shader = 0;
};

enum class CameraSlot : int32_t { Main = 0, Reflection = 1, Projector = 2 };

// Viewport 0 in full screen: the back-buffer height boxed for the desktop's shape. e = 1 - (deskH /
// deskW - H / W), kept within 0..1; top = trunc(H (1 - e) / 2), height = trunc(H e), width W.
ViewportRect LetterboxViewport(float bufferWidth, float bufferHeight, float desktopWidth, float desktopHeight);

class GraphicsDevice {
public:
    static constexpr int kViewportCount = 4;
    static constexpr float kReflectionSize = 960.0f;
    static constexpr int kProjectorSize = 1024;
    static constexpr float kStartShadowMapSize = 1024.0f;

    GraphicsDevice();
    ~GraphicsDevice();
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    // The start-up sequence on window's GL context (created here when the window has none).
    // False as soon as a step fails; what was made so far is released by Shutdown.
    bool Startup(Window* window, uint32_t width, uint32_t height);
    // The same over a given backend (tests); window may be null (no full screen then).
    bool Startup(std::unique_ptr<GraphicsBackend> backend, Window* window, uint32_t width, uint32_t height);
    // Releases every object and the backend. The window and its context stay.
    void Shutdown();
    bool IsStarted() const { return m_backend != nullptr; }
    GraphicsBackend* Backend() { return m_backend.get(); }

    // ---- passes ----------------------------------------------------------------------------
    void BeginShadowPass();
    void BeginMainPass();
    void BeginReflectionPass();
    void BeginProjectorPass();
    void ClearProjectorTarget();
    // The frame loop's clear before the shadow pass: depth 1.
    void ClearShadowMap();
    // The shadow map as texture slot 2 for the main pass.
    void BindShadowMap();
    // Shows the back buffer stretched over the window (no vertical sync).
    void Present();

    // ---- cameras and per-frame constants ---------------------------------------------------
    // The GUI's screen matrix for a back buffer of width x height pixels.
    void SetScreenSize(uint32_t width, uint32_t height);
    void UploadFrameConstants();
    void UploadCameraConstants(CameraSlot slot);
    void SetShadowCamera(const Vector3& eye, const Vector3& direction, const Vector3& up, float nearZ, float farZ,
                         float width, float height);
    void SetProjectorCamera(const Vector3& position, const Vector3& right, const Vector3& up, const Vector3& direction,
                            float nearZ, float farZ, float width, float height);

    // ---- display ---------------------------------------------------------------------------
    void SetFullscreen(uint8_t on);
    // Viewport 0: the whole back buffer windowed, letterboxed for the desktop in full screen.
    // False, with nothing changed, when the desktop size is unknown.
    bool FitViewportToScreen();
    // Recreates the shadow map at the current shadow-map size (released first).
    bool CreateShadowMap();
    void SetShadowMapSize(float size);
    float ShadowMapSize() const { return m_shadowMapSize; }

    // ---- filtered state ----------------------------------------------------------------------
    void SetViewport(int32_t index);
    void SetBlendState(int32_t index);
    void SetDepthStencilState(int32_t index);
    void SetRasterizerState(int32_t index);
    void SetTopology(PrimitiveTopology topology);
    int32_t CurrentViewport() const { return m_currentViewport; }
    int32_t CurrentBlendState() const { return m_currentBlend; }
    int32_t CurrentDepthStencilState() const { return m_currentDepth; }
    int32_t CurrentRasterizerState() const { return m_currentRaster; }
    const ViewportRect& Viewport(int32_t index) const { return m_viewports[index & 3]; }
    // Binds texture (0 unbinds) at a pixel-program slot.
    void BindTexture(int32_t slot, GpuId texture);
    void UnbindTexture(int32_t slot) { BindTexture(slot, 0); }

    // ---- mesh buffers ----------------------------------------------------------------------
    // Index of a new table entry holding the vertices (stride bytes each) and the 32-bit
    // indices, or -1 when a buffer cannot be created. The layout follows from the stride of the
    // vertex builders (32 colour, 40 textured, 56 normal-mapped, 88 skinned, 16 position-only).
    int32_t CreateMeshBuffers(const void* vertices, int32_t stride, int32_t vertexCount, const uint32_t* indices,
                              int32_t indexCount);
    // Replaces the vertex buffer of an entry (same stride); false when the entry is free or the
    // stride differs.
    bool RecreateVertexBuffer(int32_t index, const void* vertices, int32_t stride, int32_t vertexCount);
    void ReleaseMeshBuffers(int32_t index);
    void ReleaseAllMeshBuffers();
    const MeshBuffer* GetMeshBuffer(int32_t index) const;
    size_t MeshBufferCount() const { return m_meshBuffers.size(); }
    // Makes an entry the vertex input (filtered); false for a free or unknown entry.
    bool SetMeshBuffer(int32_t index);
    int32_t CurrentMeshBuffer() const { return m_currentMeshBuffer; }
    // Draws the current mesh buffer's whole index list instanceCount times.
    void DrawMeshInstanced(int32_t instanceCount);
    // The fixed quads as vertex input (no index buffer), and their instanced draw.
    void SetGUIQuad();
    void SetParticleQuad();
    void DrawQuadInstanced(int32_t instanceCount);

    // ---- textures ----------------------------------------------------------------------------
    // Appends a texture to the texture-view list; its slot there.
    int32_t AddTextureView(GpuId texture);
    GpuId TextureView(int32_t slot) const;
    // Binds the texture of a view slot (-1 or unknown unbinds) at a pixel-program slot.
    void BindTextureView(int32_t textureSlot, int32_t viewSlot);
    void ReleaseTextureViews();
    size_t TextureViewCount() const { return m_textureViews.size(); }
    int32_t AddGlyphTexture(GpuId texture);
    GpuId GlyphTexture(int32_t index) const;
    void ReleaseGlyphTextures();
    size_t GlyphCount() const { return m_glyphs.size(); }

    // ---- shader tables -----------------------------------------------------------------------
    // An existing entry of that name is reused. Otherwise source (null when there is none) is
    // compiled, an instance buffer of instanceBufferBytes made, and an entry appended even when
    // the program did not compile (log then holds the compiler's text). -1 when the instance
    // buffer cannot be created.
    int32_t AddVertexShader(const std::string& name, const std::string* source, int32_t instanceBufferBytes,
                            std::string& log);
    int32_t AddPixelShader(const std::string& name, const std::string* source, std::string& log);
    const VertexShaderEntry* GetVertexShader(int32_t index) const;
    const PixelShaderEntry* GetPixelShader(int32_t index) const;
    size_t VertexShaderCount() const { return m_vertexShaders.size(); }
    size_t PixelShaderCount() const { return m_pixelShaders.size(); }
    // Current programs (filtered; -1 none). A vertex program brings its instance buffer.
    void SetVertexShader(int32_t index);
    void SetPixelShader(int32_t index);
    int32_t CurrentVertexShader() const { return m_currentVertexShader; }
    int32_t CurrentPixelShader() const { return m_currentPixelShader; }
    // Writes per-instance data into a vertex program's instance buffer and binds it.
    void UploadInstanceData(int32_t vertexShader, const void* data, size_t bytes);
    void ReleaseShaders();

    // ---- targets -------------------------------------------------------------------------------
    GpuId BackBuffer() const { return m_backBuffer; }
    GpuId ShadowMapTarget() const { return m_shadowMap; }
    GpuId ReflectionTarget() const { return m_reflection; }
    GpuId ProjectorTarget() const { return m_projector; }
    int BackBufferWidth() const { return m_backBufferWidth; }
    int BackBufferHeight() const { return m_backBufferHeight; }
    int ReflectionWidth() const { return m_reflectionWidth; }
    int ReflectionHeight() const { return m_reflectionHeight; }

    // ---- CPU copies and values ---------------------------------------------------------------
    Matrix4x4 mainView;
    Matrix4x4 mainProjection;
    Matrix4x4 reflectionView;
    Matrix4x4 reflectionProjection;
    Color clearColour;
    FrameConstants frame;
    CameraConstants cameras[3];
    WaterVertexConstants waterVertex;
    WaterPixelConstants waterPixel;
    float reflectionSize = 0.0f;
    DisplayMode displayMode;

    CameraConstants& Camera(CameraSlot slot) { return cameras[static_cast<int>(slot)]; }

private:
    void ApplyBlend(int32_t index);
    GpuId CreateQuad(const void* vertices, size_t bytes);

    std::unique_ptr<GraphicsBackend> m_backend;
    Window* m_window = nullptr;

    GpuId m_backBuffer = 0;  // colour RGBA8 and the main depth
    int m_backBufferWidth = 0;
    int m_backBufferHeight = 0;
    GpuId m_shadowMap = 0;
    float m_shadowMapSize = 0.0f;
    GpuId m_reflection = 0;
    int m_reflectionWidth = 0;
    int m_reflectionHeight = 0;
    GpuId m_projector = 0;

    ViewportRect m_viewports[kViewportCount];
    int32_t m_currentViewport = -1;
    int32_t m_currentBlend = 0;
    int32_t m_currentDepth = 0;
    int32_t m_currentRaster = 0;
    PrimitiveTopology m_topology = PrimitiveTopology::TriangleList;
    GpuId m_samplers[kSamplerCount] = {};
    GpuId m_constantBuffers[4] = {};

    GpuId m_guiQuad = 0;
    GpuId m_particleQuad = 0;

    std::vector<MeshBuffer> m_meshBuffers;
    std::vector<int32_t> m_freeMeshBuffers;
    int32_t m_currentMeshBuffer = -1;  // -2: a fixed quad

    std::vector<GpuId> m_textureViews;
    std::vector<GpuId> m_glyphs;

    std::vector<VertexShaderEntry> m_vertexShaders;
    std::vector<PixelShaderEntry> m_pixelShaders;
    int32_t m_currentVertexShader = -1;
    int32_t m_currentPixelShader = -1;
};
