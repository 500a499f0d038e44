// The shared menu screens (MenuCommonItems): each page shows its pictures and closing hides them
// and runs the back action once; the prompts open on No, are answered with the keys, a pad's
// buttons or its sticks, and run the confirm action on Yes; the options move their bar and
// toggle the full screen, the music and the sound effects; the retry prompt takes any pad; Yes on
// the quit prompt ends the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/gui/GUIButtonComp.h"
#include "engine/gui/GUIImageComp.h"
#include "game/GameFixture.h"
#include "game/menus/MenuCommonItems.h"
#include "game/menus/MenuInput.h"

namespace {

using menutest::kDown;
using menutest::kEnter;
using menutest::kEscape;
using menutest::kUp;
using menutest::Muted;

// Every picture of the screens, by object name.
const char* const kImages[] = {"UI_HowToPlayImg",   "UI_CreditsImg",     "UI_OptionText_1",   "UI_OptionText_2",
                               "UI_OptionText_3",   "UI_Tick_1",         "UI_Tick_2",         "UI_Tick_3",
                               "UI_ToggleOpBgImg",  "UI_ToggleOpSelBgImg", "UI_RestartLvlText", "UI_ReturnToMMText",
                               "UI_QuitGameText",   "UI_RetryLvlText",   "UI_ConfirmBgImg",   "UI_ConfirmSelBgImg"};
const char* const kButtons[] = {"UI_ToggleBox_1", "UI_ToggleBox_2", "UI_ToggleBox_3", "UI_ChoiceYes", "UI_ChoiceNo"};

class MenuCommonItemsTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        common = Add<MenuCommonItems>("UI_CommonMenu");
        GameObject* root = common->GetGameObject();
        for (const char* name : kImages)
            AddUnder<GUIImageComp>(root, name)->SetActive(true);
        for (const char* name : kButtons)
            AddUnder<GUIButtonComp>(root, name)->SetActive(true);
        // The option boxes down a column, the answers one under the other; the two highlights
        // somewhere else.
        for (int i = 0; i < 3; ++i)
            Button("UI_ToggleBox_" + std::to_string(i + 1))->SetPosition(Vector2{0.4f, 0.5f + 0.1f * i});
        Button("UI_ChoiceYes")->SetPosition(Vector2{0.5f, 0.6f});
        Button("UI_ChoiceNo")->SetPosition(Vector2{0.5f, 0.7f});
        Image("UI_ToggleOpSelBgImg")->SetPosition(Vector2{0.55f, 0.1f});
        Image("UI_ConfirmSelBgImg")->SetPosition(Vector2{0.1f, 0.1f});

        common->m_moveInputLeftThb = InputBinding("X_THB_LEFT");
        common->m_moveInputRightThb = InputBinding("X_THB_RIGHT");
        common->m_moveInputUp = InputBinding("X_BTN_PAD_UP");
        common->m_moveInputDown = InputBinding("X_BTN_PAD_DOWN");
        common->m_enterInput = InputBinding("X_BTN_A");
        common->m_backInput = InputBinding("X_BTN_B");
        common->m_kbMoveInputUp = InputBinding("UP_ARROW");
        common->m_kbMoveInputDown = InputBinding("DOWN_ARROW");
        common->m_kbEnterInput = InputBinding("ENTER");
        common->m_kbBackInput = InputBinding("ESCAPE");
        common->backAction = [this] { ++backs; };
        common->confirmAction = [this] { ++confirms; };
        Step();  // Start
    }

    GUIImageComp* Image(const std::string& name) const { return FindGameObject(name.c_str())->GetComponent<GUIImageComp>(); }
    GUIButtonComp* Button(const std::string& name) const
    {
        return FindGameObject(name.c_str())->GetComponent<GUIButtonComp>();
    }
    // The names of the pictures and buttons shown.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> shown;
        for (const char* name : kImages)
            if (Image(name)->IsActive())
                shown.push_back(name);
        for (const char* name : kButtons)
            if (Button(name)->IsActive())
                shown.push_back(name);
        return shown;
    }
    // Opens a screen the way a menu does: in the frame that saw the release that asked for it.
    void Open(int32_t mode)
    {
        common->OpenPage(mode, mode - 1);
        Step();
    }

    MenuCommonItems* common = nullptr;
    menutest::MenuInput input{harness, [this] { Step(); }};
    int backs = 0;
    int confirms = 0;
};

using Names = std::vector<std::string>;

