// Fires on the player ship, with the shipped compartment prefabs and fire template: the ship
// core gives every compartment a fire of the template's settings, a hit lights one, a lit fire
// grows on its curve, spreads only to neighbours that can burn (drawn with a fixed seed), is put
// out by the players standing in its compartment and cools down before it can burn again.
#include "game/ship/ShipFire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ShipScene.h"
#include "game/ship/GenericHealth.h"
#include "game/ship/ShipCore.h"
#include "support/EventRecorder.h"

namespace {

using namespace shipkeys;

std::string ShipText(const std::string& firePrefab = "ShipFire.pf")
{
    return R"(
object "PlayerShip"
    component Event
    component GenericHealth
        Health = 1000
    component ShipCore
        ShipPart1Prefab = ShipPartHelm.pf
        ShipPart2Prefab = ShipPartCannons.pf
        ShipPart3Prefab = ShipPartShield.pf
        ShipPart4Prefab = ShipPartCamera.pf
        ShipFirePrefab = )" + firePrefab + R"(
    object "pship_main"
)";
}

class ShipFireTest : public ShipScene {
protected:
    void Start(const std::string& text = ShipText())
    {
        Load(text);
        Step();
        ship = Get<ShipCore>("PlayerShip");
        ASSERT_NE(ship, nullptr);
        ASSERT_EQ(ship->CompartmentCount(), 4);
        Step(kEventDelay + 1);
    }
    ShipFire* Fire(int k) const { return ship->FireOf(k); }
    // Lights compartment k and runs the frame in which its fire starts and burns once.
    void Light(int k)
    {
        ship->IgniteCompartment(k);
        Step();
    }
    bool FlamesShow(int k) const
    {
        GameObject* part = Find(k == 0 ? "ShipPartHelm" : k == 1 ? "ShipPartCannons" : k == 2 ? "ShipPartShield"
                                                                                               : "ShipPartCamera");
        Transform* flames = TransformSystem::Instance()->FindByName(part->GetTransform(), "ShipFireFlames");
        return flames && flames->GetGameObject()->GetComponent<ParticleSystem>()->IsActive();
    }

    ShipCore* ship = nullptr;
};

TEST_F(ShipFireTest, EveryCompartmentGetsAnUnlitFireWithTheTemplatesSettings)
{
    Start();
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ShipFire* fire = Fire(k);
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(fire->CompartmentIndex(), k);
        EXPECT_FALSE(fire->IsActive());
        EXPECT_EQ(fire->m_fireExtinguishInput.GetName(), "SHIP_FIRE_OUT");
        EXPECT_TRUE(ship->CanCatchFire(k));
        EXPECT_FALSE(FlamesShow(k));
    }
    EXPECT_EQ(Find("ShipFire"), nullptr) << "the template is gone";
}

TEST_F(ShipFireTest, WithoutATemplateThereAreNoFires)
{
    Start(ShipText(""));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Fire(k), nullptr);
        EXPECT_FALSE(ship->CanCatchFire(k));
    }
    ship->SpreadFire(1);
    ship->IgniteCompartment(2);  // nothing to light
}

TEST_F(ShipFireTest, ALitFireGrowsFastThenSlowlyUpToItsMaximum)
{
    Start();
    Light(3);
    ShipFire* fire = Fire(3);
    EXPECT_TRUE(fire->IsBurning());
    EXPECT_TRUE(FlamesShow(3));
    EXPECT_FLOAT_EQ(fire->Value(), 1.0f + 2.0f / kStepsPerSecond);
    // 1 -> 50 in 24.5 s, then 2 a second more to 100 in another 25 s, and no further.
    Step(static_cast<int>(24.5f * kStepsPerSecond) - 1);
    EXPECT_FLOAT_EQ(fire->Value(), 50.0f);
    Step(25 * kStepsPerSecond);
    EXPECT_FLOAT_EQ(fire->Value(), 100.0f);
    Step(kStepsPerSecond);
    EXPECT_FLOAT_EQ(fire->Value(), 100.0f);
}

