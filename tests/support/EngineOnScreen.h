#pragma once
// A test fixture with the engine running headless in a hidden window at the smallest display
// mode, 640 x 480 (so the viewport covers the back buffer), and read-backs of its frames: the
// whole frame, single pixels, where a camera sees a world point, and a frame kept as a file for a
// look. Skips the test when no GL context can be made.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "support/EngineHarness.h"

namespace onscreen {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;

using Rgb8 = std::array<int, 3>;

// A fresh folder "/tmp/<prefix>-XXXXXX"; empty when it cannot be made.
inline std::string TempFolder(const char* prefix)
{
    std::string folder = std::string("/tmp/") + prefix + "-XXXXXX";
    return mkdtemp(folder.data()) ? folder : std::string();
}

// A whole frame (RGBA8, rows from the top) as the binary PPM <name>.ppm in a fresh folder named
// after folderPrefix; the file's path, or empty.
inline std::string WriteFramePpm(const std::vector<uint8_t>& rgba, const char* folderPrefix, const char* name)
{
    const std::string folder = TempFolder(folderPrefix);
    if (folder.empty())
        return {};
    const std::string path = folder + "/" + name + ".ppm";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return {};
    std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        std::fwrite(&rgba[i], 1, 3, f);
    std::fclose(f);
    return path;
}

class EngineOnScreenTest : public ::testing::Test {
protected:
    // Starts the engine only; the level start is the first Step, left to the test.
    void SetUp() override
    {
        EngineHarness::Options options;
        options.window = true;
        options.width = kWidth;
        options.height = kHeight;
        m_harness = std::make_unique<EngineHarness>(options);
        if (!m_harness->Ok() || !GraphicsMgr::Instance().device) {
            m_harness.reset();
            GTEST_SKIP() << "no GL context on this machine";
        }
    }
    void TearDown() override { m_harness.reset(); }

    EngineHarness& harness() { return *m_harness; }
    Engine& engine() { return m_harness->engine(); }
    GraphicsDevice& device() { return *GraphicsMgr::Instance().device; }

    // The whole back buffer, RGBA8 rows from the top; false when it cannot be read.
    bool ReadFrame(std::vector<uint8_t>& rgba)
    {
        return device().Backend()->ReadPixels(device().BackBuffer(), 0, 0, kWidth, kHeight, rgba) &&
               rgba.size() == static_cast<size_t>(kWidth) * kHeight * 4;
    }

    // The back buffer's pixel (x from the left, y from the top); {-1, -1, -1} when unreadable.
    Rgb8 Pixel(int x, int y)
    {
        std::vector<uint8_t> rgba;
        if (!device().Backend()->ReadPixels(device().BackBuffer(), x, y, 1, 1, rgba) || rgba.size() < 4)
            return {-1, -1, -1};
        return {rgba[0], rgba[1], rgba[2]};
    }

    // A pixel of a frame ReadFrame read; x and y inside the frame.
    static Rgb8 FramePixel(const std::vector<uint8_t>& rgba, int x, int y)
    {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    // Where camera sees a world point, in back-buffer pixels; false when off the screen.
    static bool ScreenPixel(const Camera& camera, const Vector3& world, int& x, int& y)
    {
        const Vector3 s = camera.WorldToScreen(world);
        x = static_cast<int>(s.x * kWidth);
        y = static_cast<int>(s.y * kHeight);
        return s.z > 0.0f && x >= 0 && y >= 0 && x < kWidth && y < kHeight;
    }

private:
    std::unique_ptr<EngineHarness> m_harness;
};

}  // namespace onscreen
