// The shipped Ship scene's cannon range, played by the keyboard as player 1: HOME + A walks to the
// cannons, SPACE taps fire volleys at the nearest red dummy ahead until it burns out and is gone,
// each hit queuing "ShipCamShake"; once the dummies in reach are gone, the shells fired straight
// ahead break the crate on the water.
#include <gtest/gtest.h>

#include "ShipScene.h"
#include "game/debug/TargetDummy.h"
#include "game/ship/ShipCore.h"
#include "game/ship/ShipTurret.h"
#include "game/ship/ShipTurrets.h"

namespace {

constexpr int kKeyHome = 0xC7;
constexpr int kKeyA = 0x1E;
constexpr int kKeySpace = 0x39;

class ShipCannonsRunTest : public ShipScene {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        harness.LoadScene("Assets\\Scenes\\Ship.scn");
        ASSERT_TRUE(level.ListenLevel());
        Step(4);
        ship = Get<ShipCore>("PlayerShip");
        cannons = Get<ShipTurrets>("pship_main");
        ASSERT_NE(ship, nullptr);
        ASSERT_NE(cannons, nullptr);
    }
    // Taps SPACE until the object is gone or the taps run out; returns the taps used.
    int TapUntilGone(const char* name, int taps)
    {
        for (int i = 0; i < taps; ++i) {
            if (!Find(name))
                return i;
            Press(kKeySpace);
            Step(16);  // a charge comes back in a second
        }
        return taps;
    }

    EventRecorder level{harness};
    ShipCore* ship = nullptr;
    ShipTurrets* cannons = nullptr;
};

TEST_F(ShipCannonsRunTest, TheKeyboardPlayerShootsTheRangeDummiesDown)
{
    // Every player's two guns are listed once with the controller.
    for (int p = 0; p < ShipTurrets::kPlayers; ++p)
        EXPECT_EQ(cannons->Player(p).turrets.size(), 2u) << "player " << p;

    harness.input().Key(kKeyHome, true);
    Press(kKeyA);
    harness.input().Key(kKeyHome, false);
    Step(8);
    ASSERT_EQ(ship->CurrentCompartment(0), 1);
    EXPECT_EQ(cannons->m_playersMask, 1u);

    GenericHealth* first = Get<GenericHealth>("Range Dummy 4");
    ASSERT_NE(first, nullptr);
    Press(kKeySpace);
    Step(24);
    // Alone aboard, the keyboard player is the whole crew: the guns fire the teal shell (3 damage).
    EXPECT_EQ(first->GetHealth(), 12.0f - 3.0f * 2) << "both guns hit the nearest dummy";
    EXPECT_NE(level.Find("level", LEVEL_EVENT_END, "ShipCamShake"), nullptr);
    EXPECT_NE(level.Find("level", LEVEL_EVENT_END, "CannonVolley"), nullptr);

    EXPECT_LE(TapUntilGone("Range Dummy 4", 6), 3);
    EXPECT_EQ(Find("Range Dummy 4"), nullptr) << "burnt out and gone";
    EXPECT_LE(TapUntilGone("Range Dummy 1", 6), 4);
    EXPECT_EQ(Find("Range Dummy 1"), nullptr);
    EXPECT_LE(TapUntilGone("Range Dummy 2", 6), 4);
    EXPECT_EQ(Find("Range Dummy 2"), nullptr);
    EXPECT_LE(TapUntilGone("Range Dummy 3", 6), 4);
    EXPECT_EQ(Find("Range Dummy 3"), nullptr);
    // With no enemy ahead, the guns fire at the water straight ahead, where the crate floats.
    EXPECT_LE(TapUntilGone("Range Crate 1", 6), 4);
    EXPECT_EQ(Find("Range Crate 1"), nullptr);
}

}  // namespace
