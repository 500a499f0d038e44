/*
 * Forwards each call to one process-wide handshake object, so starting, waiting, closing and
 * joining all act on the same state.
 */
#include "app/Splash.h"

namespace {

SplashHandshake& TheSplash()
{
    // Constructed on the first call, exactly once even if two threads arrive together.
    static SplashHandshake splash;
    return splash;
}

}  // namespace

bool StartSplash(const LaunchSettings::LaunchInfo& launchInfo)
{
    SplashSettings settings;
    settings.className = launchInfo.splashClassName;
    settings.windowName = launchInfo.splashWindowName;
    settings.imagePath = launchInfo.splashImagePath;
    return StartSplash(settings);
}

bool StartSplash(const SplashSettings& settings)
{
    // The lambda defers window creation until the handshake invokes it.
    return TheSplash().StartSplashThread(settings, [] { return CreateSplashWindow(); });
}

void WaitForSplashDrawn()
{
    TheSplash().WaitUntilDrawn();
}

void CloseSplash()
{
    TheSplash().Close();
}

void JoinSplash()
{
    TheSplash().Join();
}

int32_t SplashStateNow()
{
    return TheSplash().State();
}
