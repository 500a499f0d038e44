// The water and wake effects: the bow splash's rate following the ship's speed, the wake emitters
// switched by the ship's body, the foam trail's patches following the hull, growing, fading and
// starting over on it, rain drops recycled with their ripples, and the fish that show, hide and
// move their anchor ahead of a ship that sails off.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EffectScene.h"
#include "EffectTest.h"
#include "engine/graphics/particles/ParticleSystem.h"
#include "game/effects/Effect_Fish.h"
#include "game/effects/Effect_RendererFade.h"
#include "game/effects/Effect_SplashFX.h"
#include "game/effects/FoamTrail.h"
#include "game/effects/ProjectedFoam.h"
#include "game/ship/ShipDriver.h"

namespace {

class WaterEffectsTest : public EffectScene {
protected:
    static Vector3 Position(const char* name) { return Find(name)->GetTransform()->GetWorldPosition(); }
    static float Alpha(GameObject* o) { return o->GetRenderer()->GetColor().a; }
};

// ---- Effect_SplashFX ----------------------------------------------------------------------------

TEST_F(WaterEffectsTest, TheBowSplashComesFasterAsTheShipGathersSpeed)
{
    // The driver is left off so that the test sets its speed; the splash reads it all the same.
    Load(R"(
object "PlayerShipWavePivot"
    component ShipDriver
        Active = 0
        MaxFwdVelocity = 20
object "Bow"
    component ParticleSystem
        Active = 0
        EmitRate = 5
    component Effect_SplashFX
)");
    ShipDriver* driver = Get<ShipDriver>("PlayerShipWavePivot");
    ParticleSystem* splash = Find("Bow")->GetParticleSystem();
    const struct {
        float velocity;
        float rate;
    } cases[] = {
        {0.0f, 1.13f},   // at rest
        {10.0f, 0.605f}, // half speed
        {20.0f, 0.08f},  // full speed
        {40.0f, 0.08f},  // rowed past the top speed by a bigger crew: as at full speed
        {-6.0f, 1.13f},  // backing off: as at rest
    };
    float last = 2.0f;
    for (const auto& c : cases) {
        driver->m_velocity = c.velocity;
        Step();
        EXPECT_NEAR(splash->m_emitRate, c.rate, 1e-5f) << "speed " << c.velocity;
        if (c.velocity >= 0.0f && c.velocity <= 20.0f) {
            EXPECT_LT(splash->m_emitRate, last) << "faster splashes at " << c.velocity;
            last = splash->m_emitRate;
        }
    }
    EXPECT_TRUE(splash->IsActive()) << "switched on at start";
    EXPECT_FLOAT_EQ(Effect_SplashFX::EmitRateFor(5.0f, 0.0f), 1.13f) << "no top speed counts as at rest";
}

TEST_F(WaterEffectsTest, TheBowSplashFindsANewDriverWhenItsOwnIsGone)
{
    Load(R"(
object "PlayerShipWavePivot"
    component ShipDriver
        Active = 0
object "Bow"
    component ParticleSystem
        EmitRate = 5
    component Effect_SplashFX
)");
    Get<ShipDriver>("PlayerShipWavePivot")->m_velocity = 20.0f;
    Step();
    ParticleSystem* splash = Find("Bow")->GetParticleSystem();
    EXPECT_NEAR(splash->m_emitRate, 0.08f, 1e-5f);

    Find("PlayerShipWavePivot")->Destroy();
    Step(2);
    splash->m_emitRate = 5.0f;
    Step();
    EXPECT_EQ(splash->m_emitRate, 5.0f) << "nothing written without a driver";

    GameObject* pivot = engine().Scene().CreateObject("PlayerShipWavePivot");
    auto* driver = pivot->AddComponent<ShipDriver>();
    driver->SetActive(false);
    driver->m_velocity = 10.0f;
    Step();
    EXPECT_NEAR(splash->m_emitRate, 0.605f, 1e-5f) << "the new driver's speed";
}

// ---- Effect_WaterSplash -------------------------------------------------------------------------

TEST_F(WaterEffectsTest, TheWakeRunsWhileTheShipsBodyMovesAndOnlyUnderTheNamedShip)
{
    for (const char* shipName : {"Enemy_Ship", "Fishing_Boat"}) {
        const bool named = std::string(shipName) == "Enemy_Ship";
        // The splash two levels below the ship, the emitters below the splash.
        Load("object \"" + std::string(shipName) + R"("
    component RigidBody
        GravityEnabled = 0
    object "Deck"
        object "Wake"
            component Effect_WaterSplash
            object "waterSportLeft"
                component ParticleSystem
                    ParticlesPerEmit = 3
            object "waterSportRight"
                component ParticleSystem
                    ParticlesPerEmit = 3
)");
        auto perEmit = [] {
            return std::vector<uint32_t>{Find("waterSportLeft")->GetParticleSystem()->GetParticlesPerEmit(),
                                         Find("waterSportRight")->GetParticleSystem()->GetParticlesPerEmit()};
        };
        Step();
        EXPECT_EQ(perEmit(), (std::vector<uint32_t>{0, 0})) << shipName << " at rest";
        RigidBody* body = Find(shipName)->GetRigidBody();
        body->SetVelocity({0.0f, 0.0f, 6.0f});
        Step();
        const uint32_t on = named ? 3 : 0;
        EXPECT_EQ(perEmit(), (std::vector<uint32_t>{on, on})) << shipName << " under way";
        body->SetVelocity({});
        Step();
        EXPECT_EQ(perEmit(), (std::vector<uint32_t>{0, 0})) << shipName << " stopped";
    }
}

// ---- FoamTrail and ProjectedFoam ----------------------------------------------------------------

// A boat sailing along +Z at 8 units a second with a trail of five patches (life 5 s: one second of
// full alpha, four of fading), one patch starting every second.
class FoamTrailTest : public WaterEffectsTest {
protected:
    static constexpr float kSpeed = 8.0f;

