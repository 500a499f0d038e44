// Arena engagement through the level manager: the taunt, the chase to the follower's limit, the
// wait on the ring of wander points, at most MaxAggroCount attackers with the rest waiting, the
// slots given back by an attacker that drops back or sinks, and the scripted-level switch from
// patrol to orbit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "EnemyFixture.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "game/behaviours/FollowTarget.h"
#include "game/enemies/EnemyEngageController.h"
#include "game/enemies/EnemyWaypointPatrol.h"
#include "game/enemies/Enemy_BasicShip.h"
#include "game/enemies/PlayerEngageController.h"
#include "game/levels/LevelManager.h"
#include "support/EventRecorder.h"

namespace {

class EngagementTest : public EnemyFixture {
protected:
    void SetUp() override
    {
        EnemyFixture::SetUp();
        // The wander points' draws, the same whichever tests ran before.
        Random::Generator().seed(std::mt19937::default_seed);
        manager = Make("LevelManager")->AddComponent<LevelManager>();
        player = Make("PlayerShip");
        engage = player->AddComponent<PlayerEngageController>();
        engage->m_tauntRange = 50.0f;
        engage->m_prepRange = 20.0f;
        engage->m_aggroRange = 35.0f;
        engage->m_maxAggroCount = 4;
        ASSERT_TRUE(PrefabMgr::Instance().Preload("WanderPoint.pf"));
        wanderPrefab = PrefabMgr::Instance().FindIndex("WanderPoint.pf");
    }
    // An enemy at position facing yawDeg, chasing at 8 units a second to 4 units off.
    EnemyEngageController* Enemy(const Vector3& at, float yawDeg = 0.0f)
    {
        GameObject* o = Make("Raider", at, yawDeg);
        o->AddEngineComponent<Event>();
        AddBody(o);
        auto* follow = o->AddComponent<FollowTarget>();
        follow->m_speed = 8.0f;
        follow->m_chaseLimit = 4;
        auto* enemy = o->AddComponent<EnemyEngageController>();
        enemy->m_wayPointPrefab = wanderPrefab;
        enemy->m_wanderInterval = 100.0f;
        enemies.push_back(enemy);
        return enemy;
    }
    int CountIn(int32_t state) const
    {
        return static_cast<int>(std::count_if(enemies.begin(), enemies.end(), [&](const EnemyEngageController* e) {
            return e->State() == state;
        }));
    }

    LevelManager* manager = nullptr;
    GameObject* player = nullptr;
    PlayerEngageController* engage = nullptr;
    int32_t wanderPrefab = -1;
    std::vector<EnemyEngageController*> enemies;
};

TEST_F(EngagementTest, AtMostMaxAggroCountAttackWhileTheOthersWaitOnTheRing)
{
    // Six enemies 45 out (inside the taunt range), turned every which way.
    for (int i = 0; i < 6; ++i) {
        const float a = i * 60.0f * kDegToRad;
        Enemy({45.0f * std::cos(a), 0, 45.0f * std::sin(a)}, i * 90.0f);
    }
    EventRecorder trace(harness);
    ASSERT_TRUE(trace.ListenObject(enemies[0]->GetGameObject()));
    Step();
    EXPECT_EQ(engage->m_playerNumber, 1) << "the player ship joins and is numbered";
    EXPECT_EQ(manager->Enemies().size(), 6u) << "the enemies join";
    EXPECT_EQ(CountIn(EnemyEngageController::kChase), 6);

    for (int frame = 0; frame < kStepsPerSecond * 12; ++frame) {
        Step();
        ASSERT_LE(manager->AggroList(1).size(), 4u) << "frame " << frame;
    }
    EXPECT_EQ(CountIn(EnemyEngageController::kAttack), 4);
    // The other two hover about the prep range: waiting sends them out to the ring, and from
    // outside the prep range they chase back in.
    EXPECT_EQ(CountIn(EnemyEngageController::kWait) + CountIn(EnemyEngageController::kChase), 2);
    const Vector3 centre = WorldPosition(player);
    std::set<int32_t> listed;
    for (const CompHandle<Transform>& h : manager->AggroList(1))
        listed.insert(h.index);
    EXPECT_EQ(listed.size(), 4u) << "no enemy holds two slots";
    for (EnemyEngageController* e : enemies) {
        const float d = Horizontal(WorldPosition(e->GetGameObject()), centre);
        if (e->State() == EnemyEngageController::kAttack) {
            EXPECT_LE(d, 4.0f + 0.5f) << "attackers close in to the chase limit";
            EXPECT_TRUE(listed.count(e->GetTransform()->m_index));
        } else {
            EXPECT_GT(d, 15.0f) << "the others keep off";
            EXPECT_LT(d, 36.0f);
        }
    }
    // The first enemy went idle > chase > wait, and attacks or waits now.
    std::vector<int> ids;
    for (const auto& entry : trace.Entries())
        ids.push_back(entry.id);
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[0], kEngageChaseEvent);
    EXPECT_EQ(ids[1], kEngageWaitEvent);
}

