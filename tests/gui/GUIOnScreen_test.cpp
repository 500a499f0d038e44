// The GUI over the scene on a real X server, at common screen sizes windowed and in full screen
// (the sizes above 1920 x 1080 included): a GUI element placed in screen ratios, one placed and
// sized in pixels, and a box at the centre of the camera's view all land where the scene puts
// them, in the back buffer and on the screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HashName.h"
#include "engine/core/SceneReader.h"
#include "engine/core/Transform.h"
#include "engine/graphics/render/Camera.h"
#include "engine/gui/GUIImage.h"
#include "engine/gui/GUIMgr.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/graphics/render/Renderer.h"
#include "engine/graphics/device/Textures.h"
#include "engine/platform/ImageFile.h"
#include "engine/platform/Window.h"
#include "support/EngineHarness.h"
#include "support/XSession.h"

namespace {

struct ScreenCase {
    int width;
    int height;
    bool fullScreen;
};

void PrintTo(const ScreenCase& c, std::ostream* os)
{
    *os << c.width << "x" << c.height << (c.fullScreen ? " full screen" : " windowed");
}

class GUIOnScreen : public testing::TestWithParam<ScreenCase> {};

// Full screen on a desktop of the launch size; windowed on a screen a little larger than the
// window.
TEST_P(GUIOnScreen, ElementsAndSceneLandWhereTheyArePlaced)
{
    const ScreenCase c = GetParam();
    const int screenW = c.fullScreen ? c.width : c.width + 64;
    const int screenH = c.fullScreen ? c.height : c.height + 48;
    std::ostringstream env;
    env << "TW_GUI_SIZE=" << c.width << "x" << c.height << " TW_GUI_FULL=" << (c.fullScreen ? 1 : 0);
    const xsession::ChildRun run = xsession::RunSelfUnderXvfb(
        std::to_string(screenW) + "x" + std::to_string(screenH) + "x24", "GUIOnScreenChild.Body", env.str());
    if (!run.ran)
        GTEST_SKIP() << "no X server could be started:\n" << run.log;
    EXPECT_TRUE(run.passed) << run.log;
}

INSTANTIATE_TEST_SUITE_P(Sizes, GUIOnScreen,
                         testing::Values(ScreenCase{800, 600, false}, ScreenCase{800, 600, true},
                                         ScreenCase{1280, 720, false}, ScreenCase{1280, 720, true},
                                         ScreenCase{2560, 1440, false}, ScreenCase{2560, 1440, true},
                                         ScreenCase{3840, 2160, false}, ScreenCase{3840, 2160, true}),
                         [](const testing::TestParamInfo<ScreenCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    (info.param.fullScreen ? "FullScreen" : "Windowed");
                         });

using Rgb = std::array<int, 3>;

// A picture to probe: the back buffer read back, or the window as the screen shows it.
struct Picture {
    const char* what = "";
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Rgb At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return {-1, -1, -1};
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4u;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

bool Near(const Rgb& a, const Rgb& b, int tolerance = 8)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

// A rectangle of the picture (centre and half extents in pixels) that shows colour inside and
// something else just outside each of its four edges.
void ExpectBox(const Picture& p, const char* name, float cx, float cy, float halfW, float halfH, const Rgb& colour)
{
    SCOPED_TRACE(std::string(p.what) + ": " + name);
    const float margin = 3.0f;
    const struct {
        float dx, dy;
    } inside[] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : inside) {
        const int x = static_cast<int>(cx + d.dx * (halfW - margin));
        const int y = static_cast<int>(cy + d.dy * (halfH - margin));
        const Rgb seen = p.At(x, y);
        EXPECT_TRUE(Near(seen, colour)) << "inside at " << x << "," << y << ": " << seen[0] << " " << seen[1] << " "
                                        << seen[2];
    }
    for (const auto& d : {std::pair{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}}) {
        const int x = static_cast<int>(cx + d.first * (halfW + margin));
        const int y = static_cast<int>(cy + d.second * (halfH + margin));
        const Rgb seen = p.At(x, y);
        EXPECT_FALSE(Near(seen, colour)) << "outside at " << x << "," << y;
    }
}

TEST(GUIOnScreenChild, Body)
{
    if (!xsession::EnterChild())
        GTEST_SKIP() << "run by GUIOnScreen under an X server";
    int width = 0;
    int height = 0;
    const char* size = std::getenv("TW_GUI_SIZE");
    ASSERT_TRUE(size && std::sscanf(size, "%dx%d", &width, &height) == 2);
    const bool fullScreen = std::string(std::getenv("TW_GUI_FULL") ? std::getenv("TW_GUI_FULL") : "") == "1";

    EngineHarness::Options options;
    options.window = true;
    options.width = width;
    options.height = height;
    EngineHarness harness(options);
    ASSERT_TRUE(harness.Ok() && GraphicsMgr::Instance().device) << "no GL window";
    Window& window = *harness.window();
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    SceneReader::ResetSettings();
    harness.Step();  // level start

    // The way the game applies its launch settings.
    window.Show();
    if (fullScreen)
        gfx.SetFullscreen(true);
    else
        window.SetFullscreen(false, width, height);
    ASSERT_TRUE(xsession::WaitFor(20, [&] {
        WindowEvent e;
        while (window.PollEvent(e)) {
        }
        int w = 0, h = 0;
        window.ClientSize(w, h);
        return w == width && h == height;
    })) << "the window did not take its size";
    EXPECT_EQ(gfx.IsFullscreen(), fullScreen);

    // The scene: a camera looking along +Z at a small green box, over black.
    gfx.SetDepthColor(Color{0, 0, 0, 1});
    Engine& engine = harness.engine();
    GameObject* cameraObject = engine.Scene().CreateObject("Camera");
    ASSERT_NE(cameraObject->AddEngineComponent<Camera>(), nullptr);
    GameObject* boxObject = engine.Scene().CreateObject("Box");
    boxObject->GetTransform()->SetPosition({0, 0, 10});
    Renderer* box = boxObject->AddRenderer();
    ASSERT_NE(box, nullptr);
    box->SetShaderType(0);
    box->SetMeshPath("Primitives.obj");
    box->SetMeshNameText("Box");
    box->SetColor(Color{0, 1, 0, 1});

    // A white texture for the GUI, so that the elements show their own colours.
    const uint8_t white[4] = {255, 255, 255, 255};
    TextureDesc desc;
    desc.width = desc.height = 1;
    desc.format = PixelFormat::RGBA8;
    desc.levels = 1;
    const TextureLevel level{1, 1, white, 0};
    const GpuId texture = gfx.device->Backend()->CreateTexture2D(desc, &level);
    ASSERT_NE(texture, 0u);
    GraphicsResources& resources = *gfx.resources;
    resources.textures.push_back(
        TextureEntry{"white", static_cast<int32_t>(HashName("white")), gfx.device->AddTextureView(texture), 1, 0});
    const int32_t whiteId = static_cast<int32_t>(resources.textures.size() - 1);

    // In screen ratios: a tenth of the screen each way, centred a quarter across and a fifth down.
    auto* ratio = new GUIImage;
    ratio->textureId = whiteId;
    ratio->color = Color{1, 0, 0, 1};
    ratio->SetPosition({0.25f, 0.2f});
    ratio->SetScale({0.1f, 0.1f});
    engine.GUI().AddElement(ratio);
    // In pixels: 34 x 34, centred 20 right of and 10 above three quarters across, four fifths down.
    auto* pixels = new GUIImage;
    pixels->textureId = whiteId;
    pixels->color = Color{0, 0, 1, 1};
    pixels->SetPosition({0.75f, 0.8f});
    pixels->SetScale({0.0f, 0.0f});
    pixels->SetPixelScale({34.0f, 34.0f});
    pixels->SetPixelOffset({20.0f, -10.0f});
    engine.GUI().AddElement(pixels);
    harness.Step(2);

    Picture buffer{"the back buffer", 0, 0, {}};
    buffer.width = gfx.device->BackBufferWidth();
    buffer.height = gfx.device->BackBufferHeight();
    ASSERT_EQ(buffer.width, width);
    ASSERT_EQ(buffer.height, height);
    ASSERT_TRUE(gfx.device->Backend()->ReadPixels(gfx.device->BackBuffer(), 0, 0, width, height, buffer.rgba));
    ImageRGBA8 shot;
    ASSERT_TRUE(window.Capture(shot)) << "the window cannot be read back";
    Picture screen{"the screen", shot.width, shot.height, {shot.pixels.begin(), shot.pixels.end()}};
    ASSERT_EQ(screen.width, width);
    ASSERT_EQ(screen.height, height);

    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    for (const Picture* p : {&buffer, &screen}) {
        ExpectBox(*p, "the element in screen ratios", 0.25f * w, 0.2f * h, 0.05f * w, 0.05f * h, {255, 0, 0});
        ExpectBox(*p, "the element in pixels", 0.75f * w + 20.0f, 0.8f * h - 10.0f, 17.0f, 17.0f, {0, 0, 255});
        // The box in the middle of the whole picture, with the background around it.
        SCOPED_TRACE(p->what);
        EXPECT_TRUE(Near(p->At(width / 2, height / 2), {0, 255, 0})) << "the box at the centre";
        for (const auto& [fx, fy] : {std::pair{0.3f, 0.5f}, {0.7f, 0.5f}, {0.5f, 0.3f}, {0.5f, 0.7f}})
            EXPECT_TRUE(Near(p->At(static_cast<int>(fx * w), static_cast<int>(fy * h)), {0, 0, 0}))
                << "the background at " << fx << "," << fy;
    }
}

}  // namespace
