/*
 * Runs a level's pause menu as a state machine and carries out the scene changes that follow from
 * it. Update plays the opening transition, then waits for a start button and drives the open menu;
 * choosing an item other than the first passes control to the shared MenuCommonItems screens.
 * Leaving such a screen, and the end of a transition, both arrive at OnTransitDone, which decides
 * by m_state and m_levelComplete what comes next. The state must therefore be right before that
 * callback can run. Level events can also open the end-of-level prompt or start a load.
 */
#include "game/menus/PauseMenuMgr.h"

#include <algorithm>

#include "game/levels/PersistentStore.h"
#include "game/levels/SaveFolder.h"
#include "game/menus/GamePause.h"
#include "game/menus/MenuCommonItems.h"
#include "game/menus/MenuNavigation.h"
#include "game/menus/PelkoTransitScreen.h"
#include "game/menus/ToggleGUICursor.h"
#include "game/scenarios/EventCounterScenario.h"

namespace {

constexpr int kPads = 4;
constexpr const char* kLoadingScene = "loadlevel.scn";

// The common screen (mode, page) of each item and the state it opens; item 0 opens none.
struct ItemPage {
    int32_t mode, page, state;
};
// Indexed by m_selection, so the rows must keep the order of kItemNames. Selection 4, for example,
// opens mode 4 on page 3 and leaves the menu in kQuitToMenuPage.
constexpr ItemPage kItemPages[PauseMenuMgr::kItemCount] = {
    {0, 0, PauseMenuMgr::kRunning},
    {MenuCommonItems::kRestartPrompt, 2, PauseMenuMgr::kRestartPage},
    {MenuCommonItems::kOptions, 1, PauseMenuMgr::kOptionsPage},
    {MenuCommonItems::kHowToPlay, 0, PauseMenuMgr::kHowToPlayPage},
    {MenuCommonItems::kReturnPrompt, 3, PauseMenuMgr::kQuitToMenuPage},
    {MenuCommonItems::kCredits, 4, PauseMenuMgr::kCreditsPage},
    {MenuCommonItems::kQuitPrompt, 5, PauseMenuMgr::kQuitGamePage},
};
// These two must follow their rows in kItemPages, because OnTransitDone compares m_selection with
// them to tell a confirmed restart from a confirmed return.
constexpr int32_t kRestartItem = 1;
constexpr int32_t kReturnItem = 4;

}  // namespace

// The property names are spelled out separately from the members, so renaming a member does not
// rename its property.
void PauseMenuMgr::RegisterProperties()
{
    AddProperty<&PauseMenuMgr::m_loadInterSceneName>("LoadInterSceneName");
    AddProperty<&PauseMenuMgr::m_mainMenuSceneName>("MainMenuSceneName");
    AddProperty<&PauseMenuMgr::m_winSceneName>("WinSceneName");
    AddProperty<&PauseMenuMgr::m_startInput>("StartInput");
    AddProperty<&PauseMenuMgr::m_moveInputLeftThb>("MoveInputLeftThb");
    AddProperty<&PauseMenuMgr::m_moveInputRightThb>("MoveInputRightThb");
    AddProperty<&PauseMenuMgr::m_moveInputUp>("MoveInputUp");
    AddProperty<&PauseMenuMgr::m_moveInputDown>("MoveInputDown");
    AddProperty<&PauseMenuMgr::m_enterInput>("EnterInput");
    AddProperty<&PauseMenuMgr::m_backInput>("BackInput");
    AddProperty<&PauseMenuMgr::m_kbStartInput>("KbStartInput");
    AddProperty<&PauseMenuMgr::m_kbMoveInputUp>("KbMoveInputUp");
    AddProperty<&PauseMenuMgr::m_kbMoveInputDown>("KbMoveInputDown");
    AddProperty<&PauseMenuMgr::m_kbEnterInput>("KbEnterInput");
    AddProperty<&PauseMenuMgr::m_kbBackInput>("KbBackInput");
    AddProperty<&PauseMenuMgr::m_clickSound>("ClickSound");
    AddProperty<&PauseMenuMgr::m_backSound>("BackSound");
    AddProperty<&PauseMenuMgr::m_winEventStr>("WinEventStr");
    AddProperty<&PauseMenuMgr::m_winConditionObject>("WinConditionObject");
    AddProperty<&PauseMenuMgr::m_lastLECKeyId>("LastLECKeyId");
    AddProperty<&PauseMenuMgr::m_disablePauseMenu>("DisablePauseMenu");
}

