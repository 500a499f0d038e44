// The ship's projectiles and contact damage: the magic missile's bend and homing, the lobbed
// shot's parabola and its marker, the basic bullet's layer table, damage once per contact, and
// the automatic gun's fire and reload timing.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "WeaponScene.h"
#include "game/behaviours/TargetPosition.h"
#include "game/effects/Effect_ScaleFadeDestroy.h"
#include "game/ship/Ballistics.h"
#include "game/ship/BasicProjectile.h"
#include "game/ship/BasicTargetting.h"
#include "game/ship/DealDamageOnTrigger.h"
#include "game/ship/GenericTurret.h"
#include "game/ship/GenericWeapon.h"
#include "game/ship/GroundTargetting.h"
#include "game/ship/ShipMagicMissile.h"

namespace {

PrefabMgr& Prefabs() { return PrefabMgr::Instance(); }

class ProjectileTest : public WeaponScene {};

// A magic missile at the origin with its property lines.
std::string Missile(const std::string& properties)
{
    // The missile component comes last so that the property lines passed in fall under it.
    return "object \"Missile\"\n"
           "    component Collision3D\n        Type = 0\n        Dimensions = 0.3 0.3 0.3\n        MaskLayer = 2\n"
           "    component ShipMagicMissile\n" + properties;
}

TEST_F(ProjectileTest, MagicMissileBendsFromItsStartingDirectionOntoTheTarget)
{
    // The starting direction and the target lie on different axes, so x shows only the bend
    // towards the target and y only what is left of the start.
    Begin(Missile("        StartingDirection = 0 1 0\n        TargetPosition = 100 0 0\n"));
    auto* missile = Get<ShipMagicMissile>("Missile");
    // The start frame made one step of 25 units a second with h = kStepDt / 2.5.
    const float step = 25.0f * kStepDt, h = kStepDt / 2.5f;
    Vector3 at = missile->GetTransform()->GetPosition();
    // h is 0.0625 / 2.5 = 0.025 and the step is 1.5625, so x is about 0.039 and y about 1.523. The
    // mixed direction is used as it is, without being normalized.
    EXPECT_NEAR(at.x, step * h, 1e-4f);
    EXPECT_NEAR(at.y, step * (1.0f - h), 1e-4f);
    Step(39);  // 2.5 s in all: from here on it flies straight at the target
    EXPECT_FLOAT_EQ(missile->m_interpolateTime, 2.5f);
    const Vector3 before = missile->GetTransform()->GetPosition();
    Step();
    at = missile->GetTransform()->GetPosition();
    // The direction is taken from the position before the step, because that is where the missile
    // aimed from.
    const Vector3 toTarget = (Vector3{100, 0, 0} - before).Normalized();
    const Vector3 moved = (at - before).Normalized();
    EXPECT_NEAR(moved.x, toTarget.x, 1e-4f);
    EXPECT_NEAR(moved.y, toTarget.y, 1e-4f);
}

TEST_F(ProjectileTest, MagicMissileHomesOnAMovingTargetAndDamagesItOnce)
{
    // An interpolation time of 0 skips the bend. The bystander stands on the straight line to the
    // boat, on a layer the missile does not hit.
    Start(kLayerPairs +
              Missile("        InterpolateDuration = 0\n        Damage = 4\n        TargetPosition = 0 0 50\n") +
              Body("Boat", {0, 0, 20}, 0.5f, 3) +
              "    component RigidBody\n        GravityEnabled = 0\n        Velocity = 8 0 0\n" +
              Body("Bystander", {0, 0, 6}, 0.5f, 10),
          "Boat");
    auto* missile = Get<ShipMagicMissile>("Missile");
    // Once set, the transform takes over from the fixed point at z 50, which the missile aimed at
    // in the start frame.
    missile->m_target = CompHandle<Transform>(Find("Boat")->GetTransform());
    Vector3 last = missile->GetTransform()->GetPosition();
    // 32 frames are 2 s. At 25 a second against a boat 20 away and crossing at 8, they meet after
    // about 0.8 s, so the loop normally ends by the break.
    for (int f = 0; f < 32 && Find("Missile"); ++f) {
        Step();
        // The missile can be gone after any step, and its pointer must not be read then.
        if (!Find("Missile"))
            break;
        const Vector3 now = missile->GetTransform()->GetPosition();
        EXPECT_NEAR((now - last).Length(), 25.0f * kStepDt, 1e-3f) << "constant speed";
        last = now;
    }
    EXPECT_EQ(Find("Missile"), nullptr);
    EXPECT_EQ(Health("Boat"), 26.0f) << "hit once, though it was touched";
    EXPECT_EQ(Health("Bystander"), 30.0f) << "another layer is flown through";
    EXPECT_GT(Find("Boat")->GetTransform()->GetPosition().x, 4.0f) << "it had moved away from where it was";
}

TEST_F(ProjectileTest, MagicMissileReachingItsPointRestsThereAndGoesTheNextFrame)
{
    // The point is 0.3 away, less than the 1.5625 of one step, so the start frame must stop the
    // missile on the point instead of carrying it past.
    Begin(Missile("        TargetPosition = 0.3 0 0\n"));
    GameObject* missile = Find("Missile");
    EXPECT_EQ(missile->GetTransform()->GetPosition(), (Vector3{0.3f, 0.0f, 0.0f}));
    // Arriving does not queue the destruction yet; the missile is seen at its point for one frame.
    EXPECT_FALSE(missile->IsDestroyQueued());
    Step();
    EXPECT_EQ(Find("Missile"), nullptr);
}

TEST_F(ProjectileTest, BallisticShotLandsWhereTheParabolaPutsItAndFallsOnPast)
{
    Begin("object \"Shot\"\n    component Ballistics\n");
    auto* flight = Get<Ballistics>("Shot");
    // The start frame's update already flew 1/16 s from the zero points; restart the flight.
    flight->m_start = {0, 10, 0};
    flight->m_end = {20, 0, 0};
    // Starting again works out the launch speed from the new points and sets the flight time back
    // to zero.
    flight->Start();
    Transform* t = Find("Shot")->GetTransform();
    Step(8);
    EXPECT_NEAR(t->GetPosition().x, 10.0f, 1e-4f);
    // The flight takes 1 s, so x is 20t. The launch speed of 14.5 is the one that brings 10 +
    // 14.5t - 24.5t² to 0 at t = 1.
    EXPECT_NEAR(t->GetPosition().y, 11.125f, 1e-4f) << "10 + 14.5 x 0.5 - 24.5 x 0.25";
    Step(8);
    EXPECT_NEAR(t->GetPosition().x, 20.0f, 1e-4f);
    EXPECT_NEAR(t->GetPosition().y, 0.0f, 1e-4f);
    Step(8);
    EXPECT_NEAR(t->GetPosition().x, 30.0f, 1e-4f);
    // At 1.5 s the height is 10 + 21.75 - 55.125 = -23.375.
    EXPECT_LT(t->GetPosition().y, -20.0f) << "it keeps falling past the target";
}

TEST_F(ProjectileTest, BallisticFlightTimeOfZeroIsRefusedWithOneLine)
{
    // The capture has to begin before the scene does, since the message is written while the
    // object loads and starts.
    testing::internal::CaptureStderr();
    Begin("object \"Shot\"\n    component Ballistics\n        MaxTime = 0\n");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("MaxTime"), std::string::npos) << err;
    // The refused value is replaced by 1 s. Dividing by a flight time of 0 would leave the
    // position infinite or not a number, which the next check rules out.
    EXPECT_EQ(Get<Ballistics>("Shot")->m_maxTime, 1.0f);
    EXPECT_TRUE(std::isfinite(Find("Shot")->GetTransform()->GetPosition().y));
}

