// Lights and the sky light: the light component's properties, what the light system hands to the
// frame constants (limits, pool order, the shadow light), the sky light's settings and scroll;
// then, on the GL driver through the engine, point and spot lights, shadows, normal maps and the
// lit showcase scene.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/SceneReader.h"
#include "engine/graphics/render/RenderSettings.h"
#include "engine/core/Transform.h"
#include "engine/graphics/render/Camera.h"
#include "engine/graphics/render/DrawQueues.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/graphics/render/Light.h"
#include "engine/graphics/render/LightSystem.h"
#include "engine/graphics/device/PipelineStates.h"
#include "engine/graphics/render/Renderer.h"
#include "tests/support/EngineOnScreen.h"
#include "tests/graphics/RenderTestSupport.h"

namespace {

// ---- helpers shared by the recorded and the GL tests ----------------------------------------

// Turns t's forward axis to direction (any length), with an up that is never parallel to it.
void Aim(Transform& t, const Vector3& direction)
{
    const Vector3 d = direction.Normalized();
    const Vector3 up = std::fabs(d.y) > 0.9f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
    t.LookAtLocalPoint(t.GetPosition() + d, up);
}

// The property interface, reached through the Serializable base as the scene reader does.
const Serializable& Props(const Light& light) { return light; }
Serializable& Props(Light& light) { return light; }

int PropertyIndex(const Light& light, const char* name)
{
    const Serializable& s = Props(light);
    for (int i = 0; i < s.PropertyCount(); ++i)
        if (std::string(s.PropertyName(i)) == name)
            return i;
    return -1;
}

void Read(Light& light, const char* name, const std::string& text)
{
    const int i = PropertyIndex(light, name);
    ASSERT_GE(i, 0) << name;
    std::stringstream scratch;
    Props(light).ReadProperty(i, text, scratch);
}

std::string Write(const Light& light, const char* name)
{
    const int i = PropertyIndex(light, name);
    if (i < 0)
        return "<none>";
    std::string out;
    std::stringstream scratch;
    Props(light).WriteProperty(i, out, scratch);
    return out;
}

// ---- the light system over a recording device -------------------------------------------------

class LightSystemTest : public rendertest::RecordedScene {
protected:
    void SetUp() override
    {
        RecordedScene::SetUp();
        lights.Start();
    }
    void TearDown() override
    {
        lights.Clear();
        RecordedScene::TearDown();
    }

    // An object at position (its forward turned to direction when given) with a light.
    Light* AddLight(int32_t type, const Vector3& position, const Vector3& direction = {0, 0, 1})
    {
        GameObject* o = scene.CreateObject("Light");
        o->GetTransform()->SetPosition(position);
        Aim(*o->GetTransform(), direction);
        Light* light = o->AddEngineComponent<Light>();
        light->m_lightType = type;
        return light;
    }

    // One frame's light work: transforms, the light update, the upload.
    void Frame(float dt = 0.0f)
    {
        transforms.Update();
        lights.Update(dt);
        UploadLights(gfx());
    }

    FrameConstants& frame() { return gfx().device->frame; }

