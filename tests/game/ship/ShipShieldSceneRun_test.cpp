// The shipped Ship scene's shield, driven by the keyboard as player 1: HOME + A twice walks to the
// shield, where the pale plate shows; the gun on the right fires shots of layer 4 that burst on
// the hull until SPACE raises the plate and the right arrow turns it toward the gun, from then on
// they burst on the plate, six units out, each narrowing it.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "ShipScene.h"
#include "game/ship/ShipCore.h"
#include "game/ship/ShipShield.h"
#include "game/ship/ShipShieldsController.h"

namespace {

using namespace shipkeys;

class ShipShieldSceneRunTest : public ShipScene {
protected:
    void SetUp() override
    {
        ship = LoadShipScene();
        controller = Get<ShipShieldsController>("ShieldController");
        ASSERT_NE(ship, nullptr);
        ASSERT_NE(controller, nullptr);
        shield = controller->Shield(0);
        ASSERT_NE(shield, nullptr);
    }
    // Runs n frames and returns the world x of every shot burst that appeared meanwhile.
    std::vector<float> BurstsOver(int n)
    {
        std::vector<float> xs;
        for (int i = 0; i < n; ++i) {
            Step();
            std::vector<GameObject*> bursts = All("Flash Burst");
            for (GameObject* b : bursts)
                if (seen.insert({b->m_index, b->m_generation}).second)
                    xs.push_back(b->GetTransform()->GetWorldPosition().x);
        }
        return xs;
    }

    ShipCore* ship = nullptr;
    ShipShieldsController* controller = nullptr;
    ShipShield* shield = nullptr;
    std::set<std::pair<int32_t, int32_t>> seen;  // bursts by pool slot and generation
};

TEST_F(ShipShieldSceneRunTest, TheKeyboardPlayerRaisesAndTurnsTheShieldAndItStopsTheShots)
{
    harness.input().Key(kHome, true);
    Press(kA);
    Press(kA);
    harness.input().Key(kHome, false);
    Step(kEventDelay + 1);
    ASSERT_EQ(ship->CurrentCompartment(0), kShieldCompartment);
    EXPECT_EQ(controller->Occupants(), 1u);
    EXPECT_EQ(shield->GetState(), ShipShield::kIdle);

    // The idle plate lets the shots through to the hull.
    for (float x : BurstsOver(2 * 16))
        EXPECT_LT(x, 4.0f) << "bursts on the hull";

    harness.input().Key(kSpace, true);
    harness.input().Key(kRight, true);
    Step();
    EXPECT_EQ(shield->GetState(), ShipShield::kRaised);
    EXPECT_FALSE(controller->CombinedShieldOn()) << "the bubble is locked in this scene";
    const std::vector<float> stopped = BurstsOver(4 * 16);
    ASSERT_GE(stopped.size(), 2u);
    for (float x : stopped)
        EXPECT_GT(x, 5.0f) << "bursts on the plate, not the hull";
    EXPECT_FLOAT_EQ(shield->CurrentHealth(), 5.0f - static_cast<float>(stopped.size())) << "one hit a burst";
    EXPECT_EQ(shield->GetState(), ShipShield::kRaised);

    harness.input().Key(kSpace, false);
    harness.input().Key(kRight, false);
    Step();
    EXPECT_EQ(shield->GetState(), ShipShield::kIdle);
}

}  // namespace
