// The shipped Ship scene does what its header says, driven by the keyboard as player 1: HOME + A
// walks the red player to the cannons (its marker follows), SPACE at the camera station powers
// the ship, and three hits of HOME + NUMPAD_9 sink it and lose the level.
#include <gtest/gtest.h>

#include "ShipScene.h"
#include "game/ship/ShipCore.h"

namespace {

constexpr int kKeyHome = 0xC7;
constexpr int kKeyA = 0x1E;
constexpr int kKeyD = 0x20;
constexpr int kKeyNumpad9 = 0x49;
constexpr int kKeySpace = 0x39;

class ShipSceneRunTest : public ShipScene {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        harness.LoadScene("Assets\\Scenes\\Ship.scn");
        ASSERT_TRUE(level.ListenLevel());
        Step(4);
        ship = Get<ShipCore>("PlayerShip");
        ASSERT_NE(ship, nullptr);
    }
    float Height(const char* marker) { return Find(marker)->GetTransform()->GetPosition().y; }

    EventRecorder level{harness};
    ShipCore* ship = nullptr;
};

TEST_F(ShipSceneRunTest, TheKeyboardPlayerSwitchesPowersAndSinksTheShip)
{
    EXPECT_EQ(ship->CompartmentCount(), 4);
    EXPECT_EQ(Height("pship_captain1"), 2.0f);
    EXPECT_EQ(Height("pship_cannons1"), -7.0f);
    EXPECT_EQ(Find("pship_captain1")->GetTransform()->GetParentObject(), Find("pship_main"));
    EXPECT_EQ(Get<Renderer>("captain_post")->GetColor().r, 1.0f);

    harness.input().Key(kKeyHome, true);
    Press(kKeyA);
    Step(8);
    EXPECT_EQ(ship->CurrentCompartment(0), 1);
    EXPECT_EQ(Height("pship_cannons1"), 2.0f);
    EXPECT_LT(Height("pship_captain1"), 0.0f);

    // Back one (D) to the helm, then back again to the camera station, which works the power.
    Press(kKeyD);
    Press(kKeyD);
    Step(kEventDelay + 1);
    EXPECT_EQ(ship->CurrentCompartment(0), 3);
    ship->m_energy = 50.0f;  // drained some way, so that the presses show under the cap
    const float before = ship->m_energy;
    Press(kKeySpace);
    Press(kKeySpace);
    EXPECT_NEAR(ship->m_energy, before + 2.0f - 4.0f / 16.0f, 1e-3f);

    for (int i = 0; i < 3; ++i)
        Press(kKeyNumpad9);
    harness.input().Key(kKeyHome, false);
    EXPECT_TRUE(ship->IsDead());
    Step(16 * 3);
    EXPECT_NE(level.Find("level", LEVEL_END, "lose"), nullptr);
    EXPECT_GT(level.FrameOf("level", LEVEL_END, "lose"), 16 * 2) << "after the staged explosion";
}

}  // namespace
