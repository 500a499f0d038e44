#pragma once
// The program's splash screen, shown by its own thread while the main thread starts the engine.
// The entry point calls, in this order:
//   SplashPrepareThreads();            first thing, before SDL or anything else talks to X
//   StartSplash(launchInfo);           after the main window is created (hidden)
//   WaitForSplashDrawn();              the splash is on screen (state 3)
//   ... install handlers, start the engine, queue the first scene ...
//   CloseSplash();                     fades out and hides the splash (state 4, then 5)
//   JoinSplash();                      the splash thread has released its window
//   ... show and focus the main window, run the message loop ...
#include "engine/core/LaunchSettings.h"
#include "engine/core/SplashHandshake.h"
#include "engine/platform/SplashWindow.h"

// Starts the splash thread with its own copy of the settings (once; later calls do nothing and
// return false). The first form takes the splash section of the launch settings.
bool StartSplash(const LaunchSettings::LaunchInfo& launchInfo);
bool StartSplash(const SplashSettings& settings);
void WaitForSplashDrawn();
void CloseSplash();
void JoinSplash();

// The state word, 0 to 5 (SplashStateValue).
int32_t SplashStateNow();
