// The sky dome on GL: which cube-map face and which part of it shows for each way the camera
// looks, the sky behind what is drawn, no sky without a sky map, the sky in the water's
// reflection; and the level's sky set-up from the scene's render settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/core/HashName.h"
#include "engine/core/SceneReader.h"
#include "engine/graphics/render/RenderSettings.h"
#include "engine/graphics/render/DrawQueues.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/graphics/device/PipelineStates.h"
#include "engine/graphics/models/Primitives.h"
#include "engine/graphics/water/SkyDome.h"
#include "engine/graphics/device/Textures.h"
#include "tests/graphics/water/WaterScene.h"

namespace {

using watertest::EngineScene;
using watertest::kHeight;
using watertest::kWidth;
using watertest::Rgb8;

constexpr int kFaceSize = 8;

// Quadrants of a face as stored: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
using FaceColour = std::function<Rgb8(int face, int quadrant)>;

class SkyOnGL : public EngineScene {
protected:
    // A cube map whose faces (+X, -X, +Y, -Y, +Z, -Z) are split into four flat quadrants, added
    // to the level's texture table; its id.
    int32_t MakeCube(const FaceColour& colour)
    {
        std::vector<std::vector<uint8_t>> pixels(6);
        std::vector<TextureLevel> levels(6);
        for (int f = 0; f < 6; ++f) {
            pixels[f].resize(kFaceSize * kFaceSize * 4);
            for (int y = 0; y < kFaceSize; ++y)
                for (int x = 0; x < kFaceSize; ++x) {
                    const int q = (y < kFaceSize / 2 ? 0 : 2) + (x < kFaceSize / 2 ? 0 : 1);
                    const Rgb8 c = colour(f, q);
                    uint8_t* p = &pixels[f][static_cast<size_t>((y * kFaceSize + x) * 4)];
                    p[0] = static_cast<uint8_t>(c[0]);
                    p[1] = static_cast<uint8_t>(c[1]);
                    p[2] = static_cast<uint8_t>(c[2]);
                    p[3] = 255;
                }
            levels[f] = TextureLevel{kFaceSize, kFaceSize, pixels[f].data(), 0};
        }
        TextureDesc desc;
        desc.width = desc.height = kFaceSize;
        desc.format = PixelFormat::RGBA8;
        desc.levels = 1;
        const GpuId texture = device().Backend()->CreateTextureCube(desc, levels.data());
        if (!texture)
            return -1;
        GraphicsResources& r = *GraphicsMgr::Instance().resources;
        r.textures.push_back(TextureEntry{"test cube", static_cast<int32_t>(HashName("test cube")),
                                          device().AddTextureView(texture), 1, kTextureKindCube});
        return static_cast<int32_t>(r.textures.size() - 1);
    }

    void TurnCamera(Camera& camera, const Vector3& forward, const Vector3& upHint)
    {
        const Vector3 f = forward.Normalized();
        const Vector3 right = Vector3::Cross(upHint, f).Normalized();
        camera.GetTransform()->SetRotation(QuaternionFromAxes(right, Vector3::Cross(f, right), f));
    }

