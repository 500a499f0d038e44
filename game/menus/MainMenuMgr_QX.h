#pragma once
// The title and main menu of the game, driven by up to four pads and the keyboard, standing over
// the player's ship afloat in the scene behind it.
//
// The transit screen ("TransitScreen") uncovers the scene; a press-start picture blinks until a
// pad's StartInput or the keyboard's KbStartInput is released; then a column of six items and its
// background scroll down into place and a highlight tile marks the selected item. Any pad's sticks
// and up/down buttons, or the keyboard's, move the tile; EnterInput (any pad) or KbEnterInput
// picks the item, the picking pad becoming the acting player:
//   0 "UI_Continue"  the scene saved under SaveKeyId is loaded in place of LoadSceneName, then as
//                    Start; a saved scene that is not a level a player can leave (one with the
//                    pause menu, SaveFolder.h) is passed over, and Continue does what Start does
//   1 "UI_Start"     the column scrolls away, the ship launches forward with its wake sprays for
//                    ShipMoveDuration seconds, the transit screen covers, and the level hand-over:
//                    "Assets\Scenes\" + NextSceneName under "NextLevelName", then the scene
//                    LoadSceneName (the loading scene) is requested
//   2 "UI_HowToPlay", 3 "UI_Options", 5 "UI_QuitGame": the common menu's screen (MenuCommonItems
//                    on "UI_CommonMenu"), driven by the acting player; leaving it returns here
//   4 "UI_Credits"   the credits picture, until the acting pad's BackInput or KbBackInput
// Starting the menu erases the key LastLECKeyId ("LastCompleted"), so a level begins its event
// chain afresh.
//
// Objects: "TransitScreen" (PelkoTransitScreen) and "ShipBody" (RigidBody, Audio; below it
// "PlayerShipWavePivot", "PlayerShipTiltPivot", "pship_main" and the wake particle systems
// "waterSportLeft", "waterSportRight") anywhere in the scene; under this object "UI_CommonMenu",
// "UI_GameTitle", "UI_PressToStart", "UI_BackTileImg", "UI_CreditsImg", "UI_MM_BG_Layer" and the six
// items (GUIButtonComp, only placed and shown). The menu cannot go on without the transit screen
// or the common menu, and says so on stderr; the ship and the pictures are optional.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "game/Gameplay.h"

class MenuCommonItems;
class PelkoTransitScreen;

class MainMenuMgr_QX : public GameComponent<MainMenuMgr_QX, "MainMenuMgr_QX"> {
public:
    enum State : int32_t {
        kStarted = 0,
        kUncovering = 1,
        kTitle = 2,
        kMenu = 3,
        kHowToPlay = 4,
        kOptions = 5,
        kCredits = 6,
        kQuitPrompt = 7,
        kCovering = 8,
        kScrollingIn = 9,
        kScrollingOut = 10,
        kShipLaunch = 11,
    };
    enum Item : int32_t { kContinue = 0, kStart = 1, kHowToPlayItem = 2, kOptionsItem = 3, kCreditsItem = 4, kQuit = 5 };
    static constexpr int kItemCount = 6;
    static constexpr const char* kItemNames[kItemCount] = {"UI_Continue", "UI_Start",   "UI_HowToPlay",
                                                           "UI_Options",  "UI_Credits", "UI_QuitGame"};

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // The transit screen's completion action and the common menu's back action.
    void OnTransitDone();
    // Runs the state's set-up when asked, then enters it.
    void SetState(int32_t state, bool withSetUp);
    // Leaves for the level: the own object destroyed, the level stored for the loading scene, the
    // scene LoadSceneName requested.
    void StartLevel();

    int32_t CurrentState() const { return m_state; }
    int32_t SelectedItem() const { return m_selected; }
    int32_t ActingPlayer() const { return m_actingPlayer; }

    std::string m_nextSceneName;
    std::string m_loadSceneName;
    InputBinding m_startInput;
    InputBinding m_moveInputLeftThb;
    InputBinding m_moveInputRightThb;
    InputBinding m_moveInputUp;
    InputBinding m_moveInputDown;
    InputBinding m_moveInputLeft;   // published only
    InputBinding m_moveInputRight;  // published only
    InputBinding m_enterInput;
    InputBinding m_backInput;
    InputBinding m_kbStartInput;
    InputBinding m_kbMoveInputUp;
    InputBinding m_kbMoveInputDown;
    InputBinding m_kbMoveInputLeft;   // published only
    InputBinding m_kbMoveInputRight;  // published only
    InputBinding m_kbEnterInput;
    InputBinding m_kbBackInput;
    float m_pressStartFadeSpeed = 1.0f;
    AudioClip m_clickSound;
    AudioClip m_backSound;
    float m_scrollDownSpeed = 2.0f;
    float m_scrollUpSpeed = 2.0f;
    float m_backgroundStartY = -0.5f;
    float m_backgroundEndY = 0.5f;
    float m_firstItemStartY = -0.5f;
    float m_firstItemEndY = 0.5f;
    float m_itemSpacing = 0.08f;
    float m_shipMoveDuration = 3.0f;
    std::string m_saveKeyId = "Progress";
    std::string m_lastCompletedKeyId = "LastCompleted";

private:
    // OnTransitDone bound to this menu, as the transit screen and the common menu run it.
    std::function<void()> TransitDoneAction() const;
    void TitleStep(float dt);
    void MenuStep(float dt);
    void CreditsStep();
    void LaunchStep(float dt);
    // Moves the background and the items toward their scrolled-in (in) or scrolled-out y; when
    // nothing moved, enters the state after the scroll.
    void ScrollStep(float dt, bool in);
    void MoveSelection(int step);
    void Activate(int pad);
    void OpenCommonPage(int32_t mode);
    Vector2 ItemPosition(int item) const;
    void ShowBackTile();

    ComponentRef<PelkoTransitScreen> m_transit{"TransitScreen"};
    CompHandle<Audio> m_audio;
    CompHandle<MenuCommonItems> m_common;
    CompHandle<GUIImageComp> m_title;
    CompHandle<GUIImageComp> m_pressStart;
    CompHandle<GUIImageComp> m_backTile;
    CompHandle<GUIImageComp> m_creditsImage;
    CompHandle<GUIImageComp> m_columnBackground;
    std::array<CompHandle<GUIButtonComp>, kItemCount> m_items;
    CompHandle<Audio> m_shipAudio;
    CompHandle<RigidBody> m_shipBody;
    std::array<CompHandle<ParticleSystem>, 2> m_wakes;

    int32_t m_state = kStarted;
    int32_t m_stateAfterScroll = kMenu;
    int32_t m_selected = 0;
    int32_t m_actingPlayer = 0;
    bool m_blinkRising = true;
    float m_leftStickTimer = 0.0f;
    float m_rightStickTimer = 0.0f;
    float m_launchTimer = 0.0f;
};