TW_REGISTER_COMPONENT(PauseMenuMgr);

std::function<void()> PauseMenuMgr::Bound(void (PauseMenuMgr::*method)()) const
{
    // The action reaches the menu through its handle: once the menu is gone it does nothing.
    const CompHandle<PauseMenuMgr> self(this);
    return [self, method] {
        if (PauseMenuMgr* owner = self.Get())
            (owner->*method)();
    };
}

void PauseMenuMgr::Start()
{
    game_pause::ListenForFocus(true);
    // The three events share one handler, which tells them apart by id. StopListening must walk
    // the same list, or a subscription would outlive the menu. The casts give the braced list a
    // single element type.
    for (int32_t id : {static_cast<int32_t>(kFocusChangeEvent), static_cast<int32_t>(LEVEL_END), static_cast<int32_t>(LEVEL_EVENT_END)})
        ObserveGlobalEvent(LevelEventType::MakeKey(id), &PauseMenuMgr::OnLevelEvent);
    m_listening = true;

    if (PelkoTransitScreen* transit = Require(m_transit))
        transit->onComplete = Bound(&PauseMenuMgr::OnTransitDone);
    m_audio = CompHandle<Audio>(GetComponent<Audio>());

    m_common = CompHandle<MenuCommonItems>(MenuCommonItems::FindFor(*this));

    m_selectionBackground = CompHandle<GUIImageComp>(FindBelow<GUIImageComp>("UI_PauseSelBgImg"));
    m_background = CompHandle<GUIImageComp>(FindBelow<GUIImageComp>("UI_PauseBgImg"));
    m_playerText = CompHandle<GUITextComp>(FindBelow<GUITextComp>("UI_PausePlayerText"));
    for (int i = 0; i < kItemCount; ++i)
        m_items[i] = CompHandle<GUIButtonComp>(FindBelow<GUIButtonComp>(kItemNames[i]));
    ShowMenu(false);

    m_skipNextUpdate = false;
    m_levelComplete = false;
    m_enabled = true;
    m_state = kStarting;
    // A level entered from a paused game (a restart from the menu) starts running.
    game_pause::ReleaseAll();
    // The pointer is hidden in play; the menu shows it while it is open.
    ToggleGUICursor::ShowPointer(false);
}

// After SwitchScene this finds nothing left to do; after RestartLevel, which does not unsubscribe,
// it does the work.
void PauseMenuMgr::OnDestroy()
{
    StopListening();
}

void PauseMenuMgr::StopListening()
{
    // Both SwitchScene and OnDestroy come here, so the flag makes the second call do nothing.
    if (!m_listening)
        return;
    m_listening = false;
    for (int32_t id : {static_cast<int32_t>(kFocusChangeEvent), static_cast<int32_t>(LEVEL_END), static_cast<int32_t>(LEVEL_EVENT_END)})
        StopObservingGlobalEvent(LevelEventType::MakeKey(id), &PauseMenuMgr::OnLevelEvent);
    game_pause::ListenForFocus(false);
}

