/*
 * Runs the title and main menu as a state machine. Update gives each frame to the step of the
 * current state, while the states that wait on the transit screen or the common menu are moved on
 * by OnTransitDone, the one callback handed to both. Some transitions go through SetState with its
 * set-up; others do their own set-up and write m_state directly, so a change to a state's set-up
 * may be needed in two places. A scroll ends in whatever m_stateAfterScroll names, which has to be
 * set before the scroll begins. Activate records the picking pad in m_actingPlayer, which the
 * credits and the common pages then listen to.
 */
#include "game/menus/MainMenuMgr_QX.h"

#include <algorithm>
#include <cstdio>

#include "game/levels/PersistentStore.h"
#include "game/levels/SaveFolder.h"
#include "game/menus/MenuCommonItems.h"
#include "game/menus/MenuNavigation.h"
#include "game/menus/PelkoTransitScreen.h"

namespace {

constexpr int kPads = 4;
constexpr float kColumnX = 0.2f;
// The acceleration, along the ship's own forward axis, that launches it.
const Vector3 kLaunchAcceleration{0.0f, 0.0f, 10.0f};

}  // namespace

void MainMenuMgr_QX::RegisterProperties()
{
    AddProperty<&MainMenuMgr_QX::m_nextSceneName>("NextSceneName");
    AddProperty<&MainMenuMgr_QX::m_loadSceneName>("LoadSceneName");
    AddProperty<&MainMenuMgr_QX::m_startInput>("StartInput");
    AddProperty<&MainMenuMgr_QX::m_moveInputLeftThb>("MoveInputLeftThb");
    AddProperty<&MainMenuMgr_QX::m_moveInputRightThb>("MoveInputRightThb");
    AddProperty<&MainMenuMgr_QX::m_moveInputUp>("MoveInputUp");
    AddProperty<&MainMenuMgr_QX::m_moveInputDown>("MoveInputDown");
    AddProperty<&MainMenuMgr_QX::m_moveInputLeft>("MoveInputLeft");
    AddProperty<&MainMenuMgr_QX::m_moveInputRight>("MoveInputRight");
    AddProperty<&MainMenuMgr_QX::m_enterInput>("EnterInput");
    AddProperty<&MainMenuMgr_QX::m_backInput>("BackInput");
    AddProperty<&MainMenuMgr_QX::m_kbStartInput>("KbStartInput");
    AddProperty<&MainMenuMgr_QX::m_kbMoveInputUp>("KbMoveInputUp");
    AddProperty<&MainMenuMgr_QX::m_kbMoveInputDown>("KbMoveInputDown");
    AddProperty<&MainMenuMgr_QX::m_kbMoveInputLeft>("KbMoveInputLeft");
    AddProperty<&MainMenuMgr_QX::m_kbMoveInputRight>("KbMoveInputRight");
    AddProperty<&MainMenuMgr_QX::m_kbEnterInput>("KbEnterInput");
    AddProperty<&MainMenuMgr_QX::m_kbBackInput>("KbBackInput");
    AddProperty<&MainMenuMgr_QX::m_pressStartFadeSpeed>("PressStartFadeSpeed");
    AddProperty<&MainMenuMgr_QX::m_clickSound>("ClickSound");
    AddProperty<&MainMenuMgr_QX::m_backSound>("BackSound");
    // The published names of the scroll and layout values differ from their members, so a member
    // can be renamed freely while its string has to stay as the scene data spells it.
    AddProperty<&MainMenuMgr_QX::m_scrollDownSpeed>("UIScrollDownSpd");
    AddProperty<&MainMenuMgr_QX::m_scrollUpSpeed>("UIScrollUpSpd");
    AddProperty<&MainMenuMgr_QX::m_backgroundStartY>("UIMMBGLayerStartY");
    AddProperty<&MainMenuMgr_QX::m_backgroundEndY>("UIMMBGLayerEndY");
    AddProperty<&MainMenuMgr_QX::m_firstItemStartY>("UIBtn1StartY");
    AddProperty<&MainMenuMgr_QX::m_firstItemEndY>("UIBtn1EndY");
    AddProperty<&MainMenuMgr_QX::m_itemSpacing>("UIBtnSpacing");
    AddProperty<&MainMenuMgr_QX::m_shipMoveDuration>("ShipMoveDuration");
    AddProperty<&MainMenuMgr_QX::m_saveKeyId>("SaveKeyId");
    AddProperty<&MainMenuMgr_QX::m_lastCompletedKeyId>("LastLECKeyId");
}