TEST_F(MenuCommonItemsTest, EachPageShowsItsScreenAndClosingHidesItAndRunsTheBackActionOnce)
{
    EXPECT_EQ(Shown(), Names{}) << "Start hides every screen";
    EXPECT_EQ(common->CurrentMode(), MenuCommonItems::kNone);
    const auto with = [](const char* text) {
        return Names{text, "UI_ConfirmBgImg", "UI_ConfirmSelBgImg", "UI_ChoiceYes", "UI_ChoiceNo"};
    };
    const struct {
        int32_t mode;
        Names shown;  // in the order of kImages, then kButtons
    } cases[] = {
        {MenuCommonItems::kHowToPlay, {"UI_HowToPlayImg"}},
        {MenuCommonItems::kOptions,
         {"UI_OptionText_1", "UI_OptionText_2", "UI_OptionText_3", "UI_Tick_1", "UI_Tick_2", "UI_Tick_3",
          "UI_ToggleOpBgImg", "UI_ToggleOpSelBgImg", "UI_ToggleBox_1", "UI_ToggleBox_2", "UI_ToggleBox_3"}},
        {MenuCommonItems::kRestartPrompt, with("UI_RestartLvlText")},
        {MenuCommonItems::kReturnPrompt, with("UI_ReturnToMMText")},
        {MenuCommonItems::kCredits, {"UI_CreditsImg"}},
        {MenuCommonItems::kQuitPrompt, with("UI_QuitGameText")},
        {MenuCommonItems::kRetryPrompt, with("UI_RetryLvlText")},
    };
    int expectedBacks = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        common->backAction = [this] { ++backs; };
        Open(c.mode);
        // Music and effects are on (their groups are not muted), the window is not full screen.
        Names want = c.shown;
        if (c.mode == MenuCommonItems::kOptions)
            std::erase(want, std::string("UI_Tick_1"));
        EXPECT_EQ(Shown(), want);
        EXPECT_EQ(common->CurrentMode(), c.mode);
        common->ClosePage(c.mode);
        EXPECT_EQ(Shown(), Names{});
        EXPECT_EQ(common->CurrentMode(), MenuCommonItems::kNone);
        EXPECT_EQ(backs, ++expectedBacks);
        common->ClosePage(c.mode);
        EXPECT_EQ(backs, expectedBacks) << "the back action was emptied";
    }
}

TEST_F(MenuCommonItemsTest, APromptOpensOnNoAndConfirmingAtOnceAnswersNo)
{
    // The Enter that opens the prompt is released in the frame it opens: the prompt does not take it.
    harness.input().Key(kEnter, true);
    Step();
    harness.input().Key(kEnter, false);
    Open(MenuCommonItems::kReturnPrompt);
    EXPECT_EQ(common->CurrentMode(), MenuCommonItems::kReturnPrompt);
    EXPECT_EQ(common->PromptAnswer(), MenuCommonItems::kNo);
    EXPECT_EQ(Image("UI_ConfirmSelBgImg")->GetPosition(), (Vector2{0.5f, 0.7f})) << "on No";

    input.TapKey(kEnter);
    EXPECT_EQ(common->CurrentMode(), MenuCommonItems::kNone);
    EXPECT_EQ(Shown(), Names{});
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(confirms, 0);
}

TEST_F(MenuCommonItemsTest, YesRunsTheConfirmActionAndItStaysSetForTheNextOpening)
{
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        Open(MenuCommonItems::kRestartPrompt);
        input.TapKey(kUp);
        EXPECT_EQ(common->PromptAnswer(), MenuCommonItems::kYes);
        EXPECT_EQ(Image("UI_ConfirmSelBgImg")->GetPosition(), (Vector2{0.5f, 0.6f}));
        input.TapKey(kUp);
        EXPECT_EQ(common->PromptAnswer(), MenuCommonItems::kYes) << "up again stays on Yes";
        input.TapKey(kEnter);
        EXPECT_EQ(confirms, opening);
        EXPECT_EQ(backs, 0);
        EXPECT_EQ(common->CurrentMode(), MenuCommonItems::kNone);
        EXPECT_TRUE(Image("UI_RestartLvlText")->IsActive()) << "the prompt stays for the action to move on";
        common->ShowPrompt(MenuCommonItems::kRestartPrompt, false);
    }

    // Without a confirm action Yes changes nothing: the prompt stays open.
    common->confirmAction = nullptr;
    Open(MenuCommonItems::kReturnPrompt);
    input.TapKey(kUp);
    input.TapKey(kEnter);
    EXPECT_EQ(common->CurrentMode(), MenuCommonItems::kReturnPrompt);
}

