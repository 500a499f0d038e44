// The cannon compartment's weapons: who may fire (the players the ship announces in compartment
// 1), cooldowns and charges on their timers, where shots leave from and which way they fly, the
// stick aim, and the magic missile's target.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "WeaponScene.h"
#include "engine/core/LogicSystem.h"
#include "support/AttachLogic.h"
#include "game/enemies/ProjectileCannonball.h"
#include "game/enemies/ProjectileMissile.h"
#include "game/ship/ShipMagicMissile.h"
#include "game/ship/ShipWeapon.h"
#include "game/ship/ShipTargeting.h"
#include "game/ship/WeaponCannon.h"
#include "game/ship/WeaponMissiles.h"

namespace {

using namespace shipkeys;

// A weapon object with fire points "P1".."Pn" (each a direct child holding "FirePoint" with a
// direction marker one unit along dir).
std::string CannonWith(int points, const std::string& extra = "")
{
    // The extra text follows the component's own properties and comes before the first child, so
    // it has to be property lines, each ending in a newline.
    std::string text = "object \"Guns\"\n"
                       "    component WeaponCannon\n"
                       "        FireButton = F\n"
                       "        Projectile = Cannonball.pf\n"
                       "        FirePointName = FirePoint\n" + extra;
    // The points stand 3 apart along x: P1 at 0, P2 at 3, P3 at 6. The marker at (1, 0, 1) is the
    // square root of 2 away, so a shot's unit direction has x and z of about 0.7071.
    for (int i = 0; i < points; ++i)
        text += "    object \"P" + std::to_string(i + 1) + "\"\n        position " + std::to_string(3 * i) +
                " 0 0\n        object \"FirePoint\"\n            object \"Dir\"\n                position 1 0 1\n";
    // A child without a fire point below it gives none.
    return text + "    object \"Plain\"\n";
}

class CompartmentWeaponsTest : public WeaponScene {};

TEST_F(CompartmentWeaponsTest, CannonFiresFromEveryFirePointAndWaitsOutItsCooldown)
{
    Begin(kLayerPairs + CannonWith(3));
    auto* cannon = Get<WeaponCannon>("Guns");
    // Four children, three fire points: "Plain" is not counted.
    ASSERT_EQ(cannon->FirePointCount(), 3u);

    // The refused press costs no cooldown, since the tap right after the player arrives fires.
    Tap(kF);
    EXPECT_EQ(Count("Cannonball"), 0) << "nobody stands at the cannons yet";

    Crew(1u);
    Tap(kF);
    ASSERT_EQ(Count("Cannonball"), 3);
    std::vector<GameObject*> balls = All("Cannonball");
    for (GameObject* ball : balls) {
        const auto* shot = ball->GetComponent<ProjectileCannonball>();
        EXPECT_NEAR(shot->m_direction.x, std::sqrt(0.5f), 1e-5f);
        EXPECT_NEAR(shot->m_direction.z, std::sqrt(0.5f), 1e-5f);
        EXPECT_EQ(shot->m_speed, 25.0f);
    }

    // 2.5 s = 40 frames: a press before that fires nothing, the one after fires again.
    Step(37);
    Tap(kF);
    EXPECT_EQ(Count("Cannonball"), 3);
    Step(1);
    Tap(kF);
    EXPECT_EQ(Count("Cannonball"), 6);
}

TEST_F(CompartmentWeaponsTest, CannonballsFlyStraightAndAPlayerWhoLeftCannotFire)
{
    Begin(kLayerPairs + CannonWith(1));
    Crew(1u);
    Tap(kF);
    GameObject* ball = Find("Cannonball");
    ASSERT_NE(ball, nullptr);
    const Vector3 from = ball->GetTransform()->GetPosition();
    // Sixteen frames are one second, so at speed 25 the ball covers 25 x 0.7071, about 17.68,
    // along both x and z.
    Step(16);
    const Vector3 to = ball->GetTransform()->GetPosition();
    EXPECT_NEAR(to.x - from.x, 25.0f * std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(to.z - from.z, 25.0f * std::sqrt(0.5f), 1e-3f);

    Crew(0u);
    // Waits out the whole 2.5 s cooldown, so that only the player's absence can be what stops the
    // next shot.
    Step(40);
    // Counted after the wait, because the first ball need not still be there.
    const int flying = Count("Cannonball");
    Tap(kF);
    EXPECT_EQ(Count("Cannonball"), flying);
}

TEST_F(CompartmentWeaponsTest, AShotWithABodyIsLaunchedAlongTheWorldDirectionWhateverWayItIsTurned)
{
    // Debris.pf lies turned a quarter about y: its body frame is not the world's.
    std::string text = CannonWith(1);
    // 13 is the length of "Cannonball.pf". The name occurs once in the text, and if it were
    // missing, replace would throw on the npos position.
    text.replace(text.find("Cannonball.pf"), 13, "Debris.pf");
    Begin(kLayerPairs + text);
    Crew(1u);
    Tap(kF);
    GameObject* shot = Find("Debris");
    ASSERT_NE(shot, nullptr);
    // Turning (1, 0, 1) a quarter about y flips the sign of x or z, so a launch along the body's
    // own axes would fail one of these two checks.
    const Vector3 v = shot->GetRigidBody()->GetRelativeVelocity();
    EXPECT_NEAR(v.x, 25.0f * std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(v.z, 25.0f * std::sqrt(0.5f), 1e-3f);
    const Vector3 from = shot->GetTransform()->GetPosition();
    // The velocity is only a stored value, so the path is measured too. Four frames are a quarter
    // of a second, about 4.42 along z, just over the bound of 4, and x must keep pace with it.
    Step(4);
    const Vector3 to = shot->GetTransform()->GetPosition();
    EXPECT_NEAR(to.x - from.x, to.z - from.z, 1e-3f);
    EXPECT_GT(to.z - from.z, 4.0f);
}

// A missile rack with the four salvo slots, and indicators whose markers sit 6 ahead of the pivots.
std::string Rack(const std::string& extra = "")
{
    // The salvo slots are the children named "1" to "4", two apart along x and centred on the
    // rack. As with the cannon, the extra text must be property lines, because it lands just
    // before the first child.
    return "object \"Rack\"\n"
           "    component WeaponMissiles\n"
           "        FireButton = F\n"
           "        Projectile = ShipMissile.pf\n"
           "        Indicators = MissileIndicators.pf\n" + extra +
           "    object \"1\"\n        position -3 0 0\n"
           "    object \"2\"\n        position -1 0 0\n"
           "    object \"3\"\n        position 1 0 0\n"
           "    object \"4\"\n        position 3 0 0\n";
}

TEST_F(CompartmentWeaponsTest, MissileChargesComeBackAndMiniCooldownSpacesTheShots)
{
    Begin(kLayerPairs + Rack("        MiniCooldown = 0.25\n"));
    auto* rack = Get<WeaponMissiles>("Rack");
    Crew(1u);
    Step(1);
    EXPECT_EQ(rack->Charges(0), 3u) << "the charges fill one a frame in the first frames";

    // Pressed every other frame for a second, it fires every 0.25 s.
    int fired = 0;
    // Holds the frames in which the number of missiles changed. The key goes down on even frames
    // and up on odd ones, so each even frame is a fresh press. 0.25 s is 4 frames: the press at 2
    // is refused and the one at 4 fires.
    std::vector<int> frames;
    for (int f = 0; f < 16; ++f) {
        harness.input().Key(kF, (f % 2) == 0);
        Step();
        if (Count("ShipMissile") != fired) {
            fired = Count("ShipMissile");
            frames.push_back(f);
        }
    }
    harness.input().Key(kF, false);
    EXPECT_EQ(frames, (std::vector<int>{0, 4, 8, 12}));
    EXPECT_EQ(rack->Charges(0), 3u) << "with Cooldown 0 each charge is back the next frame";
}

TEST_F(CompartmentWeaponsTest, EmptyChargesStopTheRackUntilTheCooldownGivesOneBack)
{
    Begin(kLayerPairs + Rack("        MiniCooldown = 0\n        Cooldown = 1\n        Charges = 2\n"));
    auto* rack = Get<WeaponMissiles>("Rack");
    Crew(1u);
    // Charges come back one per Cooldown, here one a second, so 32 frames are enough to fill both.
    Step(32);
    ASSERT_EQ(rack->Charges(0), 2u);
    // MiniCooldown is 0, so the third press can only fail for want of a charge.
    for (int i = 0; i < 3; ++i) {
        Tap(kF);
        Step();
    }
    EXPECT_EQ(Count("ShipMissile"), 2);
    // One second returns a charge, and the tap after it fires the third missile.
    Step(16);
    Tap(kF);
    EXPECT_EQ(Count("ShipMissile"), 3);
}

TEST_F(CompartmentWeaponsTest, TheStickTurnsTheMissileAimAtItsSpeedUpToTheLimitAndTheMissileHeadsThere)
{
    Begin(kLayerPairs + Rack());
    auto* rack = Get<WeaponMissiles>("Rack");
    harness.input().connected[0] = true;
    Crew(1u);
    // Full deflection and a little over a quarter of it must turn the aim equally fast: the stick
    // gives the direction of the turn, not its speed. At 60 degrees a second a frame turns 3.75,
    // so 8 frames give 30.
    for (const int16_t x : {int16_t(32767), int16_t(9000)}) {
        harness.input().pads[0].leftX = x;
        Step(8);  // half a second at 60 degrees a second
        EXPECT_NEAR(rack->AimYaw(0), 30.0f, 1e-3f) << x;
        // With the first 8 this makes 32 frames, which would reach 120 degrees without the limit
        // of 90.
        Step(24);
        EXPECT_NEAR(rack->AimYaw(0), 90.0f, 1e-3f) << "the limit after 1.5 s";
        // The stick is centred before the player leaves and returns, so the zero comes from
        // joining and not from a new turn.
        harness.input().pads[0].leftX = 0;
        Crew(0u);
        Crew(1u);
        EXPECT_EQ(rack->AimYaw(0), 0.0f) << "joining again aims straight ahead";
    }
    harness.input().pads[0].leftX = -32767;
    Step(12);  // 45 degrees to the left, within about a frame's turn
    harness.input().pads[0].leftX = 0;
    // The yaw is read back instead of assuming -45, since the turn may be a frame off. Letting go
    // of the stick keeps the aim where it is.
    const float yaw = rack->AimYaw(0);
    Tap(kF);
    GameObject* missile = Find("ShipMissile");
    ASSERT_NE(missile, nullptr);
    // Yaw 0 is (0, 1), straight ahead, and -45 degrees is about (-0.707, 0.707).
    const Vector2 d = missile->GetComponent<ProjectileMissile>()->m_direction;
    EXPECT_NEAR(d.x, std::sin(yaw * kDegToRad), 1e-4f);
    EXPECT_NEAR(d.y, std::cos(yaw * kDegToRad), 1e-4f);
}

class ShipWeaponTest : public WeaponScene {
protected:
    // A launcher at the origin with the magic missiles' indicators (player 1's marker at
    // (0, 1.2, 22), its targeting sphere reaching about 10 around it); scene adds objects.
    void StartLauncher(const std::string& extra = "", const std::string& scene = "",
                       const char* indicators = "MagicIndicators.pf")
    {
        // Extra properties have to come before the added objects, or they would no longer belong
        // to the launcher's component.
        Begin(kLayerPairs +
                  "object \"Launcher\"\n"
                  "    component ShipWeapon\n"
                  "        FireButton = F\n"
                  "        Projectile = MagicMissile.pf\n"
                  "        Indicators = " + indicators + "\n" + extra + scene);
        Crew(1u);
    }
    // Returns null if nothing was launched. It looks the missile up by name, so the result is only
    // certain to be the new one while no earlier missile is alive.
    ShipMagicMissile* Launch()
    {
        Tap(kF);
        GameObject* missile = Find("MagicMissile");
        return missile ? missile->GetComponent<ShipMagicMissile>() : nullptr;
    }
};

TEST_F(ShipWeaponTest, WithNothingInSightTheMissileFliesToTheAimMarker)
{
    StartLauncher();
    ShipMagicMissile* missile = Launch();
    ASSERT_NE(missile, nullptr);
    // The pivot stands at z = 16 and the marker 6 ahead of it, hence 22. Without an enemy the
    // missile gets this point and no target object.
    EXPECT_EQ(missile->m_targetPosition, (Vector3{0.0f, 1.2f, 22.0f}));
    EXPECT_EQ(missile->m_target.Get(), nullptr);
    const Vector3 at = missile->GetTransform()->GetPosition();
    EXPECT_EQ(at.y, 1.2f) << "at the pivot's height";
    // The start may lie anywhere around the pivot on the level, so it is checked against a bound
    // and not a place. Only the height is exact.
    EXPECT_LE(std::hypot(at.x, at.z - 16.0f), 10.0f) << "within SpawnDistance of the pivot";
    const Vector3 dir = missile->m_startingDirection;
    EXPECT_NEAR(dir.Length(), 1.0f, 1e-5f);
    EXPECT_GE(dir.y, 0.0f);
}

// Distances from the marker at (0, 1.2, 22): Friend about 3.6, Near 4.5, Far 8.1 and Outside 18.2.
// Friend is closest but on layer 1, and Outside is beyond the sphere's reach of about 10, although
// it is the closest to the launcher. That leaves Near, then Far.
TEST_F(ShipWeaponTest, ItHomesOnTheNearestEnemyInTheMarkersSight)
{
    // Two enemies inside the marker's sphere, one outside it nearer still, one on another layer;
    // the missiles start at the pivot, clear of them all.
    StartLauncher("        Charges = 3\n        Cooldown = 0\n        SpawnDistance = 0\n",
                  Body("Far", {-4, 1.2f, 29}, 0.5f, 3) + Body("Near", {4, 1.2f, 24}, 0.5f, 3) +
                      Body("Outside", {3, 1.2f, 4}, 0.5f, 3) + Body("Friend", {-3, 1.2f, 20}, 0.5f, 1));
    Step(2);
    ShipMagicMissile* missile = Launch();
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->m_target.Get(), Find("Near")->GetTransform());
    EXPECT_EQ(missile->m_targetPosition, Vector3{}) << "the target object, not a point";
    missile->GetGameObject()->Destroy();  // so that the next one is the only missile
    // With Near gone, Far is the only body on layer 3 still within the sphere.
    Find("Near")->Destroy();
    Step(4);
    missile = Launch();
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->m_target.Get(), Find("Far")->GetTransform()) << "the one left in sight";
}

TEST_F(ShipWeaponTest, AMarkerWithoutATargetingVolumeGivesNoTargetAndAChargeIsSpentPerShot)
{
    // These indicators have markers but no targeting volume. The missile then gets neither an
    // enemy nor the marker's point, and its target position stays zero. A SpawnDistance of 0 puts
    // the start exactly on the pivot.
    StartLauncher("        Cooldown = 1\n        SpawnDistance = 0\n", "", "MissileIndicators.pf");
    auto* weapon = Get<ShipWeapon>("Launcher");
    ASSERT_EQ(weapon->Charges(0), 1u);
    ShipMagicMissile* missile = Launch();
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->m_targetPosition, Vector3{});
    EXPECT_EQ(missile->GetTransform()->GetPosition(), (Vector3{0.0f, 1.2f, 16.0f}));
    EXPECT_EQ(weapon->Charges(0), 0u);
    Step();
    Tap(kF);
    EXPECT_EQ(Count("MagicMissile"), 1) << "no charge";
    // With the single step before the tap this makes the 16 frames of one second, so the refused
    // press has not put off the charge's return.
    Step(15);
    EXPECT_EQ(weapon->Charges(0), 1u) << "one back after Cooldown";
}