TW_REGISTER_COMPONENT(MainMenuMgr_QX);

void MainMenuMgr_QX::Start()
{
    // The completion action is in place before the first Update plays the screen. Without that
    // call the menu would stay in kUncovering, since no step runs in that state.
    if (PelkoTransitScreen* transit = Require(m_transit))
        transit->onComplete = TransitDoneAction();
    m_audio = CompHandle<Audio>(GetComponent<Audio>());

    m_common = CompHandle<MenuCommonItems>(MenuCommonItems::FindFor(*this));

    const auto image = [this](const char* name) { return CompHandle<GUIImageComp>(FindBelow<GUIImageComp>(name)); };
    m_title = image("UI_GameTitle");
    m_pressStart = image("UI_PressToStart");
    m_backTile = image("UI_BackTileImg");
    m_creditsImage = image("UI_CreditsImg");
    m_columnBackground = image("UI_MM_BG_Layer");
    for (int i = 0; i < kItemCount; ++i)
        m_items[i] = CompHandle<GUIButtonComp>(FindBelow<GUIButtonComp>(kItemNames[i]));
    // The title picture is found above but left as the scene has it; these pictures and the items
    // wait for their own state to show them.
    menu::Show(m_pressStart, false);
    menu::Show(m_backTile, false);
    menu::Show(m_creditsImage, false);
    for (const auto& item : m_items)
        menu::Show(item, false);

    m_selected = 0;
    // The column starts scrolled out.
    menu::PlaceAt(m_columnBackground, Vector2{kColumnX, m_backgroundStartY});
    // Item i sits i spacings from the first: with the defaults, item 5 starts at -0.5 + 5 * 0.08 =
    // -0.1. The items are placed while hidden so that the first scroll starts from here.
    for (int i = 0; i < kItemCount; ++i)
        menu::PlaceAt(m_items[i], Vector2{kColumnX, m_firstItemStartY + static_cast<float>(i) * m_itemSpacing});

    if (GameObject* ship = FindObject("ShipBody")) {
        m_shipBody = CompHandle<RigidBody>(ship->GetComponent<RigidBody>());
        m_shipAudio = CompHandle<Audio>(ship->GetComponent<Audio>());
        // Read from the inside out: ship, wave pivot, tilt pivot, hull. Each search starts below
        // the object found by the one before it.
        GameObject* hull = FindBelow(FindBelow(FindBelow(ship, "PlayerShipWavePivot"), "PlayerShipTiltPivot"), "pship_main");
        const char* wakeNames[] = {"waterSportLeft", "waterSportRight"};
        for (size_t i = 0; i < m_wakes.size(); ++i) {
            GameObject* wake = FindBelow(hull, wakeNames[i]);
            ParticleSystem* spray = wake ? wake->GetComponent<ParticleSystem>() : nullptr;
            // Stored even when null, so the launch has to test each wake again before switching it
            // on.
            m_wakes[i] = CompHandle<ParticleSystem>(spray);
            if (spray)
                spray->SetActive(false);
        }
    }

    PersistentStore::Instance().Erase(m_lastCompletedKeyId);
    // The first Update, not Start, begins the uncovering.
    m_state = kStarted;
}

// ---------------------------------------------------------------------------------------------
// States

std::function<void()> MainMenuMgr_QX::TransitDoneAction() const
{
    // The action reaches the menu through its handle: once the menu is gone it does nothing.
    const CompHandle<MainMenuMgr_QX> self(this);
    return [self] {
        if (MainMenuMgr_QX* owner = self.Get())
            owner->OnTransitDone();
    };
}

// What the call means depends on the state it arrives in: the uncovering has finished, a common
// page was left, or the covering has finished. In the remaining states it is ignored, so a stray
// call changes nothing.
void MainMenuMgr_QX::OnTransitDone()
{
    switch (m_state) {
    case kUncovering:
        menu::Show(m_pressStart, true);
        // Alpha 0 and a rising blink make the picture fade in from nothing instead of appearing at
        // full strength.
        m_blinkRising = true;
        if (GUIImageComp* picture = m_pressStart.Get()) {
            Color c = picture->GetColor();
            c.a = 0.0f;
            picture->SetColor(c);
        }
        m_state = kTitle;
        break;
    case kHowToPlay:
    case kOptions:
    case kQuitPrompt:
        // The state alone changes here: Activate left the highlight tile showing when it opened
        // the page, and the common menu has hidden its own pictures before running this action.
        m_state = kMenu;
        break;
    case kCovering:
        StartLevel();
        break;
    default:
        break;
    }
}

