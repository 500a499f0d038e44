/*
 * Shows the pages that several menus share, namely how to play, options, credits and the yes/no
 * prompts, and reads their input. An owner finds the component with FindFor, sets actingPlayer and
 * the actions it needs, then calls OpenPage; from there Update handles input according to m_mode.
 * Leaving a page goes through ClosePage, which hides it and runs backAction, while a confirmed
 * prompt runs confirmAction or quits. kNone means that nothing is open and input is ignored. The
 * back action is used up by one closing, so an owner has to set it before each opening.
 */
#include "game/menus/MenuCommonItems.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/menus/MenuNavigation.h"

namespace {

constexpr int kPads = 4;

void MuteGroup(SoundChannelGroup* group, bool mute)
{
    if (group)
        group->SetMute(mute);
}

}  // namespace

void MenuCommonItems::RegisterProperties()
{
    AddProperty<&MenuCommonItems::m_moveInputLeftThb>("MoveInputLeftThb");
    AddProperty<&MenuCommonItems::m_moveInputRightThb>("MoveInputRightThb");
    AddProperty<&MenuCommonItems::m_moveInputUp>("MoveInputUp");
    AddProperty<&MenuCommonItems::m_moveInputDown>("MoveInputDown");
    AddProperty<&MenuCommonItems::m_enterInput>("EnterInput");
    AddProperty<&MenuCommonItems::m_backInput>("BackInput");
    AddProperty<&MenuCommonItems::m_kbMoveInputUp>("KbMoveInputUp");
    AddProperty<&MenuCommonItems::m_kbMoveInputDown>("KbMoveInputDown");
    AddProperty<&MenuCommonItems::m_kbEnterInput>("KbEnterInput");
    AddProperty<&MenuCommonItems::m_kbBackInput>("KbBackInput");
    AddProperty<&MenuCommonItems::m_clickSound>("ClickSound");
    AddProperty<&MenuCommonItems::m_backSound>("BackSound");
}

TW_REGISTER_COMPONENT(MenuCommonItems);

// Returns null in both failure cases, after reporting through the calling menu which part is
// absent, the object or its component. Callers must be ready for null.
MenuCommonItems* MenuCommonItems::FindFor(const GameplayComponent& menu)
{
    GameObject* object = menu.FindBelow("UI_CommonMenu");
    MenuCommonItems* common = object ? object->GetComponent<MenuCommonItems>() : nullptr;
    if (!object)
        menu.ReportMissing("no object named \"UI_CommonMenu\" below it");
    else if (!common)
        menu.ReportMissing("object \"UI_CommonMenu\" has no MenuCommonItems");
    return common;
}

