// The shipped Boss scene played by the keyboard as player 1: the boss falls into its arena, and the
// ship's bow guns (F at the cannons) wear it down through its phases: the hull while it fights,
// the shield generators while the shield is up (each shot timed so the ball meets a generator as
// the turning boss carries it across the guns' line), the core while the lids are open, until
// the boss blows up and the level hears "BossDeath". At half health the boss wakes its enrage
// waves, and the player caps them with F9 before the first is due.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "BossFixture.h"
#include "game/enemies/EnemyBoss.h"
#include "game/enemies/EnemyBoss_EnrageSpawner.h"
#include "game/ship/ShipCore.h"
#include "game/ship/ShipScene.h"

namespace {

using namespace shipkeys;

constexpr float kBallSpeed = 25.0f;
constexpr float kBowOffset = 15.0f;  // the bow guns ahead of the ship's centre
constexpr int kF9 = 0x43;

class BossPlaythroughTest : public ShipScene {
protected:
    // Every shield generator now standing, by its collider's world position.
    static std::vector<Vector3> GeneratorPositions()
    {
        std::vector<Vector3> out;
        for (GameObject* c : GeneratorColliders())
            out.push_back(c->GetTransform()->GetWorldPosition());
        return out;
    }
    // Whether a ball fired now would meet a generator: where the boss's spin will have carried it
    // (the turn measured over the last frame) when a ball from the bow gets there, it lies on the
    // line the ship's bow points along.
    bool GeneratorComingIntoLine()
    {
        Transform* shipTransform = Find("PlayerShip")->GetTransform();
        const Vector3 ship = shipTransform->GetWorldPosition();
        Vector3 ahead = shipTransform->GetWorldMatrix().TransformVector({0.0f, 0.0f, 1.0f});
        ahead.y = 0.0f;
        ahead = ahead.Normalized();
        const std::vector<Vector3> now = GeneratorPositions();
        bool inLine = false;
        if (now.size() == m_previous.size()) {
            for (std::size_t i = 0; i < now.size(); ++i) {
                const Vector3& p = now[i];
                const float angle = std::atan2(p.z, p.x);
                const float perFrame = std::remainder(angle - std::atan2(m_previous[i].z, m_previous[i].x), 6.2831855f);
                const float radius = std::sqrt(p.x * p.x + p.z * p.z);
                const Vector3 toward = p - ship;
                const float frames = (toward.x * ahead.x + toward.z * ahead.z - kBowOffset) / kBallSpeed * kStepsPerSecond;
                const float then = angle + perFrame * frames;
                const Vector3 meet{radius * std::cos(then), 0.0f, radius * std::sin(then)};
                const Vector3 off = meet - ship;
                const float along = off.x * ahead.x + off.z * ahead.z;
                const float aside = std::fabs(off.x * ahead.z - off.z * ahead.x);
                if (along > kBowOffset && along < kBowOffset + 60.0f && aside < 1.2f &&
                    along < (-ship.x * ahead.x - ship.z * ahead.z))  // on the ship's side of the boss
                    inLine = true;
            }
        }
        m_previous = now;
        return inLine;
    }
    int Heard(const char* name) const
    {
        int n = 0;
        for (const auto& e : trace.Entries())
            if (e.name == name)
                ++n;
        return n;
    }
    std::vector<std::string> Phases() const
    {
        std::vector<std::string> out;
        for (const auto& e : trace.Entries())
            if (e.id == LEVEL_EVENT_END && e.name.rfind("OnEvent", 0) == 0)
                out.push_back(e.name);
        return out;
    }

