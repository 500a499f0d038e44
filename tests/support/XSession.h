#pragma once
// Tests that need a real X server: the test program runs again under xvfb-run with only its child
// tests selected and SDL's x11 video driver; the child looks at the session through the standard X
// tools (xwininfo, xprop, xdotool) and starts the programs it needs (the game, a window manager).
#include <sys/types.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace xsession {

// What a re-run under xvfb-run gave. ran is false when no server could be started (the child
// never got to its tests): callers skip then.
struct ChildRun {
    bool ran = false;
    bool passed = false;
    std::string log;
};

// Runs this test program under xvfb-run with a screen of screen ("1280x720x24"), the tests that
// match filter, SDL's x11 video driver and the extra environment assignments env ("A=1 B=2").
ChildRun RunSelfUnderXvfb(const std::string& screen, const std::string& filter, const std::string& env = {});

// In a child started by RunSelfUnderXvfb: records that it ran and returns true; false elsewhere
// (the child tests skip then).
bool EnterChild();

// Whether every one of the programs is on the PATH.
bool HaveTools(std::initializer_list<const char*> programs);

// The text of a file (empty when it cannot be read).
std::string ReadFile(const std::string& path);

// Runs a shell command; its standard output in out when given; true when it exited with 0.
bool Shell(const std::string& command, std::string* out = nullptr);

// A program started with extra environment assignments, its output going to logFile. Ended
// (SIGTERM, then SIGKILL) when the object goes unless it has been waited for.
class Process {
public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
               const std::string& workingFolder = {}, const std::string& logFile = "/dev/null");
    bool Running();
    // Waits up to seconds for the exit; the exit code, or -1 when it did not exit (or was killed).
    int Wait(double seconds);
    void Stop();

private:
    pid_t m_pid = -1;
    int m_status = -1;
};

// One window of the session as xwininfo reports it.
struct XWindow {
    uint64_t id = 0;
    uint64_t topLevel = 0;   // the child of the root that holds it (its frame under a manager)
    int stackFromTop = -1;   // the top level's place in the stacking order, 0 on top
    int x = 0;               // position on the screen and size
    int y = 0;
    int width = 0;
    int height = 0;
    std::string name;        // empty when it has none
    std::string className;   // the class part of its class hint, empty when it has none
};

// Every window under the root, with the stacking order of the root's children.
std::vector<XWindow> Windows();
// The first window (nearest the root) with that name, or with that class when byClass.
const XWindow* Find(const std::vector<XWindow>& windows, const std::string& text, bool byClass);
const XWindow* FindId(const std::vector<XWindow>& windows, uint64_t id);
// Whether the window is mapped and all its ancestors too (the window list holds unmapped ones).
bool Viewable(uint64_t id);
// One line per window, for failure messages.
std::string Describe(const std::vector<XWindow>& windows);
// A window property holding one window id (WM_TRANSIENT_FOR, _NET_ACTIVE_WINDOW on the root when
// id is 0); 0 when it is not set.
uint64_t WindowProperty(uint64_t id, const char* property);

// Polls until done() is true or seconds pass; done()'s last answer.
template <typename F>
bool WaitFor(double seconds, F done);

}  // namespace xsession

#include <chrono>
#include <thread>

template <typename F>
bool xsession::WaitFor(double seconds, F done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
