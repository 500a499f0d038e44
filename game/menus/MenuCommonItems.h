#pragma once
// The screens the pad-and-keyboard menus share (the main menu's MainMenuMgr_QX, the pause menu):
// a how-to-play picture, a credits picture, an options screen with three on/off options (full
// screen, music, sound effects) and four yes/no prompts (restart the level, return to the main
// menu, quit the game, retry the level). Their pictures are GUI components on named objects under
// this one; this component only shows, hides and moves them.
//
// A menu opens one screen at a time:
//
//     common->actingPlayer = pad;                  // whose pad drives the screen
//     common->backAction = [this] { ... };         // run once when the screen is left (back, No)
//     common->confirmAction = [this] { ... };      // run on Yes (it stays set)
//     common->OpenPage(MenuCommonItems::kQuitPrompt, MenuCommonItems::kQuitPrompt - 1);
//
// The pad bindings are read for the acting player, the keyboard bindings for player 0; every
// input acts when it is released. The update right after an opening reads nothing, so the release
// that opened a screen does not act on it too. Confirm is tested before back.
//
// Screens (mode, page = mode - 1):
//   1 how to play, 5 credits: back hides the picture.
//   2 options: up and down move the highlight bar over the options, confirm toggles the one under
//     it (the tick shows while it is on): full screen switches the window, music mutes the "BGM"
//     channel group, sound effects mute "UNPAUSABLE_EFF" and "EFFECTS". The flags are read once at
//     Start from the window and the groups.
//   3 restart, 4 return to the main menu, 6 quit: a prompt that opens on No; up picks Yes, down
//     No. Confirm on No or back closes it; Yes runs the confirm action (quit ends the program), the
//     prompt staying shown for the action to move the game on.
//   7 retry: any pad (or the keyboard) confirms, whichever answer is highlighted; no back. Its
//     question is the lost level's ("UI_RetryLvlText"), or the won level's ("UI_WonLvlText") after
//     SetLevelWon(true).
// While a screen is open the image "UI_ScreenDimImg" (a dark veil over the whole screen, drawn
// under the screens and over the menu that opened them) is shown, so that what lies under a
// prompt or a picture does not show through it.
//
// Objects looked up under this one (a missing one is skipped): "UI_HowToPlayImg",
// "UI_CreditsImg", "UI_OptionText_1".."3", "UI_ToggleBox_1".."3" (GUIButtonComp), "UI_Tick_1".."3",
// "UI_ToggleOpBgImg", "UI_ToggleOpSelBgImg", "UI_RestartLvlText", "UI_ReturnToMMText",
// "UI_QuitGameText", "UI_RetryLvlText", "UI_WonLvlText", "UI_ConfirmBgImg", "UI_ChoiceYes",
// "UI_ChoiceNo" (GUIButtonComp), "UI_ConfirmSelBgImg" and "UI_ScreenDimImg"; the rest are
// GUIImageComp. The object needs "Pausable" 0 to work while the game is paused.
#include <array>
#include <cstdint>
#include <functional>

#include "game/Gameplay.h"

class MenuCommonItems : public GameComponent<MenuCommonItems, "MenuCommonItems"> {
public:
    enum Mode : int32_t {
        kNone = 0,
        kHowToPlay = 1,
        kOptions = 2,
        kRestartPrompt = 3,
        kReturnPrompt = 4,
        kCredits = 5,
        kQuitPrompt = 6,
        kRetryPrompt = 7,
    };
    enum Answer : int32_t { kYes = 0, kNo = 1 };
    enum Option : int32_t { kFullScreen = 0, kMusic = 1, kSoundEffects = 2 };
    static constexpr int kOptionCount = 3;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // The common menu of a menu: the MenuCommonItems on "UI_CommonMenu" below the menu's object,
    // or null, with the menu's one stderr line saying what is missing.
    static MenuCommonItems* FindFor(const GameplayComponent& menu);

