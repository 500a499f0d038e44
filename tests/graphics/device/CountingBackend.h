#pragma once
// A GraphicsBackend that draws nothing: every create call succeeds with a new id, and the
// texture and shader calls are counted with what they were given.
#include <string>
#include <vector>

#include "tests/support/FakeGraphicsBackend.h"

class CountingBackend final : public FakeGraphicsBackend {
public:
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

    explicit CountingBackend(Counts& counts) : m_counts(counts) {}

    GpuId CreateInstanceBuffer(size_t) override
    {
        ++m_counts.instanceBuffers;
        return New();
    }
    GpuId CreateTexture2D(const TextureDesc& desc, const TextureLevel* levels) override
    {
        return Texture(false, desc, levels, desc.levels);
    }
    GpuId CreateTextureCube(const TextureDesc& desc, const TextureLevel* faces) override
    {
        return Texture(true, desc, faces, desc.levels * 6);
    }
    GpuId CreateShader(ShaderStage stage, const std::string& source, std::string& log) override
    {
        log.clear();
        ++(stage == ShaderStage::Vertex ? m_counts.vertexShaders : m_counts.pixelShaders);
        if (source.find("#error") != std::string::npos) {
            log = "0:1: error: the source asks to fail";
            return 0;
        }
        return New();
    }

private:
    GpuId Texture(bool cube, const TextureDesc& desc, const TextureLevel* levels, int count)
    {
        TextureCall call{cube, desc, {}};
        if (levels)
            call.levels.assign(levels, levels + count);
        // The data may be freed after the call: only the shapes are kept.
        for (TextureLevel& l : call.levels)
            l.pixels = nullptr;
        m_counts.textures.push_back(call);
        return New();
    }

    Counts& m_counts;
};