// The set-up runs first and m_state is written last, so whatever the set-up calls still sees the
// old state, and a state written during the set-up would be overwritten at the end.
void MainMenuMgr_QX::SetState(int32_t state, bool withSetUp)
{
    if (withSetUp) {
        switch (state) {
        case kUncovering:
            if (PelkoTransitScreen* transit = m_transit.Get())
                transit->Play(false);
            break;
        case kTitle:
            m_blinkRising = true;
            if (GUIImageComp* picture = m_pressStart.Get()) {
                Color c = picture->GetColor();
                c.a = 0.0f;
                picture->SetColor(c);
            }
            break;
        case kMenu:
            ShowBackTile();
            break;
        case kHowToPlay:
            OpenCommonPage(MenuCommonItems::kHowToPlay);
            break;
        case kOptions:
            OpenCommonPage(MenuCommonItems::kOptions);
            break;
        case kCredits:
            menu::Show(m_creditsImage, true);
            break;
        case kQuitPrompt:
            OpenCommonPage(MenuCommonItems::kQuitPrompt);
            break;
        case kCovering:
            if (PelkoTransitScreen* transit = m_transit.Get())
                transit->Play(true);
            break;
        case kScrollingIn:
            for (const auto& item : m_items)
                menu::Show(item, true);
            break;
        // Hides the tile, which does not scroll with the items. The caller must already have
        // chosen m_stateAfterScroll.
        case kScrollingOut:
            menu::Show(m_backTile, false);
            break;
        case kShipLaunch:
            menu::PlayOwnClip(m_shipAudio);
            // The timer, not the ship's position, ends the launch, so the menu still reaches the
            // level when the scene has no ship or no wakes.
            m_launchTimer = m_shipMoveDuration;
            if (RigidBody* body = m_shipBody.Get())
                body->SetConstantAcceleration(kLaunchAcceleration);
            for (const auto& wake : m_wakes)
                if (ParticleSystem* spray = wake.Get())
                    spray->SetActive(true);
            break;
        default:
            break;
        }
    }
    m_state = state;
}

void MainMenuMgr_QX::StartLevel()
{
    if (GameObject* own = GetGameObject())
        if (SceneMgr* scene = Scene())
            scene->DestroyObject(own->GetIndex());
    // Both values are stored before the scene is requested. With no pad connected the count
    // becomes max(1, 0) = 1, which covers a game played on the keyboard; three pads store 3.
    PersistentStore& store = PersistentStore::Instance();
    store.SetString("NextLevelName", std::string(kSceneFolder) + m_nextSceneName);
    // The players of the game: every connected pad, at least one.
    store.SetInt("NoOfPlayersPlaying", std::max(1, Input().ConnectedPadCount()));
    // After a successful Continue this name is the saved scene that Activate put there, not the
    // loading scene.
    RequestSceneLoad(m_loadSceneName.c_str(), true);
}

void MainMenuMgr_QX::Update(float dt)
{
    switch (m_state) {
    case kStarted:
        SetState(kUncovering, true);
        break;
    case kTitle:
        TitleStep(dt);
        break;
    case kMenu:
        MenuStep(dt);
        break;
    case kCredits:
        CreditsStep();
        break;
    case kScrollingIn:
        ScrollStep(dt, true);
        break;
    case kScrollingOut:
        ScrollStep(dt, false);
        break;
    case kShipLaunch:
        LaunchStep(dt);
        break;
    default:
        break;  // waiting for the transit screen or the common menu
    }
}

// ---------------------------------------------------------------------------------------------
// Steps

void MainMenuMgr_QX::TitleStep(float dt)
{
    // The keyboard is asked first and the loop stops at the first pad that answers. Who started is
    // not remembered; the acting player is set later, by Activate.
    bool started = m_kbStartInput.IsReleased(0);
    for (int pad = 0; pad < kPads && !started; ++pad)
        started = m_startInput.IsReleased(pad);
    if (started) {
        menu::Show(m_pressStart, false);
        menu::PlayOnce(m_audio, m_clickSound);
        // These lines take the place of SetState's set-up for kScrollingIn, so m_state is written
        // directly. The items must be shown before they scroll.
        m_stateAfterScroll = kMenu;
        for (const auto& item : m_items)
            menu::Show(item, true);
        m_state = kScrollingIn;
        return;
    }
    // The start input was handled above, so a missing picture costs the blink but not the way into
    // the menu.
    GUIImageComp* picture = m_pressStart.Get();
    if (!picture)
        return;
    Color c = picture->GetColor();
    // The speed is alpha per second: at the default 1.0 a fade takes one second each way. An
    // overshoot is cut off and turns the blink: 0.99 + 0.016 becomes 1.0, and the next frame
    // starts to fall.
    const float d = m_pressStartFadeSpeed * dt;
    if (m_blinkRising) {
        c.a += d;
        if (c.a >= 1.0f) {
            c.a = 1.0f;
            m_blinkRising = false;
        }
    } else {
        c.a -= d;
        if (c.a <= 0.0f) {
            c.a = 0.0f;
            m_blinkRising = true;
        }
    }
    picture->SetColor(c);
}