    // Shows the screen of a page (0 how to play, 1 options, 4 credits, 2, 3, 5, 6 the prompts)
    // and makes mode the open screen; callers pass page = mode - 1.
    void OpenPage(int32_t mode, int32_t page);
    // Hides the screen of the mode; then, for a mode other than 0, runs and empties the back
    // action. The mode becomes 0.
    void ClosePage(int32_t mode);
    // Shows or hides the prompt of a mode (its text, the background, the answer highlight, Yes and
    // No); showing picks No.
    void ShowPrompt(int32_t mode, bool show);

    // Which question the retry prompt asks when it is next shown: the won level's or the lost
    // level's (the default).
    void SetLevelWon(bool won) { m_levelWon = won; }
    bool LevelWon() const { return m_levelWon; }

    int32_t CurrentMode() const { return m_mode; }
    int32_t OptionSelection() const { return m_optionSelection; }
    int32_t PromptAnswer() const { return m_answer; }
    bool OptionOn(int option) const { return option >= 0 && option < kOptionCount && m_options[option].on; }

    // Set by the menus before they open a screen.
    int32_t actingPlayer = 0;
    std::function<void()> backAction;
    std::function<void()> confirmAction;

    InputBinding m_moveInputLeftThb;
    InputBinding m_moveInputRightThb;
    InputBinding m_moveInputUp;
    InputBinding m_moveInputDown;
    InputBinding m_enterInput;
    InputBinding m_backInput;
    InputBinding m_kbMoveInputUp;
    InputBinding m_kbMoveInputDown;
    InputBinding m_kbEnterInput;
    InputBinding m_kbBackInput;
    AudioClip m_clickSound;
    AudioClip m_backSound;

private:
    struct OptionRecord {
        CompHandle<GUIImageComp> text;
        CompHandle<GUIButtonComp> box;
        CompHandle<GUIImageComp> tick;
        bool on = false;
    };

    bool ConfirmReleased(int pad) const;
    bool BackReleased() const;
    // Back out of the open screen: the back sound, the screen hidden, the back action run once.
    void GoBack();
    // The back action, run and emptied, if one is set.
    void RunBackAction();
    void ToggleOption(int option);
    void ApplyOption(int option) const;
    // One stick's step for a pad: -1 up, +1 down, 0 none. A stick back inside the dead zone
    // clears its repeat timer; a tilt acts when the timer has run out and sets it again.
    static int StickStep(const InputBinding& stick, float& timer, int pad);
    void NavigateOptions(float dt);
    void NavigatePrompt(float dt);
    void PlaceOptionHighlight() const;
    void PlaceAnswerHighlight() const;
    void SetAnswer(int32_t answer);
    CompHandle<GUIImageComp> PromptText(int32_t mode) const;

    CompHandle<Audio> m_audio;
    CompHandle<GUIImageComp> m_howToPlay;
    CompHandle<GUIImageComp> m_credits;
    std::array<OptionRecord, kOptionCount> m_options;
    CompHandle<GUIImageComp> m_optionsBackground;
    CompHandle<GUIImageComp> m_optionHighlight;
    CompHandle<GUIImageComp> m_restartText;
    CompHandle<GUIImageComp> m_returnText;
    CompHandle<GUIImageComp> m_quitText;
    CompHandle<GUIImageComp> m_retryText;
    CompHandle<GUIImageComp> m_wonText;
    CompHandle<GUIImageComp> m_dim;
    CompHandle<GUIImageComp> m_promptBackground;
    CompHandle<GUIButtonComp> m_yes;
    CompHandle<GUIButtonComp> m_no;
    CompHandle<GUIImageComp> m_answerHighlight;

    int32_t m_mode = kNone;
    bool m_skipNextUpdate = false;
    float m_leftStickTimer = 0.0f;
    float m_rightStickTimer = 0.0f;
    int32_t m_optionSelection = 0;
    int32_t m_answer = kNo;
    bool m_levelWon = false;
};
