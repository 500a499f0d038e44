#include "game/menus/GamePause.h"

#include "engine/core/AppShell.h"
#include "game/Gameplay.h"

namespace game_pause {

namespace {

uint32_t g_holders = 0;

void Apply()
{
    const bool paused = g_holders != 0;
    if (paused == EnginePaused())
        return;
    // Pausing: the engine first, then the sound; resuming in the reverse order.
    if (paused) {
        SetSystemsPaused(true);
        if (AudioSystem* audio = GameplayComponent::AudioSys())
            audio->SetPaused(true);
    } else {
        if (AudioSystem* audio = GameplayComponent::AudioSys())
            audio->SetPaused(false);
        SetSystemsPaused(false);
    }
}

}  // namespace

void Hold(Holder holder, bool held)
{
    g_holders = held ? (g_holders | holder) : (g_holders & ~static_cast<uint32_t>(holder));
    Apply();
}

bool IsHeld(Holder holder) { return (g_holders & holder) != 0; }

bool AnyHeld() { return g_holders != 0; }

void ReleaseAll()
{
    g_holders = 0;
    if (EnginePaused()) {
        if (AudioSystem* audio = GameplayComponent::AudioSys())
            audio->SetPaused(false);
        SetSystemsPaused(false);
    }
}

bool EnginePaused()
{
    const LogicSystem* logic = GameplayComponent::Logic();
    return logic && logic->IsPaused();
}

void DispatchFocusEvent(bool active)
{
    if (!active && !IsHeld(kFocus))
        DispatchLevelEvent(kFocusChangeEvent, "T");
    else if (active && IsHeld(kFocus))
        DispatchLevelEvent(kFocusChangeEvent, "F");
}

void ListenForFocus(bool listen)
{
    // One entry serves every listener (the focus hold makes a second call raise nothing anyway),
    // and a level unloaded without its components' OnDestroy leaves no second one behind.
    RemoveFocusCallback(&DispatchFocusEvent);
    if (listen && !(AppFlags() & kAppExitCallbacksRun))
        AddFocusCallback(&DispatchFocusEvent);
}

}  // namespace game_pause