TEST_F(EngagementTest, SlotsComeBackFromAnAttackerThatDropsBackOrSinks)
{
    for (int i = 0; i < 5; ++i)
        Enemy({10.0f + i, 0, 5.0f}, 90.0f);
    Step(kStepsPerSecond * 3);
    ASSERT_EQ(CountIn(EnemyEngageController::kAttack), 4);
    ASSERT_EQ(CountIn(EnemyEngageController::kWait), 1);

    // An attacker carried out of the prep range drops back and gives its slot up; the slots
    // change hands, never more than four at once.
    EnemyEngageController* leaver = *std::find_if(enemies.begin(), enemies.end(), [](auto* e) {
        return e->State() == EnemyEngageController::kAttack;
    });
    Place(leaver->GetGameObject(), {0, 0, 60});
    const CompHandle<Transform> leaverHandle = CompHandle<Transform>::FromComponent(leaver->GetTransform());
    bool dropped = false;
    for (int frame = 0; frame < kStepsPerSecond * 6; ++frame) {
        Step();
        const auto& list = manager->AggroList(1);
        ASSERT_LE(list.size(), 4u);
        std::set<int32_t> indices;
        for (const CompHandle<Transform>& h : list)
            indices.insert(h.index);
        ASSERT_EQ(indices.size(), list.size()) << "an enemy holds two slots";
        dropped = dropped || std::find(list.begin(), list.end(), leaverHandle) == list.end();
    }
    EXPECT_TRUE(dropped);
    EXPECT_EQ(CountIn(EnemyEngageController::kAttack), 4);

    // An attacker that sinks gives its slot back too, and its wander point goes with it.
    Step(kStepsPerSecond * 4);
    EnemyEngageController* sunk = *std::find_if(enemies.begin(), enemies.end(), [](auto* e) {
        return e->State() == EnemyEngageController::kAttack;
    });
    const int pointsBefore = Count("WanderPoint");
    const CompHandle<Transform> sunkHandle = CompHandle<Transform>::FromComponent(sunk->GetTransform());
    engine().Scene().DestroyObject(sunk->GetGameObject()->GetIndex());
    enemies.erase(std::find(enemies.begin(), enemies.end(), sunk));
    Step(2);
    for (const CompHandle<Transform>& h : manager->AggroList(1))
        EXPECT_NE(h, sunkHandle);
    EXPECT_EQ(Count("WanderPoint"), pointsBefore - 1);
    Step(kStepsPerSecond * 3);
    EXPECT_EQ(CountIn(EnemyEngageController::kAttack), 4) << "the four left all attack";
    EXPECT_EQ(manager->AggroList(1).size(), 4u);
}

TEST_F(EngagementTest, RangesAreStrictAndTheFirstWanderPointComesOnEntry)
{
    EnemyEngageController* atTaunt = Enemy({50, 0, 0});
    EnemyEngageController* atPrep = Enemy({0, 0, -20});
    atPrep->GetGameObject()->GetComponent<FollowTarget>()->m_speed = 0.0f;
    engage->m_maxAggroCount = 0;
    Step(3);
    EXPECT_EQ(atTaunt->State(), EnemyEngageController::kIdle) << "exactly at the taunt range";
    EXPECT_EQ(atPrep->State(), EnemyEngageController::kChase) << "exactly at the prep range keeps chasing";
    EXPECT_TRUE(manager->AggroList(1).empty()) << "no slots with a count of 0";

    // Wait entries: each puts the wander point on the ring on the enemy's side, within 45 degrees
    // of its bearing, at once.
    for (const Vector3 at : {Vector3{0, 0, -15}, Vector3{12, 0, 0}, Vector3{-5, 0, 9}}) {
        Place(atPrep->GetGameObject(), at);
        atPrep->SetState(EnemyEngageController::kWait);
        engine().Transforms().Update();
        const Vector3 w = WorldPosition(atPrep->WanderPoint()->GetGameObject());
        const float r = std::hypot(w.x, w.z);
        EXPECT_GE(r, 20.0f - 1e-3f);
        EXPECT_LE(r, 35.0f + 1e-3f);
        const float cosine = (w.x * at.x + w.z * at.z) / (r * std::hypot(at.x, at.z));
        EXPECT_GE(cosine, std::cos(45.0f * kDegToRad) - 1e-4f) << "within 45 degrees";
    }
    // Entered with the player outside the prep range, the wait turns into chase next update.
    Place(atPrep->GetGameObject(), {0, 0, -25});
    atPrep->SetState(EnemyEngageController::kWait);
    Step();
    EXPECT_EQ(atPrep->State(), EnemyEngageController::kChase);
}

TEST_F(EngagementTest, ReleaseDropsEveryEntryOfTheEnemy)
{
    EnemyEngageController* e = Enemy({5, 0, 0});
    Step(4);
    ASSERT_EQ(e->State(), EnemyEngageController::kAttack);
    const CompHandle<Transform> h = CompHandle<Transform>::FromComponent(e->GetTransform());
    manager->ReleaseAggroSlot(1, h);
    EXPECT_TRUE(manager->AggroList(1).empty());
    manager->ReleaseAggroSlot(7, h);  // an unknown player: nothing
    EXPECT_EQ(manager->TauntNearbyEnemies(7), nullptr);
}

class BasicShipTest : public EnemyFixture {};

TEST_F(BasicShipTest, ThePatrolGivesWayWhenThePlayerComesStrictlyWithinRange)
{
    for (const float distance : {19.9f, 20.0f}) {
        SCOPED_TRACE(testing::Message() << "player " << distance << " away");
        SetUp();
        Make("PlayerShip", {distance, 0, 0});
        GameObject* ship = MakeShip("Ship", {}, 90.0f);
        Make("point1", {0, 0, 10}, 0.0f, ship);
        auto* patrol = ship->AddComponent<EnemyWaypointPatrol>();
        auto* basic = ship->AddComponent<Enemy_BasicShip>();
        EXPECT_FLOAT_EQ(basic->m_aggroRange, 20.0f);
        Step(2);
        EXPECT_EQ(patrol->IsActive(), distance >= 20.0f);
    }
}

}  // namespace
