// Bounds on the numbers scenes give gameplay components: the angle wraps for every float, and the
// scenes that once hung the game or ate its memory (a count of 2^31 - 1 spheres, a spread angle
// and a launch rate of 1e38, ...) loading with one line on stderr and running on, each making no
// more than its class's published maximum.
#include "game/common/PropertyBounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "game/behaviours/BehaviourScene.h"
#include "game/effects/EnemySpawnEffect.h"
#include "game/enemies/BossRing.h"
#include "game/enemies/EnemyBoss_ShieldGen.h"
#include "game/ship/ShipColSphereSpawner.h"
#include "game/ship/ShipTurret.h"
#include "game/ship/ShipTurrets.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(PropertyBounds, AngleWrapsGiveANumberInRangeForEveryFloat)
{
    struct Case {
        float in, wrapped, signedWrap, reduced;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},
        {45.0f, 45.0f, 45.0f, 45.0f},
        {360.0f, 0.0f, 0.0f, 360.0f},
        {400.0f, 40.0f, 40.0f, 40.0f},
        {720.0f, 0.0f, 0.0f, 360.0f},
        {725.0f, 5.0f, 5.0f, 5.0f},
        {180.0f, 180.0f, 180.0f, 180.0f},
        {-180.0f, 180.0f, -180.0f, -180.0f},
        {190.0f, 190.0f, -170.0f, 190.0f},
        {-190.0f, 170.0f, 170.0f, -190.0f},
        {540.0f, 180.0f, 180.0f, 180.0f},
        {-540.0f, 180.0f, -180.0f, -540.0f},
        {-30.0f, 330.0f, -30.0f, -30.0f},
        {kInf, 0.0f, 0.0f, 0.0f},
        {-kInf, 0.0f, 0.0f, 0.0f},
        {kNaN, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bounds::WrapDegrees(c.in), c.wrapped) << c.in;
        EXPECT_EQ(bounds::WrapDegreesSigned(c.in), c.signedWrap) << c.in;
        EXPECT_EQ(bounds::ReduceDegreesAbove360(c.in), c.reduced) << c.in;
    }
    // Huge values wrap in one step into their ranges.
    for (float big : {1e38f, -1e38f, 3.4028235e38f, 16777217.0f, -2147483648.0f, 1e-38f}) {
        const float w = bounds::WrapDegrees(big);
        EXPECT_TRUE(w >= 0.0f && w < 360.0f) << big << " gave " << w;
        const float s = bounds::WrapDegreesSigned(big);
        EXPECT_TRUE(s >= -180.0f && s <= 180.0f) << big << " gave " << s;
    }
    const float r = bounds::ReduceDegreesAbove360(1e38f);
    EXPECT_TRUE(r > 0.0f && r <= 360.0f) << r;
}

// One scene that once stopped the game: its source, the one line it gives now, and what it makes.
struct BadNumberCase {
    const char* name;
    std::string scene;
    std::string line;
    std::function<void()> check;  // after the frames below
};

void PrintTo(const BadNumberCase& c, std::ostream* os) { *os << c.name; }

class BadNumberScene : public BehaviourScene, public testing::WithParamInterface<BadNumberCase> {};

int Count(const char* name) { return static_cast<int>(ObjectsNamed(name).size()); }

constexpr int kFrames = 3;

TEST_P(BadNumberScene, LoadsWithOneLineAndRunsOn)
{
    const BadNumberCase& c = GetParam();
    testing::internal::CaptureStderr();
    Load(c.scene);
    Step(kFrames);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, c.line + "\n");
    EXPECT_TRUE(harness.engine().IsRunning());
    c.check();
}

