// The water surface: the wave-height query against the wave formula, the phase and scroll wraps,
// pause, the scene's water settings, the grid projector, the reflection camera and the water
// projectors against a recording backend; then on GL the vertex program's waves against the
// query, the mirrored scene in the reflection, a projected renderer on the sea, and a frame of the
// showcase scene kept for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/SceneMgr.h"
#include "engine/runtime/Engine.h"
#include "engine/core/SceneReader.h"
#include "engine/graphics/water/WaterSettings.h"
#include "engine/graphics/render/DrawQueues.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/graphics/device/Shaders.h"
#include "engine/graphics/water/TexWaterProjector.h"
#include "engine/graphics/device/Textures.h"
#include "engine/graphics/water/WaterSurface.h"
#include "support/EngineHarness.h"
#include "tests/graphics/RenderTestSupport.h"
#include "tests/graphics/water/WaterScene.h"

namespace {

using rendertest::RecordedScene;

// The wave formula in double precision.
double Formula(const WaterSurface& w, double x, double z)
{
    const auto c = [](double v) { return std::pow((std::cos(v) + 1.0) * 0.5, 2.5); };
    return w.waveHeight1 * c(w.waveFreq1.x * x + w.wavePhase1.x) * c(w.waveFreq1.y * z + w.wavePhase1.y) +
           w.waveHeight2 * std::cos(w.waveFreq2.x * x + w.wavePhase2.x) * std::cos(w.waveFreq2.y * z + w.wavePhase2.y);
}

// ---- the water surface on its own ----------------------------------------------------------------

TEST(WaterWaves, HeightFollowsTheWaveFormulaAtPointsAndTimes)
{
    WaterSurface w;
    w.SetDefaults();
    w.waveHeight1 = 0.8f;
    w.waveHeight2 = 0.45f;
    w.waveFreq1 = {0.3f, 0.17f};
    w.waveFreq2 = {0.9f, 0.55f};
    w.waveVel1 = {0.7f, -1.3f};
    w.waveVel2 = {2.1f, 0.4f};
    const float points[][2] = {{0, 0}, {1.5f, -2.25f}, {-17.0f, 40.5f}, {250.0f, -125.0f}, {3.3f, 9.9f}};
    float elapsed = 0.0f;
    for (const float dt : {0.0f, 0.016f, 0.5f, 3.0f, 11.0f}) {
        w.Update(dt);
        elapsed += dt;
        for (const auto& p : points)
            EXPECT_NEAR(w.GetWaveHeight(p[0], p[1]), Formula(w, p[0], p[1]), 2e-5)
                << "at (" << p[0] << ", " << p[1] << ") after " << elapsed << " s";
    }
    // Wave 1 alone stays between 0 and its height, with rounded crests (exponent 2.5, not 2).
    w.waveHeight2 = 0.0f;
    w.wavePhase1 = {0.0f, 0.0f};
    EXPECT_FLOAT_EQ(w.GetWaveHeight(0.0f, 0.0f), 0.8f);
    const float x = 1.0f / 0.3f;  // a phase of 1 along x
    EXPECT_NEAR(w.GetWaveHeight(x, 0.0f), 0.8 * std::pow((std::cos(1.0) + 1.0) / 2.0, 2.5), 1e-6);
    for (const auto& p : points) {
        EXPECT_GE(w.GetWaveHeight(p[0], p[1]), 0.0f);
        EXPECT_LE(w.GetWaveHeight(p[0], p[1]), 0.8f);
    }
}

TEST(WaterWaves, WhereBothCrestCosinesAreMinusOneOnlyTheSecondWaveIsLeft)
{
    WaterSurface w;
    w.SetDefaults();
    w.wavePhase1 = {kPi, kPi};  // both wave-1 arguments are pi at the origin
    w.wavePhase2 = {0.25f, 0.5f};
    const float wave2 = w.waveHeight2 * std::cos(0.25f) * std::cos(0.5f);
    EXPECT_EQ(w.GetWaveHeight(0.0f, 0.0f), wave2);
    // The water need not be drawn for the query to answer.
    EXPECT_EQ(w.waterEnabled, 0);
}

TEST(WaterWaves, PhasesAndOffsetsWrapAsTheyMove)
{
    struct Case {
        float velocity;
        std::vector<float> steps;
        float phase;   // expected, radians
        float offset;  // expected texture offset for the same velocity
    };
    const Case cases[] = {
        {1.0f, {7.0f}, 7.0f - kTwoPi, 0.0f},
        {1.0f, {1, 1, 1, 1, 1, 1, 1}, 7.0f - kTwoPi, 0.0f},
        {0.3f, {3.0f}, 0.9f, 0.9f},
        {0.3f, {3.0f, 1.0f}, 1.2f, 0.2f},
        {-0.25f, {1.0f}, kTwoPi - 0.25f, 0.75f},
        {0.0f, {5.0f, 100.0f}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        WaterSurface w;
        w.SetDefaults();
        w.waveVel1 = {c.velocity, c.velocity};
        w.waveVel2 = {c.velocity, 0.0f};
        w.normVel1 = w.normVel2 = w.diffuseVel = w.foamVel = w.foamMaskVel = {c.velocity, c.velocity};
        for (float dt : c.steps)
            w.Update(dt);
        const std::string what = "velocity " + std::to_string(c.velocity);
        EXPECT_NEAR(w.wavePhase1.x, c.phase, 2e-5) << what;
        EXPECT_NEAR(w.wavePhase1.y, c.phase, 2e-5) << what;
        EXPECT_NEAR(w.wavePhase2.x, c.phase, 2e-5) << what;
        EXPECT_EQ(w.wavePhase2.y, 0.0f) << what;
        for (const Vector2* o : {&w.normOffset1, &w.normOffset2, &w.diffuseOffset, &w.foamOffset, &w.foamMaskOffset}) {
            EXPECT_NEAR(o->x, c.offset, 2e-6) << what;
            EXPECT_NEAR(o->y, c.offset, 2e-6) << what;
        }
    }
    // Values stay inside their ranges at their edges and for speeds that are not numbers.
    WaterSurface w;
    w.SetDefaults();
    w.waveVel1 = {INFINITY, NAN};
    w.normVel1 = {-1e-9f, 1e30f};
    w.Update(0.016f);
    for (float v : {w.wavePhase1.x, w.wavePhase1.y}) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, kTwoPi);
    }
    for (float v : {w.normOffset1.x, w.normOffset1.y}) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
}

