/*
 * Shows a registered tip picture when its level event arrives and holds the game paused until a
 * player confirms. AddToolTip fills the list and starts the listening, OnLevelEvent picks a tip
 * and Open begins it; Update then steps it through growing, waiting, prompting and shrinking,
 * queues the tip's end event and calls Close, which releases the hold. m_showing is an index into
 * m_tips while a tip is up and -1 otherwise.
 */
#include "game/menus/ToolTipUI.h"

#include "engine/gui/GUIScreen.h"
#include "game/common/LevelEvents.h"
#include "game/menus/GamePause.h"
#include "game/menus/PauseMenuMgr.h"

void ToolTipUI::RegisterProperties()
{
    AddProperty<&ToolTipUI::m_toolTipStartEvtStr>("ToolTipStartEvtStr");
    AddProperty<&ToolTipUI::m_toolTipEndEvtStr>("ToolTipEndEvtStr");
    AddProperty<&ToolTipUI::m_waitDuration>("WaitDuration");
    AddProperty<&ToolTipUI::m_enterKey>("EnterKey");
    AddProperty<&ToolTipUI::m_origScale>("OrigScale");
    AddProperty<&ToolTipUI::m_scaleDuration>("ScaleDuration");
    AddProperty<&ToolTipUI::m_kbEnterKey>("KbEnterKey");
}

TW_REGISTER_COMPONENT(ToolTipUI);

ToolTipUI::ToolTipUI()
{
    // A tip holds the game paused: a paused tip player could never let it go.
    SetPausable(false);
}

void ToolTipUI::Start()
{
    // Fixed keys that confirm a tip whatever the two configured bindings are.
    m_enterFallback = InputBinding("ENTER");
    m_spaceFallback = InputBinding("SPACE");
    m_picture = CompHandle<GUIImageComp>(FindBelow<GUIImageComp>("UI_ToolTipImg"));
    m_prompt = CompHandle<GUIImageComp>(FindBelow<GUIImageComp>("UI_ToolTipCont"));
    if (GUIImageComp* picture = m_picture.Get())
        picture->SetActive(false);
    if (GUIImageComp* prompt = m_prompt.Get())
        prompt->SetActive(false);
    m_showing = -1;
    m_state = kIdle;
    // A new level has no tip on display, whatever the last one left.
    game_pause::Hold(game_pause::kToolTip, false);
    m_pauseMenu.Get();
}

void ToolTipUI::OnDestroy()
{
    // Destroyed with a tip up, it must still release the pause hold and switch the pause menu back
    // on.
    if (m_state != kIdle)
        Close();
}

void ToolTipUI::AddToolTip(const std::string& texturePath, const std::string& triggerName, const std::string& endName)
{
    // Once the subscription has succeeded, m_listening keeps later tips from adding another.
    if (!m_listening)
        m_listening = ObserveGlobalEvent(LevelEventType::MakeKey(LEVEL_EVENT_END), &ToolTipUI::OnLevelEvent);
    ToolTipEntry tip;
    if (!texturePath.empty())
        GUILoadTexture(texturePath, tip.texture);
    // Both keys are for LEVEL_EVENT_END, so it is the names that tell the tips apart.
    tip.trigger = LevelEventType::MakeKey(LEVEL_EVENT_END);
    tip.triggerName = triggerName;
    tip.end = LevelEventType::MakeKey(LEVEL_EVENT_END);
    tip.endName = endName;
    m_tips.push_back(std::move(tip));
}

void ToolTipUI::OnLevelEvent(const EventType& event)
{
    const LevelEventData* data = static_cast<const LevelEventType&>(event).GetLevelData();
    if (!data)
        return;
    for (size_t i = 0; i < m_tips.size(); ++i) {
        // The first match in the order of adding wins, so a later tip with the same trigger name
        // is not reached.
        if (m_tips[i].trigger == event.Key() && m_tips[i].triggerName == data->GetName()) {
            Open(static_cast<int32_t>(i));
            return;
        }
    }
}

void ToolTipUI::Open(int32_t tip)
{
    m_showing = tip;
    if (GUIImageComp* picture = m_picture.Get()) {
        picture->SetActive(true);
        picture->SetTextureId(m_tips[static_cast<size_t>(tip)].texture);
    }
    if (GUIImageComp* prompt = m_prompt.Get())
        prompt->SetActive(false);
    game_pause::Hold(game_pause::kToolTip, true);
    m_size = Vector2{};
    SetSize(m_size);
    // Written as a negation so that zero, negative and NaN durations all skip the animation and
    // the division below.
    m_instant = !(m_scaleDuration > 0.0f);
    // Size gained per second: an OrigScale of 300 by 200 over 0.5 seconds gives 600 by 400.
    m_growthRate = m_instant ? Vector2{} : m_origScale * (1.0f / m_scaleDuration);
    m_state = kGrowing;
    ShowPauseMenu(false);
}

void ToolTipUI::Close()
{
    if (GUIImageComp* picture = m_picture.Get())
        picture->SetActive(false);
    if (GUIImageComp* prompt = m_prompt.Get())
        prompt->SetActive(false);
    game_pause::Hold(game_pause::kToolTip, false);
    m_showing = -1;
    m_state = kIdle;
    ShowPauseMenu(true);
}

void ToolTipUI::ShowPauseMenu(bool on) const
{
    if (PauseMenuMgr* menu = m_pauseMenu.Get())
        menu->SetActive(on);
}

void ToolTipUI::SetSize(Vector2 size) const
{
    if (GUIImageComp* picture = m_picture.Get())
        picture->SetScale(size);
}

bool ToolTipUI::Confirmed() const
{
    // Any of four players may confirm with EnterKey, while the other bindings are read for player
    // 0. Releases are tested, so a key already held when the prompt appears counts once it is let
    // go.
    for (int player = 0; player < 4; ++player)
        if (m_enterKey.IsReleased(player))
            return true;
    return m_kbEnterKey.IsReleased(0) || m_enterFallback.IsReleased(0) || m_spaceFallback.IsReleased(0);
}

void ToolTipUI::Update(float dt)
{
    switch (m_state) {
    case kGrowing:
        m_size = m_size + m_growthRate * dt;
        // Both axes grow by the same fraction per second, so x alone tells when the full size is
        // reached; any overshoot is cut off.
        if (m_instant || m_size.x >= m_origScale.x) {
            m_size = m_origScale;
            m_waitTimer = m_waitDuration;
            m_state = kWaiting;
        }
        SetSize(m_size);
        break;
    case kWaiting:
        m_waitTimer -= dt;
        if (m_waitTimer <= 0.0f) {
            if (GUIImageComp* prompt = m_prompt.Get())
                prompt->SetActive(true);
            // Confirmed is asked only from this state on, so a release during the growth or the
            // wait does not dismiss the tip.
            m_state = kPrompting;
        }
        break;
    case kPrompting:
        if (Confirmed()) {
            if (GUIImageComp* prompt = m_prompt.Get())
                prompt->SetActive(false);
            m_state = kShrinking;
        }
        break;
    case kShrinking:
        // Uses the growth rate, so shrinking takes about as long as growing did.
        m_size = m_size - m_growthRate * dt;
        if (m_instant || m_size.x <= 0.0f) {
            m_size = Vector2{};
            SetSize(m_size);
            // Fetched before Close, which sets m_showing to -1.
            const ToolTipEntry& tip = m_tips[static_cast<size_t>(m_showing)];
            QueueLevelEvent(tip.end.eventId, tip.endName);
            Close();
            break;
        }
        SetSize(m_size);
        break;
    default:
        break;
    }
}
