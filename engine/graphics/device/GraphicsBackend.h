#pragma once
// The drawing interface under the GraphicsDevice: render targets, fixed-function states,
// samplers, buffers, textures, shaders and draws, in the terms the device uses (Direct3D-style
// descriptions, top-left viewports, rows from the top). The OpenGL implementation is
// CreateGLBackend (engine/platform/GLBackend.h); tests may put a recording one in its place.
//
// Conventions every implementation keeps:
// - Object ids are non-zero; 0 is "none" (unbinds, or the failure of a create call).
// - Left-handed clip space with depth 0 at the near plane and 1 at the far plane.
// - Viewports, scissor rectangles and read-backs count rows from the top of the target.
// - Texture data arrives top row first and keeps v = 0 at the top row. A render target's image
//   is stored bottom row first: code that samples a target through a projection flips v.
// - Front faces follow the rasterizer description as Direct3D judges them on the screen:
//   frontCounterClockwise false means a triangle that appears clockwise is the front.
// - Matrices: a shader reads the 16 floats of a constant-buffer matrix as a GLSL mat4 (column
//   after column) and multiplies it as `v * M`. For a column-vector Matrix4x4 stored as is, that
//   gives M p; for a row-vector matrix stored transposed, v M.
//
// Shader interface of the GL implementation (GLSL 330; the backend adds the #version line when
// the source has none, and the macro TW_CLIP(p) that a vertex program applies to gl_Position):
// - attribute locations: 0 position, 1 normal, 2 texture coordinate, 3 tangent, 4 bone indices
//   (ivec4), 5 bone weights; which of them a VertexLayout feeds is listed at VertexLayout.
// - uniform blocks "CameraConstants" (binding 0), "FrameConstants" (1), "WaterVertexConstants"
//   (2), "WaterPixelConstants" (3), in std140.
// - sampler uniforms "Texture0" to "Texture14" read texture slot N; "InstanceData" (a
//   samplerBuffer of vec4 texels) reads the current instance buffer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using GpuId = uint32_t;

enum class PixelFormat : uint8_t {
    None,      // no colour (depth-only targets)
    RGBA8,     // 8-bit unsigned normalised, R G B A in memory
    RGBA16F,   // 16-bit float
    RGBA32F,   // 32-bit float
    A8,        // one byte of alpha per texel, read as (0, 0, 0, a)
    Depth32F,  // 32-bit float depth
};

// Vertex layouts of the mesh buffers (byte offset: attribute location and components).
enum class VertexLayout : uint8_t {
    Colour,        // stride 32: 0 pos vec4; 16 normal vec4
    Textured,      // stride 40: 0 pos vec4; 16 normal vec4; 32 uv vec2
    NormalMapped,  // stride 56: 0 pos vec4; 16 normal vec4; 32 tangent vec4; 48 uv vec2
    Skinned,       // stride 88: 0 pos; 16 normal; 32 uv vec2; 40 tangent vec4; 56 bones ivec4; 72 weights vec4
    PositionOnly,  // stride 16: 0 pos vec4
    GUIQuad,       // stride 24: 0 pos vec4; 16 uv vec2
    ParticleQuad,  // stride 16: 0 pos vec2 (read as (x, y, 0, 1)); 8 uv vec2
};

enum class PrimitiveTopology : uint8_t { TriangleList, TriangleStrip };
enum class ShaderStage : uint8_t { Vertex, Pixel };

enum class BlendFactor : uint8_t { Zero, One, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha };
enum class CompareFunc : uint8_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class FillMode : uint8_t { Solid, Wireframe };
enum class CullMode : uint8_t { None, Front, Back };
enum class TextureFilter : uint8_t { Point, Linear };
enum class AddressMode : uint8_t { Wrap, Clamp, Border };

// Blending of render target 0 (colour and alpha add their two terms).
struct BlendDesc {
    bool enable = false;
    BlendFactor srcColour = BlendFactor::One;
    BlendFactor destColour = BlendFactor::Zero;
    BlendFactor srcAlpha = BlendFactor::One;
    BlendFactor destAlpha = BlendFactor::Zero;
    uint8_t writeMask = 0xF;  // bit 0 red, 1 green, 2 blue, 3 alpha
};

struct DepthStencilDesc {
    bool depthTest = true;
    bool depthWrite = true;
    CompareFunc depthFunc = CompareFunc::Less;
};

struct RasterizerDesc {
    FillMode fill = FillMode::Solid;
    CullMode cull = CullMode::Back;
    bool frontCounterClockwise = false;
    int32_t depthBias = 0;
    float depthBiasClamp = 0.0f;
    float slopeScaledDepthBias = 0.0f;
    bool depthClip = true;
    bool scissor = false;
};

struct SamplerDesc {
    TextureFilter minFilter = TextureFilter::Linear;
    TextureFilter magFilter = TextureFilter::Linear;
    TextureFilter mipFilter = TextureFilter::Linear;
    AddressMode address = AddressMode::Wrap;  // u, v and w alike
    float borderColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float mipLodBias = 0.0f;
    float minLod = 0.0f;
    float maxLod = 3.402823466e+38f;
};

// A viewport in pixels of the bound target, top-left origin.
struct ViewportRect {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;

    friend bool operator==(const ViewportRect&, const ViewportRect&) = default;
};