TEST(WaterWaves, PauseFreezesTheWavesAndTheScrolls)
{
    WaterSurface w;
    w.SetDefaults();
    w.waveVel1 = {1.0f, 2.0f};
    w.normVel1 = {0.1f, 0.2f};
    w.Update(0.5f);
    const float before = w.GetWaveHeight(10.0f, 20.0f);
    w.SetPaused(true);
    for (int i = 0; i < 10; ++i)
        w.Update(0.25f);
    EXPECT_EQ(w.wavePhase1, (Vector2{0.5f, 1.0f}));
    EXPECT_EQ(w.normOffset1, (Vector2{0.05f, 0.1f}));
    EXPECT_EQ(w.GetWaveHeight(10.0f, 20.0f), before);
    // A new level keeps the pause, which belongs to the engine.
    w.SetDefaults();
    EXPECT_TRUE(w.IsPaused());
    w.SetPaused(false);
    w.waveVel1 = {1.0f, 0.0f};
    w.Update(0.25f);
    EXPECT_FLOAT_EQ(w.wavePhase1.x, 0.25f);
}

// The engine's pause reaches its water surface, and its frames stop moving the waves.
TEST(WaterWaves, TheEnginesPauseStopsTheSea)
{
    EngineHarness harness;
    ASSERT_TRUE(harness.Ok());
    harness.Step();  // level start
    WaterSurface& w = harness.engine().Water();
    EXPECT_EQ(WaterSurface::Instance(), &w);
    w.waveVel2 = {1.0f, 1.0f};
    harness.Step(3, 0.1f);
    EXPECT_NEAR(w.wavePhase2.x, 0.3f, 1e-5);
    SetSystemsPaused(true);
    EXPECT_TRUE(w.IsPaused());
    harness.Step(5, 0.1f);
    EXPECT_NEAR(w.wavePhase2.x, 0.3f, 1e-5);
    SetSystemsPaused(false);
    harness.Step(1, 0.1f);
    EXPECT_NEAR(w.wavePhase2.x, 0.4f, 1e-5);
}

// ---- with a (recording) device -----------------------------------------------------------------

class WaterDevice : public RecordedScene {
protected:
    WaterPixelConstants& pixel() { return gfx().device->waterPixel; }
    float* waves() { return gfx().device->waterVertex.waves; }
    int32_t Texture(const char* name)
    {
        int32_t id = -1;
        return LoadTexture(*gfx().device, *gfx().resources, name, id, kTextureKind2D) ? id : -1;
    }
};

TEST_F(WaterDevice, DefaultsAndUpdatesReachTheWaterConstants)
{
    WaterSurface w;
    w.foamMaskScale = 3.0f;  // left from an earlier level
    w.SetDefaults();
    EXPECT_EQ(w.foamMaskScale, 0.0f);
    EXPECT_EQ(pixel().scatterMin, (Vector4{0.46f, 0.86f, 0.89f, 1.0f}));
    EXPECT_EQ(pixel().scatterMax, (Vector4{0.11f, 0.32f, 0.52f, 1.0f}));
    EXPECT_EQ(pixel().specularPower, 64.0f);
    EXPECT_EQ(pixel().foamMin, 1.05f);
    EXPECT_EQ(pixel().foamMax, 1.3f);
    EXPECT_EQ(pixel().foamScale, 0.2f);
    EXPECT_EQ(pixel().foamMaskScale, 0.0f);
    EXPECT_EQ(pixel().reflectIntensity, 0.5f);

    w.waveVel1 = {1.0f, 2.0f};
    w.normVel2 = {0.25f, 0.5f};
    w.foamVel = {0.1f, 0.0f};
    w.foamMaskVel = {0.0f, 0.3f};
    w.normTexture1 = Texture("WaterNormal1.tga");
    w.normTexture2 = -1;
    ASSERT_GE(w.normTexture1, 0) << "the game's normal map";
    log.Take();
    w.Update(1.0f);
    const float expectedWaves[16] = {0.05f, 0.02f, 1.0f, 2.0f, 0.5f, 0.2f, 0, 0, 0.3f, 0, 0, 0, 1.2f, 0, 0, 0};
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 12})
        EXPECT_FLOAT_EQ(waves()[i], expectedWaves[i]) << i;
    EXPECT_EQ(pixel().normalLayer[0], (Vector4{0.0f, 0.0f, 0.5f, 5.0f}));
    EXPECT_EQ(pixel().normalLayer[1], (Vector4{0.25f, 0.5f, 0.5f, 5.0f}));
    EXPECT_FLOAT_EQ(pixel().foamOffset[0], 0.1f);
    EXPECT_FLOAT_EQ(pixel().foamMaskOffset[1], 0.3f);
    EXPECT_EQ(pixel().layerCount, 2);
    // The normal maps at slots 6 and 7 (none at 7).
    const auto binds = log.Only("tex ");
    EXPECT_NE(std::find(binds.begin(), binds.end(), "tex 7 0"), binds.end());
    EXPECT_EQ(std::count_if(binds.begin(), binds.end(), [](const std::string& s) { return s.rfind("tex 6 ", 0) == 0; }),
              1);

    // The lightning effect's colours go to the constants at once.
    w.SetScatterMin(Color{1, 0, 0, 1});
    w.SetScatterMax(Color{0, 0, 1, 1});
    EXPECT_EQ(pixel().scatterMin, (Vector4{1, 0, 0, 1}));
    EXPECT_EQ(pixel().scatterMax, (Vector4{0, 0, 1, 1}));
}

