// Program entry: launch settings, the single-instance check, the main window, the splash
// hand-over, the engine start and the message loop that drives the engine's frame function
// whenever no window event is waiting.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app/Splash.h"
#include "engine/core/AppShell.h"
#include "engine/runtime/Engine.h"
#include "engine/core/FrameTimer.h"
#include "engine/core/InputMgr.h"
#include "engine/core/LaunchSettings.h"
#include "engine/core/SceneMgr.h"
#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/platform/InputDevices.h"
#include "engine/platform/InstanceLock.h"
#include "engine/platform/Window.h"

namespace {

// Waits for window events and runs engine frames while none is waiting; returns the exit code.
int RunMessageLoop(Window& window)
{
    for (;;) {
        WindowEvent ev;
        if (window.PollEvent(ev)) {
            switch (ev.type) {
            case WindowEvent::Type::Close:
                // The window is going away: the exit callbacks run now, and the loop ends.
                RunExitCallbacks();
                return 0;
            case WindowEvent::Type::Quit:
                return 0;
            case WindowEvent::Type::FocusGained:
                NotifyFocusChange(true);
                break;
            case WindowEvent::Type::FocusLost:
                NotifyFocusChange(false);
                break;
            default:
                break;
            }
            continue;
        }
        Engine& engine = Engine::Instance();
        if (!engine.IsRunning())
            return 0;
        FrameTimer& timer = GetFrameTimer();
        timer.Tick();
        InputMgr::Instance().Update();
        engine.Frame();
        InputMgr::Instance().UpdateVibration(timer.Delta());
        if (!engine.IsRunning())
            return 0;
    }
}

}  // namespace

int main()
{
    // The splash thread talks to X on its own connection: that must be allowed before anything
    // else opens one.
    SplashPrepareThreads();

    const LaunchSettings::LaunchInfo info = LaunchSettings::Load();

    InstanceLock lock;
    if (lock.Acquire(info.windowClassName, info.windowName) == InstanceLock::Result::HeldElsewhere) {
        // The running game's window comes to the front and owns the message, when the window
        // system lets us find it.
        Window running;
        const bool found = running.AttachToRunning(info.windowClassName, info.windowName);
        if (found)
            running.BringToFront();
        ShowMessageBox("An instance of this game is already running!", info.windowName,
                       MessageBoxIcon::Information, found ? &running : nullptr);
        return 1;
    }

    // The settings file may hold any number; the window system takes a sane size.
    const int width = static_cast<int>(std::clamp<uint32_t>(info.width, 64, 16384));
    const int height = static_cast<int>(std::clamp<uint32_t>(info.height, 64, 16384));
    Window window;
    if (!window.Create(info.windowName, width, height, info.windowClassName)) {
        ShowMessageBox("Unable to set up graphics. Closing application...", "Error", MessageBoxIcon::Error,
                       nullptr);
        return 1;
    }

    SplashSettings splash;
    splash.className = info.splashClassName;
    splash.windowName = info.splashWindowName;
    splash.imagePath = info.splashImagePath;
    StartSplash(splash);
    WaitForSplashDrawn();

    InstallCrashHandlers(&window);
    AllowAccessibilityShortcuts(false);

    // A failure has shown its message and cleared the running flag: the loop then ends at once.
    Engine::Instance().Init(&window, width, height);
    // An empty name would name the scene folder itself.
    if (info.startScene.empty())
        std::fprintf(stderr, "%s: no start scene (key \"StartScene\" of section \"Game\"); no scene is loaded\n",
                     kLaunchSettingsFile);
    else
        RequestSceneLoad(info.startScene.c_str(), true);

    CloseSplash();
    JoinSplash();
    window.Show();
    window.Restore();
    window.Raise();
    window.Focus();
    // Full screen goes through the graphics device, which fits viewport 0 to the desktop;
    // windowed, the window keeps the launch size it was made with.
    GraphicsMgr& graphics = GraphicsMgr::Instance();
    if (info.fullScreen && graphics.device && graphics.device->IsStarted())
        graphics.SetFullscreen(true);
    else
        window.SetFullscreen(info.fullScreen, width, height);
    InputMgr::Instance().AcquireDevices();

    const int code = RunMessageLoop(window);

    Engine::Shutdown();
    RunExitCallbacks();
    window.Destroy();
    return code;
}
