// The pad-and-keyboard main menu on the game's own main menu scene (mainmenu.scn): the screen is
// uncovered, "press start" blinks, the items scroll in, the highlight moves with the keys, a pad's
// d-pad and its sticks, the picked item opens how to play, the options, the credits or the quit
// prompt, and Start and Continue launch the ship, cover the screen and hand the level over. A
// menu without its transit screen or common menu says so on stderr.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneMgr.h"
#include "engine/graphics/particles/ParticleSystem.h"
#include "engine/gui/GUIButtonComp.h"
#include "engine/gui/GUIImageComp.h"
#include "engine/physics/RigidBody.h"
#include "game/levels/PersistentStore.h"
#include "game/menus/MainMenuMgr_QX.h"
#include "game/menus/MenuCommonItems.h"
#include "game/menus/MenuInput.h"
#include "support/EngineHarness.h"
#include "support/SceneSource.h"

namespace {

using menutest::ComponentOf;
using menutest::PositionOf;
using menutest::Shown;
using menutest::kDown;
using menutest::kEnter;
using menutest::kEscape;
using menutest::kS;
using menutest::kSpace;
using menutest::kUp;
using menutest::kW;
using State = MainMenuMgr_QX::State;

class MainMenuTest : public GameTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        PersistentStore::Instance().Erase("Progress");
        PersistentStore::Instance().Erase("NextLevelName");
        PersistentStore::Instance().SetInt("LastCompleted", 4);
        ExpectQuietStderr();
        LoadFile("Assets\\Scenes\\mainmenu.scn");
        menu = ComponentOf<MainMenuMgr_QX>("MainMenu");
        common = ComponentOf<MenuCommonItems>("UI_CommonMenu");
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(common, nullptr);
    }
    // Steps until the menu is in the state; the frames that took (-1 after limit frames).
    int StepUntil(int32_t state, int limit = 400)
    {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (menu->CurrentState() == state)
                return i;
        }
        return -1;
    }
    // From the start to the menu with its items in place, by the keyboard.
    void OpenMenu()
    {
        ASSERT_GT(StepUntil(State::kTitle), 0);
        input.TapKey(kEnter);
        ASSERT_GT(StepUntil(State::kMenu), 0);
    }
    // Moves the highlight to an item with the keyboard and picks it with Enter.
    void Pick(int item)
    {
        while (menu->SelectedItem() < item)
            input.TapKey(kDown);
        while (menu->SelectedItem() > item)
            input.TapKey(kUp);
        input.TapKey(kEnter);
    }
    float ItemY(int item) const { return PositionOf(MainMenuMgr_QX::kItemNames[item]).y; }

    menutest::MenuInput input{harness, [this] { Step(); }};
    MainMenuMgr_QX* menu = nullptr;
    MenuCommonItems* common = nullptr;
};