TEST_F(MenuCommonItemsTest, OnlyTheActingPadOrTheKeyboardDrivesTheScreen)
{
    common->actingPlayer = 2;
    Open(MenuCommonItems::kRestartPrompt);
    input.TapButton(0, kPadDpadUp);
    input.TapButton(0, kPadB);
    EXPECT_EQ(common->PromptAnswer(), MenuCommonItems::kNo) << "pad 0 is not the acting player";
    EXPECT_EQ(common->CurrentMode(), MenuCommonItems::kRestartPrompt);
    input.TapButton(2, kPadDpadUp);
    EXPECT_EQ(common->PromptAnswer(), MenuCommonItems::kYes);
    input.TapButton(2, kPadDpadDown);
    EXPECT_EQ(common->PromptAnswer(), MenuCommonItems::kNo);
    input.TapButton(2, kPadB);
    EXPECT_EQ(common->CurrentMode(), MenuCommonItems::kNone);
    EXPECT_EQ(backs, 1);

    // Pictures: confirm does nothing, back leaves; Escape is the keyboard's back for any acting pad.
    common->backAction = [this] { ++backs; };
    Open(MenuCommonItems::kHowToPlay);
    input.TapButton(2, kPadA);
    input.TapKey(kEnter);
    EXPECT_EQ(common->CurrentMode(), MenuCommonItems::kHowToPlay);
    input.TapKey(kEscape);
    EXPECT_EQ(common->CurrentMode(), MenuCommonItems::kNone);
    EXPECT_FALSE(Image("UI_HowToPlayImg")->IsActive());
    EXPECT_EQ(backs, 2);
}

TEST_F(MenuCommonItemsTest, TheOptionsMoveTheirBarAndToggleTheMusicTheEffectsAndTheFullScreen)
{
    AudioSystem* audio = AudioSystem::Instance();
    ASSERT_NE(audio, nullptr);
    Open(MenuCommonItems::kOptions);
    GUIImageComp* bar = Image("UI_ToggleOpSelBgImg");
    EXPECT_EQ(bar->GetPosition(), (Vector2{0.55f, 0.5f})) << "its own x, the first box's y";

    const struct {
        int key;
        int32_t selection;
        float barY;
    } moves[] = {{kUp, 0, 0.5f}, {kDown, 1, 0.6f}, {kDown, 2, 0.7f}, {kDown, 2, 0.7f}, {kUp, 1, 0.6f}};
    for (const auto& m : moves) {
        input.TapKey(m.key);
        EXPECT_EQ(common->OptionSelection(), m.selection);
        EXPECT_FLOAT_EQ(bar->GetPosition().y, m.barY);
        EXPECT_FLOAT_EQ(bar->GetPosition().x, 0.55f);
    }

    // Music (option 1): off mutes "BGM", on again unmutes it.
    input.TapKey(kEnter);
    EXPECT_FALSE(common->OptionOn(MenuCommonItems::kMusic));
    EXPECT_FALSE(Image("UI_Tick_2")->IsActive());
    EXPECT_TRUE(Muted(audio->GetBGMGroup()));
    EXPECT_FALSE(Muted(audio->GetEffectsGroup()));
    input.TapKey(kEnter);
    EXPECT_TRUE(common->OptionOn(MenuCommonItems::kMusic));
    EXPECT_TRUE(Image("UI_Tick_2")->IsActive());
    EXPECT_FALSE(Muted(audio->GetBGMGroup()));

    // Sound effects (option 2), with the pad's d-pad and A: both effect groups.
    input.TapButton(0, kPadDpadDown);
    input.TapButton(0, kPadA);
    EXPECT_FALSE(common->OptionOn(MenuCommonItems::kSoundEffects));
    EXPECT_TRUE(Muted(audio->GetEffectsGroup()));
    EXPECT_TRUE(Muted(audio->GetUnpausableGroup()));
    EXPECT_FALSE(Muted(audio->GetBGMGroup()));

    // Full screen (option 0): the flag and its tick; without a window nothing else happens.
    input.TapKey(kUp);
    input.TapKey(kUp);
    input.TapKey(kEnter);
    EXPECT_TRUE(common->OptionOn(MenuCommonItems::kFullScreen));
    EXPECT_TRUE(Image("UI_Tick_1")->IsActive());

    input.TapKey(kEscape);
    EXPECT_EQ(Shown(), Names{});
    EXPECT_EQ(backs, 1);
    Open(MenuCommonItems::kOptions);
    EXPECT_EQ(common->OptionSelection(), 0) << "each opening starts on the first option";
    EXPECT_TRUE(Image("UI_Tick_1")->IsActive());
    EXPECT_FALSE(Image("UI_Tick_3")->IsActive());
}

