#pragma once
// Program-wide routines beside the entry point: the exit callbacks (run once, also from the
// terminate and fatal-signal handlers), the focus-change callbacks through which gameplay learns
// that the main window was activated or deactivated, and the accessibility shortcut-key switch.
#include <cstdint>

class Window;

enum AppFlagBits : uint32_t {
    kAppExitCallbacksRun = 1u << 0,
    kAppShortcutKeysAllowed = 1u << 1,
    kAppWindowActive = 1u << 3,
};

using ExitCallback = void (*)(int32_t);
using FocusCallback = void (*)(bool);

uint32_t AppFlags();

// Runs every exit callback once, in order, with 0, then empties the list. Later calls do nothing.
void RunExitCallbacks();
void AddExitCallback(ExitCallback callback);

// Appends a focus callback; refused once the exit callbacks have run.
void AddFocusCallback(FocusCallback callback);
// Removes the first occurrence; nothing when absent or once the exit callbacks have run.
void RemoveFocusCallback(FocusCallback callback);
// Records the activation state; unless the exit callbacks have run, minimises or restores the
// focus window in full screen and calls every focus callback in order.
void NotifyFocusChange(bool active);

// Routes std::terminate and the fatal signals (SIGABRT, SIGFPE, SIGILL, SIGSEGV, SIGTERM) to the
// exit callbacks, and sets the window NotifyFocusChange minimises and restores. A signal handler
// runs the exit callbacks, then restores the default action and raises the signal again, so a
// fault still ends the program and a request to stop is not swallowed.
void InstallCrashHandlers(Window* focusWindow);

// Switches the accessibility shortcut keys on (the user's settings as found at start) or off.
// The desktop keeps no such hot keys here, so only the recorded state changes; a call with the
// recorded state does nothing.
void AllowAccessibilityShortcuts(bool allow);

// Restores the start-of-program state (for tests).
void ResetAppShellForTests();
