// The shipped Enemies scene plays as its header says: the ships appear at their spawn points
// (none on the player ship's deck), the patrol ships sail their loops, the raiders close in, two
// at a time run at the player ship and shove it while the third waits, and the number keys sink
// them one by one with the level told each time. No ship hurts another; the missile boat's homing
// missiles turn onto the hull, and shells and rocks hurt it unless its bubble is up.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../ship/ShipScene.h"
#include "game/behaviours/BehaviourScene.h"
#include "game/enemies/EnemyEngageController.h"
#include "game/enemies/EnemyShield.h"
#include "game/enemies/RockFall.h"
#include "game/ship/GenericHealth.h"
#include "game/ship/ShipCore.h"
#include "game/ship/ShipDriver.h"
#include "game/ship/ShipShieldsController.h"
#include "game/enemies/EnemyWaypointPatrol.h"
#include "game/levels/LevelManager.h"
#include "support/EventRecorder.h"

namespace {

constexpr int kKey1 = 0x02;
constexpr int kKey2 = 0x03;
constexpr int kKey4 = 0x05;

class EnemiesSceneTest : public BehaviourScene {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        harness.LoadScene("Assets\\Scenes\\Enemies.scn");
        ASSERT_TRUE(level.ListenLevel());
    }
    // The raiders in each state, and the greatest distance of an attacker from the player ship.
    struct Raiders {
        int attacking = 0;
        int other = 0;
        float attackerDistance = 0.0f;
        float nearestOther = 1e9f;
    };
    static Raiders Survey()
    {
        Raiders r;
        const Vector3 ship = Find("PlayerShip")->GetTransform()->GetWorldPosition();
        for (GameObject* raider : All("Raider")) {
            const Vector3 at = raider->GetTransform()->GetWorldPosition();
            const float d = std::hypot(at.x - ship.x, at.z - ship.z);
            if (raider->GetComponent<EnemyEngageController>()->State() == EnemyEngageController::kAttack) {
                ++r.attacking;
                r.attackerDistance = std::max(r.attackerDistance, d);
            } else {
                ++r.other;
                r.nearestOther = std::min(r.nearestOther, d);
            }
        }
        return r;
    }

    // Sinks the three raiders with key 1, so that none shoves the player ship out of its place.
    void SinkRaiders()
    {
        for (int i = 0; i < 9; ++i)
            Press(kKey1);
        Step(kEventDelay);
        ASSERT_EQ(Count("Raider"), 0);
    }
    // The frames of the next count in which the player ship's hull lost exactly amount.
    int HitsOf(float amount, int count)
    {
        GenericHealth* hull = Get<GenericHealth>("PlayerShip");
        int hits = 0;
        for (int frame = 0; frame < count; ++frame) {
            const float before = hull->m_health;
            Step();
            hits += before - hull->m_health == amount ? 1 : 0;
        }
        return hits;
    }

    EventRecorder level{harness};
};