TEST_F(ShipWeaponTest, TheIndicatorShowsWhileTheStickIsOffCentreAndHidesOnLeaving)
{
    StartLauncher();
    auto* weapon = Get<ShipWeapon>("Launcher");
    Renderer* arrow = Find("aim1")->GetRenderer();
    harness.input().connected[0] = true;
    // Unlike the rack's aim, which turns 3.75 degrees a frame, this one takes the stick's
    // direction directly and is round by 180 degrees within two frames.
    harness.input().pads[0].leftY = -32767;  // pulled back: the aim turns round
    Step();
    EXPECT_TRUE(weapon->IndicatorShown(0));
    EXPECT_TRUE(arrow->IsActive());
    Step();
    // Plus and minus pi are the same heading, so only the size of the angle is compared.
    EXPECT_NEAR(std::fabs(Find("1")->GetTransform()->GetRotation().ToEuler().y), kPi, 1e-3f);
    harness.input().pads[0].leftY = 0;
    Step();
    EXPECT_FALSE(arrow->IsActive());
    harness.input().pads[0].leftX = 32767;
    Step();
    // The stick is still held to the side here, so it is the leaving that hides the arrow.
    Crew(0u);
    EXPECT_FALSE(weapon->IndicatorShown(0));
    EXPECT_FALSE(arrow->IsActive());
}

}  // namespace