    LightSystem lights;
};

TEST_F(LightSystemTest, PropertiesReadAndWriteTheirTextForms)
{
    Light* light = AddLight(kLightDirectional, {});
    EXPECT_STREQ(Props(*light).TypeName(), "Light");
    EXPECT_EQ(light->m_typeId, HashName("Light"));
    // The defaults of a new light.
    EXPECT_EQ(light->m_colour, (Color{1, 1, 1, 1}));
    EXPECT_EQ(light->m_intensity, 1.0f);
    EXPECT_EQ(light->m_range, 5.0f);
    EXPECT_FLOAT_EQ(light->m_coneAngle, 0.7853982f);
    EXPECT_FALSE(light->m_castShadows);
    EXPECT_GE(PropertyIndex(*light, "Active"), 0);

    struct Case {
        const char* property;
        const char* text;
        const char* writtenBack;
    };
    const Case cases[] = {
        {"LightType", "2", "2"},        {"LightType", "7", "1"},          {"LightType", "-1", "1"},
        {"LightType", "0", "0"},        {"ConeAngle", "90", "90"},        {"ConeAngle", "200", "200"},
        {"Intensity", "2.5", "2.5"},    {"Range", "12", "12"},            {"CastShadows", "1", "1"},
        {"Color", "0.5 0.25 1 0", "0.5 0.25 1 0"},
    };
    for (const Case& c : cases) {
        Read(*light, c.property, c.text);
        EXPECT_EQ(Write(*light, c.property), c.writtenBack) << c.property << " " << c.text;
    }
    Read(*light, "ConeAngle", "90");
    EXPECT_FLOAT_EQ(light->m_coneAngle, 1.5707963f);
    Read(*light, "Intensity", "not a number");  // text without a number keeps the value
    EXPECT_EQ(light->m_intensity, 2.5f);
}

TEST_F(LightSystemTest, AFreedIndexComesBackWithTheDefaultsAndANewGeneration)
{
    Light* first = AddLight(kLightSpot, {});
    first->m_intensity = 9.0f;
    first->m_castShadows = true;
    const int32_t index = first->m_index;
    const int32_t generation = first->m_generation;
    lights.Remove(index);
    EXPECT_FALSE(first->m_inUse);

    Light* again = lights.AddComponent(3);
    EXPECT_EQ(again->m_index, index);
    EXPECT_EQ(again->m_generation, generation + 1);
    EXPECT_EQ(again->m_owner, 3);
    EXPECT_EQ(again->m_lightType, kLightDirectional);
    EXPECT_EQ(again->m_intensity, 1.0f);
    EXPECT_FALSE(again->m_castShadows);
    EXPECT_TRUE(again->IsUpdatable());
    EXPECT_EQ(lights.Get(lights.PoolSize()), nullptr);
}

// More lights than the frame holds: the first of each kind in pool order are uploaded, the rest
// are dropped for the frame, and the next frame starts from empty lists.
TEST_F(LightSystemTest, LightsBeyondTheLimitsAreDroppedInPoolOrder)
{
    for (int i = 0; i < 3; ++i)
        AddLight(kLightDirectional, {}, Vector3{static_cast<float>(i + 1), 1, 0});
    for (int i = 0; i < 9; ++i)
        AddLight(kLightPoint, Vector3{static_cast<float>(i), 0, 0})->m_range = 10.0f + i;
    for (int i = 0; i < 5; ++i)
        AddLight(kLightSpot, Vector3{0, static_cast<float>(i), 0}, {0, -1, 0})->m_coneAngle = 0.5f;

    for (int frameNumber = 0; frameNumber < 2; ++frameNumber) {
        Frame();
        ASSERT_EQ(frame().directionalCount, 2);
        ASSERT_EQ(frame().pointCount, 8);
        ASSERT_EQ(frame().spotCount, 4);
        for (int i = 0; i < 2; ++i)
            EXPECT_NEAR(frame().directional[i].direction.x, (i + 1) / std::sqrt((i + 1) * (i + 1) + 1.0f), 1e-5f);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(frame().point[i].position, (Vector3{static_cast<float>(i), 0, 0}));
            EXPECT_EQ(frame().point[i].range, 10.0f + i);
        }
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(frame().spot[i].position.y, static_cast<float>(i));
            EXPECT_NEAR(frame().spot[i].direction.y, -1.0f, 1e-6f);
            EXPECT_FLOAT_EQ(frame().spot[i].cosCone, std::cos(0.5f));
        }
        EXPECT_TRUE(gfx().resources->pointLights.empty());
    }
    EXPECT_FALSE(gfx().shadowsOn) << "no light casts shadows";
    EXPECT_EQ(frame().shadowsOn, 0u);
}

TEST_F(LightSystemTest, OnlyInUseActiveLightsWithATransformAndAKnownTypeLight)
{
    AddLight(kLightPoint, {1, 0, 0})->SetActive(false);
    Light* removed = AddLight(kLightPoint, {2, 0, 0});
    lights.Remove(removed->m_index);
    AddLight(kLightPoint, {3, 0, 0})->m_lightType = 5;  // set by code, outside the enumeration
    lights.AddComponent(-1)->m_lightType = kLightPoint;  // no owner, so no Transform
    AddLight(kLightPoint, {4, 0, 0});
    Frame();
    ASSERT_EQ(frame().pointCount, 1);
    EXPECT_EQ(frame().point[0].position, (Vector3{4, 0, 0}));
    EXPECT_EQ(frame().directionalCount, 0);
}

