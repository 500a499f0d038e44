#pragma once
// The launch settings: the main window's class name, title, size and full-screen flag, the splash
// window's class name, title and image, and the first scene. Read once, first thing at program
// start, from "LaunchSettings.stn" in the working folder (settings text format, version 3) over
// built-in defaults:
//
//   Version: 3
//   @Resolution   Width (1280), Height (720)
//   @Window       ClassName ("GameWindow"), WindowName ("Plim"), IsFullScreen (1)
//   @Splash       ClassName ("GameSplash"), WindowName ("PlimSplash"), ImagePath (empty)
//   @Game         StartScene (empty; a file name under Assets\Scenes\)
//
// A missing file keeps every default silently. A file that is not a settings file or has another
// version keeps every default, and a value that does not parse keeps its default; each says so in
// one line on stderr.
#include <cstdint>
#include <string>

inline constexpr const char* kLaunchSettingsFile = "LaunchSettings.stn";
inline constexpr uint32_t kLaunchSettingsVersion = 3;

class LaunchSettings {
public:
    // Texts hold the file's bytes unchanged (UTF-8), as the window layer takes them.
    struct LaunchInfo {
        std::string windowClassName = "GameWindow";
        std::string windowName = "Plim";
        std::string splashClassName = "GameSplash";
        std::string splashWindowName = "PlimSplash";
        uint32_t width = 1280;
        uint32_t height = 720;
        bool fullScreen = true;
        std::string splashImagePath;  // as written: '\' separators
        std::string startScene;       // as written, blanks kept
    };

    // The defaults, with the launch settings file in the working folder applied.
    static LaunchInfo Load();
    // The same with the file at path.
    static LaunchInfo Load(const std::string& path);
};