TEST_F(ShipFireTest, ThePlayersInItsCompartmentPutItOutAndItCoolsDown)
{
    Start();
    // Player 0 stands at the helm (0). A fire in the cannons (1) does not hear the presses.
    Light(1);
    const float before = Fire(1)->Value();
    Press(kO);
    EXPECT_FLOAT_EQ(Fire(1)->Value(), before + 2 * 2.0f / kStepsPerSecond);

    // At the helm each press takes 0.5 off a small fire, while it grows by 0.125 a frame.
    Light(0);
    ShipFire* fire = Fire(0);
    const float lit = fire->Value();
    Press(kO);
    EXPECT_FLOAT_EQ(fire->Value(), lit + 2 * 0.125f - 0.5f);
    Press(kO);
    Press(kO);
    Press(kO);
    Press(kO);
    EXPECT_FALSE(fire->IsBurning()) << fire->Value();
    EXPECT_TRUE(fire->IsActive()) << "cooling down";
    EXPECT_FLOAT_EQ(fire->Value(), 0.0f);
    EXPECT_FALSE(FlamesShow(0));
    EXPECT_FALSE(ship->CanCatchFire(0));
    // Five seconds of cooling, then it switches off and can burn again.
    Step(5 * kStepsPerSecond - 4);
    EXPECT_TRUE(fire->IsActive());
    Step(4);
    EXPECT_FALSE(fire->IsActive());
    EXPECT_TRUE(ship->CanCatchFire(0));

    // A big fire only loses 0.15 a press; the cheat puts any fire out at once.
    Light(0);
    Step(30 * kStepsPerSecond);
    const float big = fire->Value();
    ASSERT_GT(big, 50.0f);
    Press(kO);
    EXPECT_NEAR(fire->Value(), big + 2 * 0.125f - 0.15f, 1e-4f);
    Press(kF5);
    EXPECT_FALSE(fire->IsBurning());
    EXPECT_GT(fire->Cooldown(), 0.0f);
}

TEST_F(ShipFireTest, FiresSpreadOnlyToNeighboursThatCanBurn)
{
    Start();
    struct Case {
        int from;
        std::vector<int> unavailable;  // lit beforehand
        std::vector<int> reachable;    // what the spread may light
    };
    const Case cases[] = {
        {0, {}, {1}},      // the first compartment only has the next one
        {3, {}, {2}},      // the last only the one before it
        {2, {1}, {3}},     // a burning neighbour is never chosen
        {1, {0, 2}, {}},   // nothing to light
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        for (int k = 0; k < 4; ++k)
            if (Fire(k)->IsActive())
                Fire(k)->SetActive(false);
        for (int k : c.unavailable)
            Fire(k)->Ignite(0);
        ship->SpreadFire(c.from);
        for (int k = 0; k < 4; ++k) {
            if (k == c.from || std::find(c.unavailable.begin(), c.unavailable.end(), k) != c.unavailable.end())
                continue;
            const bool expected = std::find(c.reachable.begin(), c.reachable.end(), k) != c.reachable.end();
            EXPECT_EQ(Fire(k)->IsActive(), expected) << k;
        }
    }
}

TEST_F(ShipFireTest, WithBothNeighboursFreeTheSeededDrawPicksOne)
{
    Start();
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        for (int k = 0; k < 4; ++k)
            Fire(k)->SetActive(false);
        Random::Generator().seed(seed);
        std::mt19937 copy(seed);
        const int expected = static_cast<int>(copy() & 0x7FFF) % 2 == 0 ? 1 : 3;
        ship->SpreadFire(2);
        EXPECT_TRUE(Fire(expected)->IsActive());
        EXPECT_FALSE(Fire(expected == 1 ? 3 : 1)->IsActive());
    }
}

TEST_F(ShipFireTest, ABurningFireSpreadsEveryTenSeconds)
{
    Start();
    Light(0);
    Step(10 * kStepsPerSecond - 1);
    EXPECT_FALSE(Fire(1)->IsActive());
    Step();
    EXPECT_TRUE(Fire(1)->IsActive());
    EXPECT_FLOAT_EQ(Fire(0)->SpreadTimer(), 0.0f);
}

TEST_F(ShipFireTest, AHitLightsACompartmentThatCanBurn)
{
    Start();
    Random::Generator().seed(7);
    std::mt19937 copy(7);
    const int expected = static_cast<int>(copy() & 0x7FFF) % 4;
    harness.input().Key(kHome, true);
    Press(kNumpad9);
    harness.input().Key(kHome, false);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Fire(k)->IsBurning(), k == expected) << k;
    // Every compartment burning: a hit lights nothing more.
    for (int k = 0; k < 4; ++k)
        if (!Fire(k)->IsActive())
            Light(k);
    Get<GenericHealth>("PlayerShip")->TakeDamage(1.0f);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(Fire(k)->IsBurning());
}

}  // namespace
