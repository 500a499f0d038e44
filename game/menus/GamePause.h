#pragma once
// Who holds the game paused: the pause menu while it is open, the lost window focus, a tool tip
// while it shows.
// The engine (every system's paused byte) and the "BGM" and "EFFECTS" channel groups run only
// while nobody holds a pause, so each holder lets go of its own pause only: regaining the focus
// never resumes a game that the menu paused, and closing the menu never resumes one that the lost
// focus paused.
//
// The window's focus callback is here too: it raises the focus-change level event
// (kFocusChangeEvent, game/common/LevelEvents.h) at once, "T" when the window loses the focus and
// the focus does not hold a pause yet, "F" when it comes back while the focus holds one. The
// components that listen take or release the focus hold.
#include <cstdint>

namespace game_pause {

enum Holder : uint32_t {
    kMenu = 1u << 0,
    kFocus = 1u << 1,
    kToolTip = 1u << 2,
};

// Takes (held) or releases a holder's pause; the engine and the game's sound follow whether
// any pause is held. Doing it twice changes nothing.
void Hold(Holder holder, bool held);
bool IsHeld(Holder holder);
bool AnyHeld();
// Releases every pause and runs the engine and the sound: a level starts or leaves running.
void ReleaseAll();
// Whether the engine is paused (the logic system's paused byte).
bool EnginePaused();

// The window focus callback (AddFocusCallback).
void DispatchFocusEvent(bool active);
// Makes DispatchFocusEvent the window's focus callback, once however many ask (not once the
// program is ending), or takes it away.
void ListenForFocus(bool listen);

}  // namespace game_pause
