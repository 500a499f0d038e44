#pragma once
// A GraphicsBackend for tests and benchmarks without GL: every call succeeds and draws nothing,
// create calls hand out increasing non-zero ids, and read-backs report that there is nothing to
// read. It counts the objects made and released and the draws; a fake that records more derives
// from it and overrides the few calls it watches (Record() appends to an optional call log).
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/device/GraphicsBackend.h"

class FakeGraphicsBackend : public GraphicsBackend {
public:
    struct Counters {
        int64_t creates = 0;   // ids handed out by successful create calls
        int64_t destroys = 0;  // non-zero ids given to the destroy calls
        int64_t draws = 0;     // draw calls of at least one instance
    };

    // counters and calls, when given, are the caller's: they stay readable after the graphics
    // manager has destroyed the backend. Without them the backend keeps its own counters.
    explicit FakeGraphicsBackend(Counters* counters = nullptr, std::vector<std::string>* calls = nullptr)
        : m_counters(counters ? counters : &m_ownCounters), m_calls(calls)
    {
    }
    FakeGraphicsBackend(const FakeGraphicsBackend&) = delete;
    FakeGraphicsBackend& operator=(const FakeGraphicsBackend&) = delete;

    const Counters& counters() const { return *m_counters; }

    bool NativeZeroToOneDepth() const override { return true; }
    GpuId CreateRenderTarget(int, int, PixelFormat, bool) override { return New(); }
    void DestroyRenderTarget(GpuId t) override { Released(t); }
    // A target's textures get ids of their own, apart from the ids of the create calls.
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
    void DestroySampler(GpuId s) override { Released(s); }
    void BindSampler(int, GpuId) override {}
    GpuId CreateUniformBuffer(size_t) override { return New(); }
    void UpdateUniformBuffer(GpuId, const void*, size_t) override {}
    void BindUniformBuffer(int, GpuId) override {}
    GpuId CreateVertexBuffer(const void*, size_t) override { return New(); }
    void UpdateVertexBuffer(GpuId, const void*, size_t) override {}
    GpuId CreateIndexBuffer(const uint32_t*, size_t) override { return New(); }
    void DestroyBuffer(GpuId b) override { Released(b); }
    GpuId CreateInstanceBuffer(size_t) override { return New(); }
    void UploadInstanceData(GpuId, const void*, size_t) override {}
    void BindInstanceBuffer(GpuId) override {}
    GpuId CreateTexture2D(const TextureDesc&, const TextureLevel*) override { return New(); }
    GpuId CreateTextureCube(const TextureDesc&, const TextureLevel*) override { return New(); }
    void DestroyTexture(GpuId t) override { Released(t); }
    void BindTexture(int, GpuId) override {}
    GpuId CreateShader(ShaderStage, const std::string&, std::string& log) override
    {
        log.clear();
        return New();
    }
    void DestroyShader(GpuId s) override { Released(s); }
    void SetVertexShader(GpuId) override {}
    void SetPixelShader(GpuId) override {}
    void SetVertexBuffer(GpuId, VertexLayout, int, GpuId) override {}
    void SetTopology(PrimitiveTopology) override {}
    void DrawIndexedInstanced(int, int instances, int) override { Drew(instances); }
    void DrawInstanced(int, int instances, int) override { Drew(instances); }
    void Present(GpuId) override {}
    bool ReadPixels(GpuId, int, int, int, int, std::vector<uint8_t>&) override { return false; }
    bool ReadPixelsFloat(GpuId, int, int, int, int, std::vector<float>&) override { return false; }
    bool ReadDepth(GpuId, int, int, int, int, std::vector<float>&) override { return false; }

protected:
    // The next id, counted as made.
    GpuId New()
    {
        ++m_counters->creates;
        return ++m_next;
    }
    void Released(GpuId id)
    {
        if (id)
            ++m_counters->destroys;
    }
    void Drew(int instances)
    {
        if (instances > 0)
            ++m_counters->draws;
    }
    // One line of the call log (dropped when there is none).
    void Record(std::string line)
    {
        if (m_calls)
            m_calls->push_back(std::move(line));
    }

private:
    Counters m_ownCounters;
    Counters* m_counters;
    std::vector<std::string>* m_calls;
    GpuId m_next = 0;
};