// A shadow-casting directional light goes first; of several, the one with the highest pool index.
TEST_F(LightSystemTest, TheShadowLightIsUploadedFirst)
{
    struct Case {
        const char* what;
        std::vector<bool> casts;  // per directional light in pool order
        float firstX;             // direction x of the light uploaded first (light i has x = i + 1)
        float secondX;
    };
    const Case cases[] = {
        {"two plain lights", {false, false}, 1, 2},
        {"a shadow light after two plain ones", {false, false, true}, 3, 2},
        {"two shadow lights", {true, true}, 2, 1},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.casts.size(); ++i) {
            Light* light = AddLight(kLightDirectional, {}, Vector3{static_cast<float>(i + 1), 0, 1});
            light->m_castShadows = c.casts[i];
            light->m_intensity = static_cast<float>(i + 1);
        }
        Frame();
        ASSERT_EQ(frame().directionalCount, 2) << c.what;
        const auto x = [](const DirectionalLightEntry& e) { return e.direction.x / e.direction.z; };
        EXPECT_NEAR(x(frame().directional[0]), c.firstX, 1e-5f) << c.what;
        EXPECT_NEAR(x(frame().directional[1]), c.secondX, 1e-5f) << c.what;
        const bool anyShadow = c.casts.back() || c.casts.front();
        EXPECT_EQ(gfx().shadowsOn != 0, anyShadow) << c.what;
        EXPECT_EQ(frame().shadowsOn != 0, anyShadow) << c.what;
        gfx().Present();  // the end of the frame clears the shadow flag
        scene.Clear();
        lights.Clear();
    }
}

// The shadow camera looks back along the shadow light's direction from the camera's side: the
// point the camera was at lies at the centre of the shadow map, half way in depth.
TEST_F(LightSystemTest, TheShadowCameraIsCentredOnTheViewAndLooksAlongTheLight)
{
    gfx().SetShadowDistance(40.0f);
    gfx().SetView(Vector3{5, 1, -3}, Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1});
    AddLight(kLightDirectional, {}, Vector3{-1, 2, 0.5f})->m_castShadows = true;
    Frame();
    const Matrix4x4& m = gfx().device->Camera(CameraSlot::Main).shadowViewProjection;
    // The programs read the matrix as p * M, M's columns the floats in memory order: clip_j = sum_k p_k m[4j + k].
    const auto clip = [&](const Vector3& p) {
        const float v[4] = {p.x, p.y, p.z, 1.0f};
        std::array<float, 4> out{};
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                out[static_cast<size_t>(j)] += v[k] * m.m[4 * j + k];
        return out;
    };
    const auto focus = clip({5, 1, -3});
    EXPECT_NEAR(focus[0], 0.0f, 1e-4f);
    EXPECT_NEAR(focus[1], 0.0f, 1e-4f);
    EXPECT_NEAR(focus[2], (20.0f - 0.1f) / (40.0f - 0.1f), 1e-4f);
    // Towards the light is nearer to the shadow camera.
    const Vector3 towardsLight = Vector3{-1, 2, 0.5f}.Normalized() * 5.0f;
    EXPECT_LT(clip(Vector3{5, 1, -3} + towardsLight)[2], focus[2]);
}

TEST_F(LightSystemTest, SkyLightStartsEveryLevelWithoutATexture)
{
    const SkyLight& sky = lights.GetSkyLight();
    EXPECT_EQ(sky.textureId, -1);
    EXPECT_EQ(sky.sizeU, 128.0f);
    EXPECT_EQ(sky.scaleV, 0.0078125f);
    EXPECT_EQ(sky.speedU, 0.05f);
    EXPECT_EQ(sky.colour, (Color{1, 1, 1, 1}));
    EXPECT_EQ(log.Only("tex 5"), std::vector<std::string>{"tex 5 0"}) << "slot 5 unbound";

    // Without a texture the update leaves the sky-light constants alone.
    frame().skyLightOffset[0] = 0.75f;
    frame().skyLightColour = Color{0, 0, 0, 0};
    lights.Update(1.0f);
    EXPECT_EQ(frame().skyLightOffset[0], 0.75f);
    EXPECT_EQ(frame().skyLightColour, (Color{0, 0, 0, 0}));

    // A texture that cannot be had leaves no sky light.
    std::string err;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(lights.SetSkyLightTexture(""));
    EXPECT_FALSE(lights.SetSkyLightTexture("no-such-sky.png"));
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no-such-sky.png"), std::string::npos) << err;
    EXPECT_EQ(lights.GetSkyLight().textureId, -1);
}

