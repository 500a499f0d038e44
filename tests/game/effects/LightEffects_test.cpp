// The light effects: lightning's flash over time (the light's intensity, the water's colours and
// the thunder, restored exactly after each strike) and the lens flare's images on the line from
// the sun's screen point to the centre, following the sun and hidden when the view turns from it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EffectScene.h"
#include "EffectTest.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/render/Camera.h"
#include "engine/graphics/render/Light.h"
#include "engine/graphics/water/WaterSurface.h"
#include "engine/gui/GUIImageComp.h"
#include "game/effects/Effect_Lightning.h"
#include "game/effects/LensFlare.h"

namespace {

using LightningTest = EffectScene;

constexpr const char* kLightningScene = R"(
object "Sky"
    component Light
        LightType = 0
        Intensity = 0.5
object "Storm"
    component Audio
        AudioClip = Thunder.wav
        3DSound = 0
        PlayOnAwake = 0
    component Effect_Lightning
        MinWait = 6
        MaxWait = 6
        Intensity = 2
        Sun = Sky
        WaterLit_S = 0.9 0.92 1 1
        WaterLit_D = 0.5 0.55 0.6 1
)";

TEST_F(LightningTest, EachStrikeFlashesForItsLitTimeAndPutsEverythingBackExactly)
{
    Load(kLightningScene);
    WaterSurface* water = WaterSurface::Instance();
    ASSERT_NE(water, nullptr);
    const Color scatterMin = water->scatterMin;
    const Color scatterMax = water->scatterMax;
    Light* sky = Find("Sky")->GetComponent<Light>();

    // With a wait of exactly 6 s (96 updates) the first strike comes in update 97; a LitTime of
    // 0.2 s keeps it lit for four updates, the fifth ends it, and the next wait counts from the
    // update after: the next strike is in update 198, 101 updates (6.3 s) after the first.
    std::vector<int> litUpdates;
    bool thunder = false;
    for (int update = 1; update <= 205; ++update) {
        Step();
        const bool lit = sky->m_intensity == 2.0f;
        if (lit) {
            litUpdates.push_back(update);
            ExpectColour(water->scatterMin, {0.9f, 0.92f, 1.0f, 1.0f}, "lit crests");
            ExpectColour(water->scatterMax, {0.5f, 0.55f, 0.6f, 1.0f}, "lit troughs");
            thunder = thunder || Find("Storm")->GetComponent<Audio>()->IsPlaying();
        } else {
            EXPECT_EQ(sky->m_intensity, 0.5f) << "update " << update;
            EXPECT_EQ(water->scatterMin, scatterMin) << "update " << update;
            EXPECT_EQ(water->scatterMax, scatterMax) << "update " << update;
        }
    }
    EXPECT_EQ(litUpdates, (std::vector<int>{97, 98, 99, 100, 198, 199, 200, 201}));
    EXPECT_TRUE(thunder) << "the thunder plays with the strike";
}

TEST_F(LightningTest, TheFirstWaitIsDrawnBetweenTheLimitsAndAStrikeWithoutItsLightStillLightsTheWater)
{
    const float draw = Fraction(NextDraws(1)[0]);
    Load(R"(
object "Storm"
    component Effect_Lightning
        MinWait = 5
        MaxWait = 9
        Sun = Nowhere
        WaterLit_S = 1 1 1 1
)");
    Step();
    auto* lightning = Get<Effect_Lightning>("Storm");
    EXPECT_NEAR(lightning->WaitTimer(), 5.0f + draw * 4.0f - kStepDt, 1e-5f);

    const Color before = WaterSurface::Instance()->scatterMin;
    int lit = 0;
    for (int i = 0; i < 10 * kStepsPerSecond && lit == 0; ++i) {
        Step();
        if (lightning->IsLit()) {
            ++lit;
            ExpectColour(WaterSurface::Instance()->scatterMin, {1.0f, 1.0f, 1.0f, 1.0f}, "lit without a light");
        }
    }
    EXPECT_EQ(lit, 1);
    Step(5);
    EXPECT_EQ(WaterSurface::Instance()->scatterMin, before);
}

TEST_F(LightningTest, LightningThatGoesDuringAStrikeLeavesNothingLit)
{
    Load(kLightningScene);
    const Color troughs = WaterSurface::Instance()->scatterMax;
    Step(97);
    ASSERT_TRUE(Get<Effect_Lightning>("Storm")->IsLit());
    Find("Storm")->Destroy();
    Step(2);
    EXPECT_EQ(Find("Sky")->GetComponent<Light>()->m_intensity, 0.5f);
    EXPECT_EQ(WaterSurface::Instance()->scatterMax, troughs) << "the water's own colours are back";
}

// ---- LensFlare ----------------------------------------------------------------------------------

