// The fighting enemies and hazards on the running headless engine: the enemy turret's bursts and
// its lock-on rule, the shield ship's shield against its cannons, the kamikaze's one ram, the
// orbiting ship's circle, the explosion shot against the combined shield, and the falling rock.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EnemyFixture.h"
#include "engine/core/Random.h"
#include "game/enemies/EnemyKamikaze.h"
#include "game/enemies/EnemyOrbit.h"
#include "game/enemies/EnemyShield.h"
#include "game/enemies/EnemyTurret.h"
#include "game/enemies/ExplosionProjectile.h"
#include "game/enemies/FlowField.h"
#include "game/enemies/RockFall.h"
#include "game/ship/GenericHealth.h"
#include "game/ship/ShipShieldsController.h"

namespace {

// The tests build small scenes from these helpers. WanderPoint.pf serves as shot, death effect and
// impact effect alike, so counting the objects named WanderPoint tells how many were spawned.
class EnemyCombatTest : public EnemyFixture {
protected:
    // The player gets health but no collider here; a test that needs contact adds a sphere or box
    // itself.
    GameObject* MakePlayer(const Vector3& at, float health = 100.0f)
    {
        GameObject* player = Make("PlayerShip", at);
        player->AddComponent<GenericHealth>()->m_health = health;
        return player;
    }
    // A turret at the origin facing +z; its LockOntoTarget turns at turnSpeed (0: never turns).
    EnemyTurret* MakeTurret(float turnSpeed, bool lockOnly)
    {
        GameObject* t = Make("Turret");
        // The inner Make runs first, so the barrel hangs under the turret and the fire point sits
        // one unit ahead of it. That puts the muzzle at (0,0,1), which the aim test reckons with.
        Make("FirePoint", {0, 0, 1}, 0.0f, Make("Barrel", {}, 0.0f, t));
        LockOntoTarget* aim = t->AddComponent<LockOntoTarget>();
        aim->SetRotateXAxis(false);
        aim->m_turnSpeedY = turnSpeed;
        EnemyTurret* turret = t->AddComponent<EnemyTurret>();
        // The range cases depend on this 10: a player at a distance of exactly 10 already counts
        // as out of range.
        turret->m_range = 10.0f;
        turret->m_atkOnlyOnLockOn = lockOnly;
        turret->m_targetComputation = shotPrefab;
        return turret;
    }
    // The frames (from 1) in which shots appeared.
    std::vector<int> ShotFrames(int frames)
    {
        std::vector<int> at;
        // Shots already in the scene are the baseline and are not reported.
        int before = Count("WanderPoint");
        for (int f = 1; f <= frames; ++f) {
            Step();
            const int now = Count("WanderPoint");
            // A frame that adds two shots is listed twice, and a drop in the count adds nothing.
            for (int i = before; i < now; ++i)
                at.push_back(f);
            before = now;
        }
        return at;
    }

