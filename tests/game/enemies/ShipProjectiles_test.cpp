// The cannonball, the ship's missile and the enemies' homing missile: their flight laws, what
// ends them, and the homing missile acting on one contact only.
#include <gtest/gtest.h>

#include <string>

#include "../ship/WeaponScene.h"
#include "game/behaviours/LockOntoTarget.h"
#include "game/enemies/ProjectileCannonball.h"
#include "game/enemies/ProjectileMissile.h"
#include "game/enemies/Projectile_HomingMissile.h"
#include "game/ship/ShipShieldsController.h"

namespace {

// Each projectile flies in a small scene whose update lasts 1/16 s, so Speed 16 means one unit an
// update and both distances and times can be checked by counting updates. Begin and Start already
// run one update, which is why the counts given to Step come out one short of the full time. The
// cannonball and ship missile tests load a scene text, step it and look at what is left; the
// homing tests share StartRun and also count the level events a hit raises.
class ShipProjectilesTest : public WeaponScene {};

// Ball meets a body on layer 10 first and one on layer 3 after it. Lost flies the same way at x =
// 50, clear of both, so its LifeTime alone can end it.
TEST_F(ShipProjectilesTest, CannonballFliesItsLifeTimeAndEndsOnAnEnemyOnly)
{
    Start(kLayerPairs +
              "object \"Ball\"\n"
              "    component Collision3D\n        Type = 0\n        Dimensions = 0.3 0.3 0.3\n        MaskLayer = 2\n"
              "    component ProjectileCannonball\n        LifeTime = 1\n        Direction = 0 0 1\n        Speed = 16\n"
              "object \"Lost\"\n    position 50 0 0\n"
              "    component ProjectileCannonball\n        LifeTime = 1\n        Direction = 0 0 1\n        Speed = 16\n" +
              Body("Destructible", {0, 0, 3}, 0.5f, 10) + Body("Enemy", {0, 0, 8}, 0.5f, 3),
          "Enemy");
    // With the update in Start this makes five, about 5 units: past the destructible at z = 3 and
    // short of the enemy at z = 8.
    Step(4);
    EXPECT_NE(Find("Ball"), nullptr) << "a destructible does not stop it";
    Step(4);
    EXPECT_EQ(Find("Ball"), nullptr) << "the enemy does";
    EXPECT_EQ(Health("Enemy"), 30.0f) << "no damage of its own";
    ASSERT_NE(Find("Lost"), nullptr);
    // 1 + 4 + 4 + 7 = 16 updates of 1/16 s, exactly the LifeTime of 1 s.
    Step(7);
    EXPECT_EQ(Find("Lost"), nullptr) << "gone at the update that counts 1 s";
}

// A missile at the origin with its property lines, heading along +x.
std::string ShipMissile(const std::string& properties = "")
{
    // ProjectileMissile has to stay the last component, because the properties are appended to it;
    // each property line brings its own eight spaces and newline.
    return "object \"Missile\"\n"
           "    component Collision3D\n        Type = 0\n        Dimensions = 0.3 0.3 0.3\n        MaskLayer = 2\n"
           "    component ProjectileMissile\n        Direction = 1 0\n" + properties;
}

TEST_F(ShipProjectilesTest, MissileRisesTipsOverDropsAndSkims)
{
    // Frames of 1/16 s at Speed 16: one unit a frame; no ship below.
    Begin(ShipMissile("        Speed = 16\n        WaterHeightOffset = 1\n"));
    auto* missile = Get<ProjectileMissile>("Missile");
    Transform* t = Find("Missile")->GetTransform();
    EXPECT_NEAR(t->GetRotation().ToEuler().x, -kHalfPi, 1e-5f) << "pointing straight up";
    EXPECT_NEAR(t->GetRotation().ToEuler().y, kHalfPi, 1e-5f) << "turned toward +x";
    Step(10);  // heights 1 to 11, a unit an update
    EXPECT_EQ(missile->GetMissileState(), "SPAWNING");
    Step();
    EXPECT_EQ(t->GetPosition().y, 12.0f) << "ShipHeightOffset, after 12 / 16 = 0.75 s at 16 a second";
    EXPECT_EQ(missile->GetMissileState(), "ABOVE SHIP");
    Step(2);
    EXPECT_EQ(missile->GetMissileState(), "ABOVE SHIP");
    Step();
    EXPECT_EQ(missile->GetMissileState(), "DROPPING") << "three updates above a ship it does not touch";
    EXPECT_GT(t->GetPosition().x, 0.0f);
    // Counted from the entry into ABOVE SHIP this makes 3 + 10 = 13 updates, or 0.8125 s, just
    // over the 0.8 s. The ten updates of the drop alone would be only 0.625 s.
    Step(10);
    EXPECT_EQ(missile->m_dirInterp, 1.0f) << "0.8 s of tipping over";
    Step(7);
    EXPECT_EQ(missile->GetMissileState(), "DROPPING");
    Step();
    EXPECT_EQ(missile->GetMissileState(), "ABOVE WATER");
    EXPECT_NEAR(t->GetRotation().ToEuler().x, 0.0f, 1e-5f) << "level";
    // Taken after the switch to ABOVE WATER, so the difference below spans one whole update of
    // skimming.
    const Vector3 before = t->GetPosition();
    Step();
    EXPECT_EQ(t->GetPosition().y, 1.0f);
    EXPECT_NEAR(t->GetPosition().x - before.x, 1.0f, 1e-5f);
}

// Starting in ABOVE SHIP skips the climb. Six updates are twice what a missile without contact
// gets before it drops, so it is the contact reported ahead of each step that holds it there.
TEST_F(ShipProjectilesTest, MissileStaysAboveAShipItTouches)
{
    Start(kLayerPairs + ShipMissile("        MissileState = ABOVE SHIP\n        Speed = 1\n") + Body("Deck", {0, 0, 0}, 3.0f, 1),
          "Deck");
    // Layer 2 meets 1 in no pair; the contact that counts is the ship's, as a pair that does meet.
    auto* missile = Get<ProjectileMissile>("Missile");
    for (int i = 0; i < 6; ++i) {
        missile->OnCollisionStay(Find("Deck")->GetCollision3D());
        Step();
        EXPECT_EQ(missile->GetMissileState(), "ABOVE SHIP") << i;
    }
    // The update of the last contact's frame and two more; the second of them switches.
    Step();
    EXPECT_EQ(missile->GetMissileState(), "ABOVE SHIP");
    Step();
    EXPECT_EQ(missile->GetMissileState(), "DROPPING");
}

TEST_F(ShipProjectilesTest, MissileStateByName)
{
    Begin(ShipMissile("        MissileState = ABOVE WATER\n        Speed = 16\n"));
    auto* missile = Get<ProjectileMissile>("Missile");
    EXPECT_EQ(Find("Missile")->GetTransform()->GetPosition(), (Vector3{1, 0, 0})) << "skims from the start";
    struct Row {
        const char* set;
        const char* read;
    };
    // The rows act on one missile with no update between them, so the counter checked after the
    // loop has not been counted down since ABOVE SHIP was last entered.
    for (const Row& row : {Row{"DROPPING", "DROPPING"}, Row{"dropping", "DROPPING"}, Row{"ABOVE SHIP", "ABOVE SHIP"},
                           Row{"", "ABOVE SHIP"}, Row{"SPAWNING", "SPAWNING"}}) {
        missile->SetMissileState(row.set);
        EXPECT_EQ(missile->GetMissileState(), row.read) << row.set;
    }
    EXPECT_EQ(missile->m_shipCounter, 2) << "entering ABOVE SHIP restarts the counter";
    // Written directly to the field, past SetMissileState, to see how GetMissileState reads a
    // number that has no state name.
    missile->m_state = 9;
    EXPECT_EQ(missile->GetMissileState(), "ERROR");
    missile->m_state = 0;
    EXPECT_EQ(missile->GetMissileState(), "NONE");
}

// Both bodies are on layer 3, so the layer alone does not decide. At one unit an update the
// missile is near x = 5 after the first four steps, beyond Rock at 3, and reaches Enemy at 8
// within the next four.
TEST_F(ShipProjectilesTest, MissileEndsOnAnEnemyWithHealthAndFliesOnPastOneWithout)
{
    Start(kLayerPairs + ShipMissile("        MissileState = ABOVE WATER\n        Speed = 16\n") +
              Body("Rock", {3, 0, 0}, 0.5f, 3, "") + Body("Enemy", {8, 0, 0}, 0.5f, 3),
          "Enemy");
    Step(4);
    EXPECT_NE(Find("Missile"), nullptr);
    Step(4);
    EXPECT_EQ(Find("Missile"), nullptr);
}

class HomingMissileTest : public WeaponScene {
protected:
    // The missile argument continues the Projectile_HomingMissile lines, so it may only hold
    // properties of that component. PlayerShip and Hull share one place, which makes the missile
    // touch both in the same pass.
    void StartRun(const std::string& missile = "")
    {
        Start(kLayerPairs +
                  "object \"Homing\"\n"
                  "    component RigidBody\n        GravityEnabled = 0\n"
                  "    component Collision3D\n        Type = 0\n        Dimensions = 0.3 0.3 0.3\n        MaskLayer = 4\n"
                  "    component LockOntoTarget\n"
                  "    component Projectile_HomingMissile\n        Speed = 16\n        StartUpDelay = 0.5\n"
                  "        Damage = 6\n        OnHitEventSStr = Ship hit\n" + missile +
                  // Switched off, the controller never runs: the tests raise its combined shield.
                  "object \"ShieldController\"\n"
                  "    component ShipShieldsController\n        Active = 0\n" +
                  Body("PlayerShip", {0, 0, 12}, 1.0f, 1) + Body("Hull", {0, 0, 12}, 1.0f, 1),
              "PlayerShip");
        ASSERT_TRUE(level.ListenLevel());
    }
    // Counts only the event named in OnHitEventSStr, so other level events do not disturb the
    // result.
    int Hits() const
    {
        int n = 0;
        for (const auto& e : level.Entries())
            n += e.where == "level" && e.id == LEVEL_EVENT_END && e.name == "Ship hit";
        return n;
    }
    EventRecorder level{harness};
};

// Both bodies start with 30 health, so a single hit of Damage 6 leaves 60 - 6 = 54 between them.
// Checking the sum leaves open which collider is reported first.
TEST_F(HomingMissileTest, ItHomesAfterItsDelayAndHitsTheShipOnceWhateverItTouches)
{
    StartRun();
    auto* homing = Get<Projectile_HomingMissile>("Homing");
    EXPECT_FALSE(Get<LockOntoTarget>("Homing")->IsActive());
    // Together with the update in StartRun these are eight, 8 / 16 = 0.5 s, the StartUpDelay.
    // LockOntoTarget stays inactive until then.
    Step(7);
    EXPECT_TRUE(homing->IsHoming());
    EXPECT_TRUE(Get<LockOntoTarget>("Homing")->IsActive());
    Step(6 + kEventDelay);
    EXPECT_EQ(Find("Homing"), nullptr);
    // Two ship colliders touched in one pass: one hit.
    EXPECT_EQ(Health("PlayerShip") + Health("Hull"), 54.0f);
    EXPECT_EQ(Hits(), 1);
}

// An absorbed missile still ends, but it neither takes health nor raises the hit event. The shield
// is raised after StartRun because the controller comes with that scene.
TEST_F(HomingMissileTest, TheCombinedShieldAbsorbsIt)
{
    StartRun();
    Get<ShipShieldsController>("ShieldController")->SetCombinedShield(true, 1u);
    Step(12 + kEventDelay);
    EXPECT_EQ(Find("Homing"), nullptr);
    EXPECT_EQ(Health("PlayerShip"), 30.0f);
    EXPECT_EQ(Health("Hull"), 30.0f);
    EXPECT_EQ(Hits(), 0);
}

// 0.125 s is two updates, one in StartRun and one here. That is well inside the StartUpDelay, so
// neither homing nor a contact plays a part.
TEST_F(HomingMissileTest, ALifeTimeEndsItInFlight)
{
    StartRun("        LifeTime = 0.125\n");
    EXPECT_NE(Find("Homing"), nullptr);
    Step();
    EXPECT_EQ(Find("Homing"), nullptr);
}

}  // namespace
