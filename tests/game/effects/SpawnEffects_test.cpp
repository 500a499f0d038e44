// The spawn effects: the prefab dropped at start, and the fountain's launch timing, its cone
// (sectors in turn, the tilt drawn for any axis), its setters and its launch velocities.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EffectScene.h"
#include "engine/audio/Audio.h"
#include "engine/physics/RigidBodySystem.h"
#include "game/effects/EnemySpawnEffect.h"
#include "game/effects/Effect_SpawnPrefab.h"

namespace {

constexpr float kPi = 3.14159265f;

class SpawnTest : public EffectScene {
protected:
    // A fountain of FountainSpark.pf with the given property lines, under a holder.
    EnemySpawnEffect* LoadFountain(const std::string& properties)
    {
        Load("object \"Holder\"\n    position 4 1 -3\n    rotation 0.7071068 0 0.7071068 0\n"
             "    object \"Fountain\"\n        position 0 2 0\n        component EnemySpawnEffect\n"
             "            SpawnObjectPrefab = FountainSpark.pf\n" +
             properties);
        return Get<EnemySpawnEffect>("Fountain");
    }
    // The sparks made in the last frame (the ones not in before).
    static std::vector<GameObject*> NewSparks(const std::vector<GameObject*>& before)
    {
        std::vector<GameObject*> now = All("FountainSpark");
        std::vector<GameObject*> out;
        for (GameObject* o : now)
            if (std::find(before.begin(), before.end(), o) == before.end())
                out.push_back(o);
        return out;
    }
    static std::vector<GameObject*> Sparks()
    {
        std::vector<GameObject*> now = All("FountainSpark");
        return now;
    }
    static float AngleBetween(const Vector3& a, const Vector3& b)
    {
        return std::acos(std::clamp(Vector3::Dot(a, b) / (a.Length() * b.Length()), -1.0f, 1.0f));
    }
};

TEST_F(SpawnTest, SpawnPrefabDropsItsPrefabAtTheWorldPositionAtStart)
{
    Load(R"(
object "Holder"
    position 10 0 0
    rotation 0.7071068 0 0.7071068 0
    object "Dropper"
        position 0 1 2
        component Audio
            AudioClip = Click.wav
            PlayOnAwake = 0
        component Effect_SpawnPrefab
            SpawnPrefab = Splash.pf
object "Quiet Dropper"
    position -5 0 0
    component Effect_SpawnPrefab
        SpawnPrefab = Splash.pf
object "Idle Dropper"
    component Effect_SpawnPrefab
        SpawnPrefab = Splash.pf
        SpawnOnAwake = 0
)");
    Step();
    std::vector<GameObject*> splashes = All("Splash");
    ASSERT_EQ(splashes.size(), 2u) << "none from the idle dropper";
    std::vector<Vector3> at;
    for (GameObject* s : splashes)
        at.push_back(s->GetTransform()->GetPosition());
    // Local (0, 1, 2) under a holder at x 10 turned a quarter about y: world (12, 1, 0).
    const bool first = std::fabs(at[0].x - 12.0f) < 1e-4f;
    ExpectNear(at[first ? 0 : 1], {12, 1, 0}, 1e-4f, "under the holder");
    ExpectNear(at[first ? 1 : 0], {-5, 0, 0}, 1e-4f, "without an Audio");
    EXPECT_TRUE(Get<Audio>("Dropper")->IsPlaying());
    Step(4);
    EXPECT_EQ(Count("Splash"), 2) << "once, at start";
}

TEST_F(SpawnTest, FirstLaunchJustAfterOneSecondAndALongFrameLaunchesSeveral)
{
    EnemySpawnEffect* fountain = LoadFountain("            SpawnPerSecond = 1\n");
    ASSERT_NE(fountain, nullptr);
    Step(16);  // exactly 1: not above it
    EXPECT_EQ(Count("FountainSpark"), 0);
    Step();
    EXPECT_EQ(Count("FountainSpark"), 1);

    // 56 a second at 1/16 s: 3.5 in the first update, three launches and 0.5 kept.
    fountain = LoadFountain("            SpawnPerSecond = 56\n");
    Step();
    EXPECT_EQ(Count("FountainSpark"), 3);
    EXPECT_FLOAT_EQ(fountain->Accumulator(), 0.5f);
}

TEST_F(SpawnTest, SettersTable)
{
    GameObject* o = Make("Fountain");
    auto* f = o->AddComponent<EnemySpawnEffect>();
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->SpreadRadians(), 0.7853982f) << "the default 45 degrees";
    struct Angle {
        float set, stored;
    };
    for (const Angle& a : {Angle{-400.0f, 40.0f}, {30.0f, 30.0f}, {720.0f, 360.0f}, {725.0f, 5.0f}}) {
        f->SetSpreadAngle(a.set);
        EXPECT_FLOAT_EQ(f->GetSpreadAngle(), a.stored) << a.set;
        EXPECT_FLOAT_EQ(f->SpreadRadians(), a.stored * 2.0f * kPi / 360.0f) << a.set;
    }
    f->SetDirection({0, 3, 4});
    ExpectNear(f->GetDirection(), {0, 0.6f, 0.8f}, 1e-6f, "normalised");
    f->SetDirection({});
    EXPECT_EQ(f->GetDirection(), (Vector3{})) << "zero stays zero";
    f->SetSpawnPerSecond(20.0f);
    f->Update(0.04f);
    EXPECT_GT(f->Accumulator(), 0.0f);
    f->SetSpawnPerSecond(20.0f);
    EXPECT_EQ(f->Accumulator(), 0.0f) << "restarted";
}