// A new object carrying a TargetPosition filled as a turret fills it, and a component of class T
// that reads it (both start in the next step).
template <class T>
GameObject* Launcher(const char* name, Vector3 target, const char* prefab)
{
    GameObject* object = GetSceneMgr()->CreateObject(name);
    // The record is added and filled before the component that reads it, and both start only in
    // the next step, so T finds the points already in place.
    auto* record = object->AddComponent<TargetPosition>();
    record->m_launchPoint = {0, 10, 0};
    record->m_targetPoint = target;
    if (prefab) {
        // The prefab is loaded first so that the lookup by name has an index to return. Without a
        // prefab the record keeps its default index and nothing is launched.
        Prefabs().Preload(prefab);
        record->m_prefab = Prefabs().FindIndex(prefab);
    }
    object->AddComponent<T>();
    return object;
}

TEST_F(ProjectileTest, GroundMarkerLaunchesItsShotAndGoesOnceTheShotIsGone)
{
    Begin("object \"Sea\"\n");
    Launcher<GroundTargetting>("Marker", {20, 0, 0}, "Cannonball.pf");
    GameObject* fading = Launcher<GroundTargetting>("Fading", {20, 0, 0}, "Cannonball.pf");
    GameObject* ring = GetSceneMgr()->CreateObject("Ring");
    ring->GetTransform()->SetParentObject(fading);
    // The fade is switched off so that it cannot run by itself. The marker turns it on when its
    // shot is gone, which the last line of the test checks.
    ring->AddComponent<Effect_ScaleFadeDestroy>()->SetActive(false);
    Launcher<GroundTargetting>("Empty", {0, 0, 0}, nullptr);
    Step();
    // Two shots come from three launchers, because Empty has no prefab.
    ASSERT_EQ(Count("Cannonball"), 2);
    EXPECT_EQ(Find("Marker")->GetTransform()->GetPosition(), (Vector3{20, 0, 0}));
    // Both shots start from the same launch point, so it does not matter which of them Find
    // returns. Neither has moved in its first frame.
    EXPECT_EQ(Find("Cannonball")->GetTransform()->GetPosition(), (Vector3{0, 10, 0}));
    EXPECT_EQ(Find("Empty"), nullptr) << "no shot: gone after its first frame";
    Step(4);
    EXPECT_NE(Find("Marker"), nullptr) << "the shot still flies";
    std::vector<GameObject*> balls = All("Cannonball");
    for (GameObject* ball : balls)
        ball->Destroy();
    // This leaves time for the destroyed shots to go and for the markers to notice it.
    Step(2);
    EXPECT_EQ(Find("Marker"), nullptr);
    EXPECT_NE(Find("Fading"), nullptr) << "it fades out through its ring";
    EXPECT_TRUE(Get<Effect_ScaleFadeDestroy>("Ring")->IsActive());
}