TEST_F(MainMenuTest, TheScreenUncoversPressStartBlinksAndTheItemsScrollIn)
{
    Step();  // the scene's first frame starts it
    EXPECT_FALSE(PersistentStore::Instance().Contains("LastCompleted")) << "a new game's event chain starts afresh";
    EXPECT_EQ(menu->CurrentState(), State::kUncovering);
    for (const char* item : MainMenuMgr_QX::kItemNames) {
        EXPECT_FALSE(Shown(item)) << item;
        EXPECT_LT(PositionOf(item).y, 0.0f) << item << " starts above the screen";
    }
    EXPECT_FALSE(Shown("UI_PressToStart"));
    EXPECT_TRUE(Shown("UI_GameTitle"));

    // The transit screen's reveal (1.2 s), then the title.
    const int uncover = StepUntil(State::kTitle);
    EXPECT_NEAR((uncover + 1) * kFrameDt, 1.2f, 2 * kFrameDt);
    ASSERT_TRUE(Shown("UI_PressToStart"));
    GUIImageComp* pressStart = ComponentOf<GUIImageComp>("UI_PressToStart");
    float highest = 0.0f, lowestAfter = 1.0f;
    for (int i = 0; i < 96; ++i) {  // 1.5 s at 1.2 alpha a second: up to 1, and down again
        Step();
        highest = std::max(highest, pressStart->GetColor().a);
        if (highest == 1.0f)
            lowestAfter = std::min(lowestAfter, pressStart->GetColor().a);
    }
    EXPECT_EQ(highest, 1.0f);
    EXPECT_LT(lowestAfter, 0.6f);
    EXPECT_EQ(menu->CurrentState(), State::kTitle) << "waiting for start";

    // Start (Enter): the items show and scroll down at 2 screens a second to their places.
    input.TapKey(kEnter);
    EXPECT_EQ(menu->CurrentState(), State::kScrollingIn);
    EXPECT_FALSE(Shown("UI_PressToStart"));
    for (const char* item : MainMenuMgr_QX::kItemNames)
        EXPECT_TRUE(Shown(item)) << item;
    const int scroll = StepUntil(State::kMenu);
    EXPECT_NEAR(scroll * kFrameDt, 0.98f / 2.0f, 2 * kFrameDt);
    for (int i = 0; i < MainMenuMgr_QX::kItemCount; ++i) {
        EXPECT_FLOAT_EQ(ItemY(i), menu->m_firstItemEndY + i * menu->m_itemSpacing) << i;
        EXPECT_FLOAT_EQ(PositionOf(MainMenuMgr_QX::kItemNames[i]).x, 0.2f);
    }
    EXPECT_FLOAT_EQ(PositionOf("UI_MM_BG_Layer").y, menu->m_backgroundEndY);
    EXPECT_TRUE(Shown("UI_BackTileImg"));
    EXPECT_EQ(PositionOf("UI_BackTileImg"), PositionOf("UI_Continue"));
}

TEST_F(MainMenuTest, AnyPadStartsAndTheHighlightMovesWithKeysDpadAndSticks)
{
    ASSERT_GT(StepUntil(State::kTitle), 0);
    input.TapButton(3, kPadStart);
    ASSERT_EQ(menu->CurrentState(), State::kScrollingIn) << "pad 3's Start";
    ASSERT_GT(StepUntil(State::kMenu), 0);

    // Keys: the arrows and W / S; never past the ends.
    const struct {
        int key;
        int32_t item;
    } keys[] = {{kUp, 0}, {kDown, 1}, {kS, 2}, {kDown, 3}, {kW, 2}, {kDown, 3}, {kDown, 4}, {kDown, 5}, {kDown, 5}};
    for (const auto& k : keys) {
        input.TapKey(k.key);
        EXPECT_EQ(menu->SelectedItem(), k.item);
        EXPECT_FLOAT_EQ(PositionOf("UI_BackTileImg").y, ItemY(k.item));
    }
    // The d-pad of any pad.
    input.TapButton(1, kPadDpadUp);
    input.TapButton(2, kPadDpadUp);
    EXPECT_EQ(menu->SelectedItem(), 3);
    input.TapButton(0, kPadDpadDown);
    EXPECT_EQ(menu->SelectedItem(), 4);

    // A stick held up steps at once and then once every 0.3 s (20 frames of 1/64 s).
    input.HoldStick(2, 0, 0.0f, 1.0f);
    Step();
    EXPECT_EQ(menu->SelectedItem(), 3);
    Step(19);
    EXPECT_EQ(menu->SelectedItem(), 3);
    Step();
    EXPECT_EQ(menu->SelectedItem(), 2);
    EXPECT_FLOAT_EQ(PositionOf("UI_BackTileImg").y, ItemY(2));
    // Let go and tilt again at once: the delay still runs.
    input.HoldStick(2, 0, 0.0f, 0.0f);
    Step();
    input.HoldStick(2, 0, 0.0f, -1.0f);
    Step(10);
    EXPECT_EQ(menu->SelectedItem(), 2);
    Step(9);
    EXPECT_EQ(menu->SelectedItem(), 3);
    input.HoldStick(2, 0, 0.0f, 0.0f);
    // The right stick has a delay of its own; a sideways tilt steps nowhere.
    input.HoldStick(0, 1, 0.0f, -1.0f);
    Step();
    EXPECT_EQ(menu->SelectedItem(), 4);
    input.HoldStick(0, 1, 0.0f, 0.0f);
    input.HoldStick(1, 0, -1.0f, 0.0f);
    Step(30);
    EXPECT_EQ(menu->SelectedItem(), 4);
}

