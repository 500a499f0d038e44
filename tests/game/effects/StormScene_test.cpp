// The shipped Storm scene does what its header says. At the start: the rain round the camera with
// its sound, the ship's bow splash and wake foam, the lantern buoys dark, the coins waiting under
// the sea, the lens flare facing the low sun. Then the player rows (Up held) through the storm:
// the first coin flies to the HUD point two seconds in and each gold float the hull sails through
// sends another; the lanterns light as the camera nears and go dark behind; the bow splash comes
// faster with the speed and the foam trail stretches out behind; lightning strikes; the rain
// keeps round the camera; and past the last lanterns the level hears "StormCrossed".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/graphics/particles/ParticleSystem.h"
#include "engine/graphics/render/Light.h"
#include "engine/gui/GUIImageComp.h"
#include "game/effects/FlyingSphereIcon.h"
#include "game/effects/ProjectedFoam.h"
#include "game/effects/ToggleAllWhenNearCam.h"
#include "game/ship/ShipDriver.h"
#include "game/behaviours/BehaviourFixture.h"
#include "game/ship/ShipScene.h"

namespace {

constexpr const char* kLanterns[] = {"Lantern L1", "Lantern R1", "Lantern L2", "Lantern R2", "Lantern L3", "Lantern R3"};
constexpr const char* kIcons[] = {"StormIcon0", "StormIcon1", "StormIcon2", "StormIcon3"};

class StormSceneTest : public ShipScene {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        harness.LoadScene("Assets\\Scenes\\Storm.scn");
        ASSERT_TRUE(trace.ListenLevel());
        ASSERT_NE(Find("PlayerShip"), nullptr) << "the scene loaded";
    }
    static Vector3 CameraPosition() { return Find("ShipCamera")->GetTransform()->GetWorldPosition(); }
    static bool LanternLit(const char* name) { return Get<ToggleAllWhenNearCam>(name)->IsOn(); }
};

TEST_F(StormSceneTest, AtTheStartItRainsRoundTheCameraAndTheShipWearsItsSplashAndFoam)
{
    Step(kStepsPerSecond);
    EXPECT_EQ(Count("RainDrop"), 210);
    const Vector3 eye = CameraPosition();
    for (GameObject* drop : All("RainDrop")) {
        const Vector3 p = drop->GetTransform()->GetPosition();
        EXPECT_LE(std::fabs(p.x - eye.x), 30.5f);
        EXPECT_GE(p.y, -1.0f) << "lifted back up from the sea";
        EXPECT_LE(p.y, 40.5f);
    }
    EXPECT_TRUE(Find("Rain Sound")->GetComponent<Audio>()->IsPlaying());
    EXPECT_TRUE(Find("BowSplashLeft")->GetParticleSystem()->IsActive());
    EXPECT_TRUE(Find("BowSplashRight")->GetParticleSystem()->IsActive());
    EXPECT_EQ(Count("WakeFoam Patch"), 8);
    for (const char* lantern : kLanterns)
        EXPECT_FALSE(LanternLit(lantern)) << lantern << " is more than 55 units from the camera";
    for (const char* icon : kIcons)
        EXPECT_LT(Find(icon)->GetTransform()->GetWorldPosition().y, -3.0f) << icon << " waits under the sea";
    // The camera looks ahead along +Z; the sun is low ahead to the left.
    const float glow = Get<GUIImageComp>("LensFlareGUI1")->GetColor().a;
    EXPECT_GT(glow, 0.5f) << "the flare shows";
    EXPECT_LT(Get<GUIImageComp>("LensFlareGUI1")->GetPosition().x, 0.5f) << "on the left";
}