TEST_F(ProjectileTest, BasicProjectileLayerTable)
{
    // Bullets flying into a target on each layer: 1 and 10 take damage, 7 guards, 3 is flown
    // through.
    struct Row {
        int layer;
        float health;
        bool bulletGone;
    };
    // Each row starts a new scene with a target at 30 health. Damage of 2 leaves 28 on layers 1
    // and 10; layer 7 stops the bullet but loses nothing.
    for (const Row& row : {Row{1, 28, true}, Row{10, 28, true}, Row{7, 30, true}, Row{3, 30, false}}) {
        SCOPED_TRACE(row.layer);
        Start(kLayerPairs +
                  "object \"Bullet\"\n"
                  "    component RigidBody\n        GravityEnabled = 0\n"
                  "    component Collision3D\n        Type = 0\n        Dimensions = 0.2 0.2 0.2\n        MaskLayer = 4\n"
                  "    component BasicProjectile\n        Speed = 16\n        Damage = 2\n" +
                  Body("Target", {0, 0, 3}, 1.0f, row.layer),
              "Target");
        // At 16 a second the bullet covers 1 unit a frame, so 8 frames take it well beyond the
        // target at z 3 if nothing stops it.
        Step(8);
        EXPECT_EQ(Health("Target"), row.health);
        EXPECT_EQ(Find("Bullet") == nullptr, row.bulletGone);
    }
}

