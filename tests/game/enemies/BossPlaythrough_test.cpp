// The shipped Boss scene played by the keyboard as player 1: the boss falls into its arena, and the
// ship's bow guns (F at the cannons) wear it down through its phases: the hull while it fights,
// the shield generators while the shield is up (each shot timed so the ball meets a generator as
// the turning boss carries it across the guns' line), the core while the lids are open, until
// the boss blows up and the level hears "BossDeath".
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "game/enemies/EnemyBoss.h"
#include "game/ship/ShipCore.h"
#include "game/ship/ShipScene.h"

namespace {

using namespace shipkeys;

constexpr int kSecond = 16;      // frames at kStepDt
constexpr float kBallSpeed = 25.0f;

class BossPlaythroughTest : public ShipScene {
protected:
    // Every shield generator now standing, by its collider's world position.
    static std::vector<Vector3> GeneratorPositions()
    {
        std::vector<GameObject*> found;
        std::vector<Vector3> out;
        GetSceneMgr()->FindObjects("ShieldGen", found);
        for (GameObject* g : found)
            if (Transform* c = TransformSystem::Instance()->FindByName(g->GetTransform(), "Collider"))
                out.push_back(c->GetWorldPosition());
        return out;
    }
    // Whether a ball fired now would meet a generator: where the boss's spin will have carried it
    // when a ball from the bow gets there (the turn measured over the last frame), it lies across
    // the guns' line on the ship's side.
    bool GeneratorComingIntoLine(float bowZ)
    {
        const std::vector<Vector3> now = GeneratorPositions();
        bool inLine = false;
        if (now.size() == m_previous.size()) {
            for (std::size_t i = 0; i < now.size(); ++i) {
                const Vector3& p = now[i];
                const float angle = std::atan2(p.z, p.x);
                float perFrame = angle - std::atan2(m_previous[i].z, m_previous[i].x);
                perFrame = std::remainder(perFrame, 6.2831855f);
                const float frames = (p.z - bowZ) / kBallSpeed * kSecond;
                const float radius = std::sqrt(p.x * p.x + p.z * p.z);
                const float then = angle + perFrame * frames;
                if (std::fabs(radius * std::cos(then)) < 1.0f && std::sin(then) < 0.0f)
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
    for (int i = 0; i < 10 * kSecond; ++i) {
        bossObject = Find("Boss");
        if (bossObject && bossObject->GetTransform()->GetWorldPosition().y <= 0.0f)
            break;
        Step();
    }
    ASSERT_NE(bossObject, nullptr);
    Step(kSecond);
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
    const float bowZ = Find("PlayerShip")->GetTransform()->GetWorldPosition().z + 15.0f;

    // The fight: F at every chance, but while the shield is up only when a ball would meet a
    // generator.
    int generatorsSeen = 0;
    std::set<int32_t> generatorIndices;
    float lowestCore = coreHealth->GetHealth();
    bool down = false;
    for (int frame = 0; frame < 400 * kSecond && Heard("BossDeath") == 0; ++frame) {
        bool fire = frame % 2 == 0;
        if (GameObject* b = bossHandle.Resolve()) {
            EnemyBoss* live = b->GetComponent<EnemyBoss>();
            if (live && live->GetState() == EnemyBoss::kShield) {
                std::vector<GameObject*> gens;
                GetSceneMgr()->FindObjects("ShieldGen", gens);
                for (GameObject* g : gens)
                    if (generatorIndices.insert(g->GetIndex() * 65536 + g->m_generation).second)
                        ++generatorsSeen;
                fire = GeneratorComingIntoLine(bowZ) && fire;
            }
            if (GenericHealth* core = Get<GenericHealth>("Collider"))
                lowestCore = std::min(lowestCore, core->GetHealth());
            down = down || live->IsDead();
        }
        if (fire) {
            harness.input().Key(kF, true);
            Step();
            harness.input().Key(kF, false);
        } else {
            Step();
        }
    }
    std::cerr << "frames " << harness.frame() << "\n";
    EXPECT_TRUE(down);
    EXPECT_EQ(Heard("BossDeath"), 1);
    Step(kEventDelay + kSecond);
    EXPECT_EQ(Heard("BossDeath"), 1) << "once";
    EXPECT_EQ(bossHandle.Resolve(), nullptr) << "the boss object is gone";
    EXPECT_GE(generatorsSeen, 2);
    EXPECT_EQ(Count("ShieldGen"), 0);
    EXPECT_LT(lowestCore, 60.0f) << "the core was hit while open";
    const std::vector<std::string> phases = Phases();
    ASSERT_GE(phases.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(phases.begin(), phases.begin() + 4),
              (std::vector<std::string>{"OnEventFire", "OnEventShield", "OnEventBurst", "OnEventCore"}));
    EXPECT_GT(Get<GenericHealth>("PlayerShip")->GetHealth(), 0.0f) << "the ship came through";
}

}  // namespace