    void LoadBoat(const std::string& trailLines)
    {
        Load(R"(
object "Boat"
    position 0 0 10
    component RigidBody
        GravityEnabled = 0
        Velocity = 0 0 8
    component FoamTrail
        FoamPrefab = WakeFoam.pf
)" + trailLines);
    }
    static std::vector<ProjectedFoam*> Patches()
    {
        std::vector<ProjectedFoam*> out;
        for (GameObject* o : All("WakeFoam Patch"))
            out.push_back(o->GetComponent<ProjectedFoam>());
        return out;
    }
};

TEST_F(FoamTrailTest, PatchesAreSpreadOverOneLifeAndTheTrailRemovesItself)
{
    LoadBoat("        FoamObjects = 5\n");
    Step();
    std::vector<float> ages;
    for (ProjectedFoam* p : Patches())
        ages.push_back(p->m_timePassed);
    std::sort(ages.begin(), ages.end());
    ASSERT_EQ(ages.size(), 5u);
    // Made in the trail's Start, the patches age from their own first update, the next frame's.
    EXPECT_EQ(ages, (std::vector<float>{-4.0f, -3.0f, -2.0f, -1.0f, 0.0f}));
    for (ProjectedFoam* p : Patches()) {
        EXPECT_FLOAT_EQ(p->LifeLength(), 5.0f);
        EXPECT_FLOAT_EQ(p->m_startScale, 15.0f);
        EXPECT_FLOAT_EQ(p->m_endScale, 30.0f);
    }
    EXPECT_EQ(Get<FoamTrail>("Boat"), nullptr) << "the trail is gone after its first update";
    ASSERT_NE(Find("Boat"), nullptr) << "the object it was on stays";
}

TEST_F(FoamTrailTest, TheTrailFollowsTheHullAndEachPatchGrowsFadesAndStartsOverOnIt)
{
    LoadBoat("        FoamObjects = 5\n");
    Step();
    // The patch that starts at age 0 (the oldest) and the one that waits 2 s.
    ProjectedFoam* first = nullptr;
    ProjectedFoam* waiting = nullptr;
    for (ProjectedFoam* p : Patches()) {
        if (p->m_timePassed == 0.0f)
            first = p;
        if (p->m_timePassed == -2.0f)
            waiting = p;
    }
    ASSERT_NE(first, nullptr);
    ASSERT_NE(waiting, nullptr);
    GameObject* firstObject = first->GetGameObject();
    GameObject* waitingObject = waiting->GetGameObject();
    // The patches start in the next frame's first pass, before the hull moves in it: the first is
    // laid where the hull is now.
    const Vector3 laid = Position("Boat");

    // For 1.5 s of its own updates: the waiting patch rides on the hull, invisible; the first
    // stays where it was laid, full for a second, then fading; it grows all the while.
    float lastScale = 0.0f;
    for (int update = 1; update <= 24; ++update) {
        Step();
        const float t = static_cast<float>(update) * kStepDt;
        const Vector3 hull = Position("Boat");
        ExpectNear(waitingObject->GetTransform()->GetWorldPosition(), hull, 1e-3f, "waiting patch on the hull");
        EXPECT_EQ(Alpha(waitingObject), 0.0f) << t;
        ExpectNear(firstObject->GetTransform()->GetWorldPosition(), laid, 1e-4f, "laid patch stays");
        const float expectedAlpha = t <= 1.0f ? 1.0f : 1.0f - (t - 1.0f) / 4.0f;
        EXPECT_NEAR(Alpha(firstObject), expectedAlpha, 1e-5f) << t;
        const float scale = firstObject->GetTransform()->GetScale().x;
        EXPECT_NEAR(scale, 15.0f + 15.0f * t / 5.0f, 1e-4f) << t;
        EXPECT_GT(scale, lastScale);
        lastScale = scale;
    }
    EXPECT_GT(Position("Boat").z - laid.z, 1.4f * kSpeed) << "the hull sailed on";

    // Past its life (in the first update beyond 5 s) the first patch shows up again on the hull,
    // at full alpha and its start scale; from then on one patch starts over every second.
    Step(5 * kStepsPerSecond + 1 - 24);
    EXPECT_NEAR(first->m_timePassed, 0.0f, 1e-4f) << "started over";
    ExpectNear(firstObject->GetTransform()->GetWorldPosition(), Position("Boat"), 1e-3f, "back on the hull");
    EXPECT_EQ(Alpha(firstObject), 1.0f);
    EXPECT_FLOAT_EQ(firstObject->GetTransform()->GetScale().x, 15.0f);
    int startsOver = 0;
    std::vector<float> before;
    for (ProjectedFoam* p : Patches())
        before.push_back(p->m_timePassed);
    for (int s = 0; s < 3 * kStepsPerSecond; ++s) {
        Step();
        std::vector<ProjectedFoam*> now = Patches();
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i]->m_timePassed < before[i])
                ++startsOver;
            before[i] = now[i]->m_timePassed;
        }
    }
    EXPECT_EQ(startsOver, 3) << "one a second";
    EXPECT_EQ(Count("WakeFoam Patch"), 5);
}