    static bool Near(const Rgb8& a, const Rgb8& b, int tolerance = 3)
    {
        for (int i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > tolerance)
                return false;
        return true;
    }
};

// A distinct colour for every quadrant of every face.
Rgb8 FaceQuadrant(int face, int quadrant) { return {30 + 40 * face, 20 + 70 * quadrant, 230 - 35 * face}; }

// Looking along each axis, the screen shows that axis's face the way a Direct3D cube map reads
// in the engine's left-handed world: as stored, never mirrored. The ups below are the ones the
// faces' top rows point to (for +Y the top row is toward -Z, for -Y toward +Z).
TEST_F(SkyOnGL, EachDirectionShowsItsFaceTheRightWayRound)
{
    const int32_t cube = MakeCube(&FaceQuadrant);
    ASSERT_GE(cube, 0);
    engine().Sky().material.texture1 = cube;
    Camera* camera = AddCamera({3, 5, -2}, {0, 0, 1});
    ASSERT_NE(camera, nullptr);
    struct View {
        const char* name;
        int face;
        Vector3 forward;
        Vector3 up;
    };
    const View views[] = {
        {"+X", 0, {1, 0, 0}, {0, 1, 0}},  {"-X", 1, {-1, 0, 0}, {0, 1, 0}}, {"+Y", 2, {0, 1, 0}, {0, 0, -1}},
        {"-Y", 3, {0, -1, 0}, {0, 0, 1}}, {"+Z", 4, {0, 0, 1}, {0, 1, 0}},  {"-Z", 5, {0, 0, -1}, {0, 1, 0}},
    };
    const int probes[4][2] = {{kWidth / 4, kHeight / 4}, {kWidth * 3 / 4, kHeight / 4},
                              {kWidth / 4, kHeight * 3 / 4}, {kWidth * 3 / 4, kHeight * 3 / 4}};
    for (const View& v : views) {
        TurnCamera(*camera, v.forward, v.up);
        harness().Step();
        for (int q = 0; q < 4; ++q) {
            const Rgb8 seen = Pixel(probes[q][0], probes[q][1]);
            const Rgb8 expected = FaceQuadrant(v.face, q);
            EXPECT_TRUE(Near(seen, expected)) << "looking " << v.name << ", quadrant " << q << ": " << seen[0] << " "
                                              << seen[1] << " " << seen[2] << ", expected " << expected[0] << " "
                                              << expected[1] << " " << expected[2];
        }
    }
}

// The sky fills only what nothing nearer covers; without a sky map the depth colour stays.
TEST_F(SkyOnGL, TheSkyIsBehindTheSceneAndAbsentWithoutASkyMap)
{
    const int32_t cube = MakeCube([](int, int) { return Rgb8{200, 40, 40}; });
    ASSERT_GE(cube, 0);
    Camera* camera = AddCamera({0, 2, -6}, {0, 0, 1});
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(AddBox("box", {0, 2, 0}, {1, 1, 1}, {0, 0.9f, 0, 1}), nullptr);
    GraphicsMgr::Instance().SetDepthColor(Color{0, 0, 0.5f, 1});
    engine().Sky().material.texture1 = cube;
    harness().Step();
    EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {0, 230, 0})) << "the box in front of the sky";
    EXPECT_TRUE(Near(Pixel(20, 20), {200, 40, 40})) << "the sky around it";
    // The sky's draw leaves the default depth state for what follows.
    device().SetDepthStencilState(static_cast<int32_t>(DepthStencilState::TestNoWrite));
    engine().Sky().Draw();
    EXPECT_EQ(device().CurrentDepthStencilState(), static_cast<int32_t>(DepthStencilState::Default));
    EXPECT_TRUE(GraphicsMgr::Instance().resources->normalQueues[kPassSky].empty());

    engine().Sky().material.texture1 = -1;
    harness().Step();
    EXPECT_TRUE(Near(Pixel(20, 20), {0, 0, 128})) << "the depth colour";
    EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {0, 230, 0}));
}

// Calm water mirrors the sky: below the horizon the water shows the upper half of the face ahead,
// upside down but not left for right.
TEST_F(SkyOnGL, TheWaterMirrorsTheSky)
{
    const int32_t cube = MakeCube([](int face, int quadrant) {
        if (face != 4)
            return Rgb8{0, 0, 0};
        const Rgb8 colours[4] = {{220, 0, 0}, {0, 220, 0}, {0, 0, 0}, {0, 0, 0}};
        return colours[quadrant];
    });
    ASSERT_GE(cube, 0);
    engine().Sky().material.texture1 = cube;
    AddCamera({0, 3, 0}, {0, 0, 1});
    WaterSurface& w = engine().Water();
    w.waterEnabled = 1;
    w.waveHeight1 = w.waveHeight2 = 0.0f;
    w.normTexture1 = w.normTexture2 = -1;
    w.scatterMin = w.scatterMax = Color{0, 0, 0, 1};
    w.reflectIntensity = 1.0f;
    harness().Step(2);
    const Rgb8 left = Pixel(kWidth / 4, kHeight * 5 / 8);
    const Rgb8 right = Pixel(kWidth * 3 / 4, kHeight * 5 / 8);
    EXPECT_GT(left[0], 100) << left[0] << " " << left[1] << " " << left[2];
    EXPECT_LT(left[1], 20);
    EXPECT_GT(right[1], 100) << right[0] << " " << right[1] << " " << right[2];
    EXPECT_LT(right[0], 20);
    // Directly seen, the same quadrants are above the horizon on the same sides.
    EXPECT_GT(Pixel(kWidth / 4, kHeight / 4)[0], 200);
    EXPECT_GT(Pixel(kWidth * 3 / 4, kHeight / 4)[1], 200);
}