// Moves every element one step, and changes state on the first call that finds them all in place,
// one frame after the last arrival. With the defaults and dt = 0.016 a step is 0.032, so the way
// from -0.5 to 0.5 takes 32 calls, the last one cut short, and the 33rd enters the next state.
void MainMenuMgr_QX::ScrollStep(float dt, bool in)
{
    const float d = (in ? m_scrollDownSpeed : -m_scrollUpSpeed) * dt;
    bool moved = false;
    const auto scroll = [&](GUIComp* element, float target) {
        // A missing element counts as arrived, so it cannot hold up the scroll.
        if (!element)
            return;
        Vector2 p = element->GetPosition();
        // The exact comparison works because the last step stores the target itself, not a sum
        // that might land beside it.
        if (p.y == target)
            return;
        // Toward the target by d, never past it; one already past it is set onto it.
        const bool before = in ? p.y < target : p.y > target;
        p.y = before ? (in ? std::min(p.y + d, target) : std::max(p.y + d, target)) : target;
        element->SetPosition(p);
        moved = true;
    };
    scroll(m_columnBackground.Get(), in ? m_backgroundEndY : m_backgroundStartY);
    // Start and end rows use the same spacing, so the items keep their distances and arrive
    // together; the background has its own pair of ends.
    const float first = in ? m_firstItemEndY : m_firstItemStartY;
    for (int i = 0; i < kItemCount; ++i)
        scroll(m_items[i].Get(), first + static_cast<float>(i) * m_itemSpacing);
    if (!moved)
        SetState(m_stateAfterScroll, true);
}

// Picking comes before moving, and returns, so one frame never both moves the selection and
// activates it. When several pads press together the lowest index becomes the acting player; the
// keyboard acts as pad 0.
void MainMenuMgr_QX::MenuStep(float dt)
{
    for (int pad = 0; pad < kPads; ++pad)
        if (m_enterInput.IsReleased(pad)) {
            Activate(pad);
            return;
        }
    if (m_kbEnterInput.IsReleased(0)) {
        Activate(0);
        return;
    }
    // The repeat timers run down whether or not a stick is held.
    m_leftStickTimer -= dt;
    m_rightStickTimer -= dt;
    // Each timer belongs to a stick side and is shared by the four pads: when pads 0 and 1 tilt
    // their left sticks in the same frame, pad 0 moves the tile and pad 1 is held off until the
    // delay has passed.
    const auto stick = [this](const InputBinding& binding, float& timer, int pad) {
        const Vector2 axis = binding.GetAxis(pad);
        if (!menu::StickTilted(axis) || timer > 0.0f)
            return;
        // Restarted before the move is tried, so a tilt against the end of the list uses up the
        // delay as well.
        timer = menu::kStickRepeat;
        MoveSelection(menu::StickStep(axis));
    };
    for (int pad = 0; pad < kPads; ++pad) {
        stick(m_moveInputLeftThb, m_leftStickTimer, pad);
        stick(m_moveInputRightThb, m_rightStickTimer, pad);
        // Up wins when a pad releases both in one frame. The buttons ignore the repeat timers.
        if (m_moveInputUp.IsReleased(pad))
            MoveSelection(-1);
        else if (m_moveInputDown.IsReleased(pad))
            MoveSelection(1);
    }
    if (m_kbMoveInputUp.IsReleased(0))
        MoveSelection(-1);
    else if (m_kbMoveInputDown.IsReleased(0))
        MoveSelection(1);
}

void MainMenuMgr_QX::CreditsStep()
{
    // Other pads cannot close the credits: the pad that opened them or the keyboard has to.
    if (!m_backInput.IsReleased(m_actingPlayer) && !m_kbBackInput.IsReleased(0))
        return;
    menu::PlayOnce(m_audio, m_backSound);
    menu::Show(m_creditsImage, false);
    // This is the whole set-up of kMenu, which is why the state can be written directly below.
    ShowBackTile();
    m_state = kMenu;
}