TEST_F(FoamTrailTest, PatchesGoWithTheirSource)
{
    LoadBoat("        FoamObjects = 4\n");
    Step();
    Find("Boat")->Destroy();
    Step(2);
    EXPECT_EQ(Count("WakeFoam Patch"), 1) << "the waiting ones at once, the one shown so far stays";
    Step(5 * kStepsPerSecond);
    EXPECT_EQ(Count("WakeFoam Patch"), 0) << "and goes at the end of its life";
}

TEST_F(FoamTrailTest, PatchCountsOutOfRangeMakeNothingOrAreHeldToTheMaximum)
{
    LoadBoat("        FoamObjects = -3\n");
    Step(2);
    EXPECT_EQ(Count("WakeFoam Patch"), 0) << "a negative count makes nothing";
    EXPECT_EQ(Get<FoamTrail>("Boat"), nullptr);

    testing::internal::CaptureStderr();
    LoadBoat("        FoamObjects = 100000\n");
    Step();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count("WakeFoam Patch"), FoamTrail::kMaxFoamObjects);
    EXPECT_NE(err.find("FoamObjects 100000 is more than 256"), std::string::npos) << err;
}

// ---- Effect_Rain --------------------------------------------------------------------------------

TEST_F(WaterEffectsTest, ADropBelowTheWaterLineLeavesARippleThereAndIsLiftedBack)
{
    Load(R"(
object "Drop"
    position 3 -1.5 7
    component Effect_Rain
        RippleEffect = RainRipple.pf
object "High Drop"
    position 1 4 2
    component Effect_Rain
        RippleEffect = RainRipple.pf
)");
    Step();
    ASSERT_EQ(Count("RainRipple"), 1) << "only the drop under the line";
    ExpectNear(Find("RainRipple")->GetTransform()->GetPosition(), {3.0f, -1.5f, 7.0f}, 1e-5f, "ripple");
    ExpectNear(Find("Drop")->GetTransform()->GetPosition(), {3.0f, 198.5f, 7.0f}, 1e-4f, "lifted by FallY");
    ExpectNear(Find("High Drop")->GetTransform()->GetPosition(), {1.0f, 4.0f, 2.0f}, 0.0f, "untouched");
    Step();
    EXPECT_EQ(Count("RainRipple"), 1) << "one ripple per crossing";
}