TEST_F(StormSceneTest, RowingThroughTheStorm)
{
    using namespace shipkeys;
    Step(4);
    ShipDriver* driver = Get<ShipDriver>("PlayerShipWavePivot");
    ASSERT_NE(driver, nullptr);
    Light* flash = Find("LightningFlash")->GetComponent<Light>();
    std::set<std::string> lit;
    std::set<std::string> litThenDark;
    int sparkles = 0;
    int sparklesBefore = 0;
    bool struck = false;
    float slowestSplash = 0.0f;
    float fastestSplash = 10.0f;
    // Twelve seconds at the oars: through the storm (the lone keyboard player is the whole crew, so
    // the ship runs at twice its top speed) and on, so that lightning has struck.
    harness.input().Key(kUp, true);
    Vector3 eyeBefore;
    Vector3 eye;
    for (int frame = 0; frame < 12 * kStepsPerSecond; ++frame) {
        eyeBefore = CameraPosition();
        Step();
        eye = CameraPosition();
        const int now = Count("IconSparkle");
        if (now > sparklesBefore)
            ++sparkles;
        sparklesBefore = now;
        struck = struck || flash->m_intensity > 2.0f;
        const float rate = Find("BowSplashLeft")->GetParticleSystem()->m_emitRate;
        slowestSplash = std::max(slowestSplash, rate);
        fastestSplash = std::min(fastestSplash, rate);
        for (const char* lantern : kLanterns) {
            if (LanternLit(lantern))
                lit.insert(lantern);
            else if (lit.count(lantern))
                litThenDark.insert(lantern);
        }
    }
    // The rain keeps in its box round the camera (one that has moved on since the last update
    // reaches the drops in the next: a step's travel of leeway).
    const float travel = (eye - eyeBefore).Length();
    const Vector3 centre = eye + Find("ShipCamera")->GetTransform()->GetForward() * 18.0f;
    for (GameObject* drop : All("RainDrop")) {
        const Vector3 p = drop->GetTransform()->GetPosition();
        EXPECT_LE(std::fabs(p.z - centre.z), 30.0f + travel + 1e-3f) << "in the box ahead of the camera";
        EXPECT_LE(std::fabs(p.x - centre.x), 30.0f + travel + 1e-3f);
    }
    harness.input().Key(kUp, false);

    // The named outcome, after every coin has been sent off in turn (each toggle passes on the
    // name that set it off, then its own).
    const std::vector<std::string> ends = trace.Ends();
    const std::vector<std::string> expected = {"Coin0", "Coin0", "Coin0 away", "Coin1", "Coin1", "Coin1 away",
                                               "Coin2", "Coin2", "Coin2 away", "Coin3", "Coin3", "Coin3 away",
                                               "StormCrossed"};
    std::vector<std::string> seen;
    for (const std::string& name : ends)
        if (std::find(expected.begin(), expected.end(), name) != expected.end())
            seen.push_back(name);
    EXPECT_EQ(seen, expected);
    EXPECT_GT(Find("PlayerShip")->GetTransform()->GetWorldPosition().z, 215.0f);

    // Every coin reached the HUD point (a sparkle each) and is back under the sea, its body off.
    EXPECT_EQ(sparkles, 4);
    for (const char* icon : kIcons) {
        EXPECT_FALSE(Find(icon)->GetRigidBody()->IsActive()) << icon;
        ExpectNear(Find(icon)->GetTransform()->GetPosition(), Get<FlyingSphereIcon>(icon)->StartPosition(), 1e-4f,
                   std::string(icon) + " back at its start");
    }

    // Every lantern lit as the camera came near; those left more than 55 units behind went dark.
    EXPECT_EQ(lit.size(), 6u);
    EXPECT_TRUE(litThenDark.count("Lantern L1") && litThenDark.count("Lantern R1"));
    EXPECT_TRUE(struck) << "lightning struck on the way";
    EXPECT_GT(slowestSplash, 1.0f) << "slow splashes at rest";
    EXPECT_LT(fastestSplash, 0.2f) << "fast ones at speed";

    // The foam trail stretches out behind the stern (the patches shown so far).
    float nearest = 1e9f;
    float farthest = -1e9f;
    for (GameObject* patch : All("WakeFoam Patch")) {
        if (patch->GetComponent<ProjectedFoam>()->m_timePassed <= 0.0f)
            continue;
        const float z = patch->GetTransform()->GetWorldPosition().z;
        nearest = std::min(nearest, z);
        farthest = std::max(farthest, z);
    }
    EXPECT_GT(farthest - nearest, 40.0f) << "the patches lie along the way behind";
}

}  // namespace