TEST_F(ProjectileTest, BasicProjectileFallsOnlyAfterItsLifeTime)
{
    Begin("object \"Bullet\"\n    component RigidBody\n        GravityEnabled = 0\n    component BasicProjectile\n"
          "        Speed = 16\n        LifeTime = 0.5\n"
          "object \"Forever\"\n    component RigidBody\n        GravityEnabled = 0\n    component BasicProjectile\n"
          "        Speed = 16\n");
    // The start frame counts as an update, so the 0.5 s life ends in the 8th update, which is the
    // single step below.
    Step(6);  // 7 updates: 0.4375 s
    EXPECT_FALSE(Find("Bullet")->GetRigidBody()->IsGravityEnabled());
    Step();
    EXPECT_TRUE(Find("Bullet")->GetRigidBody()->IsGravityEnabled());
    Step(8);
    EXPECT_LT(Find("Bullet")->GetTransform()->GetPosition().y, 0.0f);
    EXPECT_EQ(Find("Forever")->GetTransform()->GetPosition().y, 0.0f);
    // By now there have been 16 updates, about 16 units of flight. Without a LifeTime the bullet
    // still has no gravity.
    EXPECT_GT(Find("Forever")->GetTransform()->GetPosition().z, 15.0f);
}

TEST_F(ProjectileTest, ContactDamageIsDealtOncePerContact)
{
    // A box on layer 1 sliding through a spiked trigger and back: two contacts, two hits; the
    // layer mask picks who is hurt.
    for (const int mask : {-1, 2, 8}) {
        SCOPED_TRACE(mask);
        // The mask has one bit per layer: 2 is bit 1, the ship's layer; 8 is bit 3, which spares
        // it; -1 has every bit set.
        Start(kLayerPairs +
                  "object \"Spikes\"\n"
                  "    component Collision3D\n        Type = 1\n        Dimensions = 1 1 1\n        MaskLayer = 3\n"
                  "    component DealDamageOnTrigger\n        Damage = 5\n        BitMask = " + std::to_string(mask) + "\n" +
                  Body("Ship", {0, 0, -3}, 0.5f, 1) + "    component RigidBody\n        GravityEnabled = 0\n        Velocity = 0 0 16\n",
              "Ship");
        // The ship moves 1 unit a frame and touches the box from about z -1.5 to 1.5, so damage
        // dealt per frame would cost more than 5.
        Step(12);  // through and out the far side, touching for several frames
        body->SetVelocity({0, 0, -16});
        Step(12);
        // Two contacts at 5 each take 30 down to 20.
        EXPECT_EQ(Health("Ship"), mask == 8 ? 30.0f : 20.0f);
    }
}

TEST_F(ProjectileTest, DamageOnCollideGoesAfterItsHitButNotWithoutOne)
{
    // The ship overlaps the mine and the log overlaps the buoy from the start, so no movement is
    // needed. The log is on the ship's layer but is given no health.
    Start(kLayerPairs +
              "object \"Mine\"\n"
              "    component Collision3D\n        Type = 1\n        Dimensions = 1 1 1\n        MaskLayer = 3\n"
              "    component DamagePlayerOnCollide\n        Damage = 7\n"
              "object \"Buoy\"\n    position 10 0 0\n"
              "    component Collision3D\n        Type = 1\n        Dimensions = 1 1 1\n        MaskLayer = 3\n"
              "    component DamagePlayerOnCollide\n" +
              Body("Ship", {0, 0, 0}, 0.5f, 1) + Body("Log", {10, 0, 0}, 0.5f, 1, ""),
          "Ship");
    Step(2);
    EXPECT_EQ(Health("Ship"), 23.0f);
    EXPECT_EQ(Find("Mine"), nullptr);
    EXPECT_NE(Find("Buoy"), nullptr) << "what it touched has no health";
}