// ---- Effect_Fish --------------------------------------------------------------------------------

// A fish (shown 1 s, hidden 2 s, 0.25 s fades) round an anchor 50 units ahead of the origin, under
// a group; the ship stands where the case puts it.
class FishTest : public WaterEffectsTest {
protected:
    void LoadFish(const Vector3& ship, float shipYawDeg)
    {
        Load(R"(
object "School"
    object "Anchor"
        position 0 -1 50
        object "Fish"
            position 2 0 0
            component Renderer
                ShaderType = 0
                Color = 1 1 1 0
            component Effect_RendererFade
                Duration = 0.25
            component Effect_Fish
                AppearDuration = 1
                DisappearDuration = 2
)");
        GameObject* shipObject = engine().Scene().CreateObject("PlayerShip");
        shipObject->GetTransform()->SetPosition(ship);
        shipObject->GetTransform()->SetEulerAnglesDeg(0.0f, shipYawDeg, 0.0f);
    }
    static Renderer* FishRenderer() { return Find("Fish")->GetRenderer(); }
};

TEST_F(FishTest, TheFishShowsAndHidesInTurnAndIsDrawnOnlyWhileItShows)
{
    LoadFish({0.0f, 0.0f, 0.0f}, 0.0f);
    Step();
    EXPECT_EQ(Find("Anchor")->GetTransform()->GetParent(), nullptr) << "the anchor is a root";
    EXPECT_FALSE(FishRenderer()->IsActive());
    auto* fish = Get<Effect_Fish>("Fish");
    EXPECT_TRUE(fish->IsVisible());

    Step(kStepsPerSecond - 1);  // 1 s: the visible phase ends
    EXPECT_FALSE(fish->IsVisible());
    Step(2 * kStepsPerSecond);  // 3 s: the hidden phase ends, the fade-in starts
    EXPECT_TRUE(fish->IsVisible());
    EXPECT_TRUE(FishRenderer()->IsActive()) << "drawn as it fades in";
    Step(4);
    EXPECT_FLOAT_EQ(FishRenderer()->GetColor().a, 1.0f) << "fully in after its 0.25 s";
    Step(kStepsPerSecond - 4);  // 4 s: fading out
    EXPECT_FALSE(fish->IsVisible());
    EXPECT_TRUE(FishRenderer()->IsActive()) << "still drawn while it fades";
    Step(5);
    EXPECT_FLOAT_EQ(FishRenderer()->GetColor().a, 0.0f);
    EXPECT_FALSE(FishRenderer()->IsActive()) << "not drawn once faded out";
}

TEST_F(FishTest, TheAnchorMovesAheadOfAShipThatIsFarAway)
{
    const struct {
        Vector3 ship;
        float yaw;
        Vector3 anchor;  // after the first hidden phase
    } cases[] = {
        {{0.0f, 0.0f, -100.0f}, 0.0f, {0.0f, -1.0f, 50.0f}},   // 150 away: stays
        {{0.0f, 0.0f, -200.0f}, 0.0f, {0.0f, 0.0f, 0.0f}},     // 250 away: 200 ahead of the ship
        {{0.0f, 0.0f, -200.0f}, 90.0f, {200.0f, 0.0f, -200.0f}},  // turned: ahead is +X
    };
    for (const auto& c : cases) {
        LoadFish(c.ship, c.yaw);
        Step(3 * kStepsPerSecond);
        ExpectNear(Find("Anchor")->GetTransform()->GetWorldPosition(), c.anchor, 1e-3f,
                   "ship yaw " + std::to_string(c.yaw) + " at z " + std::to_string(c.ship.z));
        ExpectNear(Find("Fish")->GetTransform()->GetWorldPosition(), c.anchor + Vector3{2.0f, 0.0f, 0.0f}, 1e-3f,
                   "the fish with it");
    }
}

}  // namespace