TEST_F(WaterDevice, SceneSettingsSetWhatTheirKeysGive)
{
    WaterSurface w;
    w.SetDefaults();
    const int32_t keptNormal = Texture("WaterNormal2.tga");
    ASSERT_GE(keptNormal, 0);
    w.normTexture2 = keptNormal;

    SceneWaterSettings s;
    w.ApplySettings(s);  // no section: nothing changes
    EXPECT_EQ(w.waveHeight1, 0.3f);

    s.present = true;
    s.waves[0] = {0.5f, {0.1f, 0.2f}, {0.3f, 0.4f}};
    s.waves[1] = {0.25f, {1.0f, 2.0f}, {3.0f, 4.0f}};
    s.normalMaps[0] = {"WaterNormal1.tga", {0.01f, 0.02f}, 0.7f, 8.0f};
    s.normalMaps[1] = {"Missing.tga", {0.03f, 0.04f}, 0.3f, 12.0f};
    s.waterEnabled = true;
    s.diffuseTexture = std::string("Missing.tga");
    s.foamTexture = std::string("WaterFoam.tga");
    s.scatterMax = Color{0.1f, 0.2f, 0.3f, 1.0f};
    s.foamScale = 0.5f;
    s.reflectIntensity = 0.9f;
    testing::internal::CaptureStderr();
    w.ApplySettings(s);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Missing.tga"), std::string::npos) << "a missing texture is named";

    EXPECT_EQ(w.waveHeight1, 0.5f);
    EXPECT_EQ(w.waveFreq1, (Vector2{0.1f, 0.2f}));
    EXPECT_EQ(w.waveVel2, (Vector2{3.0f, 4.0f}));
    EXPECT_EQ(w.normTexture1, Texture("WaterNormal1.tga"));
    EXPECT_EQ(w.normTexture2, keptNormal) << "a normal map that does not load keeps the one before";
    EXPECT_EQ(w.normScale2, 12.0f);
    EXPECT_EQ(w.waterEnabled, 1);
    EXPECT_EQ(w.diffuseTexture, 0) << "a diffuse texture that does not load is the fallback";
    EXPECT_EQ(w.foamTexture, Texture("WaterFoam.tga"));
    EXPECT_GT(w.foamTexture, 0);
    // Keys that were not given keep their values.
    EXPECT_EQ(w.scatterMin, (Color{0.46f, 0.86f, 0.89f, 1.0f}));
    EXPECT_EQ(w.diffuseScale, 0.2f);
    EXPECT_EQ(w.foamMinHeight, 1.05f);
    // The constants follow.
    EXPECT_EQ(pixel().scatterMax, (Vector4{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(pixel().foamScale, 0.5f);
    EXPECT_EQ(pixel().reflectIntensity, 0.9f);
    EXPECT_EQ(waves()[0], 0.1f);
    EXPECT_EQ(waves()[12], 0.25f);

    // Level unload forgets the normal maps.
    w.ReleaseLevelTextures();
    EXPECT_EQ(w.normTexture1, -1);
    EXPECT_EQ(w.normTexture2, -1);
}

// ---- the grid projector -----------------------------------------------------------------------

CameraView LookingAlong(const Vector3& eye, const Vector3& forward, const Vector3& upHint = {0, 1, 0})
{
    CameraView v;
    v.position = eye;
    v.forward = forward.Normalized();
    v.right = Vector3::Cross(upHint, v.forward).Normalized();
    v.up = Vector3::Cross(v.forward, v.right);
    v.fieldOfView = 1.0f;
    v.nearZ = 0.5f;
    v.farZ = 300.0f;
    return v;
}

// A grid point carried by the water matrix, divided through.
Vector3 OnWater(const Matrix4x4& m, float x, float z, float& w)
{
    const Vector4 p = m.Transform(Vector4{x, 0.0f, z, 1.0f});
    w = p.w;
    return {p.x / p.w, p.y / p.w, p.z / p.w};
}

TEST(WaterGrid, ACameraLookingDownSteeplyLendsTheProjectorItsAxes)
{
    const CameraView v = LookingAlong({3, 10, -4}, {0.1f, -1, 0.2f});
    const WaterGridProjection g = WaterSurface::ProjectGrid(v, 1.5f, 1.0f);
    EXPECT_EQ(g.right, v.right);
    EXPECT_EQ(g.up, v.up);
    EXPECT_EQ(g.forward, v.forward);
    EXPECT_EQ(g.point, v.position - v.forward * 20.0f);
}

TEST(WaterGrid, TheProjectorPointStaysAboveItsLowestHeight)
{
    for (const float y : {0.5f, -20.0f}) {
        const CameraView v = LookingAlong({0, y, 0}, {0, 0, 1});
        const WaterGridProjection g = WaterSurface::ProjectGrid(v, 1.5f, 1.0f);
        EXPECT_GE(g.point.y, 1.0f) << "camera at " << y;
        EXPECT_FLOAT_EQ(g.point.x, v.position.x - 20.0f * g.forward.x);
    }
    const WaterGridProjection low = WaterSurface::ProjectGrid(LookingAlong({0, -20, 0}, {0, 0, 1}), 1.5f, 1.0f);
    EXPECT_EQ(low.point.y, 1.0f);
}

// For cameras above the sea looking out over it, the whole grid lands on the plane y = 0: its
// near rows reach below the bottom of the camera's view and its far rows out to the far plane.
TEST(WaterGrid, TheGridLandsOnTheSeaTheCameraSees)
{
    const CameraView views[] = {
        LookingAlong({0, 3, -12}, {0, -0.25f, 1}),
        LookingAlong({40, 25, 10}, {-1, -0.6f, 0.3f}),
        LookingAlong({-5, 1.5f, 7}, {0.3f, 0.1f, -1}),
    };
    const float aspect = 4.0f / 3.0f;
    for (const CameraView& v : views) {
        const WaterGridProjection g = WaterSurface::ProjectGrid(v, aspect, 1.0f);
        const Matrix4x4 view = LookToMatrix(v.position, v.forward, v.up);
        const Matrix4x4 projection = PerspectiveFovMatrix(v.fieldOfView, aspect, v.nearZ, v.farZ);
        Matrix4x4 vp;
        Matrix4x4::MultiplyPacked(vp, view, projection);
        // Row-vector view-projection: clip = (p, 1) vp.
        const auto screenY = [&](const Vector3& p) {
            const float cy = p.x * vp.m[1] + p.y * vp.m[5] + p.z * vp.m[9] + vp.m[13];
            const float cw = p.x * vp.m[3] + p.y * vp.m[7] + p.z * vp.m[11] + vp.m[15];
            return cw > 0.0f ? cy / cw : -2.0f;  // behind the camera counts as below the screen
        };
        for (float gz = -0.5f; gz <= 0.5f; gz += 0.125f)
            for (float gx = -0.5f; gx <= 0.5f; gx += 0.125f) {
                float w = 0.0f;
                const Vector3 p = OnWater(g.matrix, gx, gz, w);
                ASSERT_GT(w, 0.0f) << gx << " " << gz;
                EXPECT_NEAR(p.y, 0.0f, 1e-4f);
            }
        float w = 0.0f;
        const Vector3 nearest = OnWater(g.matrix, 0.0f, -0.5f, w);
        const Vector3 farthest = OnWater(g.matrix, 0.0f, 0.5f, w);
        EXPECT_LT(screenY(nearest), -1.0f) << "the grid reaches below the view";
        const Vector3 out = farthest - v.position;
        EXPECT_GT(std::hypot(out.x, out.z), 0.8f * v.farZ) << "the grid reaches the far plane";
    }
}

// ---- the reflection camera -------------------------------------------------------------------------

class WaterReflection : public RecordedScene {};

TEST_F(WaterReflection, TheReflectionCameraIsTheMirroredCameraWithAWiderView)
{
    GameObject* o = scene.CreateObject("camera");
    o->GetTransform()->SetPosition({1, 4, -6});
    const Vector3 f = Vector3{0, -0.3f, 1}.Normalized();
    const Vector3 r = Vector3::Cross({0, 1, 0}, f).Normalized();
    o->GetTransform()->SetRotation(QuaternionFromAxes(r, Vector3::Cross(f, r), f));
    Camera* camera = o->AddEngineComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    camera->SetFieldOfVisionDeg(50.0f);
    camera->SetNearClip(0.5f);
    camera->SetFarClip(400.0f);
    transforms.Update();
    cameras.Update();
    const CameraView& v = cameras.View();

    WaterSurface w;
    log.Take();
    w.PrepareReflectionView();
    GraphicsDevice& d = *gfx().device;
    const CameraConstants& c = d.Camera(CameraSlot::Reflection);
    EXPECT_EQ(c.position, (Vector4{v.position.x, -v.position.y, v.position.z, 1.0f}));
    EXPECT_EQ(c.up, (Vector4{v.up.x, -v.up.y, v.up.z, 0.0f}));
    EXPECT_EQ(c.right, (Vector4{v.right.x, -v.right.y, v.right.z, 0.0f}));
    EXPECT_EQ(d.frame.cameraPosition, (Vector3{v.position.x, -v.position.y, v.position.z}));
    const Matrix4x4 view = LookToMatrix({v.position.x, -v.position.y, v.position.z}, {v.forward.x, -v.forward.y, v.forward.z},
                                        {v.up.x, -v.up.y, v.up.z});
    EXPECT_EQ(d.reflectionView, view);
    // 0.2 radian more than the camera; the depth column is the water plane's (below).
    const Matrix4x4 wider = PerspectiveFovMatrix(v.fieldOfView + 0.2f, d.displayMode.aspect, v.nearZ, v.farZ);
    for (int i : {0, 1, 4, 5, 8, 9, 12, 13, 3, 7, 11, 15})
        EXPECT_FLOAT_EQ(d.reflectionProjection.m[i], wider.m[i]) << i;
    // The pass began on the reflection target.
    const auto targets = log.Only("target ");
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.back(), "target " + std::to_string(d.ReflectionTarget()));

    // The near plane lies on the water: a point just above it keeps a depth in 0..1, one just
    // below is cut away, whatever its distance.
    Matrix4x4 vp;
    Matrix4x4::MultiplyPacked(vp, d.reflectionView, d.reflectionProjection);
    const auto depth = [&](const Vector3& p) {
        const float z = p.x * vp.m[2] + p.y * vp.m[6] + p.z * vp.m[10] + vp.m[14];
        const float cw = p.x * vp.m[3] + p.y * vp.m[7] + p.z * vp.m[11] + vp.m[15];
        return z / cw;
    };
    for (const float distance : {5.0f, 30.0f, 150.0f}) {
        const Vector3 ahead = v.position + Vector3{v.forward.x, 0, v.forward.z}.Normalized() * distance;
        const float above = depth({ahead.x, 0.05f, ahead.z});
        EXPECT_GE(above, 0.0f) << distance;
        EXPECT_LE(above, 1.0f) << distance;
        EXPECT_LT(depth({ahead.x, -0.05f, ahead.z}), 0.0f) << distance;
        EXPECT_GT(depth({ahead.x, 3.0f, ahead.z}), above) << distance;
    }
}

// ---- water projectors -------------------------------------------------------------------------

class WaterProjectors : public RecordedScene {
protected:
    void SetUp() override
    {
        RecordedScene::SetUp();
        projectors.Start();
        box = MakeModel("box", {"Part"});
    }
    void TearDown() override
    {
        projectors.Clear();
        RecordedScene::TearDown();
    }

    // An object at position with a renderer of style and a projector.
    TexWaterProjector* AddProjected(const char* name, const Vector3& position, int32_t style)
    {
        Renderer* r = AddRenderer(name, position, Part(box, "Part", 0), style, 0);
        GameObject* o = r->GetGameObject();
        return o->AddEngineComponent<TexWaterProjector>();
    }

    bool ProjectorPassBegun()
    {
        const auto targets = log.Only("target ");
        return std::find(targets.begin(), targets.end(),
                         "target " + std::to_string(gfx().device->ProjectorTarget())) != targets.end();
    }

    TexWaterProjectorSystem projectors;
    MeshHandle box;
};

TEST_F(WaterProjectors, RegistersAsTheTypeOfRowNine)
{
    EXPECT_EQ(SystemRow(kTypeTexWaterProjector).system, &projectors);
    GameObject* o = scene.CreateObject("marker");
    Component* c = o->AddComponent(HashName("TexWaterProjector"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(o->GetTexWaterProjector(), c);
    EXPECT_EQ(std::string(static_cast<TexWaterProjector*>(c)->TypeName()), "TexWaterProjector");
    EXPECT_TRUE(c->IsActive());
    Serializable* s = nullptr;
    c->GetSerializable(s);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->PropertyCount(), 1);
    EXPECT_EQ(std::string(s->PropertyName(0)), "Active");
    projectors.Start();
    EXPECT_EQ(projectors.areaWidth, 750.0f);
    EXPECT_EQ(projectors.areaDepth, 750.0f);
}

TEST_F(WaterProjectors, WithoutProjectedRenderersNoPassBegins)
{
    AddRenderer("plain", {0, 0, 0}, Part(box, "Part", 0), 0, 0);
    TexWaterProjector* off = AddProjected("off", {1, 0, 0}, 0);
    off->SetActive(false);
    GameObject* bare = scene.CreateObject("no renderer");
    ASSERT_NE(bare->AddEngineComponent<TexWaterProjector>(), nullptr);
    TexWaterProjector* noMesh = AddProjected("no mesh", {2, 0, 0}, 0);
    noMesh->GetGameObject()->GetRenderer()->m_mesh.part = -1;
    transforms.Update();
    log.Take();
    projectors.Render();
    EXPECT_EQ(projectors.DrawnCount(), 0);
    EXPECT_FALSE(ProjectorPassBegun());
    for (int p = 0; p < kPassCount; ++p)
        EXPECT_TRUE(gfx().resources->normalQueues[p].empty()) << p;
}

TEST_F(WaterProjectors, ProjectedRenderersAreQueuedAndTheTopDownCameraIsSet)
{
    gfx().shadowsOn = 1;  // a shadow light this frame
    GameObject* cam = scene.CreateObject("camera");
    cam->GetTransform()->SetPosition({10, 5, 20});
    const Vector3 f = Vector3{0.6f, -0.2f, 0.8f}.Normalized();
    const Vector3 r = Vector3::Cross({0, 1, 0}, f).Normalized();
    cam->GetTransform()->SetRotation(QuaternionFromAxes(r, Vector3::Cross(f, r), f));
    ASSERT_NE(cam->AddEngineComponent<Camera>(), nullptr);

    TexWaterProjector* opaque = AddProjected("opaque", {0, 0, 0}, 0);
    AddProjected("double", {0, 0, 5}, 1);
    AddProjected("near glow", {12, 0, 21}, 2);
    AddProjected("far glow", {100, 0, 100}, 2);
    AddProjected("hidden style", {0, 0, 9}, 7);
    // A projected renderer that receives shadows is drawn plain: the projector has no shadow camera.
    opaque->GetGameObject()->GetRenderer()->m_material.shadowMode = 3;
    // An inactive renderer is still projected (markings that only show on the water).
    opaque->GetGameObject()->GetRenderer()->SetActive(false);
    transforms.Update();
    cameras.Update();
    log.Take();
    projectors.Render();

    EXPECT_EQ(projectors.DrawnCount(), 5);
    const GraphicsResources& res = *gfx().resources;
    EXPECT_EQ(res.normalQueues[kPassOpaque].size(), 1u);
    EXPECT_TRUE(res.receiverQueues[kPassOpaque].empty());
    EXPECT_TRUE(res.casterQueues[kPassOpaque].empty());
    EXPECT_EQ(res.normalQueues[kPassDoubleSided].size(), 1u);
    ASSERT_EQ(projectors.DrawList().size(), 2u);
    EXPECT_EQ(projectors.DrawList()[0].renderer->GetGameObject()->GetName(), "far glow");
    EXPECT_EQ(projectors.DrawList()[1].renderer->GetGameObject()->GetName(), "near glow");
    ASSERT_EQ(res.normalQueues[kPassTransparent].size(), 2u);
    EXPECT_EQ(res.normalQueues[kPassTransparent][0].world, projectors.DrawList()[0].world);
    EXPECT_TRUE(ProjectorPassBegun());

    // Straight down from 80 units, half the area ahead of the camera along its own forward.
    const CameraConstants& c = gfx().device->Camera(CameraSlot::Projector);
    const Vector3 forward = cameras.View().forward;
    EXPECT_NEAR(c.position.x, 10.0f + forward.x * 375.0f, 1e-3f);
    EXPECT_EQ(c.position.y, 80.0f);
    EXPECT_NEAR(c.position.z, 20.0f + forward.z * 375.0f, 1e-3f);
    const Vector3 flat = Vector3{forward.x, 0, forward.z}.Normalized();
    EXPECT_NEAR(c.up.x, flat.x, 1e-6f);
    EXPECT_NEAR(c.up.z, flat.z, 1e-6f);
    EXPECT_EQ(c.up.y, 0.0f);
    // A point on the water under the projector's centre is in the middle of its view; one at the
    // edge of the area at the edge.
    const Matrix4x4& vp = c.viewProjection;  // transposed: clip = vp * p as a column product
    const auto clip = [&](const Vector3& p) { return vp.Transform(Vector4{p.x, p.y, p.z, 1.0f}); };
    const Vector4 centre = clip({c.position.x, 0, c.position.z});
    EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
    const Vector4 edge = clip(Vector3{c.position.x, 0, c.position.z} + flat * 375.0f);
    EXPECT_NEAR(edge.y, 1.0f, 1e-4f);
    EXPECT_EQ(gfx().device->waterVertex.projectorViewProjection, vp);
}

TEST(WaterProjectorOrder, FartherFirstIsAStrictWeakOrderEvenForNotANumber)
{
    WaterProjectorDrawRecord a, b, n;
    a.distanceSquared = 4.0f;
    b.distanceSquared = 9.0f;
    n.distanceSquared = NAN;
    EXPECT_TRUE(DrawRecordFartherFirst(b, a));
    EXPECT_FALSE(DrawRecordFartherFirst(a, b));
    EXPECT_TRUE(DrawRecordFartherFirst(n, b));
    EXPECT_FALSE(DrawRecordFartherFirst(n, n));
}

// ---- on GL --------------------------------------------------------------------------------------

using watertest::EngineScene;
using watertest::kHeight;
using watertest::kWidth;

class WaterOnGL : public EngineScene {
protected:
    void ExpectShadowOn(const char* caster, const char* receiver, const Vector3& litOffset);
    // Calm, untextured water whose colour comes from the reflection alone.
    void MirrorWater()
    {
        WaterSurface& w = engine().Water();
        w.waterEnabled = 1;
        w.waveHeight1 = w.waveHeight2 = 0.0f;
        w.normTexture1 = w.normTexture2 = -1;
        w.scatterMin = w.scatterMax = Color{0, 0, 0, 1};
        w.reflectIntensity = 1.0f;
        w.foamMinHeight = w.foamMaxHeight = 100.0f;
        w.WriteConstants();
    }
};

// The vertex program lifts the grid to the height the query gives at the same point, and the
// shared wave function it uses agrees with the query to float precision. A probe pixel program
// writes each water pixel's world x, z, the interpolated height of the grid and the program's own
// wave function there into a float target.
TEST_F(WaterOnGL, TheVertexWavesMatchTheHeightQuery)
{
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    GraphicsBackend& b = *device().Backend();
    Camera* camera = AddCamera({2, 7, -15}, {0.1f, -0.45f, 1});
    ASSERT_NE(camera, nullptr);
    WaterSurface& w = engine().Water();
    w.waterEnabled = 1;
    w.waveHeight1 = 0.9f;
    w.waveHeight2 = 0.4f;
    w.waveFreq1 = {0.12f, 0.08f};
    w.waveFreq2 = {0.21f, 0.33f};
    w.waveVel1 = {0.8f, -0.5f};
    w.waveVel2 = {1.7f, 0.9f};

    std::string source;
    std::string error;
    ASSERT_TRUE(ReadShaderSource(ShaderFilePath("shaders/Water", "glsl"), source, error)) << error;
    source += "in vec3 vWorldPos;\nlayout(location = 0) out vec4 outColour;\n"
              "void main() { outColour = vec4(vWorldPos.x, vWorldPos.z, vWorldPos.y, WaveHeight(vWorldPos.xz)); }\n";
    std::string log;
    const int32_t probe = device().AddPixelShader("test/WaterProbe", &source, log);
    ASSERT_GE(probe, 0);
    ASSERT_NE(device().GetPixelShader(probe)->shader, 0u) << log;
    PixelProgramDesc& waterPixel = gfx.resources->shaderSets[static_cast<size_t>(ShaderType::WaterAnim)].pixel[0];
    const int32_t original = waterPixel.index;
    const GpuId target = b.CreateRenderTarget(kWidth, kHeight, PixelFormat::RGBA32F, true);
    ASSERT_NE(target, 0u);

    for (const float dt : {0.0f, 0.75f, 4.0f}) {
        harness().Step(1, dt);  // camera, waves and their constants
        gfx.BeginFrame();
        engine().Cameras().ApplyView();
        device().BeginMainPass();
        b.SetRenderTarget(target);
        const float empty[4] = {0, 0, 0, -1000.0f};
        b.ClearRenderTarget(target, empty, 1.0f);
        waterPixel.index = probe;
        w.Draw();
        waterPixel.index = original;
        std::vector<float> px;
        ASSERT_TRUE(b.ReadPixelsFloat(target, 0, 0, kWidth, kHeight, px));

        int probed = 0;
        float lowest = 1e9f;
        float highest = -1e9f;
        double worstFormula = 0.0;
        double worstGrid = 0.0;
        for (int y = kHeight / 3; y < kHeight; y += 7)
            for (int x = 0; x < kWidth; x += 7) {
                const float* p = &px[static_cast<size_t>(y * kWidth + x) * 4];
                if (p[3] == -1000.0f)
                    continue;
                const float wx = p[0];
                const float wz = p[1];
                if (std::hypot(wx - 2.0f, wz + 15.0f) > 40.0f)
                    continue;  // far rows of the grid are too coarse for the interpolation bound
                const float query = w.GetWaveHeight(wx, wz);
                worstFormula = std::max(worstFormula, static_cast<double>(std::fabs(p[3] - query)));
                worstGrid = std::max(worstGrid, static_cast<double>(std::fabs(p[2] - query)));
                lowest = std::min(lowest, p[2]);
                highest = std::max(highest, p[2]);
                ++probed;
            }
        EXPECT_GT(probed, 500) << "water covers the lower screen after " << dt;
        EXPECT_LT(worstFormula, 2e-3) << "the program's wave function, after " << dt;
        EXPECT_LT(worstGrid, 0.03) << "the lifted grid, after " << dt;
        EXPECT_GT(highest - lowest, 0.5f) << "the grid is lifted by the waves";
    }
    b.DestroyRenderTarget(target);
}

// The water shows the scene mirrored in its plane: of two boxes stacked above the sea, the upper
// one's reflection is nearer the camera than the lower one's; beside them the water shows the
// empty sky (the depth colour); a box under the water does not hide the reflection.
TEST_F(WaterOnGL, TheReflectionShowsTheSceneMirrored)
{
    Camera* camera = AddCamera({0, 3, -10}, {0, -0.2f, 1});
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(AddBox("red", {0, 1.5f, 10}, {2, 1, 2}, {1, 0, 0, 1}), nullptr);
    ASSERT_NE(AddBox("green", {0, 2.5f, 10}, {2, 1, 2}, {0, 1, 0, 1}), nullptr);
    ASSERT_NE(AddBox("sunken", {0, -1.0f, -2}, {4, 0.5f, 4}, {1, 1, 1, 1}), nullptr);
    GraphicsMgr::Instance().SetDepthColor(Color{0, 0, 0.6f, 1});
    MirrorWater();
    harness().Step(2);

    struct Probe {
        const char* what;
        Vector3 water;
        int channel;  // the one that must dominate
    };
    const Probe probes[] = {
        {"the red box's reflection", {0, 0, 2.67f}, 0},
        {"the green box's reflection", {0, 0, 0.36f}, 1},
        {"empty sky beside them", {3.5f, 0, 1.5f}, 2},
    };
    bool ok = true;
    for (const Probe& p : probes) {
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ScreenPixel(*camera, p.water, x, y)) << p.what;
        const watertest::Rgb8 c = Pixel(x, y);
        const int other1 = c[(p.channel + 1) % 3];
        const int other2 = c[(p.channel + 2) % 3];
        const bool dominant = c[p.channel] > 60 && c[p.channel] > 3 * std::max(other1, other2);
        ok = ok && dominant;
        EXPECT_TRUE(dominant) << p.what << " at (" << x << ", " << y << "): " << c[0] << " " << c[1] << " " << c[2];
    }
    // Directly seen, green is above red on the screen; in the water, below.
    int xr = 0, yr = 0, xg = 0, yg = 0;
    ASSERT_TRUE(ScreenPixel(*camera, {0, 1.5f, 9}, xr, yr));
    ASSERT_TRUE(ScreenPixel(*camera, {0, 2.5f, 9}, xg, yg));
    EXPECT_LT(yg, yr);
    EXPECT_GT(Pixel(xr, yr)[0], 240);
    EXPECT_GT(Pixel(xg, yg)[1], 240);
    if (!ok || std::getenv("TW_KEEP_FRAME"))
        std::printf("reflection frame: %s\n", KeepFrame("reflection").c_str());
}

// A renderer whose object has an active water projector is laid onto the sea from above, even
// when the renderer itself is not drawn; switching the projector off takes it away.
TEST_F(WaterOnGL, AProjectedRendererShowsOnTheWater)
{
    Camera* camera = AddCamera({0, 4, -10}, {0, -0.35f, 1});
    ASSERT_NE(camera, nullptr);
    Renderer* mark = AddBox("mark", {0, 0, 2}, {3, 0.2f, 3}, {1, 1, 0, 1});
    ASSERT_NE(mark, nullptr);
    mark->SetActive(false);
    TexWaterProjector* projector = mark->GetGameObject()->AddEngineComponent<TexWaterProjector>();
    ASSERT_NE(projector, nullptr);
    GraphicsMgr::Instance().SetDepthColor(Color{0, 0, 0.6f, 1});
    MirrorWater();
    harness().Step(2);

    int x = 0;
    int y = 0;
    ASSERT_TRUE(ScreenPixel(*camera, {0, 0, 2}, x, y));
    int xs = 0;
    int ys = 0;
    ASSERT_TRUE(ScreenPixel(*camera, {4, 0, 2}, xs, ys));
    const watertest::Rgb8 on = Pixel(x, y);
    EXPECT_GT(on[0], 200) << on[0] << " " << on[1] << " " << on[2];
    EXPECT_GT(on[1], 200);
    EXPECT_LT(on[2], 60);
    const watertest::Rgb8 beside = Pixel(xs, ys);
    EXPECT_LT(beside[0], 60) << "beside the mark: " << beside[0] << " " << beside[1] << " " << beside[2];

    projector->SetActive(false);
    harness().Step();
    const watertest::Rgb8 off = Pixel(x, y);
    EXPECT_LT(off[0], 60) << off[0] << " " << off[1] << " " << off[2];
    EXPECT_LT(off[1], 60);
}

// Where the line from caster's centre toward the sun meets the top of receiver, receiver is
// darker than at the point offset from its centre (out of the shadow).
void WaterOnGL::ExpectShadowOn(const char* caster, const char* receiver, const Vector3& litOffset)
{
    SCOPED_TRACE(std::string(caster) + " on " + receiver);
    GameObject* sunObject = FindGameObject("Sun");
    GameObject* casterObject = FindGameObject(caster);
    GameObject* receiverObject = FindGameObject(receiver);
    ASSERT_NE(sunObject, nullptr);
    ASSERT_NE(casterObject, nullptr);
    ASSERT_NE(receiverObject, nullptr);
    Camera* camera = engine().Cameras().GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    const Vector3 towardsSun = sunObject->GetTransform()->GetForward();
    const Vector3 from = casterObject->GetTransform()->GetWorldPositionCached();
    const Vector3 centre = receiverObject->GetTransform()->GetWorldPositionCached();
    const float top = centre.y + 0.5f * receiverObject->GetTransform()->GetScale().y;
    const Vector3 shadow = from - towardsSun * ((from.y - top) / towardsSun.y);
    const Vector3 lit = Vector3{centre.x, top, centre.z} + litOffset;
    int x = 0, y = 0;
    ASSERT_TRUE(ScreenPixel(*camera, shadow, x, y));
    const watertest::Rgb8 inShadow = Pixel(x, y);
    ASSERT_TRUE(ScreenPixel(*camera, lit, x, y));
    const watertest::Rgb8 inLight = Pixel(x, y);
    EXPECT_LT((inShadow[0] + inShadow[1] + inShadow[2]) * 10, (inLight[0] + inLight[1] + inLight[2]) * 7)
        << "shadow " << inShadow[0] << " " << inShadow[1] << " " << inShadow[2] << ", lit " << inLight[0] << " "
        << inLight[1] << " " << inLight[2];
}

// The sea scene: the sea covers the lower screen and mirrors the red box below it, the
// projected square shows on the water, the sky map fills the sky. TW_KEEP_FRAME=1 keeps the frame
// as an image and prints where.
TEST_F(WaterOnGL, TheSeascapeShowsTheSeaItsReflectionsAndTheSky)
{
    harness().LoadScene("Assets\\Scenes\\Seascape.scn");
    harness().Step(3);
    const bool keep = std::getenv("TW_KEEP_FRAME") != nullptr;
    if (keep)
        std::printf("seascape frame: %s\n", KeepFrame("seascape").c_str());
    const WaterSurface& w = engine().Water();
    ASSERT_EQ(w.waterEnabled, 1);
    EXPECT_GE(engine().Sky().SkyTexture(), 0) << "the sky map loads";
    EXPECT_GT(w.normTexture1, 0);
    EXPECT_GT(w.normTexture2, 0);
    EXPECT_GT(w.foamTexture, 0);
    EXPECT_GT(w.diffuseTexture, 0);
    Camera* camera = engine().Cameras().GetCurrentCamera();
    ASSERT_NE(camera, nullptr);

    const auto at = [&](const Vector3& world) {
        int x = 0;
        int y = 0;
        EXPECT_TRUE(ScreenPixel(*camera, world, x, y));
        return Pixel(x, y);
    };
    // The red box's centre mirrored in the sea, seen where the line to it crosses the water.
    const watertest::Rgb8 reflected = at({-3.5f * 3.0f / 3.9f, 0.0f, -12.0f + 12.0f * 3.0f / 3.9f});
    EXPECT_GT(reflected[0], reflected[1] + 40) << reflected[0] << " " << reflected[1] << " " << reflected[2];
    EXPECT_GT(reflected[0], reflected[2] + 25);
    const watertest::Rgb8 mark = at({-1.6f, 0.0f, -5.5f});
    EXPECT_GT(mark[0], 180) << mark[0] << " " << mark[1] << " " << mark[2];
    EXPECT_GT(mark[1], 150);
    EXPECT_LT(mark[2], mark[1] - 60);
    // The sea at the bottom corners: blue-green, lit.
    for (const int x : {8, kWidth - 8}) {
        const watertest::Rgb8 c = Pixel(x, kHeight - 8);
        EXPECT_GT(c[2], c[0] + 30) << x << ": " << c[0] << " " << c[1] << " " << c[2];
        EXPECT_GT(c[0] + c[1] + c[2], 120) << x;
    }
    // Above the horizon on the left (the sun is on the right) the sky map, bluer than the depth
    // colour (158, 189, 224).
    const watertest::Rgb8 sky = Pixel(20, 6);
    EXPECT_LT(sky[0], 145) << sky[0] << " " << sky[1] << " " << sky[2];
    EXPECT_GT(sky[2], sky[0] + 60);

    // The lit box throws the sun's shadow onto the raft under it.
    ExpectShadowOn("Lit Box", "Raft", {0, 0, -1});
}

// The harbour the main menu stands over: the sea, the sky, the pier where the camera looks, and
// the lamp's shadow on the pier, once the menu's transit screen has uncovered them (1.2 s).
TEST_F(WaterOnGL, TheHarbourShowsItsPierOnTheSea)
{
    harness().LoadScene("Assets\\Scenes\\mainmenu.scn");
    harness().Step(80);
    ASSERT_EQ(engine().Water().waterEnabled, 1);
    EXPECT_GE(engine().Sky().SkyTexture(), 0);
    Camera* camera = engine().Cameras().GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    GameObject* pier = FindGameObject("Pier");
    ASSERT_NE(pier, nullptr);
    int x = 0, y = 0;
    const Vector3 pierTop = pier->GetTransform()->GetWorldPositionCached() + Vector3{0, 0.3f, 0};
    ASSERT_TRUE(ScreenPixel(*camera, pierTop, x, y));
    const watertest::Rgb8 wood = Pixel(x, y);
    EXPECT_GT(wood[0], wood[2] + 60) << "the pier's wood: " << wood[0] << " " << wood[1] << " " << wood[2];
    const watertest::Rgb8 sea = Pixel(kWidth / 2, kHeight - 8);
    EXPECT_GT(sea[2], sea[0] + 30) << "the sea: " << sea[0] << " " << sea[1] << " " << sea[2];
    ExpectShadowOn("Pier Lamp", "Pier", {0.5f, 0, 0.5f});
}

}  // namespace