    std::vector<Vector3> m_previous;
};

TEST_F(BossPlaythroughTest, TheBowGunsTakeTheBossFromItsEntranceToItsDeath)
{
    ASSERT_TRUE(harness.Ok());
    harness.LoadScene("Assets\\Scenes\\Boss.scn");
    ASSERT_TRUE(trace.ListenLevel());
    Step(4);
    ShipCore* ship = Get<ShipCore>("PlayerShip");
    ASSERT_NE(ship, nullptr);
    Walk(kA);
    ASSERT_EQ(ship->CurrentCompartment(0), 1) << "player 1 at the cannons";

    // The entrance: the boss falls from the sky and stops on the sea at the arena's centre.
    GameObject* bossObject = nullptr;
    for (int i = 0; i < 10 * kStepsPerSecond; ++i) {
        bossObject = Find("Boss");
        if (bossObject && bossObject->GetTransform()->GetWorldPosition().y <= 0.0f)
            break;
        Step();
    }
    ASSERT_NE(bossObject, nullptr);
    Step(kStepsPerSecond);
    const Vector3 landed = bossObject->GetTransform()->GetWorldPosition();
    EXPECT_NEAR(landed.x, 0.0f, 1e-3f);
    EXPECT_EQ(landed.y, 0.0f);
    EXPECT_NEAR(landed.z, 0.0f, 1e-3f);
    EnemyBoss* boss = bossObject->GetComponent<EnemyBoss>();
    ASSERT_NE(boss, nullptr);
    const ObjectHandle bossHandle(bossObject);
    GenericHealth* coreHealth = nullptr;
    if (Transform* c = TransformSystem::Instance()->FindByName(bossObject->GetTransform(), "Collider"))
        coreHealth = c->GetGameObject()->GetComponent<GenericHealth>();
    ASSERT_NE(coreHealth, nullptr);

    // The fight: F at every chance, but while the shield is up only when a ball would meet a
    // generator. Once the boss's enrage spawner wakes at half health, F9 caps its waves before the
    // first one is due (the kamikaze boats would shove the ship out of range).
    EnemyBoss_EnrageSpawner* enrage = bossObject->GetComponent<EnemyBoss_EnrageSpawner>();
    ASSERT_NE(enrage, nullptr);
    EXPECT_FALSE(enrage->IsActive());
    std::set<std::pair<int32_t, int32_t>> generators;
    float lowestCore = coreHealth->GetHealth();
    GenericHealth* shipHealth = Get<GenericHealth>("PlayerShip");
    float lowestShip = shipHealth->GetHealth();
    bool dead = false;
    bool capped = false;
    bool burst = false;
    for (int frame = 0; frame < 400 * kStepsPerSecond && Heard("BossDeath") == 0; ++frame) {
        bool fire = frame % 2 == 0;
        bool cap = false;
        if (bossHandle.Resolve()) {
            if (boss->GetState() == EnemyBoss::kShield) {
                std::vector<GameObject*> found = All("ShieldGen");
                for (const GameObject* g : found)
                    generators.insert({g->GetIndex(), g->m_generation});
                fire = GeneratorComingIntoLine() && fire;
            }
            lowestCore = std::min(lowestCore, coreHealth->GetHealth());
            lowestShip = std::min(lowestShip, shipHealth->GetHealth());
            burst = burst || Count("BossBurst") > 0;
            dead = dead || boss->IsDead();
            cap = !capped && enrage->IsStarted();
            capped = capped || cap;
            if (enrage->IsStarted() && !enrage->m_spawnActive) {
                EXPECT_EQ(Count("Kamikaze"), 0) << "capped before the first wave";
            }
        }
        harness.input().Key(kF, fire);
        harness.input().Key(kF9, cap);
        Step();
        harness.input().Key(kF, false);
        harness.input().Key(kF9, false);
    }
    EXPECT_TRUE(dead);
    EXPECT_TRUE(capped) << "the boss went below half health";
    EXPECT_EQ(Heard("BossDeath"), 1);
    Step(kEventDelay + kStepsPerSecond);
    EXPECT_EQ(Heard("BossDeath"), 1) << "once";
    EXPECT_EQ(bossHandle.Resolve(), nullptr) << "the boss object is gone";
    EXPECT_GE(generators.size(), 2u) << "generators stood and were shot down";
    EXPECT_EQ(Count("ShieldGen"), 0);
    EXPECT_LT(lowestCore, 60.0f) << "the core was hit while open";
    const std::vector<std::string> phases = Phases();
    ASSERT_GE(phases.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(phases.begin(), phases.begin() + 4),
              (std::vector<std::string>{"OnEventFire", "OnEventShield", "OnEventBurst", "OnEventCore"}));
    EXPECT_TRUE(burst) << "the burst attack was placed";
    EXPECT_LT(lowestShip, 100.0f) << "the boss's guns and burst hit the ship";
    EXPECT_GT(lowestShip, 0.0f) << "the ship came through";
}

}  // namespace