TEST_F(LightSystemTest, SkyLightSettingsScrollAndPause)
{
    log.Take();
    SceneRenderSettings settings;
    settings.present = true;
    settings.hasSkyLight = true;
    settings.skyLightTexture = "notexture.dds";
    settings.skylightSize = Vector2{0.5f, 0.0f};
    settings.skylightScroll = Vector2{0.25f, -0.5f};
    settings.skylightColor = Color{0.2f, 0.3f, 0.4f, 1.0f};
    lights.ApplyRenderSettings(settings);
    const SkyLight& sky = lights.GetSkyLight();
    ASSERT_GE(sky.textureId, 0) << "the fallback texture loads as the sky light";
    const std::vector<std::string> bound = log.Only("tex 5");
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_NE(bound[0], "tex 5 0");
    EXPECT_EQ(sky.sizeU, 1.0f);
    EXPECT_EQ(sky.sizeV, 1.0f);
    EXPECT_EQ(sky.scaleU, 1.0f);

    // Sizes that are not greater than 1, including not-a-number, become 1.
    lights.SetSkyLightSize(Vector2{std::nanf(""), 4.0f});
    EXPECT_EQ(sky.sizeU, 1.0f);
    EXPECT_EQ(sky.scaleV, 0.25f);

    float previousU = 0.0f;
    float previousV = 0.0f;
    for (int i = 0; i < 10; ++i) {
        lights.Update(0.5f);
        EXPECT_GE(sky.offsetU, 0.0f);
        EXPECT_LT(sky.offsetU, 1.0f);
        EXPECT_GE(sky.offsetV, 0.0f);
        EXPECT_LT(sky.offsetV, 1.0f);
        EXPECT_EQ(frame().skyLightOffset[0], sky.offsetU);
        EXPECT_EQ(frame().skyLightOffset[1], sky.offsetV);
        // Opposite directions: u grows by 0.125, v shrinks by 0.25 (modulo 1).
        EXPECT_NEAR(std::fmod(sky.offsetU - previousU + 1.0f, 1.0f), 0.125f, 1e-5f);
        EXPECT_NEAR(std::fmod(previousV - sky.offsetV + 1.0f, 1.0f), 0.25f, 1e-5f);
        previousU = sky.offsetU;
        previousV = sky.offsetV;
    }
    EXPECT_EQ(frame().skyLightInverseSize[1], 0.25f);
    EXPECT_EQ(frame().skyLightColour, (Color{0.2f, 0.3f, 0.4f, 1.0f}));

    // Paused: the offsets stand still, the tint still reaches the constants.
    SystemRow(kTypeLight).SetPaused(&lights, true);
    lights.SetSkyLightColour(Color{1, 0, 0, 1});
    lights.Update(0.5f);
    EXPECT_EQ(sky.offsetU, previousU);
    EXPECT_EQ(frame().skyLightOffset[1], previousV);
    EXPECT_EQ(frame().skyLightColour, (Color{1, 0, 0, 1}));
    lights.SetPaused(false);
    lights.Update(0.5f);
    EXPECT_NE(sky.offsetU, previousU);

    // A frame time that is not finite cannot push the offsets out of [0, 1).
    lights.Update(std::numeric_limits<float>::infinity());
    EXPECT_EQ(sky.offsetU, 0.0f);

    // The next level start forgets the sky light.
    SystemRow(kTypeLight).Start(&lights);
    EXPECT_EQ(sky.textureId, -1);
    EXPECT_EQ(log.Only("tex 5").back(), "tex 5 0");
}

TEST_F(LightSystemTest, ScenesWithoutSkyLightSettingsKeepTheLevelStartSkyLight)
{
    SceneRenderSettings settings;  // a scene without the block
    lights.ApplyRenderSettings(settings);
    settings.present = true;  // a first-version block: no sky light fields
    lights.ApplyRenderSettings(settings);
    EXPECT_EQ(lights.GetSkyLight().sizeU, 128.0f);
    EXPECT_EQ(lights.GetSkyLight().textureId, -1);
}

// ---- on the GL driver, through the engine ----------------------------------------------------

using onscreen::kHeight;
using onscreen::kWidth;

struct Rgb {
    int r = -1, g = -1, b = -1;
};

