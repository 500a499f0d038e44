// The shipped Ship scene's cannon compartment, driven by the keyboard as player 1: HOME + A walks
// to the cannons, F fires both bow guns at the two dummies ahead of them and G launches missiles
// at the dummy in between; three hits blow each dummy up. H sends the launcher's homing orbs onto
// the dummy in between, the one inside the aim arrow's targeting sphere.
#include <gtest/gtest.h>

#include "WeaponScene.h"
#include "game/debug/TargetDummy.h"
#include "game/ship/ShipCore.h"

namespace {

using namespace shipkeys;

class ShipWeaponsRunTest : public WeaponScene {
protected:
    void SetUp() override
    {
        ship = LoadShipScene();
        ASSERT_NE(ship, nullptr);
    }
    void ToTheCannons()
    {
        Walk(kA);
        ASSERT_EQ(ship->CurrentCompartment(0), 1);
    }
    ShipCore* ship = nullptr;
};

TEST_F(ShipWeaponsRunTest, TheBowGunsAndTheMissileRackBlowUpTheDummiesAhead)
{
    Tap(kF);
    Step(24);
    EXPECT_EQ(Count("Cannonball"), 0) << "nobody at the cannons: the helm's player cannot fire them";

    ToTheCannons();
    for (int volley = 1; volley <= 3; ++volley) {
        Tap(kF);
        EXPECT_EQ(Count("Cannonball"), 2) << volley;
        Step(16);  // a second: the balls have flown the 20 units to the dummies
        EXPECT_EQ(Count("Cannonball"), 0) << "both balls ended on their dummies";
        for (const char* dummy : {"Gun Dummy Port", "Gun Dummy Starboard"}) {
            ASSERT_NE(Find(dummy), nullptr) << volley;
            EXPECT_EQ(Health(dummy), 30.0f - 10.0f * volley) << dummy;
            EXPECT_EQ(Get<TargetDummy>(dummy)->IsDying(), volley == 3) << dummy;
        }
        Step(24);  // the guns are ready again 2.5 s after the volley
    }
    EXPECT_EQ(Health("Missile Dummy"), 30.0f) << "the balls fly past the dummy between them";

    // Three missiles, a quarter second apart, all from the rack's three charges.
    for (int shot = 0; shot < 3; ++shot) {
        Tap(kG);
        Step(4);
    }
    EXPECT_EQ(Count("ShipMissile"), 3);
    Step(24);  // up, over, down to the sea and along it to the dummy
    EXPECT_EQ(Count("ShipMissile"), 0);
    ASSERT_NE(Find("Missile Dummy"), nullptr);
    EXPECT_EQ(Health("Missile Dummy"), 0.0f);
    EXPECT_TRUE(Get<TargetDummy>("Missile Dummy")->IsDying());
    Step(32);
    EXPECT_EQ(Find("Missile Dummy"), nullptr) << "gone in its big explosion";
    EXPECT_EQ(Find("Gun Dummy Port"), nullptr);
    EXPECT_EQ(Find("Gun Dummy Starboard"), nullptr);
}

TEST_F(ShipWeaponsRunTest, TheMagicLauncherHomesOnTheDummyInItsTargetingSphere)
{
    Tap(kH);
    Step(4);
    EXPECT_EQ(Count("MagicMissile"), 0) << "nobody at the cannons: the helm's player cannot launch";

    ToTheCannons();
    Step(32);
    // Two charges, full after two seconds there: two orbs, a third press finds the launcher empty.
    for (int shot = 0; shot < 3; ++shot) {
        Tap(kH);
        Step();
    }
    EXPECT_EQ(Count("MagicMissile"), 2);
    Step(64);  // up from the bow, bending over onto the dummy 14 units ahead
    EXPECT_EQ(Count("MagicMissile"), 0);
    EXPECT_EQ(Health("Missile Dummy"), 28.0f) << "one health from each orb";
    for (const char* dummy : {"Gun Dummy Port", "Gun Dummy Starboard"})
        EXPECT_EQ(Health(dummy), 30.0f) << dummy << " lies outside the sphere";

    Tap(kH);  // the charges came back
    EXPECT_EQ(Count("MagicMissile"), 1);
    Step(64);
    EXPECT_EQ(Health("Missile Dummy"), 27.0f);
}

}  // namespace