namespace {

// What the held weapon hears of its attacks.
struct AttackProbe : LogicComponent {
    int attacks = 0;
    int withCollider = 0;
    // The controller delivers an attack through the collision call with a null collider, so the
    // two counters tell attacks from real contacts.
    void OnCollisionEnter(Collision3D* other) override
    {
        ++attacks;
        withCollider += other != nullptr;
    }
};

TEST_F(CompartmentWeaponsTest, TheAttackButtonFreesAnEntangledCharacterBeforeItAttacks)
{
    // Bystander listens to the same button with neither an effect status nor a weapon slot, so
    // each tap also runs a controller that has nothing to free and nothing to attack with.
    Start("object \"Character\"\n"
          "    component Event\n"
          "    component GenericEffectStatus\n"
          "    component WeaponController\n        AttackButton = F\n"
          "    object \"weapon_slot\"\n        object \"Held\"\n"
          "object \"Bystander\"\n    component WeaponController\n        AttackButton = F\n",
          "Character");
    auto* probe = AttachLogic(*LogicSystem::Instance(), Find("Held"), new AttackProbe);
    probe->MarkStarted();
    status->ApplyEffect(kEffectEntangle, EntangleEffect(10.0f, 3));
    ASSERT_TRUE(status->Holds(kEffectEntangle));
    // Each press takes one off the three needed. The last one frees the character but is used up
    // by that, so it does not attack as well.
    for (const int left : {2, 1, 0}) {
        Tap(kF);
        Step();
        EXPECT_EQ(status->m_mashCount, left);
    }
    EXPECT_EQ(probe->attacks, 0) << "no attack while held";
    EXPECT_FALSE(status->Holds(kEffectEntangle)) << "pressed free";
    // Free again, the same button now reaches the held weapon, once for one tap.
    Tap(kF);
    EXPECT_EQ(probe->attacks, 1);
    EXPECT_EQ(probe->withCollider, 0) << "an attack comes without a collider";
}

}  // namespace