// Writes an RGBA frame (rows from the top) as an opaque PNG: stored (uncompressed) deflate blocks.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height)
{
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            raw.insert(raw.end(), {p[0], p[1], p[2], uint8_t{255}});  // opaque: the clear colour has alpha 0
        }
    }
    const auto crc = [](const uint8_t* p, size_t n, uint32_t c = 0xFFFFFFFFu) {
        for (size_t i = 0; i < n; ++i) {
            c ^= p[i];
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c;
    };
    std::vector<uint8_t> z = {0x78, 0x01};
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
        at += n;
        if (n == 0)
            break;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521u;
        b = (b + a) % 65521u;
    }
    const uint32_t adler = (b << 16) | a;
    for (int s = 24; s >= 0; s -= 8)
        z.push_back(static_cast<uint8_t>(adler >> s));

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const auto put32 = [&](uint32_t v) {
        const uint8_t bytes[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        std::fwrite(bytes, 1, 4, f);
    };
    const auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        put32(static_cast<uint32_t>(data.size()));
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        std::fwrite(body.data(), 1, body.size(), f);
        put32(~crc(body.data(), body.size()));
    };
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::fwrite(signature, 1, 8, f);
    std::vector<uint8_t> header(13, 0);
    for (int i = 0; i < 4; ++i) {
        header[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (24 - 8 * i));
        header[static_cast<size_t>(4 + i)] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (24 - 8 * i));
    }
    header[8] = 8;  // bit depth
    header[9] = 6;  // RGBA
    chunk("IHDR", header);
    chunk("IDAT", z);
    chunk("IEND", {});
    return std::fclose(f) == 0;
}

class LitSceneOnGL : public onscreen::EngineOnScreenTest {
protected:
    void SetUp() override
    {
        EngineOnScreenTest::SetUp();
        if (IsSkipped())
            return;
        harness().Step();  // level start (no scene)
        gfx().SetAmbientLight(Color{0.1f, 0.1f, 0.1f, 1.0f});
        gfx().SetDepthColor(Color{0, 0, 0, 1});
    }

    GraphicsMgr& gfx() { return GraphicsMgr::Instance(); }
    SceneMgr& scene() { return engine().Scene(); }

    GameObject* Object(const char* name, const Vector3& position, const Vector3& scale = {1, 1, 1})
    {
        GameObject* o = scene().CreateObject(name);
        o->GetTransform()->SetPosition(position);
        o->GetTransform()->SetScale(scale);
        return o;
    }
    // A built-in mesh drawn with a shader type, a colour and a shadow mode (1 casts, 2 receives).
    Renderer* Mesh(const char* name, const char* part, ShaderType type, const Vector3& position, const Vector3& scale,
                   const Color& colour, uint32_t shadowMode = 0)
    {
        GameObject* o = Object(name, position, scale);
        Renderer* r = o->AddRenderer();
        r->SetShaderType(static_cast<int32_t>(type));
        r->SetMeshPath("Primitives.obj");
        r->SetMeshName(part);
        r->SetColor(colour);
        r->SetCastShadows((shadowMode & kShadowModeCasts) != 0);
        r->SetReceiveShadows((shadowMode & kShadowModeReceives) != 0);
        EXPECT_TRUE(r->m_mesh.IsValid()) << name;
        return r;
    }
    // A white floor of the given size whose top lies at y = 0.
    Renderer* Floor(uint32_t shadowMode = 0, float size = 20.0f)
    {
        return Mesh("Floor", "Box", ShaderType::ColorDiffuse, {0, -0.1f, 0}, {size, 0.2f, size}, {0.8f, 0.8f, 0.8f, 1},
                    shadowMode);
    }
    Light* AddLight(const char* name, int32_t type, const Vector3& position, const Vector3& forward,
                    float intensity = 1.0f, float range = 5.0f)
    {
        GameObject* o = Object(name, position);
        Aim(*o->GetTransform(), forward);
        Light* light = o->AddEngineComponent<Light>();
        light->m_lightType = type;
        light->m_intensity = intensity;
        light->m_range = range;
        return light;
    }
    void LookFrom(const Vector3& eye, const Vector3& target, const Vector3& up = {0, 1, 0})
    {
        GameObject* o = Object("Camera", eye);
        o->GetTransform()->LookAt(target, up);
        ASSERT_NE(o->AddEngineComponent<Camera>(), nullptr);
    }
    // Runs frames and reads the back buffer.
    void Render(int frames = 1)
    {
        harness().Step(frames);
        ASSERT_TRUE(ReadFrame(m_rgba));
    }
    // The pixel a world point lands on in the last frame.
    Rgb At(const Vector3& world)
    {
        Camera* camera = engine().Cameras().GetCurrentCamera();
        int x = 0;
        int y = 0;
        if (!camera || m_rgba.empty() || !ScreenPixel(*camera, world, x, y))
            return {};
        const onscreen::Rgb8 p = FramePixel(m_rgba, x, y);
        return Rgb{p[0], p[1], p[2]};
    }
    void Keep(const char* name)
    {
        if (!std::getenv("TW_KEEP_FRAME"))
            return;
        const std::string folder = onscreen::TempFolder("tw-lights");
        const std::string path = folder + "/" + name + ".png";
        if (!folder.empty() && WritePng(path, m_rgba, kWidth, kHeight))
            std::printf("kept frame: %s\n", path.c_str());
    }

