#pragma once
// Shared by the GUI tests: a graphics backend that records the GUI quads drawn through it (the
// 96-byte instance of each draw with the texture and pixel program bound at that moment), the
// program's graphics manager started on it at a chosen back-buffer size, and a font to test with.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/graphics/device/GraphicsBackend.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "tests/support/FakeGraphicsBackend.h"

namespace guitest {

// One recorded GUI draw.
struct QuadDraw {
    Color colour;
    Matrix4x4 matrix;
    Vector2 uvMin;
    Vector2 uvMax;
    GpuId texture = 0;      // bound at slot 0
    GpuId pixelShader = 0;  // current pixel program
};

class RecordingBackend final : public FakeGraphicsBackend {
public:
    explicit RecordingBackend(std::vector<QuadDraw>& draws) : m_draws(draws) {}

    void UploadInstanceData(GpuId, const void* data, size_t bytes) override
    {
        m_instance.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
    }
    GpuId CreateTexture2D(const TextureDesc& desc, const TextureLevel*) override
    {
        lastTextureFormat = desc.format;
        return New();
    }
    void BindTexture(int slot, GpuId t) override
    {
        if (slot == 0)
            m_texture = t;
    }
    void SetPixelShader(GpuId s) override { m_pixelShader = s; }
    void DrawInstanced(int vertexCount, int instanceCount, int firstVertex) override
    {
        FakeGraphicsBackend::DrawInstanced(vertexCount, instanceCount, firstVertex);
        if (vertexCount != 4 || instanceCount != 1 || m_instance.size() != 96)
            return;
        QuadDraw d;
        std::memcpy(&d.colour, m_instance.data(), 16);
        std::memcpy(&d.matrix, m_instance.data() + 16, 64);
        std::memcpy(&d.uvMin, m_instance.data() + 80, 8);
        std::memcpy(&d.uvMax, m_instance.data() + 88, 8);
        d.texture = m_texture;
        d.pixelShader = m_pixelShader;
        m_draws.push_back(d);
    }

    PixelFormat lastTextureFormat = PixelFormat::None;

private:
    std::vector<QuadDraw>& m_draws;
    std::vector<uint8_t> m_instance;
    GpuId m_texture = 0;
    GpuId m_pixelShader = 0;
};

// The program's graphics manager on a recording backend for the test's lifetime.
class RecordedGraphics {
public:
    RecordedGraphics(uint32_t width, uint32_t height)
    {
        auto backend = std::make_unique<RecordingBackend>(draws);
        backendPtr = backend.get();
        ok = GraphicsMgr::Instance().Init(std::move(backend), nullptr, width, height);
        if (ok)
            GraphicsMgr::Instance().BeginGUIPass();
    }
    ~RecordedGraphics() { GraphicsMgr::Instance().Shutdown(); }
    RecordedGraphics(const RecordedGraphics&) = delete;
    RecordedGraphics& operator=(const RecordedGraphics&) = delete;

    // The device's pixel program of a shader set's forward variant (what a GUI draw binds).
    GpuId PixelProgramOfSet(int set) const
    {
        const GraphicsMgr& mgr = GraphicsMgr::Instance();
        const int32_t index = mgr.resources->shaderSets[static_cast<size_t>(set)].pixel[0].index;
        const PixelShaderEntry* e = mgr.device->GetPixelShader(index);
        return e ? e->shader : 0;
    }

    std::vector<QuadDraw> draws;
    RecordingBackend* backendPtr = nullptr;
    bool ok = false;
};

// A font file to test with: the game's default font when it is in the working folder, else a
// system font with kerning. Empty folder when there is none.
struct TestFont {
    std::string folder;  // with a trailing separator
    std::string name;
    bool Found() const { return !name.empty(); }
};

inline TestFont FindTestFont()
{
    namespace fs = std::filesystem;
    const std::pair<const char*, const char*> candidates[] = {
        {"Assets/Fonts/", "TER_____.ttf"},
        {TW_SOURCE_DIR "/content/Assets/Fonts/", "TER_____.ttf"},
        {"/usr/share/fonts/truetype/dejavu/", "DejaVuSans.ttf"},
    };
    for (const auto& [folder, name] : candidates) {
        std::error_code ec;
        if (fs::is_regular_file(fs::path(folder) / name, ec))
            return TestFont{folder, name};
    }
    return TestFont{};
}

}  // namespace guitest
