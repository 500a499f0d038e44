/*
 * Turns the focus event into a pause of the master channel group and a hold on the game: the name
 * "T" sets both, "F" lifts both in the reverse order, and other names change nothing.
 */
#include "game/menus/PausingWhenLoseFocus.h"

#include "game/menus/GamePause.h"

TW_REGISTER_COMPONENT(PausingWhenLoseFocus);

namespace {

void PauseAllSound(bool paused)
{
    AudioSystem* audio = GameplayComponent::AudioSys();
    SoundChannelGroup* master = audio ? audio->GetMasterGroup() : nullptr;
    if (!master)
        return;
    master->SetPaused(paused);
    if (SoundSystem* sound = audio->GetSoundSystem())
        sound->Update();
}

}  // namespace

void PausingWhenLoseFocus::Start()
{
    game_pause::ListenForFocus(true);
    ObserveGlobalEvent(LevelEventType::MakeKey(kFocusChangeEvent), &PausingWhenLoseFocus::OnFocusEvent);
    m_listening = true;
}

void PausingWhenLoseFocus::OnDestroy()
{
    // Gives back the focus listening only when Start has asked for it, and only once, so that the
    // calls to ListenForFocus stay paired.
    if (!m_listening)
        return;
    m_listening = false;
    game_pause::ListenForFocus(false);
}

void PausingWhenLoseFocus::OnFocusEvent(const EventType& event)
{
    const auto* data = dynamic_cast<const LevelEventData*>(event.GetData());
    if (!data || event.GetId() != kFocusChangeEvent)
        return;
    if (data->GetName() == "T") {
        PauseAllSound(true);
        game_pause::Hold(game_pause::kFocus, true);
    } else if (data->GetName() == "F") {
        game_pause::Hold(game_pause::kFocus, false);
        PauseAllSound(false);
    }
}
