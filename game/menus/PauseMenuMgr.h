#pragma once
// The pause menu of a level, on the object "UI_PauseMenu" that carries its GUI elements.
//
// At the level's start the transit screen ("TransitScreen", a PelkoTransitScreen) uncovers the
// scene; from then on StartInput released on any pad (the lowest pad first) or KbStartInput
// (player 0, winning over a pad of the same frame) pauses the game and opens a column of seven
// items for that player, "P<n> paused the game" above it:
//   0 "UI_ResumeGame"  closes the menu
//   1 "UI_RestartLvl"  the restart prompt; Yes covers the screen and reloads this scene
//   2 "UI_Options"     the options screen
//   3 "UI_HowToPlay"   the how-to-play picture
//   4 "UI_QuitToMM"    the return prompt; Yes covers the screen and goes through the loading
//                      scene to MainMenuSceneName
//   5 "UI_Credits"     the credits picture
//   6 "UI_QuitGame"    the quit prompt (Yes ends the program)
// The screens are the common menu's ("UI_CommonMenu" below this object, MenuCommonItems); leaving
// one comes back to the column. In the column the opening player's sticks and d-pad (or the
// keyboard's up and down) move the highlight "UI_PauseSelBgImg" (no wrap-around, the Audio's own
// clip ticking on each step), EnterInput / KbEnterInput picks, StartInput, BackInput and their
// keyboard forms close the menu. Every input acts on its release.
//
// LEVEL_END opens the retry prompt (Yes restarts the level, No returns to the main menu) and
// records the event counter of the object WinConditionObject under LastLECKeyId. The prompt asks
// the won level's question when the event is named "win" (kLevelWonName), the lost level's
// otherwise (the ship's death names it "lose"). The end of a
// level event named WinEventStr goes through the transit screen and the loading scene to
// WinSceneName. Other components leave the level through LoadLevel, or through BeginTransit after
// checking for kRunning and followed by setting kLoadingLevel and the pending level.
//
// The mouse pointer is hidden in play and shown while the menu or the end-of-level prompt is up.
//
// The menu's pause is one of the game's pause holds (GamePause.h), and so is the lost window
// focus: the game runs again only when neither holds it. The object needs "Pausable" 0, and so do
// the transit screen and the common menu. Without a transit screen (one stderr line) every
// transition ends at once, in the next update.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "game/Gameplay.h"

class MenuCommonItems;
class PelkoTransitScreen;

class PauseMenuMgr : public GameComponent<PauseMenuMgr, "PauseMenuMgr"> {
public:
    enum State : int32_t {
        kStarting = 0,
        kRevealing = 1,
        kRunning = 2,
        kMenuOpen = 3,
        kRestartPage = 4,
        kOptionsPage = 5,
        kHowToPlayPage = 6,
        kQuitToMenuPage = 7,
        kCreditsPage = 8,
        kQuitGamePage = 9,
        kLevelComplete = 10,
        kTransiting = 11,
        kLoadingLevel = 12,
    };
    static constexpr int kItemCount = 7;
    // The LEVEL_END name of a won level.
    static constexpr const char* kLevelWonName = "win";
    static constexpr const char* kItemNames[kItemCount] = {"UI_ResumeGame", "UI_RestartLvl", "UI_Options", "UI_HowToPlay",
                                                           "UI_QuitToMM",   "UI_Credits",    "UI_QuitGame"};

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // Leaves the level for the scene file levelFile (no folder) through the transit screen and the
    // loading scene; only while the game runs with the menu closed.
    void LoadLevel(const std::string& levelFile);
    // Covers the screen; its end runs OnTransitDone. The state becomes kTransiting.
    void BeginTransit();
    // The end of a transition and the back action of the common screens.
    void OnTransitDone();
    void OnLevelEvent(const EventType& event);

    int32_t CurrentState() const { return m_state; }
    void SetState(int32_t state) { m_state = state; }
    int32_t Selection() const { return m_selection; }
    int32_t Player() const { return m_player; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool LevelComplete() const { return m_levelComplete; }
    std::string pendingLevel;

    std::string m_loadInterSceneName = "loadlevel.scn";
    std::string m_mainMenuSceneName;
    std::string m_winSceneName;
    InputBinding m_startInput;
    InputBinding m_moveInputLeftThb;
    InputBinding m_moveInputRightThb;
    InputBinding m_moveInputUp;
    InputBinding m_moveInputDown;
    InputBinding m_enterInput;
    InputBinding m_backInput;
    InputBinding m_kbStartInput;
    InputBinding m_kbMoveInputUp;
    InputBinding m_kbMoveInputDown;
    InputBinding m_kbEnterInput;
    InputBinding m_kbBackInput;
    AudioClip m_clickSound;
    AudioClip m_backSound;  // published only
    std::string m_winEventStr;
    std::string m_winConditionObject = "OutroCineEvt";
    std::string m_lastLECKeyId = "LastCompleted";
    bool m_disablePauseMenu = false;

private:
    std::function<void()> Bound(void (PauseMenuMgr::*method)()) const;
    void UpdateRunning();
    void UpdateMenu(float dt);
    void OpenMenu(int32_t player);
    void CloseMenu();
    void ShowMenu(bool visible) const;
    void NavigateByStick(Vector2 axis, float& timer);
    void Select(int step);
    void ActivateSelection();
    void ShowLevelComplete(const std::string& endName);
    void RestartLevel();
    void ReturnToMainMenu();
    void SwitchScene(const std::string& sceneFile);
    void StopListening();

    ComponentRef<PelkoTransitScreen> m_transit{"TransitScreen"};
    CompHandle<Audio> m_audio;
    CompHandle<MenuCommonItems> m_common;
    CompHandle<GUIImageComp> m_selectionBackground;
    CompHandle<GUIImageComp> m_background;
    CompHandle<GUITextComp> m_playerText;
    std::array<CompHandle<GUIButtonComp>, kItemCount> m_items;

    int32_t m_state = kStarting;
    int32_t m_selection = 0;
    int32_t m_player = 0;
    bool m_skipNextUpdate = false;
    bool m_levelComplete = false;
    bool m_enabled = true;
    bool m_listening = false;
    bool m_transitDuePending = false;  // a transition without a transit screen, ended next update
    float m_leftStickTimer = 0.0f;
    float m_rightStickTimer = 0.0f;
};