void MainMenuMgr_QX::LaunchStep(float dt)
{
    m_launchTimer -= dt;
    // A duration of zero or less covers the screen on the first step after the launch.
    if (m_launchTimer > 0.0f)
        return;
    // Just the sound is stopped; the acceleration stays set on the body while the screen covers.
    if (Audio* engineSound = m_shipAudio.Get())
        engineSound->Stop();
    SetState(kCovering, true);
}

// ---------------------------------------------------------------------------------------------
// The items

Vector2 MainMenuMgr_QX::ItemPosition(int item) const
{
    // The index is not checked. m_selected qualifies because it starts at 0 and MoveSelection
    // clamps it.
    return menu::PositionOf(m_items[item]);
}

void MainMenuMgr_QX::ShowBackTile()
{
    // The item's position is read now, so the items must have finished scrolling; ScrollStep
    // enters kMenu after that.
    if (m_items[m_selected].Get())
        menu::PlaceAt(m_backTile, ItemPosition(m_selected));
    menu::Show(m_backTile, true);
    // Cleared so that the first tilt acts at once instead of waiting out a delay left from before.
    m_leftStickTimer = 0.0f;
    m_rightStickTimer = 0.0f;
}

void MainMenuMgr_QX::MoveSelection(int step)
{
    // The ends do not wrap: from item 5 a step of 1 gives min(6, 5) = 5, which counts as no move
    // and makes no sound.
    const int32_t next = std::clamp(m_selected + step, 0, kItemCount - 1);
    if (step == 0 || next == m_selected)
        return;
    m_selected = next;
    if (m_items[m_selected].Get())
        menu::PlaceAt(m_backTile, ItemPosition(m_selected));
    menu::PlayOwnClip(m_audio);
}

void MainMenuMgr_QX::OpenCommonPage(int32_t mode)
{
    if (MenuCommonItems* common = m_common.Get()) {
        // Set before the page opens because the page reads back and confirm from this pad. The
        // mode is one of MenuCommonItems' values, not this class's State of the same name, and the
        // page number is one less: mode 2 opens page 1, the options.
        common->actingPlayer = m_actingPlayer;
        common->OpenPage(mode, mode - 1);
    }
}

void MainMenuMgr_QX::Activate(int pad)
{
    // Recorded before the switch, since OpenCommonPage passes it on and CreditsStep reads it.
    m_actingPlayer = pad;
    menu::PlayOnce(m_audio, m_clickSound);
    switch (m_selected) {
    case kContinue: {
        // Only a level of the game's scenes that a player can leave (one with its pause menu) is
        // taken; anything else starts afresh.
        std::string saved;
        // The order matters: saved holds a scene name only once the lookup has succeeded, so it is
        // tested last. If any test fails, m_loadSceneName keeps its value.
        if (!m_saveKeyId.empty() && PersistentStore::Instance().TryGetString(m_saveKeyId, saved) &&
            IsContinuableScene(saved))
            m_loadSceneName = saved;
        [[fallthrough]];
    }
    case kStart:
        // The destination is set before the scroll starts; ScrollStep then enters kShipLaunch with
        // its set-up, which starts the ship.
        m_stateAfterScroll = kShipLaunch;
        menu::Show(m_backTile, false);
        m_state = kScrollingOut;
        break;
    case kHowToPlayItem:
    case kOptionsItem:
    case kQuit: {
        // Item, common menu mode and State are three separate numberings, so each is mapped by
        // name and none is converted by arithmetic.
        const int32_t mode = m_selected == kHowToPlayItem ? MenuCommonItems::kHowToPlay
                             : m_selected == kOptionsItem ? MenuCommonItems::kOptions
                                                          : MenuCommonItems::kQuitPrompt;
        // Set again at each opening because the common menu empties its back action when it runs
        // it. Without it, leaving the page would not bring this menu back to kMenu.
        if (MenuCommonItems* common = m_common.Get())
            common->backAction = TransitDoneAction();
        OpenCommonPage(mode);
        m_state = m_selected == kHowToPlayItem ? kHowToPlay : m_selected == kOptionsItem ? kOptions : kQuitPrompt;
        break;
    }
    case kCreditsItem:
        menu::Show(m_creditsImage, true);
        m_state = kCredits;
        break;
    default:
        break;
    }
}