TEST_F(MenuCommonItemsTest, AHeldStickStepsOnceEveryRepeatAndLettingGoRearmsIt)
{
    Open(MenuCommonItems::kOptions);
    input.HoldStick(0, 0, 0.0f, -1.0f);  // down
    Step();
    EXPECT_EQ(common->OptionSelection(), 1) << "the first tilt acts at once";
    // The repeat delay: 0.3 s, 19.2 frames of 1/64 s.
    Step(19);
    EXPECT_EQ(common->OptionSelection(), 1);
    Step();
    EXPECT_EQ(common->OptionSelection(), 2);

    // Back to the centre for a frame, then up: at once.
    input.HoldStick(0, 0, 0.0f, 0.0f);
    Step();
    input.HoldStick(0, 0, 0.0f, 1.0f);
    Step();
    EXPECT_EQ(common->OptionSelection(), 1);

    // A sideways tilt starts the delay without a step, so a turn down right after waits.
    input.HoldStick(0, 0, 0.0f, 0.0f);
    Step();
    input.HoldStick(0, 0, 1.0f, 0.05f);
    Step();
    EXPECT_EQ(common->OptionSelection(), 1);
    input.HoldStick(0, 0, 0.3f, -1.0f);
    Step(5);
    EXPECT_EQ(common->OptionSelection(), 1);
    Step(15);
    EXPECT_EQ(common->OptionSelection(), 2);

    // The right stick has a delay of its own; on a prompt up is Yes.
    input.HoldStick(0, 0, 0.0f, 0.0f);
    common->ClosePage(MenuCommonItems::kOptions);
    Open(MenuCommonItems::kQuitPrompt);
    input.HoldStick(0, 1, 0.0f, 1.0f);
    Step();
    EXPECT_EQ(common->PromptAnswer(), MenuCommonItems::kYes);
}

TEST_F(MenuCommonItemsTest, TheRetryPromptTakesAnyPadAndConfirmsWhicheverAnswerIsHighlighted)
{
    Open(MenuCommonItems::kRetryPrompt);
    input.TapKey(kEscape);
    EXPECT_EQ(common->CurrentMode(), MenuCommonItems::kRetryPrompt) << "no back";
    input.TapButton(3, kPadDpadUp);
    EXPECT_EQ(common->PromptAnswer(), MenuCommonItems::kYes) << "any pad moves the answer";
    input.TapButton(1, kPadDpadDown);
    EXPECT_EQ(common->PromptAnswer(), MenuCommonItems::kNo);
    input.TapButton(3, kPadA);
    EXPECT_EQ(confirms, 1) << "on No as well";
    EXPECT_EQ(common->CurrentMode(), MenuCommonItems::kNone);
    EXPECT_EQ(backs, 0);
}

TEST_F(MenuCommonItemsTest, YesOnTheQuitPromptEndsTheProgramAndNoReturns)
{
    Open(MenuCommonItems::kQuitPrompt);
    input.TapKey(kEnter);
    EXPECT_EQ(common->CurrentMode(), MenuCommonItems::kNone) << "No";
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(harness.engine().IsRunning());

    Open(MenuCommonItems::kQuitPrompt);
    input.TapKey(kUp);
    input.TapKey(kEnter);
    EXPECT_FALSE(harness.engine().IsRunning());
    EXPECT_EQ(confirms, 0) << "quitting is the prompt's own";
}

// With a window, the full-screen option switches it, and switches it back.
TEST(MenuCommonItemsWindowTest, TheFullScreenOptionSwitchesTheWindow)
{
    EngineHarness::Options options;
    options.window = true;
    options.width = 64;
    options.height = 48;
    EngineHarness harness(options);
    if (!harness.Ok())
        GTEST_SKIP() << "no GL context on this machine";
    harness.Step();  // level start
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    ASSERT_FALSE(gfx.IsFullscreen());
    GameObject* object = GetSceneMgr()->CreateObject("UI_CommonMenu");
    MenuCommonItems* common = object->AddComponent<MenuCommonItems>();
    common->m_kbEnterInput = InputBinding("ENTER");
    menutest::MenuInput input(harness, [&] { harness.Step(); });
    harness.Step();  // Start
    common->OpenPage(MenuCommonItems::kOptions, 1);
    harness.Step();
    input.TapKey(kEnter);
    EXPECT_TRUE(common->OptionOn(MenuCommonItems::kFullScreen));
    EXPECT_TRUE(gfx.IsFullscreen());
    input.TapKey(kEnter);
    EXPECT_FALSE(gfx.IsFullscreen());
}

}  // namespace