TEST_F(ProjectileTest, BasicTargettingLivesAsLongAsItsMarker)
{
    Begin("object \"Sea\"\n");
    // Here the record's prefab is the marker itself, not a shot.
    Launcher<BasicTargetting>("Aim", {4, 0, 2}, "Cannonball.pf");
    Launcher<BasicTargetting>("Loose", {4, 0, 2}, nullptr);
    Step();
    EXPECT_EQ(Find("Loose"), nullptr) << "no marker prefab: gone after its first frame";
    GameObject* marker = Find("Cannonball");
    ASSERT_NE(marker, nullptr);
    // The marker appears at the target point, not at the launch point 10 above the origin.
    EXPECT_EQ(marker->GetTransform()->GetPosition(), (Vector3{4, 0, 2}));
    Step(4);
    EXPECT_NE(Find("Aim"), nullptr);
    marker->Destroy();
    Step(2);
    EXPECT_EQ(Find("Aim"), nullptr);
}

TEST_F(ProjectileTest, GenericWeaponFiresOnItsTimerAndReloadsAfterTheMagazine)
{
    // Frames of 1/16 s: FireRate 0.5, three to a magazine, a 2 s reload.
    Begin("object \"Gun\"\n    component GenericWeapon\n        FireRate = 0.5\n        ReloadRate = 2\n"
          "        MaxRound = 3\n        Projectile = Cannonball.pf\n");
    // The time of each new shot; a shot lives 3 s, so shots are told apart by their handles.
    std::vector<float> shots;
    // The index alone is not enough, because a new object can take over the index of a destroyed
    // one; the generation tells them apart.
    std::set<std::pair<int32_t, int32_t>> seen;
    // Frame 1 is the start frame that Begin has already run, so stepping begins with frame 2 and f
    // x kStepDt is the time after f updates. 80 frames are 5 s.
    for (int f = 1; f <= 80; ++f) {
        if (f > 1)
            Step();
        // Shots from earlier frames are still alive and are listed again; only a handle inserted
        // for the first time counts as a new shot.
        std::vector<GameObject*> balls = All("Cannonball");
        for (GameObject* ball : balls)
            if (seen.insert({ball->m_index, ball->m_generation}).second)
                shots.push_back(f * kStepDt);
    }
    // The reload ends in the update at 3.5 s, which also counts toward the next shot.
    EXPECT_EQ(shots, (std::vector<float>{0.5f, 1.0f, 1.5f, 3.9375f, 4.4375f, 4.9375f}));
}

TEST_F(ProjectileTest, GenericTurretMountsItsWeaponWhichFiresAlongItsForwardAxis)
{
    // The quarter turn about y takes the forward axis from +z to +x, so a shot that ignored the
    // turret's rotation would move along z and fail.
    Begin("object \"Turret\"\n    position 2 0 0\n    rotation 0.7071068 0 0.7071068 0\n    component GenericTurret\n"
          "object \"Bare\"\n    component GenericTurret\n        Weapon = \"\"\n");
    GameObject* weapon = Find("GenericWeapon");
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->GetTransform()->GetParentObject(), Find("Turret"));
    EXPECT_EQ(Count("GenericWeapon"), 1) << "an empty Weapon mounts nothing";
    Step(8);
    GameObject* bolt = Find("Basic_Projectile");
    ASSERT_NE(bolt, nullptr);
    // Comparing two positions of the same bolt tests its direction of flight without depending on
    // where the weapon sits or when it fired.
    const Vector3 from = bolt->GetTransform()->GetPosition();
    Step(4);
    const Vector3 to = bolt->GetTransform()->GetPosition();
    EXPECT_GT(to.x - from.x, 5.0f) << "the turret faces +x";
    EXPECT_NEAR(to.z, from.z, 1e-3f);
}

}  // namespace