    std::vector<uint8_t> m_rgba;
};

// Grey levels: the white-ish floor (0.8) under ambient 0.1 alone gives 0.08.
constexpr int kAmbientFloor = 20;

// A point light brightens the floor near it, less further out, and not at all past its range;
// already in the first frame it was added in.
TEST_F(LitSceneOnGL, PointLightBrightensNearPixelsAndNotFarOnes)
{
    LookFrom({0, 12, 0}, {0, 0, 0}, {0, 0, 1});
    Floor();
    AddLight("Lamp", kLightPoint, {-3, 1, 0}, {0, 0, 1}, 1.0f, 3.0f);
    Render(1);
    Keep("point");

    const int below = At({-3, 0, 0}).r;    // distance 1: 0.8 x (0.1 + 2/3)
    const int aside = At({-1.5f, 0, 0}).r;  // distance 1.8, slanted
    const int past = At({-3, 0, 3.5f}).r;  // beyond the range
    const int far = At({4, 0, 0}).r;
    EXPECT_NEAR(below, 0.8f * (0.1f + 2.0f / 3.0f) * 255.0f, 4);
    EXPECT_GT(aside, kAmbientFloor + 10);
    EXPECT_LT(aside, below - 40);
    EXPECT_NEAR(past, kAmbientFloor, 2);
    EXPECT_NEAR(far, kAmbientFloor, 2);
}

// A spot light lights a disc inside its cone, along its forward axis, and nothing outside it.
TEST_F(LitSceneOnGL, SpotLightLightsOnlyInsideItsCone)
{
    LookFrom({0, 12, 0}, {0, 0, 0}, {0, 0, 1});
    Floor();
    Light* spot = AddLight("Spot", kLightSpot, {-2, 4, 0}, {0, -1, 0}, 1.0f, 10.0f);
    spot->SetConeAngleDeg(20.0f);  // a disc of radius 4 tan 20 = 1.46 on the floor
    Render(1);
    Keep("spot");
    EXPECT_GT(At({-2, 0, 0}).r, 100) << "on the axis";
    EXPECT_GT(At({-2, 0, 0.9f}).r, 100) << "inside the cone";
    EXPECT_NEAR(At({-2, 0, 2.0f}).r, kAmbientFloor, 2) << "outside the cone";
    EXPECT_NEAR(At({2, 0, 0}).r, kAmbientFloor, 2) << "far outside";

    // Turned towards +x: the disc moves along the spot's forward axis.
    GameObject* owner = scene().ObjectAtIndex(spot->m_owner);
    Aim(*owner->GetTransform(), Vector3{4, -4, 0});
    Render(1);
    EXPECT_GT(At({2, 0, 0}).r, 60) << "where the turned spot points";
    EXPECT_NEAR(At({-2, 0, 0}).r, kAmbientFloor, 2) << "where it pointed before";
}