// The current camera "Eye" at the origin, the sun "Sun" (its forward the way its light travels),
// and the flare with its three images, tinted so that the kept colour shows.
class LensFlareTest : public EffectScene {
protected:
    void SetUp() override
    {
        EffectScene::SetUp();
        Load(R"(
object "Eye"
    component Camera
        FieldOfVision = 60
        NearClipDist = 0.5
object "Sun"
object "Flare"
    component LensFlare
        SunName = Sun
    object "LensFlareGUI1"
        component GUIImageComp
            Color = 1 0.9 0.8 0
    object "LensFlareGUI2"
        component GUIImageComp
            Color = 0.8 0.9 1 0
    object "LensFlareGUI3"
        component GUIImageComp
            Color = 0.7 0.8 1 0
)");
    }
    // Turns the camera and the sun (Euler angles in degrees) and runs two updates: the flare reads
    // the camera's matrices of the frame before.
    void Aim(const Vector3& eyeDeg, const Vector3& sunDeg)
    {
        Find("Eye")->GetTransform()->SetEulerAnglesDegVec(eyeDeg);
        Find("Sun")->GetTransform()->SetEulerAnglesDegVec(sunDeg);
        Step(2);
    }
    static GUIImageComp* Image(int i)
    {
        return Get<GUIImageComp>(("LensFlareGUI" + std::to_string(i)).c_str());
    }
    // Where the camera sees the sun: a far point along the sunlight back toward the sun.
    static Vector2 SunOnScreen()
    {
        const Vector3 fs = Find("Sun")->GetTransform()->GetForward();
        const Vector3 far = Find("Eye")->GetTransform()->GetWorldPosition() - fs * 500.0f;
        const Vector3 s = Find("Eye")->GetCamera()->WorldToScreen(far);
        return {s.x, s.y};
    }
    static void ExpectAt(int i, const Vector2& where, const std::string& what)
    {
        EXPECT_NEAR(Image(i)->GetPosition().x, where.x, 1e-3f) << what << ", image " << i;
        EXPECT_NEAR(Image(i)->GetPosition().y, where.y, 1e-3f) << what << ", image " << i;
    }
};

TEST_F(LensFlareTest, TheImagesLieOnTheLineFromTheSunToTheCentreAndFollowTheSun)
{
    const struct {
        Vector3 eye, sun;  // Euler angles, degrees
        float alpha;       // -d
        bool left, up;     // where the sun shows
    } cases[] = {
        // The camera looks along +Z; the sun ahead, up to the left: its light travels down, back
        // and to the right.
        {{0, 0, 0}, {20, 160, 0}, std::cos(20 * kDegToRad) * std::cos(20 * kDegToRad), true, true},
        // The sun has moved round to the right.
        {{0, 0, 0}, {20, 200, 0}, std::cos(20 * kDegToRad) * std::cos(20 * kDegToRad), false, true},
        // The camera turned 90 degrees to the right, the sun ahead of it and low on the left.
        {{0, 90, 0}, {-10, 255, 0}, std::cos(10 * kDegToRad) * std::cos(15 * kDegToRad), true, false},
        // Looking straight up into a sun straight overhead: all three at the centre.
        {{-90, 0, 0}, {90, 0, 0}, 1.0f, false, false},
    };
    for (const auto& c : cases) {
        Aim(c.eye, c.sun);
        const std::string what = "sun " + std::to_string(c.sun.y) + ", eye " + std::to_string(c.eye.y);
        const Vector2 sun = SunOnScreen();
        const Vector2 centre{0.5f, 0.5f};
        ExpectAt(1, sun, what);
        ExpectAt(2, {(sun.x + centre.x) * 0.5f, (sun.y + centre.y) * 0.5f}, what);
        ExpectAt(3, centre, what);
        if (c.eye.x != -90.0f) {
            EXPECT_EQ(sun.x < 0.5f, c.left) << what;
            EXPECT_EQ(sun.y < 0.5f, c.up) << what;
        }
        for (int i = 1; i <= 3; ++i)
            EXPECT_NEAR(Image(i)->GetColor().a, c.alpha, 1e-4f) << what << ", image " << i;
    }
    ExpectColour(Image(2)->GetColor(), {0.8f, 0.9f, 1.0f, 1.0f}, "the tint is kept");
}

TEST_F(LensFlareTest, TheFlareIsHiddenWhileTheSunIsBehindTheCamera)
{
    Aim({0, 0, 0}, {20, 160, 0});
    const Vector2 shown = Image(1)->GetPosition();
    // Turned about, or far enough round that it looks along the sunlight rather than into it.
    for (const Vector3& eye : {Vector3{0, 180, 0}, Vector3{0, 100, 0}, Vector3{0, 160, 0}}) {
        Aim(eye, {20, 160, 0});
        for (int i = 1; i <= 3; ++i)
            ExpectColour(Image(i)->GetColor(), {1.0f, 1.0f, 1.0f, 0.0f}, "hidden at eye yaw " + std::to_string(eye.y));
        EXPECT_EQ(Image(1)->GetPosition(), shown) << "left where it was";
    }
}

TEST_F(LensFlareTest, DistScaleSpacesTheImages)
{
    Get<LensFlare>("Flare")->m_distScale = 0.25f;
    Aim({0, 0, 0}, {20, 160, 0});
    const Vector2 sun = SunOnScreen();
    const Vector2 step{(0.5f - sun.x) * 0.25f, (0.5f - sun.y) * 0.25f};
    ExpectAt(2, {sun.x + step.x, sun.y + step.y}, "a quarter of the way");
    ExpectAt(3, {sun.x + 2.0f * step.x, sun.y + 2.0f * step.y}, "half way");
}

}  // namespace
