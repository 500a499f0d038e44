/*
 * Keeps process-wide state for shutdown and window focus: a set of atomic flags, two callback
 * lists and the window that reacts to focus. Normal exit, a fatal signal and std::terminate all
 * lead to RunExitCallbacks, which does its work once. After that, new callbacks are refused and
 * focus changes only update the active flag.
 */
#include "engine/core/AppShell.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <vector>

#include "engine/platform/Window.h"

namespace {

std::atomic<uint32_t> s_flags{0};
// Built on first use, so callbacks can be added while other files' globals are still being
// constructed.
std::vector<ExitCallback>& ExitCallbacks()
{
    static std::vector<ExitCallback> list;
    return list;
}
std::vector<FocusCallback>& FocusCallbacks()
{
    static std::vector<FocusCallback> list;
    return list;
}
Window* s_focusWindow = nullptr;

bool ExitCallbacksRun()
{
    return (s_flags.load() & kAppExitCallbacksRun) != 0;
}

constexpr int kFatalSignals[] = {SIGABRT, SIGFPE, SIGILL, SIGSEGV, SIGTERM};

extern "C" void OnFatalSignal(int sig)
{
    RunExitCallbacks();
    // With the default action back, raising the signal again ends the process with that signal's
    // usual status.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void OnTerminate()
{
    RunExitCallbacks();
    // Otherwise abort would enter OnFatalSignal.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

// Runs at program exit: the exit guard re-applies the user's shortcut-key settings and runs the
// exit callbacks.
struct ExitGuard {
    ~ExitGuard()
    {
        if (!(s_flags.load() & kAppShortcutKeysAllowed))
            AllowAccessibilityShortcuts(true);
        RunExitCallbacks();
    }
};
ExitGuard s_exitGuard;

}  // namespace

uint32_t AppFlags()
{
    return s_flags.load();
}

void RunExitCallbacks()
{
    // Setting the bit and reading its old value in one step lets a single caller through. It also
    // comes before the loop, so a callback that adds another cannot change the list being walked.
    const uint32_t before = s_flags.fetch_or(kAppExitCallbacksRun);
    if (before & kAppExitCallbacksRun)
        return;
    auto& list = ExitCallbacks();
    for (ExitCallback cb : list)
        if (cb)
            cb(0);
    list.clear();
}

void AddExitCallback(ExitCallback callback)
{
    if (!ExitCallbacksRun() && callback)
        ExitCallbacks().push_back(callback);
}

void AddFocusCallback(FocusCallback callback)
{
    if (ExitCallbacksRun() || !callback)
        return;
    FocusCallbacks().push_back(callback);
}

void RemoveFocusCallback(FocusCallback callback)
{
    if (ExitCallbacksRun())
        return;
    auto& list = FocusCallbacks();
    // Removes the first match only: a callback added twice is still called once per change.
    auto it = std::find(list.begin(), list.end(), callback);
    if (it != list.end())
        list.erase(it);
}

void NotifyFocusChange(bool active)
{
    if (active)
        s_flags.fetch_or(kAppWindowActive);
    else
        s_flags.fetch_and(~static_cast<uint32_t>(kAppWindowActive));
    if (ExitCallbacksRun())
        return;
    if (s_focusWindow && s_focusWindow->IsFullscreen()) {
        if (active)
            s_focusWindow->Restore();
        else
            s_focusWindow->Minimise();
    }
    // A callback may remove itself; walk a copy.
    const std::vector<FocusCallback> callbacks = FocusCallbacks();
    // A callback removed by an earlier one during this walk is still called this time.
    for (FocusCallback cb : callbacks)
        cb(active);
}

void InstallCrashHandlers(Window* focusWindow)
{
    ExitCallbacks().reserve(16);
    std::set_terminate(&OnTerminate);
    for (int sig : kFatalSignals)
        std::signal(sig, &OnFatalSignal);
    // Not owned: the window must stay valid for as long as focus changes are reported.
    s_focusWindow = focusWindow;
}

void AllowAccessibilityShortcuts(bool allow)
{
    const bool allowed = (s_flags.load() & kAppShortcutKeysAllowed) != 0;
    if (allow == allowed)
        return;
    if (allow)
        s_flags.fetch_or(kAppShortcutKeysAllowed);
    else
        s_flags.fetch_and(~static_cast<uint32_t>(kAppShortcutKeysAllowed));
}

void ResetAppShellForTests()
{
    // Also lifts the run-once mark, so exit callbacks can be added and run again.
    s_flags.store(0);
    ExitCallbacks().clear();
    FocusCallbacks().clear();
    s_focusWindow = nullptr;
}