TEST_F(EnemiesSceneTest, ShipsPatrolCloseInFightAndSink)
{
    Step(kStepsPerSecond);
    EXPECT_EQ(Count("Raider"), 3);
    EXPECT_EQ(Count("PatrolShip"), 2);
    EXPECT_EQ(Count("Raider Spawn On Deck"), 0) << "the hull kept that spot";

    // Patrol: each ship works round its loop, waypoint after waypoint.
    std::vector<EnemyWaypointPatrol*> patrols;
    for (GameObject* ship : All("PatrolShip"))
        patrols.push_back(ship->GetComponent<EnemyWaypointPatrol>());
    std::vector<std::vector<std::size_t>> visited(patrols.size());
    const Vector3 start = Find("PlayerShip")->GetTransform()->GetWorldPosition();
    // Eight seconds in, the fight as it stands; then three hits sink a raider, and within three
    // seconds the waiting one takes the slot it left.
    Raiders r;
    std::size_t slots = 0;
    int sunk = 0;
    bool handedOver = false;  // two attacking on two slots after the sink
    for (int frame = 0; frame < 20 * kStepsPerSecond; ++frame) {
        Step();
        for (std::size_t i = 0; i < patrols.size(); ++i)
            if (visited[i].empty() || visited[i].back() != patrols[i]->CurrentIndex())
                visited[i].push_back(patrols[i]->CurrentIndex());
        if (frame == 8 * kStepsPerSecond) {
            r = Survey();
            slots = Get<LevelManager>("LevelManager")->AggroList(1).size();
            for (int i = 0; i < 3; ++i)
                Press(kKey1);
            Step(kEventDelay);
            sunk = 3 - Count("Raider");
        } else if (frame > 8 * kStepsPerSecond && frame < 11 * kStepsPerSecond && !handedOver) {
            handedOver = Survey().attacking == 2 && Get<LevelManager>("LevelManager")->AggroList(1).size() == 2;
        }
    }
    for (std::size_t i = 0; i < patrols.size(); ++i) {
        EXPECT_TRUE(patrols[i]->IsActive()) << "the player ship is far off";
        ASSERT_GE(visited[i].size(), 4u) << "patrol " << i;
        EXPECT_EQ(std::vector<std::size_t>(visited[i].begin(), visited[i].begin() + 4),
                  (std::vector<std::size_t>{1, 2, 3, 0}));
    }

    // Close in and fight: two raiders run at the ship while the third waits clear of it. The
    // ship bumps off an enemy that touches its collision spheres, as off the blocks of the Ship
    // scene, so an attacker stays at the spheres and shoves the ship back.
    EXPECT_EQ(r.attacking, 2);
    EXPECT_EQ(r.other, 1);
    EXPECT_EQ(slots, 2u);
    EXPECT_LE(r.attackerDistance, 23.0f) << "at the ship's collision spheres";
    EXPECT_GT(r.nearestOther, 24.0f) << "waiting outside them";
    const Vector3 end = Find("PlayerShip")->GetTransform()->GetWorldPosition();
    EXPECT_LT(end.z, start.z - 20.0f) << "shoved back, nobody rowing";
    for (const char* name : {"Raider", "PatrolShip"})
        for (GameObject* ship : All(name))
            EXPECT_EQ(ship->GetComponent<GenericHealth>()->m_health, 3.0f) << name << ": no ship hurts another";

    EXPECT_EQ(sunk, 1);
    EXPECT_NE(level.Find("level", LEVEL_EVENT_END, "RaiderSunk"), nullptr);
    EXPECT_TRUE(handedOver) << "both left attack, no slot held by the sunk ship";

    for (int i = 0; i < 6; ++i)
        Press(kKey1);
    for (int i = 0; i < 3; ++i)
        Press(kKey2);
    Step(kEventDelay);
    EXPECT_EQ(Count("Raider"), 0);
    EXPECT_EQ(Count("PatrolShip"), 1);
    EXPECT_NE(level.Find("level", LEVEL_EVENT_END, "PatrolShipSunk"), nullptr);
    EXPECT_TRUE(Get<LevelManager>("LevelManager")->AggroList(1).empty());
}

// The kamikazes race in and blow up on the hull, the shield ship drops its bubble to fire its
// guns at the player ship, whose shells hurt the hull, and key 4 drops a rock that comes to rest
// in the sea.
TEST_F(EnemiesSceneTest, KamikazesRamShieldShipShootsRockFalls)
{
    Step(kStepsPerSecond);
    SinkRaiders();
    EXPECT_EQ(Count("Kamikaze"), 2);
    ASSERT_EQ(Count("ShieldShip"), 1);
    EnemyShield* shield = Find("ShieldShip")->GetComponent<EnemyShield>();
    GenericHealth* health = Get<GenericHealth>("PlayerShip");
    const float before = health->m_health;
    const Vector3 ship = Find("PlayerShip")->GetTransform()->GetWorldPosition();
    bool dropped = false;
    bool shots = false;
    bool shelled = false;  // a frame that took exactly a shell's 5
    // The guns lock on after about 12 s; their shells take 1.2 s to fall onto the ship.
    for (int frame = 0; frame < 14 * kStepsPerSecond; ++frame) {
        const float was = health->m_health;
        Step();
        shelled = shelled || was - health->m_health == 5.0f;
        dropped = dropped || !shield->IsUp();
        for (GameObject* shot : All("LobbedShot")) {
            const Vector3 d = shot->GetTransform()->GetWorldPosition() - ship;
            shots = shots || std::hypot(d.x, d.z) < 6.0f;
        }
    }
    EXPECT_EQ(Count("Kamikaze"), 0) << "both rammed the hull";
    EXPECT_LE(health->m_health, before - 20.0f);
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(shots) << "shots from the guns reached the player ship";
    EXPECT_TRUE(shelled) << "and burst on its hull, no shield raised";

    Press(kKey4);
    ASSERT_EQ(Count("Rock"), 1);
    Step(3 * kStepsPerSecond);
    GameObject* rock = Find("Rock");
    EXPECT_FALSE(rock->GetComponent<RockFall>()->IsActive());
    EXPECT_NEAR(rock->GetTransform()->GetWorldPosition().y, 0.0f, 1e-3f) << "at rest on the sea";
}