// Lighting and shadows agree: a box above the floor is lit on the side that faces the light and
// throws its shadow on the far side, for a sun on either side.
TEST_F(LitSceneOnGL, BoxIsLitOnTheSideFacingTheSunAndShadowsTheFarSide)
{
    LookFrom({0, 5, -8}, {0, 0.5f, 0});
    Floor(kShadowModeReceives);
    Renderer* box = Mesh("Box", "Box", ShaderType::ColorDiffuse, {0, 1.5f, 0}, {1, 1, 1}, {0.8f, 0.8f, 0.8f, 1},
                         kShadowModeCasts);
    // Turned 45 degrees about y: the camera sees a face turned to -x and one turned to +x.
    scene().ObjectAtIndex(box->m_owner)->GetTransform()->SetEulerAnglesDeg(0, 45, 0);
    Light* sun = AddLight("Sun", kLightDirectional, {0, 10, 0}, {-1, 2, 0});
    sun->m_castShadows = true;

    struct Case {
        const char* what;
        float side;  // -1: the sun is towards -x; +1: towards +x
    };
    for (const Case& c : {Case{"sun towards -x", -1.0f}, Case{"sun towards +x", 1.0f}}) {
        Aim(*scene().ObjectAtIndex(sun->m_owner)->GetTransform(), Vector3{c.side, 2, 0});
        Render(1);
        Keep(c.side < 0 ? "shadow-left" : "shadow-right");
        // Face centres of the turned box (half size 0.5, so 0.354 along x and z), seen from -z.
        const int litFace = At({0.354f * c.side, 1.5f, -0.354f}).r;
        const int darkFace = At({-0.354f * c.side, 1.5f, -0.354f}).r;
        // The shadow of the box centre falls 0.75 away from the sun on the floor; the mirror
        // point on the sun's side is lit.
        const int shadowed = At({-0.9f * c.side, 0, 0}).r;
        const int sunSide = At({1.8f * c.side, 0, 0}).r;
        const int beyond = At({-3.5f * c.side, 0, 0}).r;
        const float lit = 0.8f * (0.1f + 2.0f / std::sqrt(5.0f)) * 255.0f;  // the floor's top, lit
        EXPECT_GT(litFace, darkFace + 60) << c.what;
        EXPECT_NEAR(darkFace, kAmbientFloor, 3) << c.what;
        EXPECT_NEAR(shadowed, kAmbientFloor, 3) << c.what;
        EXPECT_NEAR(sunSide, lit, 4) << c.what;
        EXPECT_NEAR(beyond, lit, 4) << c.what;
    }

    // Without a shadow-casting light nothing is shadowed, whatever the renderers ask.
    sun->m_castShadows = false;
    Aim(*scene().ObjectAtIndex(sun->m_owner)->GetTransform(), Vector3{-1, 2, 0});
    Render(1);
    EXPECT_GT(At({0.9f, 0, 0}).r, 150) << "no shadow without a shadow light";
}

// A normal map bends the light: a map tilted towards the texture's u direction brightens a
// quad lit from that side and darkens one lit from the other, while a flat map lights both
// alike.
TEST_F(LitSceneOnGL, NormalMappedQuadShadingFollowsTheMapAndTheLight)
{
    GraphicsDevice& device = *gfx().device;
    GraphicsResources& resources = *gfx().resources;
    // Two 1 x 1 maps straight into the texture table: tilted towards +u (the plane's +x), flat.
    const auto addMap = [&](uint8_t r, uint8_t g, uint8_t b) {
        const uint8_t texel[4] = {r, g, b, 255};
        TextureDesc desc;
        desc.width = 1;
        desc.height = 1;
        desc.levels = 1;
        desc.format = PixelFormat::RGBA8;
        TextureLevel level;
        level.width = 1;
        level.height = 1;
        level.pixels = texel;
        const GpuId texture = device.Backend()->CreateTexture2D(desc, &level);
        EXPECT_NE(texture, 0u);
        TextureEntry entry;
        entry.name = "map";
        entry.viewSlot = device.AddTextureView(texture);
        resources.textures.push_back(entry);
        return static_cast<int32_t>(resources.textures.size() - 1);
    };
    const int32_t tilted = addMap(218, 128, 218);  // (0.71, 0, 0.71)
    const int32_t flat = addMap(128, 128, 255);
    const int32_t white = addMap(255, 255, 255);

    LookFrom({0, 8, 0}, {0, 0, 0}, {0, 0, 1});
    Renderer* left = Mesh("Tilted", "Plane", ShaderType::Normal, {-1.2f, 0, 0}, {2, 1, 2}, {1, 1, 1, 1});
    Renderer* right = Mesh("Flat", "Plane", ShaderType::Normal, {1.2f, 0, 0}, {2, 1, 2}, {1, 1, 1, 1});
    left->m_material.texture1 = white;
    left->m_material.texture2 = tilted;
    right->m_material.texture1 = white;
    right->m_material.texture2 = flat;
    Light* sun = AddLight("Sun", kLightDirectional, {0, 10, 0}, {1, 1, 0});

    Rgb tiltedLit[2];
    Rgb flatLit[2];
    for (int side = 0; side < 2; ++side) {
        Aim(*scene().ObjectAtIndex(sun->m_owner)->GetTransform(), Vector3{side == 0 ? 1.0f : -1.0f, 1, 0});
        Render(1);
        Keep(side == 0 ? "normal-map-plus-u" : "normal-map-minus-u");
        tiltedLit[side] = At({-1.2f, 0, 0});
        flatLit[side] = At({1.2f, 0, 0});
    }
    // Flat: 0.1 + cos 45 on both sides. Tilted towards +u: 0.1 + 1 from +u, 0.1 + 0 from -u.
    EXPECT_NEAR(flatLit[0].r, (0.1f + 0.7071f) * 255.0f, 4);
    EXPECT_NEAR(flatLit[1].r, flatLit[0].r, 2);
    EXPECT_NEAR(tiltedLit[0].r, 255, 4);
    EXPECT_NEAR(tiltedLit[1].r, 0.1f * 255.0f, 4);
}

