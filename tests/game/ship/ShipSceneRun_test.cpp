// The shipped Ship scene does what its header says, driven by the keyboard as player 1: HOME + A
// walks the red player to the cannons (its marker follows), SPACE at the camera station powers
// the ship, and three hits of HOME + NUMPAD_9 shorten the health bar, sink the ship and lose the
// level. The HUD badge of the player who moves shows the new station, by the keyboard and by a
// pad's shoulder button. At the cannons SPACE shoots the range ahead down.
#include <gtest/gtest.h>

#include "ShipScene.h"
#include "engine/gui/GUIImageComp.h"
#include "game/menus/ShipUI_SwitchComp.h"
#include "game/menus/UIBarProgress.h"
#include "game/ship/ShipCore.h"
#include "game/ship/ShipTurret.h"
#include "game/ship/ShipTurrets.h"

namespace {

using namespace shipkeys;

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
    // The badge switcher of player slot p.
    static ShipUI_SwitchComp* Switcher(int p) { return Get<ShipUI_SwitchComp>(("UIPlayer" + std::to_string(p)).c_str()); }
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

    harness.input().Key(kHome, true);
    Press(kA);
    Step(8);
    EXPECT_EQ(ship->CurrentCompartment(0), 1);
    EXPECT_EQ(Height("pship_cannons1"), 2.0f);
    EXPECT_LT(Height("pship_captain1"), 0.0f);

    // Back one (D) to the helm, then back again to the camera station, which works the power.
    Press(kD);
    Press(kD);
    Step(kEventDelay + 1);
    EXPECT_EQ(ship->CurrentCompartment(0), 3);
    ship->m_energy = 50.0f;  // drained some way, so that the presses show under the cap
    const float before = ship->m_energy;
    Press(kSpace);
    Press(kSpace);
    EXPECT_NEAR(ship->m_energy, before + 2.0f - 4.0f / 16.0f, 1e-3f);

    // The health bar across the top shortens with each hit.
    UIBarProgress* bar = Get<UIBarProgress>("UI_NavBackground");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->Progress(), 1.0f);
    Press(kNumpad9);
    Step(kEventDelay + 1);
    EXPECT_FLOAT_EQ(bar->Progress(), 0.55f);
    for (int i = 0; i < 2; ++i)
        Press(kNumpad9);
    harness.input().Key(kHome, false);
    EXPECT_TRUE(ship->IsDead());
    Step(16 * 3);
    EXPECT_NE(level.Find("level", LEVEL_END, "lose"), nullptr);
    EXPECT_GT(level.FrameOf("level", LEVEL_END, "lose"), 16 * 2) << "after the staged explosion";
}

TEST_F(ShipSceneRunTest, TheHudBadgeFollowsTheCrewMoves)
{
    GameObject* badge0 = Find("UIPlayer0");
    ASSERT_NE(badge0, nullptr);
    ShipUI_SwitchComp* switcher0 = Switcher(0);
    ASSERT_NE(switcher0, nullptr);
    const Vector2 centre = badge0->GetComponent<GUIImageComp>()->GetPosition();
    // Only the keyboard player is aboard: the other badges are dark grey.
    EXPECT_FLOAT_EQ(badge0->GetComponent<GUIImageComp>()->GetColor().r, 1.0f);
    for (int p = 1; p < 4; ++p)
        EXPECT_FLOAT_EQ(Get<GUIImageComp>(("UIPlayer" + std::to_string(p)).c_str())->GetColor().r, 0.2f) << p;

    harness.input().Key(kHome, true);
    Press(kA);
    harness.input().Key(kHome, false);
    EXPECT_EQ(ship->CurrentCompartment(0), 1);
    EXPECT_EQ(switcher0->ChosenStation(), 1);
    EXPECT_NE(switcher0->ShowState(), ShipUI_SwitchComp::kAtRest);
    Step(2 * 16);  // the default show: half a second of fading in, a second of gathering
    EXPECT_EQ(switcher0->ShowState(), ShipUI_SwitchComp::kAtRest);
    Transform* icon = TransformSystem::Instance()->FindByName(badge0->GetTransform(), "Cannon");
    ASSERT_NE(icon, nullptr);
    GUIImageComp* cannon = icon->GetGameObject()->GetComponent<GUIImageComp>();
    ASSERT_NE(cannon, nullptr);
    EXPECT_FLOAT_EQ(cannon->GetColor().a, 1.0f);
    EXPECT_NEAR(cannon->GetPosition().x, centre.x, 1e-4f);
    EXPECT_NEAR(cannon->GetPosition().y, centre.y, 1e-4f);

    // A pad in slot 1 brings player 2 aboard (and the keyboard player off); its right shoulder
    // moves that player on, and only its badge shows it.
    harness.input().connected[1] = true;
    Step(4);
    ShipUI_SwitchComp* switcher1 = Switcher(1);
    EXPECT_FLOAT_EQ(Get<GUIImageComp>("UIPlayer1")->GetColor().r, 1.0f);
    EXPECT_FLOAT_EQ(badge0->GetComponent<GUIImageComp>()->GetColor().r, 0.2f);
    harness.input().pads[1].buttons = 0x0200;
    harness.input().pads[1].packet = 1;
    Step();
    harness.input().pads[1].buttons = 0;
    harness.input().pads[1].packet = 2;
    Step();
    EXPECT_EQ(ship->CurrentCompartment(1), 1);
    EXPECT_EQ(switcher1->ChosenStation(), 1);
    EXPECT_NE(switcher1->ShowState(), ShipUI_SwitchComp::kAtRest);
    EXPECT_EQ(switcher0->ShowState(), ShipUI_SwitchComp::kAtRest);
}