TEST_F(MainMenuTest, TheOptionsToggleFullScreenMusicAndEffectsAndBackReturnsToTheMenu)
{
    OpenMenu();
    AudioSystem* audio = AudioSystem::Instance();
    ASSERT_NE(audio, nullptr);
    Pick(MainMenuMgr_QX::kOptionsItem);
    EXPECT_EQ(menu->CurrentState(), State::kOptions);
    EXPECT_EQ(common->CurrentMode(), MenuCommonItems::kOptions);
    EXPECT_TRUE(Shown("UI_ToggleOpBgImg"));
    EXPECT_TRUE(Shown("UI_Tick_2")) << "music on";
    EXPECT_TRUE(Shown("UI_Tick_3")) << "effects on";
    EXPECT_FALSE(Shown("UI_Tick_1")) << "in a window";
    EXPECT_TRUE(Shown("UI_BackTileImg")) << "the tile stays under the screen";

    input.TapKey(kEnter);  // full screen
    EXPECT_TRUE(Shown("UI_Tick_1"));
    input.TapKey(kDown);
    input.TapKey(kSpace);  // music off
    EXPECT_TRUE(menutest::Muted(audio->GetBGMGroup()));
    EXPECT_FALSE(Shown("UI_Tick_2"));
    input.TapKey(kDown);
    input.TapKey(kEnter);  // effects off
    EXPECT_TRUE(menutest::Muted(audio->GetEffectsGroup()));
    EXPECT_TRUE(menutest::Muted(audio->GetUnpausableGroup()));
    EXPECT_EQ(menu->CurrentState(), State::kOptions) << "the menu waits while the options are open";
    EXPECT_EQ(menu->SelectedItem(), MainMenuMgr_QX::kOptionsItem);

    input.TapKey(kEscape);
    EXPECT_EQ(menu->CurrentState(), State::kMenu);
    EXPECT_FALSE(Shown("UI_ToggleOpBgImg"));
    input.TapKey(kDown);
    EXPECT_EQ(menu->SelectedItem(), MainMenuMgr_QX::kCreditsItem) << "the menu moves again";
}

TEST_F(MainMenuTest, HowToPlayAndTheCreditsAreLeftByThePadThatOpenedThem)
{
    OpenMenu();
    input.TapKey(kDown);
    input.TapKey(kDown);
    input.TapButton(2, kPadA);  // how to play, by pad 2
    EXPECT_EQ(menu->CurrentState(), State::kHowToPlay);
    EXPECT_EQ(menu->ActingPlayer(), 2);
    EXPECT_TRUE(Shown("UI_HowToPlayImg"));
    input.TapButton(0, kPadB);
    EXPECT_EQ(menu->CurrentState(), State::kHowToPlay) << "pad 0 did not open it";
    input.TapButton(2, kPadB);
    EXPECT_EQ(menu->CurrentState(), State::kMenu);
    EXPECT_FALSE(Shown("UI_HowToPlayImg"));

    input.TapKey(kDown);
    input.TapKey(kDown);
    input.TapButton(1, kPadA);  // the credits, by pad 1
    EXPECT_EQ(menu->CurrentState(), State::kCredits);
    EXPECT_TRUE(Shown("UI_CreditsImg"));
    input.TapButton(2, kPadB);
    EXPECT_EQ(menu->CurrentState(), State::kCredits);
    input.TapButton(1, kPadB);
    EXPECT_EQ(menu->CurrentState(), State::kMenu);
    EXPECT_FALSE(Shown("UI_CreditsImg"));
    EXPECT_TRUE(Shown("UI_BackTileImg"));
    EXPECT_FLOAT_EQ(PositionOf("UI_BackTileImg").y, ItemY(MainMenuMgr_QX::kCreditsItem));

    // The keyboard leaves the credits whichever pad opened them.
    input.TapButton(3, kPadA);
    input.TapKey(kEscape);
    EXPECT_EQ(menu->CurrentState(), State::kMenu);
}

