/*
 * Implements the GraphicsBackend interface on OpenGL 3.3 or later, keeping Direct3D conventions
 * for callers: top-left origins, clockwise front faces and a zero-to-one depth range. Callers hold
 * numeric ids that maps translate to GL names, with 0 standing for no object. The state last
 * applied is remembered, so that operations which must disturb it, such as clears, uploads and
 * presenting, can put it back. Shader stages are only recorded when set; the first draw after a
 * change links or finds the matching program. Everything needs the window's GL context to be
 * current, which CreateGLBackend arranges before constructing the backend.
 */
#include "engine/platform/GLBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include "engine/platform/Window.h"

namespace {

// Link points the InstanceData sampler at this unit, and the instance buffer methods bind their
// buffer texture here, so both sides must use the same number.
constexpr int kInstanceUnit = 15;  // texture unit of the per-instance data
// SetVertexBuffer switches off locations 0 to 5 before enabling a layout's own; a layout using a
// higher location needs this raised.
constexpr int kAttributeCount = 6;

// The position in this array is the binding number: Link ties WaterVertexConstants to binding 2,
// so BindUniformBuffer(2, ...) feeds it. Reordering the names changes what every caller's binding
// number means.
const char* const kUniformBlocks[4] = {"CameraConstants", "FrameConstants", "WaterVertexConstants",
                                       "WaterPixelConstants"};

GLenum ToGL(BlendFactor f)
{
    switch (f) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestAlpha: return GL_DST_ALPHA;
    case BlendFactor::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    }
    return GL_ONE;
}

GLenum ToGL(CompareFunc f)
{
    switch (f) {
    case CompareFunc::Never: return GL_NEVER;
    case CompareFunc::Less: return GL_LESS;
    case CompareFunc::Equal: return GL_EQUAL;
    case CompareFunc::LessEqual: return GL_LEQUAL;
    case CompareFunc::Greater: return GL_GREATER;
    case CompareFunc::NotEqual: return GL_NOTEQUAL;
    case CompareFunc::GreaterEqual: return GL_GEQUAL;
    case CompareFunc::Always: return GL_ALWAYS;
    }
    return GL_LESS;
}

// Border takes its colour from the sampler object, which CreateSampler fills from the description.
GLenum ToGL(AddressMode m)
{
    switch (m) {
    case AddressMode::Wrap: return GL_REPEAT;
    case AddressMode::Clamp: return GL_CLAMP_TO_EDGE;
    case AddressMode::Border: return GL_CLAMP_TO_BORDER;
    }
    return GL_REPEAT;
}

// What glTexImage2D needs for a format. The format and type describe the data handed in, which
// need not match the stored form: RGBA16F is uploaded as 32-bit floats, hence 16 bytes per texel,
// and GL converts it to halves.
struct FormatInfo {
    GLint internal;
    GLenum format;
    GLenum type;
    int bytesPerTexel;
};

// False for None or an unlisted value, leaving out untouched; the creation methods then return 0.
bool Describe(PixelFormat f, FormatInfo& out)
{
    switch (f) {
    case PixelFormat::RGBA8: out = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4}; return true;
    case PixelFormat::RGBA16F: out = {GL_RGBA16F, GL_RGBA, GL_FLOAT, 16}; return true;
    case PixelFormat::RGBA32F: out = {GL_RGBA32F, GL_RGBA, GL_FLOAT, 16}; return true;
    case PixelFormat::A8: out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1}; return true;
    case PixelFormat::Depth32F: out = {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4}; return true;
    case PixelFormat::None: break;
    }
    return false;
}

// Counts the levels down to a single texel along the longer side. For 256 x 64 the size halves 8
// times to reach 1, giving 9 levels; for a side of 5 it goes 5, 2, 1 and gives 3.
int FullChainLevels(int w, int h)
{
    int levels = 1;
    int size = std::max(w, h);
    while (size > 1) {
        size >>= 1;
        ++levels;
    }
    return levels;
}

// One vertex shader input: its location, its component count and its byte offset inside a vertex.
// An integer attribute reaches the shader unconverted.
struct Attribute {
    int location;
    int components;
    bool integer;
    int offset;
};

// The attributes each layout feeds (see VertexLayout).
std::vector<Attribute> AttributesOf(VertexLayout layout)
{
    // A location keeps its role across layouts while its offset moves: location 2 sits at byte 32
    // in Textured but at 48 in NormalMapped. Where a layout gives location 0 only two components,
    // GL fills in z = 0 and w = 1.
    switch (layout) {
    case VertexLayout::Colour: return {{0, 4, false, 0}, {1, 4, false, 16}};
    case VertexLayout::Textured: return {{0, 4, false, 0}, {1, 4, false, 16}, {2, 2, false, 32}};
    case VertexLayout::NormalMapped:
        return {{0, 4, false, 0}, {1, 4, false, 16}, {3, 4, false, 32}, {2, 2, false, 48}};
    case VertexLayout::Skinned:
        return {{0, 4, false, 0}, {1, 4, false, 16}, {2, 2, false, 32},
                {3, 4, false, 40}, {4, 4, true, 56}, {5, 4, false, 72}};
    case VertexLayout::PositionOnly: return {{0, 4, false, 0}};
    case VertexLayout::GUIQuad: return {{0, 4, false, 0}, {2, 2, false, 16}};
    case VertexLayout::ParticleQuad: return {{0, 2, false, 0}, {2, 2, false, 8}};
    }
    return {};
}

// Owns every GL object it creates and frees them in its destructor. The window is held by
// reference and must outlive it.
class GLBackend final : public GraphicsBackend {
public:
    explicit GLBackend(Window& window) : m_window(window)
    {
        // With clip control GL can take zero-to-one clip depth directly. Without it the TW_CLIP
        // macro added by WithPreamble remaps depth in the vertex shader, so this flag has to be
        // settled before any shader is created.
        m_nativeClip = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
        if (m_nativeClip)
            glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
        // A core profile refuses to draw without a vertex array. One is shared by all geometry,
        // and SetVertexBuffer rewrites it.
        glGenVertexArrays(1, &m_vao);
        glBindVertexArray(m_vao);
        // Rows are tightly packed on both upload and read-back. GL's default alignment of 4 would
        // expect a 5-texel A8 row to take 8 bytes and skew the image.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Lets filtering cross cube map face edges, which otherwise show as seams.
        glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
        // Start from Direct3D's defaults, which differ from GL's.
        ApplyBlend(BlendDesc{});
        ApplyDepthStencil(DepthStencilDesc{});
        ApplyRasterizer(RasterizerDesc{});
        glDisable(GL_SCISSOR_TEST);
    }