// At the cannons SPACE taps fire volleys at the nearest red dummy ahead until it burns out and is
// gone, each hit queuing "ShipCamShake"; once the dummies in reach are gone, the shells fired
// straight ahead break the crate on the water.
TEST_F(ShipSceneRunTest, TheCannonPlayerShootsTheRangeDown)
{
    ShipTurrets* cannons = Get<ShipTurrets>("pship_main");
    ASSERT_NE(cannons, nullptr);
    // The bow guns' dummies stand nearer than the range: clear them so that the range is what
    // the guns take.
    for (const char* dummy : {"Missile Dummy", "Gun Dummy Port", "Gun Dummy Starboard"})
        Find(dummy)->Destroy();
    // Taps SPACE until the object is gone or the taps run out; gives the taps used.
    const auto tapUntilGone = [&](const char* name, int taps) {
        for (int i = 0; i < taps; ++i) {
            if (!Find(name))
                return i;
            Press(kSpace);
            Step(16);  // a charge comes back in a second
        }
        return taps;
    };
    // Every player's two guns are listed once with the controller.
    for (int p = 0; p < ShipTurrets::kPlayers; ++p)
        EXPECT_EQ(cannons->Player(p).turrets.size(), 2u) << "player " << p;
    // ... in their player's colour: player 2's indicator arrows are green.
    const Renderer* arrow = cannons->Player(1).turrets[0].Get()->IndicatorRenderer();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetColor().g, ShipCore::TurretColour(1).g);
    EXPECT_EQ(arrow->GetColor().r, 0.0f);

    harness.input().Key(kHome, true);
    Press(kA);
    harness.input().Key(kHome, false);
    Step(8);
    ASSERT_EQ(ship->CurrentCompartment(0), 1);
    EXPECT_EQ(cannons->m_playersMask, 1u);

    GenericHealth* first = Get<GenericHealth>("Range Dummy 4");
    ASSERT_NE(first, nullptr);
    Press(kSpace);
    Step(24);
    // Alone aboard, the keyboard player is the whole crew: the guns fire the teal shell (3 damage).
    EXPECT_EQ(first->GetHealth(), 12.0f - 3.0f * 2) << "both guns hit the nearest dummy";
    EXPECT_NE(level.Find("level", LEVEL_EVENT_END, "ShipCamShake"), nullptr);
    EXPECT_NE(level.Find("level", LEVEL_EVENT_END, "CannonVolley"), nullptr);

    EXPECT_LE(tapUntilGone("Range Dummy 4", 6), 3);
    EXPECT_EQ(Find("Range Dummy 4"), nullptr) << "burnt out and gone";
    EXPECT_LE(tapUntilGone("Range Dummy 1", 6), 4);
    EXPECT_EQ(Find("Range Dummy 1"), nullptr);
    EXPECT_LE(tapUntilGone("Range Dummy 2", 6), 4);
    EXPECT_EQ(Find("Range Dummy 2"), nullptr);
    EXPECT_LE(tapUntilGone("Range Dummy 3", 6), 4);
    EXPECT_EQ(Find("Range Dummy 3"), nullptr);
    // With no enemy ahead, the guns fire at the water straight ahead, where the crate floats.
    EXPECT_LE(tapUntilGone("Range Crate 1", 6), 4);
    EXPECT_EQ(Find("Range Crate 1"), nullptr);
}

}  // namespace