// The missile boat behind the player ship launches a missile that flies ahead, turns onto the
// hull and strikes it; its mark lay on the water where the ship was.
TEST_F(EnemiesSceneTest, MissileBoatsHomingMissilesStrikeTheHull)
{
    Step();
    ASSERT_NE(Find("Missile Boat"), nullptr);
    const Vector3 boat = Find("Missile Boat")->GetTransform()->GetWorldPosition();
    const Vector3 ship = Find("PlayerShip")->GetTransform()->GetWorldPosition();
    bool launched = false, ahead = false, marked = false, turned = false;
    for (int frame = 0; frame < 6 * kStepsPerSecond && !level.Find("level", LEVEL_EVENT_END, "MissileHit"); ++frame) {
        Step();
        for (GameObject* missile : All("HomingMissile")) {
            const Vector3 at = missile->GetTransform()->GetWorldPosition();
            if (at.y < -100.0f)
                continue;  // not launched yet
            launched = launched || std::hypot(at.x - boat.x, at.z - boat.z) < 5.0f;
            ahead = ahead || at.z > boat.z + 4.0f;
            turned = turned || at.x > boat.x + 5.0f;
        }
        for (GameObject* mark : All("HomingMissileMark")) {
            const Vector3 at = mark->GetTransform()->GetWorldPosition();
            marked = marked || std::hypot(at.x - ship.x, at.z - ship.z) < 1.0f;
        }
    }
    EXPECT_TRUE(launched) << "it left the boat's launcher";
    EXPECT_TRUE(ahead) << "it flew ahead first";
    EXPECT_TRUE(turned) << "then turned toward the ship";
    EXPECT_TRUE(marked) << "its mark lay where the ship was";
    ASSERT_NE(level.Find("level", LEVEL_EVENT_END, "MissileHit"), nullptr) << "it struck the hull";
    Step(kEventDelay);
    EXPECT_EQ(Count("HomingMissile"), 0) << "gone in its burst";
    EXPECT_NE(Find("Missile Boat"), nullptr);
}

// The race rival, given the finishing float, turns onto it, runs there and stops within a unit.
TEST_F(EnemiesSceneTest, TheRaceRivalRunsForTheFinishAndStops)
{
    const Vector3 finish = Find("Race Finish")->GetTransform()->GetWorldPosition();
    Transform* rival = Find("Race Rival")->GetTransform();
    const auto distance = [&] {
        const Vector3 at = rival->GetWorldPosition();
        return std::hypot(at.x - finish.x, at.z - finish.z);
    };
    const float start = distance();
    Step(4 * kStepsPerSecond);
    EXPECT_LT(distance(), start - 20.0f) << "on its way";
    Step(8 * kStepsPerSecond);
    EXPECT_LT(distance(), 1.5f) << "at the finish";
    const Vector3 there = rival->GetWorldPosition();
    Step(kStepsPerSecond);
    EXPECT_LT(std::hypot(rival->GetWorldPosition().x - there.x, rival->GetWorldPosition().z - there.z), 0.5f)
        << "and stopped";
}

// The enemies meet the whole player ship: its crew at the helm and stations, its camera, and the
// shields their shells and rocks reckon with. A rock from key 4 strikes the hull for its 8; with
// the keyboard player at the shield holding SPACE, the bubble is up round the whole ship and the
// next rock does no harm.
TEST_F(EnemiesSceneTest, RocksHurtTheShipUnlessItsBubbleIsUp)
{
    using namespace shipkeys;
    Step(kEventDelay + 2);
    ShipCore* core = Get<ShipCore>("PlayerShip");
    ShipShieldsController* shields = Get<ShipShieldsController>("ShieldController");
    ASSERT_NE(core, nullptr);
    ASSERT_NE(shields, nullptr);
    ASSERT_NE(Get<ShipDriver>("PlayerShipWavePivot"), nullptr);
    ASSERT_NE(Find("ShipCamera"), nullptr);
    EXPECT_NE(Find("ShipCamera")->GetComponent<Camera>(), nullptr);
    EXPECT_EQ(Get<ShipDriver>("PlayerShipWavePivot")->CaptainMask(), 1u) << "the keyboard player at the helm";

    Press(kKey4);
    EXPECT_EQ(HitsOf(8.0f, 2 * kStepsPerSecond), 1) << "the rock struck the hull once";

    for (int i = 0; i < 2; ++i) {
        harness.input().Key(kHome, true);
        Press(kA);
        harness.input().Key(kHome, false);
        Step(kEventDelay + 1);
    }
    ASSERT_EQ(core->CurrentCompartment(0), kShieldCompartment);
    harness.input().Key(kSpace, true);
    Step(2);
    ASSERT_TRUE(shields->CombinedShieldOn());
    Press(kKey4);
    EXPECT_EQ(HitsOf(8.0f, 2 * kStepsPerSecond), 0) << "the bubble kept it off";
    EXPECT_TRUE(shields->CombinedShieldOn());
    harness.input().Key(kSpace, false);
    Step();
    EXPECT_FALSE(shields->CombinedShieldOn());
}

}  // namespace