    // The context must still exist and be current here, since every line is a GL call.
    ~GLBackend() override
    {
        for (auto& [id, p] : m_programs)
            if (p)
                glDeleteProgram(p);
        for (auto& [id, s] : m_shaders)
            glDeleteShader(s.name);
        for (auto& [id, t] : m_targets)
            glDeleteFramebuffers(1, &t.fbo);
        for (auto& [id, t] : m_textures)
            glDeleteTextures(1, &t.name);
        for (auto& [id, b] : m_buffers) {
            if (b.texture)
                glDeleteTextures(1, &b.texture);
            glDeleteBuffers(1, &b.name);
        }
        for (auto& [id, s] : m_samplers)
            glDeleteSamplers(1, &s);
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &m_vao);
    }

    // The same flag selects the form of TW_CLIP, so this answer and the compiled shaders agree.
    bool NativeZeroToOneDepth() const override { return m_nativeClip; }

    // ---- render targets ------------------------------------------------------------------
    GpuId CreateRenderTarget(int width, int height, PixelFormat colour, bool depth) override
    {
        // At least one attachment is required. Both attachments are textures marked as owned by
        // the target, so they can be sampled through their ids but not destroyed on their own.
        if (width <= 0 || height <= 0 || (colour == PixelFormat::None && !depth))
            return 0;
        Target t;
        t.width = width;
        t.height = height;
        if (colour != PixelFormat::None) {
            t.colour = NewTexture2D(TextureDesc{width, height, colour, 1, false}, nullptr, true);
            if (!t.colour)
                return 0;
        }
        if (depth) {
            t.depth = NewTexture2D(TextureDesc{width, height, PixelFormat::Depth32F, 1, false}, nullptr, true);
            if (!t.depth) {
                // Undoes the first half when the second fails. ReleaseTexture ignores id 0, so a
                // depth-only target needs no special case.
                ReleaseTexture(t.colour);
                return 0;
            }
        }
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        if (t.colour) {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_textures[t.colour].name, 0);
            glDrawBuffer(GL_COLOR_ATTACHMENT0);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
        } else {
            // A depth-only target must say that it has no colour buffer, because GL 3.3 otherwise
            // reports the framebuffer as incomplete.
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
        }
        if (t.depth)
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_textures[t.depth].name, 0);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        // Puts the current target back before the status is judged, so the success and failure
        // paths both leave the binding as it was.
        glBindFramebuffer(GL_FRAMEBUFFER, CurrentFbo());
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            std::fprintf(stderr, "graphics: a %dx%d render target is incomplete (0x%x)\n", width, height, status);
            glDeleteFramebuffers(1, &t.fbo);
            ReleaseTexture(t.colour);
            ReleaseTexture(t.depth);
            return 0;
        }
        const GpuId id = NextId();
        m_targets[id] = t;
        return id;
    }

    void DestroyRenderTarget(GpuId target) override
    {
        auto it = m_targets.find(target);
        if (it == m_targets.end())
            return;
        // Falls back to the window first; otherwise m_currentTarget would name a target that no
        // longer exists, and the viewport would still be placed for its height.
        if (m_currentTarget == target)
            SetRenderTarget(0);
        glDeleteFramebuffers(1, &it->second.fbo);
        ReleaseTexture(it->second.colour);
        ReleaseTexture(it->second.depth);
        m_targets.erase(it);
    }

    GpuId TargetColourTexture(GpuId target) const override
    {
        auto it = m_targets.find(target);
        return it == m_targets.end() ? 0 : it->second.colour;
    }
    GpuId TargetDepthTexture(GpuId target) const override
    {
        auto it = m_targets.find(target);
        return it == m_targets.end() ? 0 : it->second.depth;
    }

    void SetRenderTarget(GpuId target) override
    {
        // An unknown id selects the window's framebuffer, as 0 does.
        if (target && !m_targets.count(target))
            target = 0;
        m_currentTarget = target;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, CurrentFbo());
        // Viewport and scissor are measured from the top but GL counts from the bottom, so they
        // depend on the target's height and must be recomputed on each switch.
        ApplyViewportAndScissor();
    }

    void ClearRenderTarget(GpuId target, const float* colour, float depth) override
    {
        // Clears any target without making it current. A null colour or a negative depth leaves
        // that attachment alone.
        auto it = m_targets.find(target);
        if (it == m_targets.end())
            return;
        const Target& t = it->second;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
        // GL clears obey the scissor test and the write masks. Both are opened here and restored
        // afterwards, so the whole attachment is cleared whatever state is applied.
        glDisable(GL_SCISSOR_TEST);
        if (colour && t.colour) {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClearBufferfv(GL_COLOR, 0, colour);
            ApplyColourMask();
        }
        if (depth >= 0.0f && t.depth) {
            glDepthMask(GL_TRUE);
            glClearBufferfv(GL_DEPTH, 0, &depth);
            // Repeats the rule in ApplyDepthStencil, where depth is written only when the test is
            // on as well; the two must stay in step.
            glDepthMask(m_depth.depthWrite && m_depth.depthTest ? GL_TRUE : GL_FALSE);
        }
        if (m_raster.scissor)
            glEnable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, CurrentFbo());
    }

    void SetViewport(const ViewportRect& viewport) override
    {
        // Kept in top-left coordinates so that it can be converted again when the target changes.
        m_viewport = viewport;
        ApplyViewportAndScissor();
    }

    void SetScissorRect(int left, int top, int width, int height) override
    {
        m_scissor[0] = left;
        m_scissor[1] = top;
        // GL rejects a negative scissor size with an error and would keep the old rectangle, so it
        // becomes an empty one.
        m_scissor[2] = std::max(0, width);
        m_scissor[3] = std::max(0, height);
        ApplyViewportAndScissor();
    }

    // ---- fixed-function states -----------------------------------------------------------
    void ApplyBlend(const BlendDesc& d) override
    {
        // Remembered because ClearRenderTarget opens the colour mask and then needs the write mask
        // to restore it.
        m_blend = d;
        if (d.enable) {
            glEnable(GL_BLEND);
            glBlendEquation(GL_FUNC_ADD);
            glBlendFuncSeparate(ToGL(d.srcColour), ToGL(d.destColour), ToGL(d.srcAlpha), ToGL(d.destAlpha));
        } else {
            glDisable(GL_BLEND);
        }
        // The write mask applies with blending off too, so it is set on both paths.
        ApplyColourMask();
    }

    void ApplyDepthStencil(const DepthStencilDesc& d) override
    {
        m_depth = d;
        if (d.depthTest) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(ToGL(d.depthFunc));
            // Set on every call, because an earlier description without a test will have closed
            // the mask.
            glDepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
        } else {
            glDisable(GL_DEPTH_TEST);  // no test also means no depth writes
            glDepthMask(GL_FALSE);
        }
    }

    void ApplyRasterizer(const RasterizerDesc& d) override
    {
        // Remembered so that clears and Present, which switch the scissor test off, know whether
        // to switch it on again.
        m_raster = d;
        glPolygonMode(GL_FRONT_AND_BACK, d.fill == FillMode::Wireframe ? GL_LINE : GL_FILL);
        if (d.cull == CullMode::None) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(d.cull == CullMode::Front ? GL_FRONT : GL_BACK);
        }
        // Targets are drawn without a vertical flip, so the on-screen turning of a triangle is
        // the same for both APIs: Direct3D's "clockwise is front" is GL's GL_CW.
        glFrontFace(d.frontCounterClockwise ? GL_CCW : GL_CW);
        const bool offset = d.depthBias != 0 || d.slopeScaledDepthBias != 0.0f;
        // Both offsets are enabled because the polygon mode may be fill or line, and GL uses a
        // separate switch for each.
        if (offset) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glEnable(GL_POLYGON_OFFSET_LINE);
            // GL takes the slope factor first and the constant units second.
            glPolygonOffset(d.slopeScaledDepthBias, static_cast<float>(d.depthBias));
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
            glDisable(GL_POLYGON_OFFSET_LINE);
        }
        // Opposite senses: GL's clamp being on means that depth clipping is off.
        if (d.depthClip)
            glDisable(GL_DEPTH_CLAMP);
        else
            glEnable(GL_DEPTH_CLAMP);
        if (d.scissor)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
    }

    // A sampler object overrides the filtering and wrapping stored in whichever texture shares its
    // unit.
    GpuId CreateSampler(const SamplerDesc& d) override
    {
        GLuint s = 0;
        glGenSamplers(1, &s);
        if (!s)
            return 0;
        // GL folds the filter within a level and the filter between levels into one value: linear
        // minification with point mips gives GL_LINEAR_MIPMAP_NEAREST. The first word is the
        // filter within a level, the last the one between levels.
        GLenum minFilter;
        if (d.minFilter == TextureFilter::Point)
            minFilter = d.mipFilter == TextureFilter::Point ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_LINEAR;
        else
            minFilter = d.mipFilter == TextureFilter::Point ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, d.magFilter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR);
        const GLint wrap = static_cast<GLint>(ToGL(d.address));
        glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_R, wrap);
        glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, d.borderColour);
        glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, d.mipLodBias);
        glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, d.minLod);
        glSamplerParameterf(s, GL_TEXTURE_MAX_LOD, d.maxLod);
        // No depth comparison, so a shader sampling a depth texture gets the stored depth value.
        glSamplerParameteri(s, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        const GpuId id = NextId();
        m_samplers[id] = s;
        return id;
    }

    void DestroySampler(GpuId sampler) override
    {
        auto it = m_samplers.find(sampler);
        if (it == m_samplers.end())
            return;
        // One sampler may sit on several units, so all are searched. Their records are cleared
        // with them, leaving no slot naming a deleted sampler.
        for (int unit = 0; unit < kTextureSlotCount; ++unit)
            if (m_unitSampler[unit] == sampler) {
                glBindSampler(static_cast<GLuint>(unit), 0);
                m_unitSampler[unit] = 0;
            }
        glDeleteSamplers(1, &it->second);
        m_samplers.erase(it);
    }

    void BindSampler(int slot, GpuId sampler) override
    {
        if (slot < 0 || slot >= kTextureSlotCount)
            return;
        auto it = m_samplers.find(sampler);
        // An unknown id binds sampler 0, and the texture's own linear filters from FinishLevels
        // then apply.
        glBindSampler(static_cast<GLuint>(slot), it == m_samplers.end() ? 0 : it->second);
        m_unitSampler[slot] = it == m_samplers.end() ? 0 : sampler;
    }

    // ---- buffers -------------------------------------------------------------------------
    GpuId CreateUniformBuffer(size_t bytes) override
    {
        // Contents start undefined; the size given here is the most that later updates can write.
        return NewBuffer(GL_UNIFORM_BUFFER, nullptr, bytes, GL_DYNAMIC_DRAW);
    }

    void UpdateUniformBuffer(GpuId buffer, const void* data, size_t bytes) override
    {
        // Data beyond the created size is cut off by Rewrite.
        Rewrite(buffer, GL_UNIFORM_BUFFER, data, bytes, GL_DYNAMIC_DRAW);
    }

    void BindUniformBuffer(int binding, GpuId buffer) override
    {
        if (binding < 0)
            return;
        // An unknown id detaches whatever the binding held. Bindings 0 to 3 are those of
        // kUniformBlocks.
        auto it = m_buffers.find(buffer);
        glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(binding), it == m_buffers.end() ? 0 : it->second.name);
    }

    GpuId CreateVertexBuffer(const void* data, size_t bytes) override
    {
        return NewBuffer(GL_ARRAY_BUFFER, data, bytes, GL_STATIC_DRAW);
    }

    // Replaces the whole store, so the new data may be larger or smaller than the old, unlike
    // uniform and instance buffers, whose size is fixed. The id and GL name stay the same, so
    // attributes set up from this buffer keep working.
    void UpdateVertexBuffer(GpuId buffer, const void* data, size_t bytes) override
    {
        auto it = m_buffers.find(buffer);
        if (it == m_buffers.end() || !data)
            return;
        glBindBuffer(GL_ARRAY_BUFFER, it->second.name);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
        it->second.bytes = bytes;
        // Returns the array binding to the buffer that SetVertexBuffer last chose.
        glBindBuffer(GL_ARRAY_BUFFER, BufferName(m_vertexBuffer));
    }

    GpuId CreateIndexBuffer(const uint32_t* indices, size_t count) override
    {
        // The element binding belongs to the vertex array: keep the current one intact.
        const GpuId id = NewBuffer(GL_COPY_WRITE_BUFFER, indices, count * sizeof(uint32_t), GL_STATIC_DRAW);
        return id;
    }

    void DestroyBuffer(GpuId buffer) override
    {
        auto it = m_buffers.find(buffer);
        if (it == m_buffers.end())
            return;
        // Losing either half drops the whole geometry binding, so the surviving buffer must also
        // be set again before it is used for drawing.
        if (m_vertexBuffer == buffer || m_indexBuffer == buffer)
            SetVertexBuffer(0, VertexLayout::PositionOnly, 0, 0);
        // Takes the buffer's texture off the instance unit before that texture is deleted.
        if (m_instanceBuffer == buffer)
            BindInstanceBuffer(0);
        if (it->second.texture)
            glDeleteTextures(1, &it->second.texture);
        glDeleteBuffers(1, &it->second.name);
        m_buffers.erase(it);
    }

    GpuId CreateInstanceBuffer(size_t bytes) override
    {
        // Rounds up to whole RGBA32F texels of 16 bytes, the unit in which the shader fetches: 20
        // bytes become 32, and 32 stay 32.
        bytes = (bytes + 15u) & ~size_t{15};
        if (bytes == 0)
            return 0;
        const GpuId id = NewBuffer(GL_TEXTURE_BUFFER, nullptr, bytes, GL_STREAM_DRAW);
        if (!id)
            return 0;
        Buffer& b = m_buffers[id];
        // The texture is a view of the buffer's store rather than a copy, so later uploads show
        // through it without further setup.
        glGenTextures(1, &b.texture);
        glActiveTexture(GL_TEXTURE0 + kInstanceUnit);
        glBindTexture(GL_TEXTURE_BUFFER, b.texture);
        glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, b.name);
        // Creation borrowed the instance unit; this puts back the texture of the buffer that is
        // actually bound.
        glBindTexture(GL_TEXTURE_BUFFER, InstanceTexture());
        return id;
    }

    void UploadInstanceData(GpuId buffer, const void* data, size_t bytes) override
    {
        auto it = m_buffers.find(buffer);
        // Having a texture is what marks an instance buffer, so ids of other buffers are ignored
        // here.
        if (it == m_buffers.end() || !it->second.texture || !data)
            return;
        bytes = std::min(bytes, it->second.bytes);
        glBindBuffer(GL_TEXTURE_BUFFER, it->second.name);
        // Respecifying the store with null lets the driver hand out fresh memory while earlier
        // draws still read the old contents, rather than waiting for them. Whatever lies past the
        // uploaded bytes is undefined afterwards.
        glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(it->second.bytes), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_TEXTURE_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
        glBindBuffer(GL_TEXTURE_BUFFER, 0);
    }

    void BindInstanceBuffer(GpuId buffer) override
    {
        auto it = m_buffers.find(buffer);
        // A buffer without a texture counts as none, and the unit is then left empty.
        m_instanceBuffer = (it != m_buffers.end() && it->second.texture) ? buffer : 0;
        glActiveTexture(GL_TEXTURE0 + kInstanceUnit);
        glBindTexture(GL_TEXTURE_BUFFER, InstanceTexture());
    }

    // ---- textures ------------------------------------------------------------------------
    GpuId CreateTexture2D(const TextureDesc& desc, const TextureLevel* levels) override
    {
        return NewTexture2D(desc, levels, false);
    }

    GpuId CreateTextureCube(const TextureDesc& desc, const TextureLevel* faces) override
    {
        FormatInfo fi{};
        // Pixel data is mandatory, faces must be square, and depth cubes are refused.
        if (!faces || !Describe(desc.format, fi) || desc.format == PixelFormat::Depth32F || desc.width <= 0 ||
            desc.width != desc.height || desc.levels < 1)
            return 0;
        GLuint name = 0;
        glGenTextures(1, &name);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, name);
        for (int face = 0; face < 6; ++face)
            for (int level = 0; level < desc.levels; ++level) {
                // Levels are grouped by face: with 3 levels, face 2 level 1 is entry 2 * 3 + 1 =
                // 7. Faces run in GL's order: +X, -X, +Y, -Y, +Z, -Z.
                const TextureLevel& l = faces[face * desc.levels + level];
                SetRowLength(l, fi);
                glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), level, fi.internal, l.width,
                             l.height, 0, fi.format, fi.type, l.pixels);
            }
        // The row length is global state, so it is reset; otherwise the next upload would inherit
        // this one's pitch.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        FinishLevels(GL_TEXTURE_CUBE_MAP, desc);
        RestoreUnit0();
        const GpuId id = NextId();
        m_textures[id] = Texture{name, GL_TEXTURE_CUBE_MAP, false};
        return id;
    }

    void DestroyTexture(GpuId texture) override
    {
        auto it = m_textures.find(texture);
        // Attachments of a render target go only with their target, since its framebuffer still
        // refers to them.
        if (it == m_textures.end() || it->second.ownedByTarget)
            return;
        ReleaseTexture(texture);
    }

    void BindTexture(int slot, GpuId texture) override
    {
        if (slot < 0 || slot >= kTextureSlotCount)
            return;
        auto it = m_textures.find(texture);
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(slot));
        const GLenum want = it == m_textures.end() ? 0 : it->second.target;
        // A unit has separate 2D and cube bindings. The old kind is unbound when the kind changes,
        // so at most one stays occupied and m_unitTarget describes it fully.
        if (m_unitTarget[slot] && m_unitTarget[slot] != want)
            glBindTexture(m_unitTarget[slot], 0);
        if (want)
            glBindTexture(want, it->second.name);
        else if (m_unitTarget[slot])
            glBindTexture(m_unitTarget[slot], 0);
        m_unitTarget[slot] = want;
        // ReleaseTexture and RestoreUnit0 rely on these records, so texture bindings on slots have
        // to go through this method.
        m_unitTexture[slot] = want ? texture : 0;
        glActiveTexture(GL_TEXTURE0);
    }

    // ---- shaders -------------------------------------------------------------------------
    GpuId CreateShader(ShaderStage stage, const std::string& source, std::string& log) override
    {
        log.clear();
        // Line directives in the preamble keep the compiler's messages on the caller's own line
        // numbers.
        const std::string text = WithPreamble(source);
        const GLuint s = glCreateShader(stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
        if (!s) {
            log = "cannot create a shader object";
            return 0;
        }
        const char* src = text.c_str();
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        GLint ok = GL_FALSE;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (ok != GL_TRUE) {
            GLint len = 0;
            glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
            // The reported length includes the terminator and may be 0, so at least one byte is
            // kept and the text is then cut at its first null.
            std::string info(static_cast<size_t>(std::max(len, 1)), '\0');
            glGetShaderInfoLog(s, len, nullptr, info.data());
            info.resize(std::strlen(info.c_str()));
            log = info.empty() ? std::string("the shader did not compile") : info;
            glDeleteShader(s);
            return 0;
        }
        const GpuId id = NextId();
        m_shaders[id] = Shader{s, stage};
        return id;
    }

    void DestroyShader(GpuId shader) override
    {
        auto it = m_shaders.find(shader);
        if (it == m_shaders.end())
            return;
        // Programs are cached per pair of stages, so one shader may be part of many. Each of them
        // is dropped, including pairs whose link failed and that hold 0.
        for (auto p = m_programs.begin(); p != m_programs.end();) {
            if (p->first.first == shader || p->first.second == shader) {
                if (p->second)
                    glDeleteProgram(p->second);
                p = m_programs.erase(p);
            } else {
                ++p;
            }
        }
        if (m_vertexShader == shader)
            m_vertexShader = 0;
        if (m_pixelShader == shader)
            m_pixelShader = 0;
        // m_program may be one of those just deleted; this forces a new lookup before the next
        // draw.
        m_programDirty = true;
        glDeleteShader(it->second.name);
        m_shaders.erase(it);
    }

    void SetVertexShader(GpuId shader) override
    {
        auto it = m_shaders.find(shader);
        // An id that is unknown or belongs to the other stage clears the stage, and without a
        // vertex shader draws do nothing.
        shader = (it != m_shaders.end() && it->second.stage == ShaderStage::Vertex) ? shader : 0;
        if (shader != m_vertexShader) {
            m_vertexShader = shader;
            // Linking waits for the draw, so changing both stages in turn does not link the pair
            // that exists only in between.
            m_programDirty = true;
        }
    }

    void SetPixelShader(GpuId shader) override
    {
        auto it = m_shaders.find(shader);
        shader = (it != m_shaders.end() && it->second.stage == ShaderStage::Pixel) ? shader : 0;
        if (shader != m_pixelShader) {
            m_pixelShader = shader;
            m_programDirty = true;
        }
    }

    // ---- geometry and draws --------------------------------------------------------------
    void SetVertexBuffer(GpuId vertices, VertexLayout layout, int stride, GpuId indices) override
    {
        // Unknown ids become 0 here, so the draw methods need only test for zero.
        if (vertices && !m_buffers.count(vertices))
            vertices = 0;
        if (indices && !m_buffers.count(indices))
            indices = 0;
        m_vertexBuffer = vertices;
        m_indexBuffer = indices;
        glBindVertexArray(m_vao);
        // The previous layout may have used more locations. Any left enabled would go on reading
        // the old buffer at the old stride.
        for (int i = 0; i < kAttributeCount; ++i)
            glDisableVertexAttribArray(static_cast<GLuint>(i));
        // Must come before the attribute pointers, as each of them records the buffer bound at
        // that moment.
        glBindBuffer(GL_ARRAY_BUFFER, BufferName(vertices));
        if (vertices) {
            for (const Attribute& a : AttributesOf(layout)) {
                const auto* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(a.offset));
                const auto loc = static_cast<GLuint>(a.location);
                glEnableVertexAttribArray(loc);
                // The plain pointer call would convert integers to floats, which an integer shader
                // input cannot receive.
                if (a.integer)
                    glVertexAttribIPointer(loc, a.components, GL_INT, stride, offset);
                else
                    glVertexAttribPointer(loc, a.components, GL_FLOAT, GL_FALSE, stride, offset);
            }
        }
        // This binding is stored in the vertex array, so it must be made while m_vao is bound; 0
        // clears it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, BufferName(indices));
    }

    void SetTopology(PrimitiveTopology topology) override
    {
        m_mode = topology == PrimitiveTopology::TriangleStrip ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
    }

    void DrawIndexedInstanced(int indexCount, int instanceCount, int firstIndex) override
    {
        // UseProgram comes last because it may link a program, which a draw refused for its
        // arguments does not need.
        if (indexCount <= 0 || instanceCount <= 0 || firstIndex < 0 || !m_indexBuffer || !UseProgram())
            return;
        // GL takes the start as a byte offset into the bound index buffer: firstIndex 6 becomes
        // 24.
        const auto* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(firstIndex) * sizeof(uint32_t));
        glDrawElementsInstanced(m_mode, indexCount, GL_UNSIGNED_INT, offset, instanceCount);
    }

    void DrawInstanced(int vertexCount, int instanceCount, int firstVertex) override
    {
        // No vertex buffer is required, since a vertex shader can build its positions from
        // gl_VertexID alone.
        if (vertexCount <= 0 || instanceCount <= 0 || firstVertex < 0 || !UseProgram())
            return;
        glDrawArraysInstanced(m_mode, firstVertex, vertexCount, instanceCount);
    }

    // ---- frame ---------------------------------------------------------------------------
    void Present(GpuId target) override
    {
        // With an unknown target, or one without colour, nothing is copied but the buffers are
        // still swapped.
        auto it = m_targets.find(target);
        if (it != m_targets.end() && it->second.colour) {
            int dw = 0;
            int dh = 0;
            m_window.DrawableSize(dw, dh);
            if (dw > 0 && dh > 0) {
                // The scissor test would also cut the copy to the window.
                glDisable(GL_SCISSOR_TEST);
                glBindFramebuffer(GL_READ_FRAMEBUFFER, it->second.fbo);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                // Stretches the whole target over the drawable area with linear filtering; the
                // aspect ratio is not kept when the two differ.
                glBlitFramebuffer(0, 0, it->second.width, it->second.height, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT,
                                  GL_LINEAR);
                glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, CurrentFbo());
                if (m_raster.scissor)
                    glEnable(GL_SCISSOR_TEST);
            }
        }
        m_window.SwapBuffers();
    }

    bool ReadPixels(GpuId target, int left, int top, int width, int height, std::vector<uint8_t>& rgba) override
    {
        // Emptied before the checks, so a false return always comes with an empty result.
        rgba.clear();
        GLint y = 0;
        const Target* t = ReadSetup(target, left, top, width, height, false, y);
        if (!t)
            return false;
        std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
        glReadPixels(left, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // GL returns the bottom row first; callers get the top row first. A row is width * 4
        // elements, one per channel.
        FlipRows(raw, rgba, width * 4, height);
        return true;
    }

    bool ReadPixelsFloat(GpuId target, int left, int top, int width, int height, std::vector<float>& rgba) override
    {
        rgba.clear();
        GLint y = 0;
        const Target* t = ReadSetup(target, left, top, width, height, false, y);
        if (!t)
            return false;
        std::vector<float> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
        // Float targets come back without being clamped to 0..1, which the 8-bit read would do.
        glReadPixels(left, y, width, height, GL_RGBA, GL_FLOAT, raw.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        FlipRows(raw, rgba, width * 4, height);
        return true;
    }

    bool ReadDepth(GpuId target, int left, int top, int width, int height, std::vector<float>& depth) override
    {
        depth.clear();
        GLint y = 0;
        const Target* t = ReadSetup(target, left, top, width, height, true, y);
        if (!t)
            return false;
        // Depth has one value per pixel, so neither the buffer nor the row length carries the
        // factor of 4 used for colour.
        std::vector<float> raw(static_cast<size_t>(width) * static_cast<size_t>(height));
        glReadPixels(left, y, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, raw.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        FlipRows(raw, depth, width, height);
        return true;
    }

private:
    // Colour and depth are ids into m_textures, not GL names, and 0 marks an absent attachment.
    struct Target {
        GLuint fbo = 0;
        GpuId colour = 0;
        GpuId depth = 0;
        int width = 0;
        int height = 0;
    };
    struct Texture {
        GLuint name = 0;
        GLenum target = GL_TEXTURE_2D;
        // Set for attachments, which DestroyTexture refuses to delete.
        bool ownedByTarget = false;
    };
    // The byte count is the size of the current store, the limit for uniform and instance updates.
    struct Buffer {
        GLuint name = 0;
        GLuint texture = 0;  // the buffer texture of an instance buffer
        size_t bytes = 0;
    };
    struct Shader {
        GLuint name = 0;
        ShaderStage stage = ShaderStage::Vertex;
    };

    // Counts from 1, so 0 stays free to mean none. The counter is shared by all kinds of object,
    // so a texture's id is not found among the buffers.
    GpuId NextId() { return ++m_nextId; }

    // The window's framebuffer is 0, which is also the answer when no target is current.
    GLuint CurrentFbo() const
    {
        auto it = m_targets.find(m_currentTarget);
        return it == m_targets.end() ? 0 : it->second.fbo;
    }

    int CurrentTargetHeight() const
    {
        auto it = m_targets.find(m_currentTarget);
        if (it != m_targets.end())
            return it->second.height;
        // The window's size is asked for afresh each time, as it can change between calls.
        int w = 0;
        int h = 0;
        m_window.DrawableSize(w, h);
        return h;
    }

    void ApplyViewportAndScissor()
    {
        const int targetHeight = CurrentTargetHeight();
        const auto x = static_cast<GLint>(m_viewport.left);
        const auto w = static_cast<GLsizei>(m_viewport.width);
        const auto h = static_cast<GLsizei>(m_viewport.height);
        // GL measures from the bottom edge: in a target 600 high, a viewport with top 50 and
        // height 100 starts at 600 - 50 - 100 = 450. The scissor below is turned round the same
        // way.
        const GLint y = targetHeight - static_cast<GLint>(m_viewport.top) - h;
        glViewport(x, y, std::max(w, 0), std::max(h, 0));
        glDepthRange(m_viewport.minDepth, m_viewport.maxDepth);
        glScissor(m_scissor[0], targetHeight - m_scissor[1] - m_scissor[3], m_scissor[2], m_scissor[3]);
    }

    void ApplyColourMask()
    {
        // Bits 0 to 3 enable red, green, blue and alpha; a mask of 5 writes red and blue only.
        const uint8_t m = m_blend.writeMask;
        glColorMask((m & 1) ? GL_TRUE : GL_FALSE, (m & 2) ? GL_TRUE : GL_FALSE, (m & 4) ? GL_TRUE : GL_FALSE,
                    (m & 8) ? GL_TRUE : GL_FALSE);
    }

    // Unknown ids and 0 give name 0, which GL takes as unbinding, so callers need no check.
    GLuint BufferName(GpuId id) const
    {
        auto it = m_buffers.find(id);
        return it == m_buffers.end() ? 0 : it->second.name;
    }

    GLuint InstanceTexture() const
    {
        auto it = m_buffers.find(m_instanceBuffer);
        return it == m_buffers.end() ? 0 : it->second.texture;
    }

    // Creates a store of fixed size, filled from data or left undefined when data is null. Returns
    // 0 for an empty size or when memory runs out.
    GpuId NewBuffer(GLenum kind, const void* data, size_t bytes, GLenum usage)
    {
        if (bytes == 0)
            return 0;
        GLuint name = 0;
        glGenBuffers(1, &name);
        if (!name)
            return 0;
        glBindBuffer(kind, name);
        glBufferData(kind, static_cast<GLsizeiptr>(bytes), data, usage);
        const bool failed = glGetError() == GL_OUT_OF_MEMORY;
        glBindBuffer(kind, 0);
        // Only the array binding is put back, because it is the one tracked in m_vertexBuffer; the
        // other kinds are simply left unbound.
        if (kind == GL_ARRAY_BUFFER)
            glBindBuffer(GL_ARRAY_BUFFER, BufferName(m_vertexBuffer));
        if (failed) {
            glDeleteBuffers(1, &name);
            return 0;
        }
        const GpuId id = NextId();
        m_buffers[id] = Buffer{name, 0, bytes};
        return id;
    }

    // Replaces the contents while keeping the size. Data longer than the store is cut; when it is
    // shorter, the rest becomes undefined because the old store was dropped first.
    void Rewrite(GpuId buffer, GLenum kind, const void* data, size_t bytes, GLenum usage)
    {
        auto it = m_buffers.find(buffer);
        if (it == m_buffers.end() || !data)
            return;
        bytes = std::min(bytes, it->second.bytes);
        glBindBuffer(kind, it->second.name);
        glBufferData(kind, static_cast<GLsizeiptr>(it->second.bytes), nullptr, usage);
        glBufferSubData(kind, 0, static_cast<GLsizeiptr>(bytes), data);
        glBindBuffer(kind, 0);
    }

    static void SetRowLength(const TextureLevel& l, const FormatInfo& fi)
    {
        // GL wants the row length in texels, with 0 meaning the image's own width. An RGBA8 level
        // 250 wide with a pitch of 1024 bytes gives 1024 / 4 = 256.
        int rowLength = 0;
        if (l.rowPitch > 0 && l.rowPitch % fi.bytesPerTexel == 0 && l.rowPitch / fi.bytesPerTexel != l.width)
            rowLength = l.rowPitch / fi.bytesPerTexel;
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    }

    static void FinishLevels(GLenum target, const TextureDesc& desc)
    {
        glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        if (desc.generateMips) {
            // The last level is one less than the count: a 256-wide texture has 9 levels, numbered
            // 0 to 8.
            glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, FullChainLevels(desc.width, desc.height) - 1);
            glGenerateMipmap(target);
        } else {
            // Only the given levels exist: a mip filter then stays within them.
            glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, desc.levels - 1);
        }
        // Used only while no sampler object is bound to the unit. They replace GL's default
        // minification filter, which reads mip levels.
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }

    // Texture creation works on unit 0; afterwards unit 0 shows what slot 0 had bound.
    void RestoreUnit0()
    {
        glActiveTexture(GL_TEXTURE0);
        auto it = m_textures.find(m_unitTexture[0]);
        const GLuint name = it == m_textures.end() ? 0 : it->second.name;
        // Both kinds are rebound, since creation may have used either; the kind that slot 0 does
        // not use is cleared.
        glBindTexture(GL_TEXTURE_2D, m_unitTarget[0] == GL_TEXTURE_2D ? name : 0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, m_unitTarget[0] == GL_TEXTURE_CUBE_MAP ? name : 0);
    }

    // Serves plain textures and target attachments alike. With null levels, storage is allocated
    // without contents, each level half the one above.
    GpuId NewTexture2D(const TextureDesc& desc, const TextureLevel* levels, bool forTarget)
    {
        FormatInfo fi{};
        if (!Describe(desc.format, fi) || desc.width <= 0 || desc.height <= 0 || desc.levels < 1)
            return 0;
        GLuint name = 0;
        glGenTextures(1, &name);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, name);
        (void)glGetError();
        for (int level = 0; level < desc.levels; ++level) {
            if (levels) {
                SetRowLength(levels[level], fi);
                glTexImage2D(GL_TEXTURE_2D, level, fi.internal, levels[level].width, levels[level].height, 0,
                             fi.format, fi.type, levels[level].pixels);
            } else {
                // The shorter side stops at 1: an 8 x 2 texture has levels 8 x 2, 4 x 1, 2 x 1 and
                // 1 x 1.
                glTexImage2D(GL_TEXTURE_2D, level, fi.internal, std::max(1, desc.width >> level),
                             std::max(1, desc.height >> level), 0, fi.format, fi.type, nullptr);
            }
        }
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // The pending error was read off before the uploads, so that an error here is put down to
        // them rather than to an earlier call.
        const bool failed = glGetError() != GL_NO_ERROR;
        if (desc.format == PixelFormat::A8) {
            // A8 is stored in the red channel; this makes shaders read it as (0, 0, 0, value).
            const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
        FinishLevels(GL_TEXTURE_2D, desc);
        RestoreUnit0();
        if (failed) {
            glDeleteTextures(1, &name);
            return 0;
        }
        const GpuId id = NextId();
        m_textures[id] = Texture{name, GL_TEXTURE_2D, forTarget};
        return id;
    }

    void ReleaseTexture(GpuId texture)
    {
        auto it = m_textures.find(texture);
        if (it == m_textures.end())
            return;
        // Every slot showing the texture is emptied through BindTexture before the deletion, which
        // keeps the per-slot records matching GL.
        for (int unit = 0; unit < kTextureSlotCount; ++unit)
            if (m_unitTexture[unit] == texture)
                BindTexture(unit, 0);
        glDeleteTextures(1, &it->second.name);
        m_textures.erase(it);
    }

    std::string WithPreamble(const std::string& source) const
    {
        // Shaders write positions with zero-to-one depth and pass them through TW_CLIP. The
        // fallback maps z from 0..w to -w..w: with w = 1, z = 0.25 becomes -0.5, which GL's
        // default range turns back into 0.25.
        const std::string clip = m_nativeClip ? "#define TW_CLIP(p) (p)\n"
                                              : "#define TW_CLIP(p) vec4((p).xy, 2.0 * (p).z - (p).w, (p).w)\n";
        const size_t start = source.find_first_not_of(" \t\r\n");
        // The version directive must come before everything but blanks and comments, so the macro
        // goes after it. With the directive on the first line, the text that follows is numbered
        // from 2 as in the source.
        if (start != std::string::npos && source.compare(start, 8, "#version") == 0) {
            const size_t eol = source.find('\n', start);
            if (eol == std::string::npos)
                return source + "\n" + clip;
            return source.substr(0, eol + 1) + clip + "#line 2\n" + source.substr(eol + 1);
        }
        return "#version 330 core\n" + clip + "#line 1\n" + source;
    }

    // Finds or links the program of the current vertex and pixel stages and makes it current.
    bool UseProgram()
    {
        // Draws with unchanged stages skip the lookup; after a failed link they keep returning
        // false here.
        if (!m_programDirty)
            return m_program != 0;
        m_programDirty = false;
        m_program = 0;
        if (!m_vertexShader) {
            glUseProgram(0);
            return false;
        }
        const auto key = std::make_pair(m_vertexShader, m_pixelShader);
        auto it = m_programs.find(key);
        // A failed link is cached as 0 too, so a bad pair reports its error once rather than on
        // each draw.
        if (it == m_programs.end())
            it = m_programs.emplace(key, Link(m_vertexShader, m_pixelShader)).first;
        m_program = it->second;
        glUseProgram(m_program);
        return m_program != 0;
    }

    GLuint Link(GpuId vs, GpuId ps)
    {
        const GLuint p = glCreateProgram();
        // Both ids are known to exist: the setters accept only live shaders, and DestroyShader
        // clears the stages that used one.
        glAttachShader(p, m_shaders[vs].name);
        // A program may have no pixel stage, which is enough for passes that write only depth.
        if (ps)
            glAttachShader(p, m_shaders[ps].name);
        glLinkProgram(p);
        GLint ok = GL_FALSE;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            GLint len = 0;
            glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
            std::string info(static_cast<size_t>(std::max(len, 1)), '\0');
            glGetProgramInfoLog(p, len, nullptr, info.data());
            std::fprintf(stderr, "graphics: shader programs do not link: %s\n", info.c_str());
            glDeleteProgram(p);
            return 0;
        }
        for (GLuint binding = 0; binding < 4; ++binding) {
            const GLuint index = glGetUniformBlockIndex(p, kUniformBlocks[binding]);
            // The linker drops blocks the shaders do not use, so a missing one is normal rather
            // than an error.
            if (index != GL_INVALID_INDEX)
                glUniformBlockBinding(p, index, binding);
        }
        // glUniform1i acts on the current program, so the new one is made current first. The units
        // are fixed for the program's life and need setting only here.
        glUseProgram(p);
        char name[16];
        for (int slot = 0; slot < kTextureSlotCount; ++slot) {
            // Shaders name their samplers Texture0, Texture1 and so on; the number is the slot
            // given to BindTexture.
            std::snprintf(name, sizeof name, "Texture%d", slot);
            const GLint loc = glGetUniformLocation(p, name);
            if (loc >= 0)
                glUniform1i(loc, slot);
        }
        const GLint inst = glGetUniformLocation(p, "InstanceData");
        if (inst >= 0)
            glUniform1i(inst, kInstanceUnit);
        return p;
    }

    // Checks that the rectangle lies inside the target and that the wanted attachment exists, then
    // binds the target for reading. On success the caller must unbind the read framebuffer; on
    // null nothing was bound.
    const Target* ReadSetup(GpuId target, int left, int top, int width, int height, bool depth, GLint& y)
    {
        auto it = m_targets.find(target);
        if (it == m_targets.end())
            return nullptr;
        const Target& t = it->second;
        if ((depth ? t.depth : t.colour) == 0 || left < 0 || top < 0 || width <= 0 || height <= 0 ||
            left + width > t.width || top + height > t.height)
            return nullptr;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
        // The rectangle's lower edge counted from the bottom: with height 600, top 0 and 100 rows,
        // reading starts at 500.
        y = t.height - top - height;
        return &t;
    }

    // Reverses the order of the rows, not their contents: of 3 rows, row 0 goes to row 2 and row 1
    // stays. Raw must hold rows * rowElements elements, and out must be a different vector.
    template <typename T>
    static void FlipRows(const std::vector<T>& raw, std::vector<T>& out, int rowElements, int rows)
    {
        out.resize(raw.size());
        for (int r = 0; r < rows; ++r)
            std::copy_n(raw.begin() + static_cast<ptrdiff_t>(r) * rowElements, rowElements,
                        out.begin() + static_cast<ptrdiff_t>(rows - 1 - r) * rowElements);
    }

    Window& m_window;
    bool m_nativeClip = false;
    GLuint m_vao = 0;
    GpuId m_nextId = 0;
    std::unordered_map<GpuId, Target> m_targets;
    std::unordered_map<GpuId, Texture> m_textures;
    std::unordered_map<GpuId, Buffer> m_buffers;
    std::unordered_map<GpuId, Shader> m_shaders;
    std::unordered_map<GpuId, GLuint> m_samplers;
    // Keyed by vertex and pixel shader ids, with 0 for no pixel stage. An ordered map, since the
    // standard library has no hash for pairs.
    std::map<std::pair<GpuId, GpuId>, GLuint> m_programs;

    GpuId m_currentTarget = 0;
    ViewportRect m_viewport;
    // Left, top, width and height, from the target's top-left corner.
    int m_scissor[4] = {0, 0, 0, 0};
    BlendDesc m_blend;
    DepthStencilDesc m_depth;
    RasterizerDesc m_raster;
    GLenum m_mode = GL_TRIANGLES;
    GpuId m_vertexBuffer = 0;
    GpuId m_indexBuffer = 0;
    GpuId m_instanceBuffer = 0;
    GpuId m_vertexShader = 0;
    GpuId m_pixelShader = 0;
    // Starts true so that the first draw looks up its program.
    bool m_programDirty = true;
    GLuint m_program = 0;
    // The texture kind bound on each slot, 0 when empty; it changes together with m_unitTexture.
    GLenum m_unitTarget[kTextureSlotCount] = {};
    GpuId m_unitTexture[kTextureSlotCount] = {};
    GpuId m_unitSampler[kTextureSlotCount] = {};
};

}  // namespace

// Returns null, with a message on stderr, when there is no usable context. The context must be
// made current before the version can be asked for.
std::unique_ptr<GraphicsBackend> CreateGLBackend(Window& window)
{
    if (!window.HasGLContext() || !window.MakeCurrent()) {
        std::fprintf(stderr, "graphics: no OpenGL context to draw with\n");
        return nullptr;
    }
    // The version arrives as major * 10 + minor, so 3.3 is 33.
    if (epoxy_gl_version() < 33) {
        std::fprintf(stderr, "graphics: OpenGL 3.3 is needed, the driver offers %d.%d\n", epoxy_gl_version() / 10,
                     epoxy_gl_version() % 10);
        return nullptr;
    }
    return std::make_unique<GLBackend>(window);
}