// One mip level (or one face of one level) of texture data: rows top first, rowPitch bytes apart.
struct TextureLevel {
    int width = 0;
    int height = 0;
    const void* pixels = nullptr;
    int rowPitch = 0;  // 0: tightly packed
};

struct TextureDesc {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::RGBA8;
    int levels = 1;             // mip levels given in the data
    bool generateMips = false;  // build the rest of the chain from level 0
};

// Texture slots the pixel programs read (0 to 14), and how many there are.
inline constexpr int kTextureSlotCount = 15;

class GraphicsBackend {
public:
    virtual ~GraphicsBackend() = default;

    // True when clip depth 0..1 is native; otherwise TW_CLIP remaps it in the vertex programs.
    virtual bool NativeZeroToOneDepth() const = 0;

    // Render targets: an optional colour texture and an optional depth texture of one size.
    virtual GpuId CreateRenderTarget(int width, int height, PixelFormat colour, bool depth) = 0;
    virtual void DestroyRenderTarget(GpuId target) = 0;
    virtual GpuId TargetColourTexture(GpuId target) const = 0;
    virtual GpuId TargetDepthTexture(GpuId target) const = 0;
    // Draws go to target from now on (0: none).
    virtual void SetRenderTarget(GpuId target) = 0;
    // Clears the whole of target whatever the viewport, scissor and masks; colour may be null
    // (depth only), depth below 0 leaves the depth.
    virtual void ClearRenderTarget(GpuId target, const float* colour, float depth) = 0;

    virtual void SetViewport(const ViewportRect& viewport) = 0;
    virtual void SetScissorRect(int left, int top, int width, int height) = 0;

    virtual void ApplyBlend(const BlendDesc& desc) = 0;
    virtual void ApplyDepthStencil(const DepthStencilDesc& desc) = 0;
    virtual void ApplyRasterizer(const RasterizerDesc& desc) = 0;

    virtual GpuId CreateSampler(const SamplerDesc& desc) = 0;
    virtual void DestroySampler(GpuId sampler) = 0;
    // The sampler reads whatever texture is bound at slot.
    virtual void BindSampler(int slot, GpuId sampler) = 0;

    // Uniform buffers, rewritten whole.
    virtual GpuId CreateUniformBuffer(size_t bytes) = 0;
    virtual void UpdateUniformBuffer(GpuId buffer, const void* data, size_t bytes) = 0;
    virtual void BindUniformBuffer(int binding, GpuId buffer) = 0;

    // Vertex and 32-bit index buffers created with their data.
    virtual GpuId CreateVertexBuffer(const void* data, size_t bytes) = 0;
    virtual void UpdateVertexBuffer(GpuId buffer, const void* data, size_t bytes) = 0;
    virtual GpuId CreateIndexBuffer(const uint32_t* indices, size_t count) = 0;
    virtual void DestroyBuffer(GpuId buffer) = 0;

    // Per-instance data read by the vertex programs as vec4 texels ("InstanceData").
    virtual GpuId CreateInstanceBuffer(size_t bytes) = 0;
    virtual void UploadInstanceData(GpuId buffer, const void* data, size_t bytes) = 0;
    virtual void BindInstanceBuffer(GpuId buffer) = 0;

    // 2-D textures and cube maps; a cube map takes 6 x levels entries, face by face in the order
    // +X, -X, +Y, -Y, +Z, -Z, each face with its levels. The data may be freed afterwards.
    virtual GpuId CreateTexture2D(const TextureDesc& desc, const TextureLevel* levels) = 0;
    virtual GpuId CreateTextureCube(const TextureDesc& desc, const TextureLevel* faces) = 0;
    virtual void DestroyTexture(GpuId texture) = 0;
    virtual void BindTexture(int slot, GpuId texture) = 0;

    // Compiles one program stage; 0 and the compiler's text in log on failure. Vertex and pixel
    // stages are paired at draw time (a vertex stage alone writes depth only).
    virtual GpuId CreateShader(ShaderStage stage, const std::string& source, std::string& log) = 0;
    virtual void DestroyShader(GpuId shader) = 0;
    virtual void SetVertexShader(GpuId shader) = 0;
    virtual void SetPixelShader(GpuId shader) = 0;

    // Vertex buffer (0: none), its layout and stride, and the index buffer (0: none).
    virtual void SetVertexBuffer(GpuId vertices, VertexLayout layout, int stride, GpuId indices) = 0;
    virtual void SetTopology(PrimitiveTopology topology) = 0;
    virtual void DrawIndexedInstanced(int indexCount, int instanceCount, int firstIndex) = 0;
    virtual void DrawInstanced(int vertexCount, int instanceCount, int firstVertex) = 0;

    // Shows target stretched over the whole window (linear filtering, no vertical sync).
    virtual void Present(GpuId target) = 0;

    // Read-backs of a rectangle of target, rows from the top: colour as 8-bit RGBA or as floats
    // (4 per pixel), depth as one float per pixel.
    virtual bool ReadPixels(GpuId target, int left, int top, int width, int height, std::vector<uint8_t>& rgba) = 0;
    virtual bool ReadPixelsFloat(GpuId target, int left, int top, int width, int height, std::vector<float>& rgba) = 0;
    virtual bool ReadDepth(GpuId target, int left, int top, int width, int height, std::vector<float>& depth) = 0;
};
