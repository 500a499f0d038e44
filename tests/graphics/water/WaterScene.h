#pragma once
// Shared by the water and sky tests on GL: the engine running headless with a window, a camera
// and unlit boxes made by hand, and read-backs of the frame.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Maths.h"
#include "engine/core/SceneReader.h"
#include "engine/core/Transform.h"
#include "engine/graphics/render/Camera.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/render/Renderer.h"
#include "support/EngineHarness.h"

namespace watertest {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;

using Rgb8 = std::array<int, 3>;

class EngineScene : public ::testing::Test {
protected:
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
        // The level starts without a scene: no settings left from a scene an earlier test read.
        SceneReader::ResetSettings();
        m_harness->Step();  // level start
    }
    void TearDown() override { m_harness.reset(); }

    Engine& engine() { return m_harness->engine(); }
    EngineHarness& harness() { return *m_harness; }
    GraphicsDevice& device() { return *GraphicsMgr::Instance().device; }

    // A camera at eye looking along forward, its up as near to upHint as forward allows; it
    // becomes the current camera when it is the first.
    Camera* AddCamera(const Vector3& eye, const Vector3& forward, const Vector3& upHint = {0, 1, 0},
                      float fieldOfViewDeg = 60.0f, float nearClip = 0.5f, float farClip = 300.0f)
    {
        GameObject* o = engine().Scene().CreateObject("Test Camera");
        const Vector3 f = forward.Normalized();
        const Vector3 right = Vector3::Cross(upHint, f).Normalized();
        const Vector3 up = Vector3::Cross(f, right);
        o->GetTransform()->SetPosition(eye);
        o->GetTransform()->SetRotation(QuaternionFromAxes(right, up, f));
        Camera* c = o->AddEngineComponent<Camera>();
        if (c) {
            c->SetFieldOfVisionDeg(fieldOfViewDeg);
            c->SetNearClip(nearClip);
            c->SetFarClip(farClip);
        }
        return c;
    }

    // An unlit box of the built-in primitives.
    Renderer* AddBox(const char* name, const Vector3& position, const Vector3& scale, const Color& colour)
    {
        GameObject* o = engine().Scene().CreateObject(name);
        o->GetTransform()->SetPosition(position);
        o->GetTransform()->SetScale(scale);
        Renderer* r = o->AddRenderer();
        if (!r)
            return nullptr;
        r->SetShaderType(0);
        r->SetMeshPath("Primitives.obj");
        r->SetMeshNameText("Box");
        r->SetColor(colour);
        return r;
    }

    // The back buffer's pixel (x from the left, y from the top); {-1, -1, -1} when unreadable.
    Rgb8 Pixel(int x, int y)
    {
        std::vector<uint8_t> rgba;
        if (!device().Backend()->ReadPixels(device().BackBuffer(), x, y, 1, 1, rgba) || rgba.size() < 4)
            return {-1, -1, -1};
        return {rgba[0], rgba[1], rgba[2]};
    }

    // Where camera sees a world point, in back-buffer pixels; false when off the screen.
    static bool ScreenPixel(const Camera& camera, const Vector3& world, int& x, int& y)
    {
        const Vector3 s = camera.WorldToScreen(world);
        x = static_cast<int>(s.x * kWidth);
        y = static_cast<int>(s.y * kHeight);
        return s.z > 0.0f && x >= 0 && y >= 0 && x < kWidth && y < kHeight;
    }

    // The whole frame as a binary PPM under /tmp, for a look when a probe fails; its path.
    std::string KeepFrame(const char* name)
    {
        std::vector<uint8_t> rgba;
        if (!device().Backend()->ReadPixels(device().BackBuffer(), 0, 0, kWidth, kHeight, rgba))
            return {};
        char folder[] = "/tmp/tw-water-XXXXXX";
        if (!mkdtemp(folder))
            return {};
        const std::string path = std::string(folder) + "/" + name + ".ppm";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return {};
        std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            std::fwrite(&rgba[i], 1, 3, f);
        std::fclose(f);
        return path;
    }

private:
    std::unique_ptr<EngineHarness> m_harness;
};

}  // namespace watertest