// More lights than the frame holds draw without harm; the dropped ones light nothing.
TEST_F(LitSceneOnGL, LightsBeyondTheLimitsAreDroppedWithoutHarm)
{
    LookFrom({0, 12, 0}, {0, 0, 0}, {0, 0, 1});
    Floor();
    // Eight point lights far out in the corners, then a ninth over the middle: dropped.
    for (int i = 0; i < 8; ++i)
        AddLight("Corner", kLightPoint, {i < 4 ? -8.0f : 8.0f, 1, (i % 4) * 0.5f}, {0, 0, 1}, 1.0f, 2.0f);
    AddLight("Dropped point", kLightPoint, {0, 1, 0}, {0, 0, 1}, 1.0f, 3.0f);
    // Four spots pointing away from the middle, then two more that would light it: dropped.
    for (int i = 0; i < 4; ++i)
        AddLight("Spot", kLightSpot, {-8, 3, 0}, {0, -1, 0}, 1.0f, 4.0f);
    for (int i = 0; i < 2; ++i)
        AddLight("Dropped spot", kLightSpot, {0, 3, 0}, {0, -1, 0}, 1.0f, 6.0f);
    // Two dark directional lights, then a bright one: dropped.
    for (int i = 0; i < 2; ++i)
        AddLight("Dim", kLightDirectional, {}, {0, 1, 0}, 0.0f);
    AddLight("Dropped sun", kLightDirectional, {}, {0, 1, 0}, 1.0f);
    Render(2);
    EXPECT_EQ(gfx().device->frame.pointCount, 8);
    EXPECT_EQ(gfx().device->frame.spotCount, 4);
    EXPECT_EQ(gfx().device->frame.directionalCount, 2);
    EXPECT_NEAR(At({0, 0, 0}).r, kAmbientFloor, 2) << "only dropped lights reach the middle";
    EXPECT_GT(At({-8, 0, 0}).r, 100) << "the kept lights light their corner";
}

// The showcase scene: a sun that casts shadows and a lamp.
TEST_F(LitSceneOnGL, ShowcaseIsLitByTheSunAndTheLampAndItsObjectsCastShadows)
{
    harness().LoadScene("Assets\\Scenes\\Showcase.scn");
    Render(2);
    Keep("showcase");

    GameObject* sunObject = FindGameObject("Sun");
    GameObject* lampObject = FindGameObject("Lamp");
    ASSERT_NE(sunObject, nullptr);
    ASSERT_NE(lampObject, nullptr);
    const Light* sun = sunObject->GetEngineComponent<Light>();
    const Light* lamp = lampObject->GetEngineComponent<Light>();
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(sun->m_lightType, kLightDirectional);
    EXPECT_TRUE(sun->m_castShadows);
    EXPECT_EQ(lamp->m_lightType, kLightPoint);
    EXPECT_EQ(gfx().device->frame.shadowsOn, 1u);

    // The floor where the lit box's shadow falls is darker than the floor beside it, and the
    // floor under the lamp brighter than the floor far from it.
    const Vector3 sunTowards = sunObject->GetTransform()->GetForward();
    GameObject* litBox = FindGameObject("Lit Box");
    ASSERT_NE(litBox, nullptr);
    const Vector3 boxCentre = litBox->GetTransform()->GetWorldPositionCached();
    const float floorTop = -1.0f;
    const float drop = (boxCentre.y - floorTop) / sunTowards.y;
    const Vector3 shadowCentre = boxCentre - sunTowards * drop;
    const Vector3 beside = shadowCentre - Vector3{0, 0, 2};  // nearer the camera, out of every shadow
    const Rgb inShadow = At(shadowCentre);
    const Rgb lit = At(beside);
    EXPECT_LT(inShadow.r + 25, lit.r) << "shadow " << inShadow.r << ", beside " << lit.r;

    const Vector3 lampAt = lampObject->GetTransform()->GetWorldPositionCached();
    const Rgb underLamp = At({lampAt.x, floorTop, lampAt.z - 0.8f});
    const Rgb farFromLamp = At({-lampAt.x, floorTop, lampAt.z - 0.8f});
    EXPECT_GT(underLamp.r, farFromLamp.r + 20) << "lamp " << underLamp.r << ", far " << farFromLamp.r;
}

}  // namespace