TEST_F(MainMenuTest, TheQuitPromptReturnsOnNoAndEndsTheProgramOnYes)
{
    OpenMenu();
    Pick(MainMenuMgr_QX::kQuit);
    EXPECT_EQ(menu->CurrentState(), State::kQuitPrompt);
    EXPECT_TRUE(Shown("UI_QuitGameText"));
    EXPECT_EQ(common->PromptAnswer(), MenuCommonItems::kNo);
    input.TapKey(kEnter);
    EXPECT_EQ(menu->CurrentState(), State::kMenu);
    EXPECT_FALSE(Shown("UI_QuitGameText"));
    EXPECT_TRUE(harness.engine().IsRunning());

    input.TapKey(kEnter);
    EXPECT_EQ(menu->CurrentState(), State::kQuitPrompt) << "the highlight stayed on Quit";
    input.TapKey(kUp);
    input.TapKey(kEnter);
    EXPECT_FALSE(harness.engine().IsRunning());
}

TEST_F(MainMenuTest, StartLaunchesTheShipCoversTheScreenAndGoesThroughTheLoadingSceneToTheLevel)
{
    OpenMenu();
    GameObject* ship = FindGameObject("ShipBody");
    ASSERT_NE(ship, nullptr);
    ParticleSystem* sprays[] = {ComponentOf<ParticleSystem>("waterSportLeft"), ComponentOf<ParticleSystem>("waterSportRight")};
    for (ParticleSystem* spray : sprays) {
        ASSERT_NE(spray, nullptr);
        EXPECT_FALSE(spray->IsActive());
    }
    const Vector3 berth = ship->GetTransform()->GetPosition();

    Pick(MainMenuMgr_QX::kStart);
    EXPECT_EQ(menu->CurrentState(), State::kScrollingOut);
    EXPECT_FALSE(Shown("UI_BackTileImg"));
    const int scroll = StepUntil(State::kShipLaunch);
    EXPECT_NEAR(scroll * kFrameDt, 0.49f, 2 * kFrameDt);
    EXPECT_LT(ItemY(MainMenuMgr_QX::kQuit), 0.0f) << "the column went up out of sight";
    for (ParticleSystem* spray : sprays)
        EXPECT_TRUE(spray->IsActive());
    EXPECT_EQ(ComponentOf<RigidBody>("ShipBody")->GetConstantAcceleration(), (Vector3{0.0f, 0.0f, 10.0f}));

    // Three seconds forward, the way the bow points.
    const int launch = StepUntil(State::kCovering);
    EXPECT_NEAR(launch * kFrameDt, menu->m_shipMoveDuration, 2 * kFrameDt);
    const Vector3 moved = ship->GetTransform()->GetPosition() - berth;
    const Vector3 bow = ship->GetTransform()->GetRotation().Rotate(Vector3{0.0f, 0.0f, 1.0f});
    const float ahead = Vector3::Dot(moved, bow);
    EXPECT_NEAR(ahead, 0.5f * 10.0f * 9.0f, 3.0f);
    EXPECT_NEAR((moved - bow * ahead).Length(), 0.0f, 0.01f) << "straight ahead";

    // The cover (1 s) and the load icon (0.5 s), then the hand-over.
    for (int i = 0; i < 200 && !GetSceneMgr()->IsSceneChangeRequested(); ++i)
        Step();
    ASSERT_TRUE(GetSceneMgr()->IsSceneChangeRequested());
    EXPECT_EQ(GetSceneMgr()->PendingScenePath(), "Assets\\Scenes\\loadlevel.scn");
    std::string next;
    EXPECT_TRUE(PersistentStore::Instance().TryGetString("NextLevelName", next));
    EXPECT_EQ(next, "Assets\\Scenes\\level1.scn");
    int32_t players = 0;
    EXPECT_TRUE(PersistentStore::Instance().TryGetInt("NoOfPlayersPlaying", players));
    EXPECT_EQ(players, 1) << "no pad connected: one player";

    // The loading scene, then the level.
    for (int i = 0; i < 400 && !FindGameObject("Level1Trace"); ++i)
        Step();
    EXPECT_NE(FindGameObject("Level1Trace"), nullptr) << "level1.scn";
}