// Looks up every picture and button and hides them, so a page appears only through OpenPage, and
// ClosePage has to hide just what its own mode showed.
void MenuCommonItems::Start()
{
    m_audio = CompHandle<Audio>(GetComponent<Audio>());
    const auto image = [this](const std::string& name) {
        return CompHandle<GUIImageComp>(FindBelow<GUIImageComp>(name.c_str()));
    };
    const auto button = [this](const std::string& name) {
        return CompHandle<GUIButtonComp>(FindBelow<GUIButtonComp>(name.c_str()));
    };

    m_howToPlay = image("UI_HowToPlayImg");
    m_credits = image("UI_CreditsImg");
    menu::Show(m_howToPlay, false);
    menu::Show(m_credits, false);

    for (int i = 0; i < kOptionCount; ++i) {
        // The objects are numbered from 1 and the array from 0: m_options[0] takes
        // UI_OptionText_1, UI_ToggleBox_1 and UI_Tick_1.
        const std::string n = std::to_string(i + 1);
        OptionRecord& option = m_options[i];
        option.text = image("UI_OptionText_" + n);
        option.box = button("UI_ToggleBox_" + n);
        option.tick = image("UI_Tick_" + n);
        menu::Show(option.text, false);
        menu::Show(option.box, false);
        menu::Show(option.tick, false);
    }
    // The starting values come from the engine's present settings, so the ticks agree with what is
    // in force. On means not muted: without an audio system the inner test is false and both sound
    // options read as on.
    const AudioSystem* audio = AudioSys();
    m_options[kFullScreen].on = Graphics().IsFullscreen();
    m_options[kMusic].on = !(audio && menu::GroupMuted(audio->GetBGMGroup()));
    // The effects group speaks for this option here, although ApplyOption mutes the unpausable
    // group along with it.
    m_options[kSoundEffects].on = !(audio && menu::GroupMuted(audio->GetEffectsGroup()));

    m_optionsBackground = image("UI_ToggleOpBgImg");
    m_optionHighlight = image("UI_ToggleOpSelBgImg");
    menu::Show(m_optionsBackground, false);
    menu::Show(m_optionHighlight, false);

    m_restartText = image("UI_RestartLvlText");
    m_returnText = image("UI_ReturnToMMText");
    m_quitText = image("UI_QuitGameText");
    m_retryText = image("UI_RetryLvlText");
    m_wonText = image("UI_WonLvlText");
    m_dim = image("UI_ScreenDimImg");
    menu::Show(m_dim, false);
    m_yes = button("UI_ChoiceYes");
    m_no = button("UI_ChoiceNo");
    m_promptBackground = image("UI_ConfirmBgImg");
    m_answerHighlight = image("UI_ConfirmSelBgImg");
    for (const auto* text : {&m_restartText, &m_returnText, &m_quitText, &m_retryText, &m_wonText})
        menu::Show(*text, false);
    menu::Show(m_yes, false);
    menu::Show(m_no, false);
    menu::Show(m_promptBackground, false);
    menu::Show(m_answerHighlight, false);

    m_mode = kNone;
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void MenuCommonItems::OpenPage(int32_t mode, int32_t page)
{
    // The page selects the pictures to show, the mode selects how Update and ClosePage treat them
    // afterwards. They are separate arguments, so the caller must pass a matching pair; with a
    // wrong mode the shown pictures would not be the ones hidden on closing.
    menu::Show(m_dim, true);
    switch (page) {
    case 0:
        menu::Show(m_howToPlay, true);
        break;
    case 1:
        for (const OptionRecord& option : m_options) {
            menu::Show(option.text, true);
            menu::Show(option.box, true);
            // Ticks of options that are off need no hiding here: Start, ClosePage and ToggleOption
            // leave them hidden.
            if (option.on)
                menu::Show(option.tick, true);
        }
        // Reset before PlaceOptionHighlight, which reads it to find the row.
        m_optionSelection = 0;
        menu::Show(m_optionsBackground, true);
        PlaceOptionHighlight();
        menu::Show(m_optionHighlight, true);
        break;
    case 4:
        menu::Show(m_credits, true);
        break;
    case 2:
    case 3:
    case 5:
    case 6:
        // The question is chosen by mode, so the four prompt pages can share this call.
        ShowPrompt(mode, true);
        break;
    default:
        break;
    }
    m_mode = mode;
    // The release that opened the page may still be reported when this component updates in the
    // same frame. Without the skip, the press that chose Options could also toggle the first
    // option.
    m_skipNextUpdate = true;
}

// Hides the page, marks the menu as closed and then lets the owner react. Both leaving with Back
// and answering No on a prompt end up here.
void MenuCommonItems::ClosePage(int32_t mode)
{
    switch (mode) {
    case kHowToPlay:
        menu::Show(m_howToPlay, false);
        break;
    case kOptions:
        for (const OptionRecord& option : m_options) {
            menu::Show(option.text, false);
            menu::Show(option.box, false);
            menu::Show(option.tick, false);
        }
        menu::Show(m_optionsBackground, false);
        menu::Show(m_optionHighlight, false);
        break;
    case kCredits:
        menu::Show(m_credits, false);
        break;
    case kRestartPrompt:
    case kReturnPrompt:
    case kQuitPrompt:
    case kRetryPrompt:
        ShowPrompt(mode, false);
        break;
    default:
        break;
    }
    menu::Show(m_dim, false);
    // The screen is closed before the back action runs, so an action that opens another screen
    // keeps it open.
    m_mode = kNone;
    // Tests the parameter, because m_mode has just been cleared. Closing with kNone leaves
    // backAction in place for later.
    if (mode != kNone)
        RunBackAction();
}

void MenuCommonItems::ShowPrompt(int32_t mode, bool show)
{
    if (mode == kRetryPrompt && !show) {
        // Either question may be the one shown.
        menu::Show(m_retryText, false);
        menu::Show(m_wonText, false);
    }
    menu::Show(PromptText(mode), show);
    menu::Show(m_promptBackground, show);
    menu::Show(m_answerHighlight, show);
    menu::Show(m_yes, show);
    menu::Show(m_no, show);
    if (show) {
        // Each prompt opens on No, so a hasty confirm declines. The fields are set directly
        // because SetAnswer would play the move sound, and would skip placing the highlight if the
        // answer were No already.
        m_answer = kNo;
        PlaceAnswerHighlight();
    }
}

// The retry prompt has two questions: the won text is used when the level was won and that picture
// exists, otherwise the retry text. Modes that are not prompts give an empty handle.
CompHandle<GUIImageComp> MenuCommonItems::PromptText(int32_t mode) const
{
    switch (mode) {
    case kRestartPrompt:
        return m_restartText;
    case kReturnPrompt:
        return m_returnText;
    case kQuitPrompt:
        return m_quitText;
    case kRetryPrompt:
        return m_levelWon && m_wonText.Get() ? m_wonText : m_retryText;
    default:
        return {};
    }
}

// One action serves one closing. With none set, the page just closes.
void MenuCommonItems::RunBackAction()
{
    if (!backAction)
        return;
    // Emptied before it runs: an action that sets a new one keeps it.
    const std::function<void()> action = std::exchange(backAction, nullptr);
    action();
}

// Leaves the open page with the back sound. Answering No calls ClosePage directly instead, having
// already played the click sound.
void MenuCommonItems::GoBack()
{
    menu::PlayOnce(m_audio, m_backSound);
    ClosePage(m_mode);
}

// ---------------------------------------------------------------------------------------------
// Update

bool MenuCommonItems::ConfirmReleased(int pad) const
{
    // The keyboard counts beside the given pad, whichever player is acting.
    return m_enterInput.IsReleased(pad) || m_kbEnterInput.IsReleased(0);
}

bool MenuCommonItems::BackReleased() const
{
    return m_backInput.IsReleased(actingPlayer) || m_kbBackInput.IsReleased(0);
}

// Handles at most one kind of input per frame on the options and prompts: confirm first, then
// back, then movement. A confirm therefore applies to the row or answer highlighted before this
// frame.
void MenuCommonItems::Update(float dt)
{
    if (m_skipNextUpdate) {
        m_skipNextUpdate = false;
        return;
    }
    switch (m_mode) {
    case kHowToPlay:
    case kCredits:
        // There is nothing to confirm on these pages; a frame in which confirm and back are both
        // released leaves the page open.
        if (ConfirmReleased(actingPlayer))
            return;
        if (BackReleased())
            GoBack();
        return;
    case kOptions:
        if (ConfirmReleased(actingPlayer)) {
            menu::PlayOnce(m_audio, m_clickSound);
            ToggleOption(m_optionSelection);
        } else if (BackReleased()) {
            GoBack();
        } else {
            NavigateOptions(dt);
        }
        return;
    case kRestartPrompt:
    case kReturnPrompt:
    case kQuitPrompt:
        if (ConfirmReleased(actingPlayer)) {
            menu::PlayOnce(m_audio, m_clickSound);
            if (m_answer == kNo) {
                // No counts as leaving, so the owner's back action runs just as it does for Back.
                ClosePage(m_mode);
            } else if (m_mode == kQuitPrompt) {
                QuitEngine();
            } else if (confirmAction) {
                // Cleared before the call, so that a page opened by the action keeps its own mode.
                // ClosePage is not used here: the prompt's pictures stay up and backAction does
                // not run. With no confirmAction set, Yes leaves the prompt open.
                m_mode = kNone;
                confirmAction();
            }
        } else if (BackReleased()) {
            GoBack();
        } else {
            NavigatePrompt(dt);
        }
        return;
    // Any pad or the keyboard may answer this prompt, and Back is not read. The action runs for
    // Yes and No alike, so telling them apart is left to it.
    case kRetryPrompt: {
        bool confirmed = m_kbEnterInput.IsReleased(0);
        for (int pad = 0; pad < kPads && !confirmed; ++pad)
            confirmed = m_enterInput.IsReleased(pad);
        if (confirmed) {
            menu::PlayOnce(m_audio, m_clickSound);
            if (confirmAction) {
                m_mode = kNone;
                confirmAction();
            }
        } else {
            NavigatePrompt(dt);
        }
        return;
    }
    default:
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Options

void MenuCommonItems::ToggleOption(int option)
{
    // The index is checked here because ApplyOption uses it on the array without a check.
    if (option < 0 || option >= kOptionCount)
        return;
    OptionRecord& record = m_options[option];
    // The record, the tick and the engine setting change together, which keeps the display true to
    // the setting.
    record.on = !record.on;
    menu::Show(record.tick, record.on);
    ApplyOption(option);
}

// Passes the recorded value on to the engine. The sound groups take a mute flag, the opposite of
// on: music on = true gives mute = false.
void MenuCommonItems::ApplyOption(int option) const
{
    const bool on = m_options[option].on;
    AudioSystem* audio = AudioSys();
    switch (option) {
    case kFullScreen:
        Graphics().SetFullscreen(on);
        break;
    case kMusic:
        if (audio)
            MuteGroup(audio->GetBGMGroup(), !on);
        break;
    case kSoundEffects:
        // Both groups follow the one option. Without an audio system the record and tick still
        // change, but there is nothing to mute.
        if (audio) {
            MuteGroup(audio->GetUnpausableGroup(), !on);
            MuteGroup(audio->GetEffectsGroup(), !on);
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Navigation

int MenuCommonItems::StickStep(const InputBinding& stick, float& timer, int pad)
{
    const Vector2 axis = stick.GetAxis(pad);
    if (!menu::StickTilted(axis)) {
        timer = 0.0f;  // released: the next tilt acts at once
        return 0;
    }
    // A held stick is silent until the timer runs out, then steps again, giving one step per
    // kStickRepeat. The callers lower the timer by dt before asking.
    if (timer > 0.0f)
        return 0;
    timer = menu::kStickRepeat;
    return menu::StickStep(axis);
}

void MenuCommonItems::NavigateOptions(float dt)
{
    m_leftStickTimer -= dt;
    m_rightStickTimer -= dt;
    // The selection stops at the first and last option without wrapping, and a step that changes
    // nothing makes no sound.
    const auto move = [this](int step) {
        const int32_t next = std::clamp(m_optionSelection + step, 0, kOptionCount - 1);
        if (step == 0 || next == m_optionSelection)
            return;
        m_optionSelection = next;
        PlaceOptionHighlight();
        menu::PlayOwnClip(m_audio);
    };
    // Each stick's step, then one step from the buttons.
    move(StickStep(m_moveInputLeftThb, m_leftStickTimer, actingPlayer));
    move(StickStep(m_moveInputRightThb, m_rightStickTimer, actingPlayer));
    // Pad and keyboard are merged here, so pressing the same direction on both gives one step, and
    // up wins over down.
    if (m_moveInputUp.IsReleased(actingPlayer) || m_kbMoveInputUp.IsReleased(0))
        move(-1);
    else if (m_moveInputDown.IsReleased(actingPlayer) || m_kbMoveInputDown.IsReleased(0))
        move(1);
}

void MenuCommonItems::NavigatePrompt(float dt)
{
    m_leftStickTimer -= dt;
    m_rightStickTimer -= dt;
    // Up picks Yes, down picks No.
    const auto pick = [this](int step) {
        if (step < 0)
            SetAnswer(kYes);
        else if (step > 0)
            SetAnswer(kNo);
    };
    // The test of the current answer makes up and down released together act as a switch: from No,
    // up applies and gives Yes; from Yes, up is passed over and down gives No.
    const auto buttons = [&](const InputBinding& up, const InputBinding& down, int pad) {
        if (up.IsReleased(pad) && m_answer == kNo)
            SetAnswer(kYes);
        else if (down.IsReleased(pad) && m_answer == kYes)
            SetAnswer(kNo);
    };
    // The retry prompt listens to pads 0 to 3; for the other prompts first equals last and the
    // loop runs once, for the acting player. The pads share the two stick timers, but a repeated
    // step the same way has no effect because SetAnswer ignores the answer already held.
    const int first = m_mode == kRetryPrompt ? 0 : actingPlayer;
    const int last = m_mode == kRetryPrompt ? kPads - 1 : actingPlayer;
    for (int pad = first; pad <= last; ++pad) {
        pick(StickStep(m_moveInputLeftThb, m_leftStickTimer, pad));
        pick(StickStep(m_moveInputRightThb, m_rightStickTimer, pad));
        buttons(m_moveInputUp, m_moveInputDown, pad);
    }
    // Outside the loop, so the keyboard is read once however many pads are asked.
    buttons(m_kbMoveInputUp, m_kbMoveInputDown, 0);
}

void MenuCommonItems::SetAnswer(int32_t answer)
{
    // Keeps the move sound for real changes; pushing up while on Yes stays silent.
    if (answer == m_answer)
        return;
    m_answer = answer;
    PlaceAnswerHighlight();
    menu::PlayOwnClip(m_audio);
}

void MenuCommonItems::PlaceOptionHighlight() const
{
    GUIImageComp* highlight = m_optionHighlight.Get();
    if (!highlight)
        return;
    // Only the row is taken from the box; the highlight keeps its own x. A highlight at (0.5, 0.3)
    // with the box at (0.7, 0.42) goes to (0.5, 0.42).
    const Vector2 own = highlight->GetPosition();
    const Vector2 box = menu::PositionOf(m_options[m_optionSelection].box, own);
    highlight->SetPosition(Vector2{own.x, box.y});
}

void MenuCommonItems::PlaceAnswerHighlight() const
{
    // Unlike the option highlight, this one takes both coordinates of the chosen button. If that
    // button is missing, the highlight stays where it was.
    const CompHandle<GUIButtonComp>& chosen = m_answer == kYes ? m_yes : m_no;
    if (chosen.Get())
        menu::PlaceAt(m_answerHighlight, menu::PositionOf(chosen));
}