void PauseMenuMgr::Update(float dt)
{
    // Stands in for the transit screen's callback when there is no such screen. It comes before
    // the other tests, so neither a skipped update nor m_disablePauseMenu can hold it back.
    if (m_transitDuePending) {
        m_transitDuePending = false;
        OnTransitDone();
        return;
    }
    // The release that left a shared screen may still read as released here; without this pause a
    // back press would close the pause menu as well.
    if (m_skipNextUpdate) {
        m_skipNextUpdate = false;
        return;
    }
    if (m_disablePauseMenu)
        return;
    switch (m_state) {
    case kStarting:
        // The state is set first because OnTransitDone switches on it: finding kRevealing, it
        // moves on to kRunning, within this same update when there is no transit screen.
        m_state = kRevealing;
        if (PelkoTransitScreen* transit = m_transit.Get())
            transit->Play(false);
        else
            OnTransitDone();  // nothing to wait for
        break;
    case kRunning:
        UpdateRunning();
        break;
    case kMenuOpen:
        UpdateMenu(dt);
        break;
    // In the other states the menu reads no input and waits for a callback from the shared screen
    // or the transition.
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// The menu

void PauseMenuMgr::UpdateRunning()
{
    if (!m_enabled)
        return;
    int32_t player = -1;
    // The lowest pad wins, and the keyboard overrides any pad: releases on pads 2 and 3 give
    // player 2, but with the keyboard's start as well the player is 0.
    for (int pad = 0; pad < kPads && player < 0; ++pad)
        if (m_startInput.IsReleased(pad))
            player = pad;
    if (m_kbStartInput.IsReleased(0))
        player = 0;
    if (player >= 0)
        OpenMenu(player);
}

void PauseMenuMgr::OpenMenu(int32_t player)
{
    m_player = player;
    // The menu holds the pause under its own reason, apart from the kFocus one that the focus
    // event sets and clears.
    game_pause::Hold(game_pause::kMenu, true);
    m_state = kMenuOpen;
    m_selection = 0;
    if (GUITextComp* text = m_playerText.Get())
        text->SetText("P" + std::to_string(m_player + 1) + " paused the game");
    menu::PlaceAt(m_selectionBackground, menu::PositionOf(m_items[m_selection]));
    ShowMenu(true);
    ToggleGUICursor::ShowPointer(true);
    // With the timers at zero, the first tilt after opening acts at once.
    m_leftStickTimer = 0.0f;
    m_rightStickTimer = 0.0f;
}

void PauseMenuMgr::CloseMenu()
{
    ShowMenu(false);
    ToggleGUICursor::ShowPointer(false);
    game_pause::Hold(game_pause::kMenu, false);
    m_state = kRunning;
}

void PauseMenuMgr::ShowMenu(bool visible) const
{
    for (const auto& item : m_items)
        menu::Show(item, visible);
    menu::Show(m_selectionBackground, visible);
    menu::Show(m_background, visible);
    menu::Show(m_playerText, visible);
}

void PauseMenuMgr::UpdateMenu(float dt)
{
    // Each of these tests returns, so at most one of them acts in an update, and closing wins over
    // confirming. Only the pad that opened the menu is read, while the keyboard works whoever
    // opened it.
    if (m_startInput.IsReleased(m_player) || m_backInput.IsReleased(m_player)) {
        CloseMenu();
        return;
    }
    if (m_enterInput.IsReleased(m_player)) {
        ActivateSelection();
        return;
    }
    if (m_kbStartInput.IsReleased(0) || m_kbBackInput.IsReleased(0)) {
        CloseMenu();
        return;
    }
    if (m_kbEnterInput.IsReleased(0)) {
        ActivateSelection();
        return;
    }
    // Both timers run down on every update, and going below zero does no harm since only a
    // positive value blocks a step. The two sticks, the pad buttons and the keyboard are read
    // separately, so one update can move the highlight up to four steps.
    m_leftStickTimer -= dt;
    m_rightStickTimer -= dt;
    NavigateByStick(m_moveInputLeftThb.GetAxis(m_player), m_leftStickTimer);
    NavigateByStick(m_moveInputRightThb.GetAxis(m_player), m_rightStickTimer);
    if (m_moveInputUp.IsReleased(m_player))
        Select(-1);
    else if (m_moveInputDown.IsReleased(m_player))
        Select(1);
    if (m_kbMoveInputUp.IsReleased(0))
        Select(-1);
    else if (m_kbMoveInputDown.IsReleased(0))
        Select(1);
}

void PauseMenuMgr::NavigateByStick(Vector2 axis, float& timer)
{
    // Returning to the dead zone clears the timer, so quick separate flicks are not held to the
    // repeat delay.
    if (!menu::StickTilted(axis)) {
        timer = 0.0f;
        return;
    }
    if (timer > 0.0f)
        return;
    // The delay starts even when the tilt is mostly sideways. An axis of (0.9, 0.05) counts as
    // tilted but gives step 0, and turning the stick upright then waits out the rest of the 0.3
    // seconds.
    timer = menu::kStickRepeat;
    Select(menu::StickStep(axis));
}

void PauseMenuMgr::Select(int step)
{
    // The selection stops at both ends instead of wrapping. Up from item 0 clamps back to 0, which
    // the next test treats as no move, so no sound plays.
    const int32_t next = std::clamp(m_selection + step, 0, kItemCount - 1);
    if (step == 0 || next == m_selection)
        return;
    m_selection = next;
    menu::PlaceAt(m_selectionBackground, menu::PositionOf(m_items[m_selection]));
    menu::PlayOwnClip(m_audio);
}

void PauseMenuMgr::ActivateSelection()
{
    menu::PlayOnce(m_audio, m_clickSound);
    if (m_selection == 0) {
        CloseMenu();
        return;
    }
    const ItemPage& item = kItemPages[m_selection];
    if (MenuCommonItems* common = m_common.Get()) {
        // Backing out runs OnTransitDone, which sees the item's page state set below and returns
        // to the open menu.
        common->backAction = Bound(&PauseMenuMgr::OnTransitDone);
        // On the options screen confirm toggles an option, so no transition is bound to it; an
        // action set by an earlier item stays as it was.
        if (item.mode != MenuCommonItems::kOptions)
            common->confirmAction = Bound(&PauseMenuMgr::BeginTransit);
        common->actingPlayer = m_player;
        common->OpenPage(item.mode, item.page);
    }
    // Leaving kMenuOpen stops UpdateMenu, so the pause menu does not react to the input that
    // drives the shared screen. The game stays held meanwhile.
    m_state = item.state;
}

// ---------------------------------------------------------------------------------------------
// Transitions and scene changes

void PauseMenuMgr::LoadLevel(const std::string& levelFile)
{
    // A request made during the reveal, with the menu open or while another load is under way is
    // dropped.
    if (m_state != kRunning)
        return;
    pendingLevel = levelFile;
    BeginTransit();
    // Must follow BeginTransit, which sets kTransiting; kLoadingLevel makes OnTransitDone load
    // pendingLevel instead of acting on the menu selection.
    m_state = kLoadingLevel;
}

// Used as the confirm action of the shared prompts, this leaves the state at kTransiting, and
// m_selection then says what was confirmed.
void PauseMenuMgr::BeginTransit()
{
    m_state = kTransiting;
    if (PelkoTransitScreen* transit = m_transit.Get()) {
        transit->onComplete = Bound(&PauseMenuMgr::OnTransitDone);
        transit->Play(true);
    } else {
        // Without a screen to wait for, the transition ends in the next update, after the caller
        // has set its state.
        m_transitDuePending = true;
    }
}

void PauseMenuMgr::OnTransitDone()
{
    // Once the level has ended, the retry prompt's answer decides and the state is ignored: Yes
    // restarts, No returns to the main menu. Without the shared menu the choice is -1 and neither
    // happens.
    if (m_levelComplete) {
        const MenuCommonItems* common = m_common.Get();
        const int32_t choice = common ? common->PromptAnswer() : -1;
        if (choice == MenuCommonItems::kYes)
            RestartLevel();
        else if (choice == MenuCommonItems::kNo)
            ReturnToMainMenu();
        return;
    }
    switch (m_state) {
    case kRevealing:
        game_pause::Hold(game_pause::kMenu, false);
        m_state = kRunning;
        break;
    case kRestartPage:
    case kOptionsPage:
    case kHowToPlayPage:
    case kQuitToMenuPage:
    case kCreditsPage:
    case kQuitGamePage:
        m_skipNextUpdate = true;
        m_state = kMenuOpen;
        break;
    case kTransiting:
        // The selection cannot have moved since the prompt opened, because Select is reached only
        // while the state is kMenuOpen.
        if (m_selection == kRestartItem)
            RestartLevel();
        else if (m_selection == kReturnItem)
            ReturnToMainMenu();
        break;
    case kLoadingLevel:
        SwitchScene(pendingLevel);
        break;
    default:
        break;
    }
}

void PauseMenuMgr::RestartLevel()
{
    // The scene last asked for is loaded again; "NextLevelName" stays as it is.
    if (SceneMgr* scene = Scene()) {
        // The path is copied first, so the pointer passed to the request does not depend on a
        // string the scene manager may change while handling it.
        const std::string current = scene->PendingScenePath();
        scene->RequestSceneLoad(current.c_str(), false);
    }
}

void PauseMenuMgr::ReturnToMainMenu()
{
    // Replaces whatever LoadInterSceneName was set to, so the way back to the main menu goes
    // through this loading scene.
    m_loadInterSceneName = kLoadingScene;
    SwitchScene(m_mainMenuSceneName);
}

// Changes scene in two steps: the target's path is stored under "NextLevelName" and the
// intermediate scene is requested in its place.
void PauseMenuMgr::SwitchScene(const std::string& sceneFile)
{
    // Unsubscribing first keeps a late level or focus event from starting another transition or
    // holding the pause again while the scene changes.
    StopListening();
    PersistentStore::Instance().SetString("NextLevelName", std::string(kSceneFolder) + sceneFile);
    RequestSceneLoad(m_loadInterSceneName.c_str(), true);
    game_pause::ReleaseAll();
}

void PauseMenuMgr::ShowLevelComplete(const std::string& endName)
{
    // Set before the prompt opens, since it is what sends OnTransitDone to the prompt's answer;
    // only Start clears it.
    m_levelComplete = true;
    if (MenuCommonItems* common = m_common.Get()) {
        common->confirmAction = Bound(&PauseMenuMgr::BeginTransit);
        common->actingPlayer = m_player;
        // Must come before OpenPage, because the question is picked when the prompt is shown.
        // Every name other than kLevelWonName asks the lost level's question.
        common->SetLevelWon(endName == kLevelWonName);
        common->OpenPage(MenuCommonItems::kRetryPrompt, MenuCommonItems::kRetryPrompt - 1);
    }
    ToggleGUICursor::ShowPointer(true);
    m_state = kLevelComplete;
}

void PauseMenuMgr::OnLevelEvent(const EventType& event)
{
    // The cast gives null when the event carries no data or data of another type, so each case
    // below allows for null.
    const auto* data = dynamic_cast<const LevelEventData*>(event.GetData());
    switch (event.GetId()) {
    case kFocusChangeEvent:
        if (!data)
            return;
        // "T" holds the pause and "F" lifts it; other names change nothing.
        if (data->GetName() == "T")
            game_pause::Hold(game_pause::kFocus, true);
        else if (data->GetName() == "F")
            game_pause::Hold(game_pause::kFocus, false);
        break;
    case LEVEL_END:
        ShowLevelComplete(data ? data->GetName() : std::string());
        if (GameObject* counterObject = FindObject(m_winConditionObject.c_str()))
            if (const auto* counter = counterObject->GetComponent<EventCounterScenario>())
                PersistentStore::Instance().SetInt(m_lastLECKeyId, counter->m_eventNumberCounter);
        break;
    case LEVEL_EVENT_END:
        // The test for an empty name keeps an unset m_winEventStr from matching an event that has
        // no name.
        if (data && !data->GetName().empty() && data->GetName() == m_winEventStr) {
            // Follows the same steps as LoadLevel but without its kRunning test, so a win is acted
            // on in whatever state the menu is.
            pendingLevel = m_winSceneName;
            BeginTransit();
            m_state = kLoadingLevel;
        }
        break;
    default:
        break;
    }
}