std::vector<BadNumberCase> BadNumberCases()
{
    return {
        {"NoOfSpheres",
         R"(
object "Ship"
    component ShipColSphereSpawner
        NoOfSpheres = 2147483647
        ColSpherePrefab = ShipColSphere.pf
)",
         "ShipColSphereSpawner on \"Ship\": NoOfSpheres 2147483647 is more than 256; 256 is used",
         [] { EXPECT_EQ(Count("ShipColSphere"), ShipColSphereSpawner::kMaxSpheres); }},
        {"SpreadAngle",
         R"(
object "Fountain"
    component EnemySpawnEffect
        SpawnObjectPrefab = FountainSpark.pf
        SpreadAngle = 1e38
        SpawnPerSecond = 16
)",
         "EnemySpawnEffect on \"Fountain\": SpreadAngle 1e+38 is no usable angle (beyond 1e+06 degrees either "
         "way); 0 is used",
         [] {
             const auto* f = ComponentOf<EnemySpawnEffect>("Fountain");
             EXPECT_EQ(f->GetSpreadAngle(), 0.0f);
             EXPECT_EQ(Count("FountainSpark"), kFrames - 1) << "one launch a frame from the second";
         }},
        {"SpawnPerSecond",
         R"(
object "Fountain"
    component EnemySpawnEffect
        SpawnObjectPrefab = FountainSpark.pf
        SpawnPerSecond = 1e38
)",
         "EnemySpawnEffect on \"Fountain\": SpawnPerSecond 1e+38 is more than 120; 120 is used",
         [] {
             // 120 a second over frames of 1/16 s, 7.5 an update: 7, 7 and 8 launches (an
             // accumulator of exactly 1 waits for the next update).
             EXPECT_EQ(Count("FountainSpark"), 22);
         }},
        {"NumSpawns",
         // A generator whose health is gone in its first update: the ring of death spawns.
         R"(
object "Boss_Shields"
object "Generator"
    component EnemyBoss_ShieldGen
        DeathSpawn = FlashBurst.pf
        NumSpawns = 2147483647
    object "Collider"
        component GenericHealth
            Health = 0
)",
         "EnemyBoss_ShieldGen on \"Generator\": NumSpawns 2147483647 is more than 64; 64 is used",
         [] { EXPECT_EQ(Count("Flash Burst"), EnemyBoss_ShieldGen::kMaxSpawns); }},
        {"Lv1SpawnPerWave",
         R"(
object "Boss"
    component EnemyBoss_EnrageSpawner
        Lv1Spawn = FlashBurst.pf
        Lv1SpawnInterval = 0
        Lv1SpawnPerWave = 2147483647
)",
         "EnemyBoss_EnrageSpawner on \"Boss\": Lv1SpawnPerWave 2147483647 is more than 64; 64 is used",
         [] { EXPECT_EQ(Count("Flash Burst"), kFrames * kMaxRingCount); }},
        {"ToFire",
         R"(
object "Turret"
    component ShipTurret
        ManualSetUp = 0
        Projectile = ShipTurretShell.pf
        ToFire = 4294967295
        ShowIndicator = 1
)",
         "ShipTurret on \"Turret\": ToFire 4294967295 is more than 64; 64 is used",
         [] {
             EXPECT_EQ(Count("ShipTurretShell"), static_cast<int>(kFrames * ShipTurret::kMaxShotsPerUpdate));
             EXPECT_EQ(ComponentOf<ShipTurret>("Turret")->m_toFire,
                       ShipTurret::kMaxPendingShots - kFrames * ShipTurret::kMaxShotsPerUpdate);
         }},
        {"MaximumChain",
         R"(
object "Cannons"
    component ShipTurrets
        SecondsPerChain = 1e-38
        MaximumChain = 4294967295
)",
         "ShipTurrets on \"Cannons\": MaximumChain 4294967295 is more than 64; 64 is used",
         [] { EXPECT_EQ(ComponentOf<ShipTurrets>("Cannons")->m_maximumChain, ShipTurrets::kMaxChain); }},
    };
}

INSTANTIATE_TEST_SUITE_P(Scenes, BadNumberScene, testing::ValuesIn(BadNumberCases()),
                         [](const testing::TestParamInfo<BadNumberCase>& info) { return std::string(info.param.name); });

}  // namespace