    // The index is taken once, as the fixture is built, and still serves after a test loads
    // another scene. It is -1 when the prefab cannot be loaded.
    int32_t shotPrefab = PrefabMgr::Instance().Preload("WanderPoint.pf")
                             ? PrefabMgr::Instance().FindIndex("WanderPoint.pf")
                             : -1;
};

TEST_F(EnemyCombatTest, TurretFiresBurstsOnlyWhenLockedAndInRange)
{
    ASSERT_GE(shotPrefab, 0);
    struct Case {
        const char* what;
        Vector3 player;
        float turnSpeed;
        bool lockOnly;
        uint32_t shots;
        // A burst of one repeats every 25 frames: 8 to its end, 16 of cooldown and 1 to be ready,
        // so 1, 26, 51. With three shots the same 25 count from the last one: 9, 17, 25, then 25 +
        // 25 = 50.
        std::vector<int> frames;
        // Read after the last step. The locked turret is then in mid-burst: its second burst began
        // at 50 and the third shot is due at 66, one frame past the end at 65.
        bool engaging;
    };
    // Defaults: a shot, the burst ends 8 frames (0.5 s) later, 16 frames of cooldown, ready again.
    // The locked turret's first update comes before its aim's first turn: that burst begins
    // without a shot, and its shots come 0.5 s apart once the lock holds.
    const Case cases[] = {
        {"plain turret, player in range", {0, 0, 3}, 0.0f, false, 1, {1, 26, 51}, false},
        {"plain turret fires at a player it cannot face", {0, 0, -3}, 0.0f, false, 1, {1, 26, 51}, false},
        {"player exactly at Range", {0, 0, 10}, 3.0f, false, 1, {}, false},
        {"lock-on turret never locked", {0, 0, -3}, 0.0f, true, 3, {}, false},
        {"lock-on turret, locked: bursts of three", {0, 0, 3}, 3.0f, true, 3, {9, 17, 25, 50, 58}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty scene for each case, so that no turret or shot of the case before is counted.
        Load("# The test builds its objects itself.\n");
        MakePlayer(c.player);
        EnemyTurret* turret = MakeTurret(c.turnSpeed, c.lockOnly);
        turret->m_numOfShots = c.shots;
        if (c.lockOnly)
            Step();  // the lock comes with the first turn
        std::vector<int> frames = ShotFrames(64);
        // ShotFrames counts from 1 after the extra step above; adding one numbers the frames from
        // the turret's first update, as the table does.
        if (c.lockOnly)
            for (int& f : frames)
                ++f;
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(turret->IsEngaging(), c.engaging);
    }
}

TEST_F(EnemyCombatTest, TurretStartUpDelayHoldsTheFirstShot)
{
    MakePlayer({0, 0, 3});
    EnemyTurret* turret = MakeTurret(0.0f, false);
    turret->m_startUpDelay = 2.0f;
    const std::vector<int> frames = ShotFrames(4 * kStepsPerSecond);
    // Calling front() on an empty vector is undefined, so the test has to stop here if nothing was
    // fired.
    ASSERT_FALSE(frames.empty());
    // The bound is 48 frames, 3 s, for a delay of 2 s: the first shot comes at least a further
    // second late, as long as the default cooldown.
    EXPECT_GE(frames.front(), 3 * kStepsPerSecond);
}

TEST_F(EnemyCombatTest, TurretHandsTheShotItsMuzzleAndAim)
{
    ASSERT_TRUE(PrefabMgr::Instance().Preload("EnemyShot.pf"));
    MakePlayer({4, 0, 6});
    // With a turn speed of 0 the turret keeps facing +z, so the shot's sideways direction cannot
    // come from the way the turret points.
    EnemyTurret* turret = MakeTurret(0.0f, false);
    turret->m_targetComputation = PrefabMgr::Instance().FindIndex("EnemyShot.pf");
    Step(3);
    GameObject* shot = Find("EnemyShot");
    ASSERT_NE(shot, nullptr);
    const Vector3 v = shot->GetRigidBody()->GetRelativeVelocity();
    // From the muzzle the player lies 4 across and 5 ahead, about 38.7 degrees; from the turret's
    // origin it would be 4 and 6, about 33.7. The tolerance tells the two apart.
    EXPECT_NEAR(std::atan2(v.x, v.z), std::atan2(4.0f, 5.0f), 1e-3f) << "from the muzzle at (0,0,1)";
}

TEST_F(EnemyCombatTest, ShieldCyclesAndDropsToShoot)
{
    GameObject* ship = Make("ShieldShip");
    GameObject* shieldObject = Make("Shield", {}, 0.0f, ship);
    Collision3D* shieldCollider = AddSphere(shieldObject, 3.0f, 10);
    EnemyShield* shield = ship->AddComponent<EnemyShield>();

    // No cannon: up 3 s, down 5 s, up 3 s.
    std::vector<std::pair<int, bool>> changes;
    // The shield is expected to begin up, so the first change recorded is its first drop.
    bool up = true;
    for (int f = 1; f <= 12 * kStepsPerSecond; ++f) {
        Step();
        if (shield->IsUp() != up) {
            up = shield->IsUp();
            changes.emplace_back(f, up);
            EXPECT_EQ(shieldCollider->IsActive(), up) << "frame " << f;
        }
    }
    // At 16 frames a second: 3 s up ends at 48, 5 s down at 48 + 80 = 128, 3 s up at 128 + 48 =
    // 176. The next change would fall at 256, past the 192 frames watched.
    const std::vector<std::pair<int, bool>> expected{{48, false}, {128, true}, {176, false}};
    EXPECT_EQ(changes, expected);

    // A locked cannon with the player in range drops it at once and keeps it down while it fires.
    Load("# The test builds its objects itself.\n");
    GameObject* player = MakePlayer({0, 0, 3});
    ship = Make("ShieldShip");
    Make("Shield", {}, 0.0f, ship);
    shield = ship->AddComponent<EnemyShield>();
    GameObject* cannon = Make("Cannon1", {}, 0.0f, ship);
    LockOntoTarget* aim = cannon->AddComponent<LockOntoTarget>();
    aim->SetRotateXAxis(false);
    aim->m_turnSpeedY = 3.0f;
    EnemyTurret* turret = cannon->AddComponent<EnemyTurret>();
    turret->m_range = 10.0f;
    turret->m_atkOnlyOnLockOn = true;
    // The turret's first update comes before its aim's first turn, so the lock needs the second
    // frame.
    Step(2);
    EXPECT_FALSE(shield->IsUp()) << "down within the up phase";
    Step(10 * kStepsPerSecond);
    EXPECT_FALSE(shield->IsUp()) << "held down while the cannon engages";
    // At 30 the player is well outside the cannon's range of 10, which ends the engagement.
    Place(player, {0, 0, 30});
    // DownDuration is 80 frames. After 78 the shield must still be down and after 81 it must be
    // up, which leaves room for the frame in which the cannon last engaged.
    Step(5 * kStepsPerSecond - 2);
    EXPECT_FALSE(shield->IsUp());
    Step(3);
    EXPECT_TRUE(shield->IsUp()) << "back DownDuration after the last engaging update";
}

TEST_F(EnemyCombatTest, KamikazeRamsOnceAndDies)
{
    struct Case {
        int32_t layer;
        bool explodes;
        float damage;
    };
    // Layer 1 is the player ship's hull, which is hurt; layer 7 sets the kamikaze off without
    // taking damage; layer 3 is the kamikaze's own, and contact there does nothing.
    const Case cases[] = {{1, true, 10.0f}, {7, true, 0.0f}, {3, false, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        Load("# The test builds its objects itself.\n");
        // The kamikaze is on layer 3, and the pair must be enabled for the two layers to touch.
        EnablePair(3, c.layer);
        // Far enough off that the kamikaze cannot reach the player in the four frames stepped, so
        // the obstacles are all it meets.
        MakePlayer({0, 0, 50});
        // Two overlapping bodies of the layer touch it in the same pass.
        std::vector<GenericHealth*> hit;
        for (float x : {-0.5f, 0.5f}) {
            GameObject* o = Make("Obstacle", {x, 0, 0});
            AddSphere(o, 1.0f, c.layer);
            hit.push_back(o->AddComponent<GenericHealth>());
            hit.back()->m_health = 100.0f;
        }
        GameObject* kamikaze = MakeShip("Kamikaze", {0, 0, 0}, 0.0f);
        AddSphere(kamikaze, 1.0f, 3);
        kamikaze->AddComponent<EnemyKamikaze>()->m_deathPrefab = shotPrefab;
        Step(4);
        EXPECT_EQ(Count("Kamikaze"), c.explodes ? 0 : 1);
        EXPECT_EQ(Count("WanderPoint"), c.explodes ? 1 : 0) << "one death effect";
        EXPECT_EQ(Count("MoveTarget"), c.explodes ? 0 : 1) << "its move target goes with it";
        // Either obstacle may take the hit, so the losses are summed: 10 in all for layer 1, where
        // a second ram in the same pass would make it 20.
        EXPECT_FLOAT_EQ(200.0f - hit[0]->m_health - hit[1]->m_health, c.damage) << "damage dealt once";
    }
}

TEST_F(EnemyCombatTest, KamikazeHeadsForThePlayerTurnedAQuarter)
{
    GameObject* player = MakePlayer({0, 0, 30});
    AddBox(player, {2, 1, 5}, 1);
    EnablePair(3, 1);
    // It starts facing +x with the player along +z, so it has to turn before it can ram. Eight
    // seconds at speed 10 leave ample way for the turn and the 30 units.
    GameObject* kamikaze = MakeShip("Kamikaze", {0, 0, 0}, 90.0f);
    AddSphere(kamikaze, 1.0f, 3);
    kamikaze->AddComponent<EnemyKamikaze>()->m_speed = 10.0f;
    Step(8 * kStepsPerSecond);
    EXPECT_EQ(Count("Kamikaze"), 0);
    EXPECT_FLOAT_EQ(player->GetComponent<GenericHealth>()->m_health, 90.0f);
}

TEST_F(EnemyCombatTest, OrbitAimsAlongTheCircleTangent)
{
    struct Case {
        uint8_t direction;
        // The ship lies on the player's +x side, so the aim is 20 outward along x and 20 along the
        // tangent, whose sign the direction picks. The ship's own distance of 10 does not enter
        // into it.
        Vector3 aim;  // relative to the player
    };
    for (const Case& c : {Case{1, {20, 0, 20}}, Case{0, {20, 0, -20}}}) {
        SCOPED_TRACE(int(c.direction));
        // Two headings show that the aim depends on where the ship is, not on where it points.
        for (float yaw : {0.0f, 90.0f}) {
            Load("# The test builds its objects itself.\n");
            MakePlayer({5, 2, 5});
            MakeShip("Orbiter", {15, 0, 5}, yaw);
            EnemyOrbit* orbit = Find("Orbiter")->AddComponent<EnemyOrbit>();
            // Without speed the ship stays put, and so does the tangent the aim is measured on.
            orbit->m_speed = 0.0f;
            Step();
            // The orbit also draws directions at random, so the wanted one is set after the start
            // frame and read two frames later.
            orbit->SetDirection(c.direction);
            Step(2);
            // The height is the player's 2, not the ship's 0.
            ExpectNear(WorldPosition(moveTarget), Vector3{5, 2, 5} + c.aim, 1e-3f);
        }
    }
}

TEST_F(EnemyCombatTest, OrbitHoldsItsRadiusAndWaitsOutAPush)
{
    // The orbit redraws its direction at random: the same draws whatever ran before.
    Random::Generator().seed(5489);
    GameObject* player = MakePlayer({0, 0, 0});
    // It starts at twice the orbit's radius, so it must first close in.
    GameObject* ship = MakeShip("Orbiter", {0, 0, -40}, 90.0f);
    EnemyOrbit* orbit = ship->AddComponent<EnemyOrbit>();
    orbit->m_radius = 20.0f;
    orbit->m_speed = 8.0f;
    orbit->m_changeDirectionInterval = 3.0f;
    // Time to reach the circle; the distances on the way in are not measured.
    Step(12 * kStepsPerSecond);
    float nearest = 1e9f, farthest = 0.0f;
    // Ten seconds span at least three of the 3 s intervals, so the radius must hold across changes
    // of direction too.
    for (int f = 0; f < 10 * kStepsPerSecond; ++f) {
        Step();
        const Vector3 d = WorldPosition(ship) - WorldPosition(player);
        const float r = std::hypot(d.x, d.z);
        nearest = std::min(nearest, r);
        farthest = std::max(farthest, r);
    }
    EXPECT_GT(nearest, 15.0f);
    EXPECT_LT(farthest, 25.0f);

    // Pushed: the move target is left alone for one second of early updates.
    orbit->SetPushed();
    // A spot about 141 from the player, which the orbit would not choose itself, so any new
    // placement shows.
    Place(moveTarget, {100, 0, 100});
    Step(kStepsPerSecond - 1);
    ExpectNear(WorldPosition(moveTarget), {100, 0, 100}, 1e-3f, "held");
    Step(2);
    // The target lies 20 outward and 20 along the tangent, hence 20 times the root of 2, about
    // 28.3 from the player. That holds for either direction and wherever the ship has got to.
    EXPECT_NEAR(std::hypot(WorldPosition(moveTarget).x, WorldPosition(moveTarget).z), 20.0f * std::sqrt(2.0f), 0.01f)
        << "placed again";
}

TEST_F(EnemyCombatTest, ExplosionShotReadsTheCombinedShield)
{
    GameObject* controller = Make("ShieldController");
    ShipShieldsController* shields = controller->AddComponent<ShipShieldsController>();
    // The shot is on layer 4, the hull on 1 and the enemy on 3; both pairs are enabled, so the
    // enemy is spared by the projectile's own rule and not by a lack of contact.
    EnablePair(4, 1);
    EnablePair(4, 3);
    GameObject* player = MakePlayer({0, 0, 0});
    AddSphere(player, 1.0f, 1);
    // The controller goes through its start frame before the cases switch its shield.
    Step();
    struct Case {
        const char* what;
        int32_t layer;
        bool combined;
        float damage;
        bool spent;
    };
    const Case cases[] = {
        {"the hull, no combined shield", 1, false, 5.0f, true},
        {"the hull under the combined shield", 1, true, 0.0f, true},
        {"an enemy", 3, false, 0.0f, false},
    };
    // The same player serves both hull cases, so its health is carried along: 100 to 95 in the
    // first, still 95 under the shield.
    float health = 100.0f;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shields->SetCombinedShield(c.combined, 0);
        GameObject* target = player;
        if (c.layer != 1) {
            // Placed 20 away, so that the shot on the enemy cannot touch the hull as well.
            target = Make("Enemy", {0, 0, 20.0f * ++n});
            AddSphere(target, 1.0f, c.layer);
            target->AddComponent<GenericHealth>()->m_health = 100.0f;
        }
        const Vector3 at = WorldPosition(target);
        // Three units off, beyond the summed radii of 1.5, so the shot gets its start frame before
        // it touches anything.
        GameObject* shot = Make("Shot", at + Vector3{0, 0, 3});
        AddSphere(shot, 0.5f, 4);
        ExplosionProjectile* projectile = shot->AddComponent<ExplosionProjectile>();
        Step();
        // It sits on the target for a while: still at most one hit.
        Place(shot, at);
        Step(4);
        const float now = target->GetComponent<GenericHealth>()->m_health;
        EXPECT_FLOAT_EQ((c.layer == 1 ? health : 100.0f) - now, c.damage);
        if (c.layer == 1)
            health = now;
        // The hull spends the shot even when the shield takes the harm; an enemy leaves it live.
        EXPECT_EQ(projectile->IsActive(), !c.spent);
        // The step lets the destruction take effect, so the next case does not find this shot
        // still on the hull.
        shot->Destroy();
        Step();
    }
}

// With no ShieldController in the scene, a shot overlapping the hull neither hurts it nor is
// spent.
TEST_F(EnemyCombatTest, ExplosionShotWithoutShieldControllerIsHarmless)
{
    EnablePair(4, 1);
    GameObject* player = MakePlayer({0, 0, 0});
    AddSphere(player, 1.0f, 1);
    GameObject* shot = Make("Shot", {0, 0, 0.5f});
    AddSphere(shot, 0.5f, 4);
    ExplosionProjectile* projectile = shot->AddComponent<ExplosionProjectile>();
    Step(3);
    EXPECT_FLOAT_EQ(player->GetComponent<GenericHealth>()->m_health, 100.0f);
    EXPECT_TRUE(projectile->IsActive());
}

TEST_F(EnemyCombatTest, RockFallsStopsAndLosesItsBody)
{
    struct Case {
        const char* what;
        // The rock stops at a height of 0.5, so the second case starts beneath its resting height.
        float startHeight;
        float spin;
    };
    for (const Case& c : {Case{"from above", 20.0f, 75.0f}, Case{"already below", -1.0f, 0.0f}}) {
        SCOPED_TRACE(c.what);
        Load("# The test builds its objects itself.\n");
        GameObject* rock = Make("Rock", {3, c.startHeight, 4});
        RigidBody* body = rock->AddEngineComponent<RigidBody>();
        body->SetGravityEnabled(true);
        RockFall* fall = rock->AddComponent<RockFall>();
        fall->m_minHeight = 0.5f;
        fall->m_angularMinMax = c.spin;
        fall->m_impactPrefab = shotPrefab;
        Step();
        // A spin limit of 0 must give no rotation at all, hence the tolerance of 0.
        if (c.spin == 0.0f)
            ExpectNear(body->GetAngularVelocity(), {}, 0.0f, "no spin");
        else
            EXPECT_GT(body->GetAngularVelocity().Length(), 0.0f);
        int frames = 1;
        // The cap of four seconds keeps a rock that never lands from hanging the test.
        while (fall->IsActive() && frames < 4 * kStepsPerSecond) {
            Step();
            ++frames;
        }
        EXPECT_FALSE(fall->IsActive());
        // Landing removes the body, so the body pointer taken above must not be used from here on.
        EXPECT_EQ(rock->GetRigidBody(), nullptr);
        // A spinning body's fall drifts sideways: where it lands is wherever it came down.
        const Vector3 rest = WorldPosition(rock);
        // The rock is set on the minimum height itself, so the one that began at -1 is raised to
        // 0.5.
        EXPECT_FLOAT_EQ(rest.y, 0.5f);
        Step(kStepsPerSecond);
        ExpectNear(WorldPosition(rock), rest, 1e-4f, "it stays");
        // One impact effect however long the rock lies there, and it appears at the resting place.
        EXPECT_EQ(Count("WanderPoint"), 1);
        ExpectNear(WorldPosition(Find("WanderPoint")), rest, 1e-4f);
    }
}

TEST_F(EnemyCombatTest, ShippedRockHurtsTheShipOnce)
{
    ASSERT_TRUE(PrefabMgr::Instance().Preload("Rock.pf"));
    // Rocks reckon with the ship's shields, so the controller has to be in the scene; no shield is
    // raised.
    Make("ShieldController")->AddComponent<ShipShieldsController>();
    EnablePair(4, 1);
    GameObject* player = MakePlayer({0, 0.6f, 0});
    AddBox(player, {3, 1, 6}, 1);
    GameObject* rock = PrefabMgr::Instance().InstantiateIndex(PrefabMgr::Instance().FindIndex("Rock.pf"));
    ASSERT_NE(rock, nullptr);
    // Two units along the hull and 20 up, so the rock comes down on the ship and not beside it.
    Place(rock, {0, 20, 2});
    Step(3 * kStepsPerSecond);
    // One hit of 8 from 100, although the rock passes through the hull on its way down to the sea.
    EXPECT_FLOAT_EQ(player->GetComponent<GenericHealth>()->m_health, 92.0f);
    EXPECT_NEAR(WorldPosition(rock).y, 0.0f, 1e-4f) << "at rest on the sea";
}

}  // namespace
