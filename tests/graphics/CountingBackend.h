/*
 * Stands in for a real graphics device so that tests can check which resources the drawing code
 * asks for. Create calls take their ids from one shared counter, while texture, shader and
 * instance buffer creation also leaves a trace in a Counts that the caller owns. Binds, draws,
 * updates and destroys do nothing, so no state is tracked and a destroyed id is not reused. A
 * shader whose source contains "#error" fails, which lets a test drive the failure path.
 */
#pragma once
// A GraphicsBackend that draws nothing: every create call succeeds with a new id, and the
// texture and shader calls are counted with what they were given.
#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/GraphicsBackend.h"

class CountingBackend final : public GraphicsBackend {
public:
    // The levels list is empty when the texture was created without initial data; desc.levels
    // still holds the number asked for.
    struct TextureCall {
        bool cube = false;
        TextureDesc desc;
        std::vector<TextureLevel> levels;  // 6 x levels for a cube
    };
    struct Counts {
        std::vector<TextureCall> textures;
        int vertexShaders = 0;
        int pixelShaders = 0;
        int instanceBuffers = 0;
    };

    // Keeps a reference, so counts must outlive the backend; its figures stay readable after the
    // backend is destroyed.
    explicit CountingBackend(Counts& counts) : m_counts(counts) {}

    bool NativeZeroToOneDepth() const override { return true; }
    GpuId CreateRenderTarget(int, int, PixelFormat, bool) override { return New(); }
    void DestroyRenderTarget(GpuId) override {}
    // Derives the id from the target instead of storing it: target 3 has colour texture 100003 and
    // depth texture 200003. Both stay clear of the ids from New() while fewer than 100000 have
    // been handed out, and 0 stays 0.
    GpuId TargetColourTexture(GpuId t) const override { return t ? t + 100000 : 0; }
    GpuId TargetDepthTexture(GpuId t) const override { return t ? t + 200000 : 0; }
    void SetRenderTarget(GpuId) override {}
    void ClearRenderTarget(GpuId, const float*, float) override {}
    void SetViewport(const ViewportRect&) override {}
    void SetScissorRect(int, int, int, int) override {}
    void ApplyBlend(const BlendDesc&) override {}
    void ApplyDepthStencil(const DepthStencilDesc&) override {}
    void ApplyRasterizer(const RasterizerDesc&) override {}
    GpuId CreateSampler(const SamplerDesc&) override { return New(); }
    void DestroySampler(GpuId) override {}
    void BindSampler(int, GpuId) override {}
    GpuId CreateUniformBuffer(size_t) override { return New(); }
    void UpdateUniformBuffer(GpuId, const void*, size_t) override {}
    void BindUniformBuffer(int, GpuId) override {}
    GpuId CreateVertexBuffer(const void*, size_t) override { return New(); }
    void UpdateVertexBuffer(GpuId, const void*, size_t) override {}
    GpuId CreateIndexBuffer(const uint32_t*, size_t) override { return New(); }
    void DestroyBuffer(GpuId) override {}
    GpuId CreateInstanceBuffer(size_t) override
    {
        ++m_counts.instanceBuffers;
        return New();
    }
    void UploadInstanceData(GpuId, const void*, size_t) override {}
    void BindInstanceBuffer(GpuId) override {}
    GpuId CreateTexture2D(const TextureDesc& desc, const TextureLevel* levels) override
    {
        return Texture(false, desc, levels, desc.levels);
    }
    GpuId CreateTextureCube(const TextureDesc& desc, const TextureLevel* faces) override
    {
        // A cube passes six faces' worth of levels in one array: with desc.levels at 3, 18 entries
        // are read.
        return Texture(true, desc, faces, desc.levels * 6);
    }
    void DestroyTexture(GpuId) override {}
    void BindTexture(int, GpuId) override {}
    GpuId CreateShader(ShaderStage stage, const std::string& source, std::string& log) override
    {
        log.clear();
        // Counted before the failure check, so a rejected shader counts too. Every stage other
        // than Vertex goes to pixelShaders.
        ++(stage == ShaderStage::Vertex ? m_counts.vertexShaders : m_counts.pixelShaders);
        if (source.find("#error") != std::string::npos) {
            log = "0:1: error: the source asks to fail";
            return 0;
        }
        return New();
    }
    void DestroyShader(GpuId) override {}
    void SetVertexShader(GpuId) override {}
    void SetPixelShader(GpuId) override {}
    void SetVertexBuffer(GpuId, VertexLayout, int, GpuId) override {}
    void SetTopology(PrimitiveTopology) override {}
    void DrawIndexedInstanced(int, int, int) override {}
    void DrawInstanced(int, int, int) override {}
    void Present(GpuId) override {}
    // The read-backs report failure and leave the output vector untouched.
    bool ReadPixels(GpuId, int, int, int, int, std::vector<uint8_t>&) override { return false; }
    bool ReadPixelsFloat(GpuId, int, int, int, int, std::vector<float>&) override { return false; }
    bool ReadDepth(GpuId, int, int, int, int, std::vector<float>&) override { return false; }

private:
    // Increments first, so the first id is 1 and 0 remains free to mean failure or none.
    GpuId New() { return ++m_next; }
    GpuId Texture(bool cube, const TextureDesc& desc, const TextureLevel* levels, int count)
    {
        TextureCall call{cube, desc, {}};
        // A non-null levels must point to at least count entries.
        if (levels)
            call.levels.assign(levels, levels + count);
        // The data may be freed after the call: only the shapes are kept.
        for (TextureLevel& l : call.levels)
            l.pixels = nullptr;
        m_counts.textures.push_back(call);
        return New();
    }

    Counts& m_counts;
    GpuId m_next = 0;
};