TEST_F(SpawnTest, WithoutAPrefabOrADirectionItSwitchesItselfOff)
{
    Load(R"(
object "Empty"
    component EnemySpawnEffect
        SpawnPerSecond = 100
object "Pointless"
    component EnemySpawnEffect
        SpawnObjectPrefab = FountainSpark.pf
        Direction = 0 0 0
        SpawnPerSecond = 100
)");
    Step(3);
    EXPECT_FALSE(Get<EnemySpawnEffect>("Empty")->IsActive());
    EXPECT_FALSE(Get<EnemySpawnEffect>("Pointless")->IsActive());
    EXPECT_EQ(Count("FountainSpark"), 0);
}

TEST_F(SpawnTest, LaunchDirectionTable)
{
    struct Case {
        Vector3 axis;
        float tilt, turn;
        Vector3 expected;
    };
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    const Case cases[] = {
        // Straight up: tilted toward -z (the reference (0, 0, -1)), then turned about the axis.
        {{0, 1, 0}, 0.3f, 0.0f, {0, c, -s}},
        {{0, 1, 0}, 0.3f, kPi / 2, {-s, c, 0}},
        // Straight down: the reference (0, 0, 1).
        {{0, -1, 0}, 0.3f, 0.0f, {0, -c, s}},
        // Horizontal: the reference up, the tilt axis the axis crossed with it.
        {{1, 0, 0}, 0.3f, 0.0f, {c, s, 0}},
        {{0, 0, 1}, 0.0f, 1.0f, {0, 0, 1}},
    };
    for (const Case& k : cases)
        ExpectNear(EnemySpawnEffect::LaunchDirection(k.axis, k.tilt, k.turn), k.expected, 1e-5f,
                   "axis " + std::to_string(k.axis.x) + " " + std::to_string(k.axis.y) + " turn " +
                       std::to_string(k.turn));
    // Whatever the axis, the launch leaves it at the tilt drawn.
    for (const Vector3& axis : {Vector3{0.01f, 1, 0}, Vector3{1, 1, 0}, Vector3{0.3f, -0.9f, 0.2f}}) {
        const Vector3 d = axis.Normalized();
        for (float turn : {0.0f, 1.0f, 4.0f}) {
            const Vector3 l = EnemySpawnEffect::LaunchDirection(d, 0.3f, turn);
            EXPECT_NEAR(l.Length(), 1.0f, 1e-5f);
            EXPECT_NEAR(AngleBetween(l, d), 0.3f, 1e-3f) << axis.x << " " << axis.y << " turn " << turn;
        }
    }
}

TEST_F(SpawnTest, FourSectorsInTurnAndWorldVelocitiesFromTheDraws)
{
    EnemySpawnEffect* fountain = LoadFountain(
        "            SpawnPerSecond = 16\n            SpreadAngle = 30\n            MinSpeed = 10\n"
        "            MaxSpeed = 20\n");
    ASSERT_NE(fountain, nullptr);
    Step(1);  // 1: no launch yet
    ASSERT_EQ(Count("FountainSpark"), 0);
    const float gravity = RigidBodySystem::Instance()->GetGravity() * kStepDt;
    for (int launch = 0; launch < 8; ++launch) {
        const std::vector<GameObject*> before = Sparks();
        EXPECT_EQ(fountain->m_currentDirection, static_cast<uint32_t>(launch % 4));
        const std::vector<int> draws = NextDraws(3);
        Step();
        const std::vector<GameObject*> made = NewSparks(before);
        ASSERT_EQ(made.size(), 1u) << "one launch an update";
        const std::string what = "launch " + std::to_string(launch);
        GameObject* spark = made[0];
        // From the fountain's world position: holder (4, 1, -3) plus the local (0, 2, 0).
        ExpectNear(spark->GetTransform()->GetPosition(), {4, 3, -3}, 1e-4f, what);
        const float tilt = Fraction(draws[0]) * 30.0f * kDegToRad;
        const float turn = (static_cast<float>(launch % 4) + Fraction(draws[1])) * (kPi / 2);
        const float speed = 10.0f + Fraction(draws[2]) * 10.0f;
        // The sector: about the vertical axis the tilt starts toward -z and turns from there.
        const Vector3 expected = EnemySpawnEffect::LaunchDirection({0, 1, 0}, tilt, turn) * speed;
        // The spark's world velocity after its first frame: the launch plus one frame of gravity.
        ExpectNear(spark->GetRigidBody()->GetRelativeVelocity(), expected + Vector3{0, gravity, 0}, 1e-3f, what);
        const float heading = std::atan2(-expected.x, -expected.z);
        const float inSector = std::fmod(heading + 2 * kPi, 2 * kPi) - static_cast<float>(launch % 4) * (kPi / 2);
        EXPECT_GE(inSector, -1e-4f) << what;
        EXPECT_LE(inSector, kPi / 2 + 1e-4f) << what;
    }
}

}  // namespace