// A sky map that holds no cube map (a flat image): one line names it, and the sky shows the
// fallback texture (the shipped magenta and black checks) instead of black.
TEST_F(SkyOnGL, AFlatSkyMapShowsTheFallbackTexture)
{
    AddCamera({0, 2, 0}, {0, 0.3f, 1});
    SceneRenderSettings s;
    s.present = true;
    s.skymapTexture = "Flag.png";
    testing::internal::CaptureStderr();
    engine().Sky().ApplySettings(s);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Flag.png\" is not a cube map"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    ASSERT_GE(engine().Sky().SkyTexture(), 0) << "a sky to draw";
    GraphicsMgr::Instance().SetDepthColor(Color{0, 0, 0, 1});
    harness().Step();

    int magenta = 0;
    int black = 0;
    int other = 0;
    for (int y = 8; y < kHeight; y += 16)
        for (int x = 8; x < kWidth; x += 16) {
            const Rgb8 p = Pixel(x, y);
            if (p[0] > 150 && p[2] > 150 && p[1] < 60)
                ++magenta;
            else if (p[0] < 40 && p[1] < 40 && p[2] < 40)
                ++black;
            else
                ++other;
        }
    const int total = magenta + black + other;
    EXPECT_GT(magenta, total / 5) << "magenta " << magenta << ", black " << black << ", other " << other;
    EXPECT_GT(black, total / 5) << "the checks' black squares";
    EXPECT_LT(other, total / 2) << "mostly the fallback's two colours";
}

// The scene's sky map is loaded as a cube map at level start; no name or a file that does not
// load leaves the level without a sky; the sky takes the built-in sphere in its own format.
TEST_F(SkyOnGL, TheSceneSetsTheSkyMap)
{
    SkyDome& sky = engine().Sky();
    EXPECT_EQ(SkyDome::Instance(), &sky);
    EXPECT_EQ(sky.material.shaderType, static_cast<int32_t>(ShaderType::Skymap));
    EXPECT_EQ(sky.material.blendState, 0);
    EXPECT_EQ(sky.material.depthStencilState, 2);
    const MeshPartEntry* part = GraphicsMgr::Instance().resources->modelRows.GetPart(sky.mesh);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->name, "Sphere");
    EXPECT_EQ(part->format, static_cast<int32_t>(ShaderType::Skymap));

    SceneRenderSettings s;
    s.present = true;
    s.skymapTexture = "SkyCube.dds";
    sky.ApplySettings(s);
    const int32_t id = sky.SkyTexture();
    ASSERT_GE(id, 0) << "the game's sky cube";
    EXPECT_EQ(GraphicsMgr::Instance().resources->textures[static_cast<size_t>(id)].kind, kTextureKindCube);

    SceneRenderSettings none;
    sky.ApplySettings(none);  // no render settings: nothing changes
    EXPECT_EQ(sky.SkyTexture(), id);
    s.skymapTexture = "";
    sky.ApplySettings(s);
    EXPECT_EQ(sky.SkyTexture(), -1);
    sky.material.texture1 = id;
    s.skymapTexture = "NoSuchSky.dds";
    testing::internal::CaptureStderr();
    sky.ApplySettings(s);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("NoSuchSky.dds"), std::string::npos);
    EXPECT_EQ(sky.SkyTexture(), -1);

    // A level change forgets the sky map.
    sky.material.texture1 = id;
    RequestSceneLoad("Seascape.scn", true);
    harness().Step();  // the frame that notices the request, then the unload
    harness().Step();
    EXPECT_EQ(engine().CurrentState(), Engine::FrameState::LevelStart);
    EXPECT_EQ(sky.SkyTexture(), -1);
    EXPECT_EQ(engine().Water().normTexture1, -1);
    harness().Step();  // level start reads the new scene's sky
    EXPECT_GE(sky.SkyTexture(), 0);
}

}  // namespace