TEST_F(MainMenuTest, ContinueLoadsTheSavedLevelOrStartsAfreshWithoutOne)
{
    // Only a level a player can leave (one with the pause menu) is continued from; a demo scene's
    // save (left by an older game, which saved the sea of LoadDemo.scn), an unknown file or none
    // starts afresh, as Start does.
    const struct {
        const char* saved;  // null: nothing saved
        const char* request;
    } cases[] = {
        {"Ship.scn", "Assets\\Scenes\\Ship.scn"},
        {"Seascape.scn", "Assets\\Scenes\\loadlevel.scn"},
        {nullptr, "Assets\\Scenes\\loadlevel.scn"},
        {"..\\..\\outside.scn", "Assets\\Scenes\\loadlevel.scn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved ? c.saved : "(none)");
        harness.LoadScene("Assets\\Scenes\\mainmenu.scn");
        menu = ComponentOf<MainMenuMgr_QX>("MainMenu");
        ASSERT_NE(menu, nullptr);
        if (c.saved)
            PersistentStore::Instance().SetString("Progress", c.saved);
        else
            PersistentStore::Instance().Erase("Progress");
        OpenMenu();
        input.HoldStick(1, 0, 0.0f, 0.0f);
        input.TapButton(1, kPadA);  // Continue is the first item
        EXPECT_EQ(menu->CurrentState(), State::kScrollingOut);
        for (int i = 0; i < 500 && !GetSceneMgr()->IsSceneChangeRequested(); ++i)
            Step();
        EXPECT_EQ(GetSceneMgr()->PendingScenePath(), c.request);
        std::string next;
        EXPECT_TRUE(PersistentStore::Instance().TryGetString("NextLevelName", next));
        EXPECT_EQ(next, "Assets\\Scenes\\level1.scn");
        int32_t players = 0;
        PersistentStore::Instance().TryGetInt("NoOfPlayersPlaying", players);
        EXPECT_EQ(players, 1) << "pad 1 is the one pad connected";
    }
}

TEST(MainMenuPartnersTest, AMenuWithoutItsTransitScreenOrCommonMenuSaysSoOnce)
{
    EngineHarness harness;
    ASSERT_TRUE(harness.Ok());
    SceneSource scene;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(scene.Load(harness, R"(
object "Menu"
    component MainMenuMgr_QX
        NextSceneName = Behaviours.scn
        LoadSceneName = loadlevel.scn
)")) << scene.Error();
    harness.Step(30, kFrameDt);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "MainMenuMgr_QX on \"Menu\": no object named \"TransitScreen\"\n"
              "MainMenuMgr_QX on \"Menu\": no object named \"UI_CommonMenu\" below it\n");
    EXPECT_EQ(ComponentOf<MainMenuMgr_QX>("Menu")->CurrentState(), State::kUncovering)
        << "nothing uncovers the screen";
}

}  // namespace
