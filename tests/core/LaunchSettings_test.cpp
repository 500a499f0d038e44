/*
 * Checks how a launch settings file is laid over built-in defaults. Most tests write a file into a
 * temporary folder, load it while stderr is captured, and compare both the resulting fields and
 * the messages. Loading always has to return a usable result: a missing file gives the defaults
 * silently, and unusable content gives defaults plus one line naming the file. The last test loads
 * the game's real settings, so it depends on the source tree and on the working folder the tests
 * run in.
 */
#include "engine/core/LaunchSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/SettingsFixtures.h"
#include "engine/core/Path.h"
#include "engine/core/SettingsFile.h"

using settingsfix::TempFolder;
using settingsfix::WriteFile;

namespace {

using Info = LaunchSettings::LaunchInfo;

// Comparing field by field lets a failure name the field that differs. A field added to LaunchInfo
// has to be added here too, or its differences go unnoticed.
void ExpectInfo(const Info& got, const Info& want)
{
    EXPECT_EQ(got.windowClassName, want.windowClassName);
    EXPECT_EQ(got.windowName, want.windowName);
    EXPECT_EQ(got.splashClassName, want.splashClassName);
    EXPECT_EQ(got.splashWindowName, want.splashWindowName);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.fullScreen, want.fullScreen);
    EXPECT_EQ(got.splashImagePath, want.splashImagePath);
    EXPECT_EQ(got.startScene, want.startScene);
}

// Each value differs from its default, so a key that is not read shows up. ClassName and
// WindowName occur under both @Window and @Splash, which makes the section decide where they go.
// There is no version line, so that tests can put one in front or leave it out.
const char* const kEveryKey =
    "\n@Resolution\nWidth: 1920\nHeight: 1080\n"
    "\n@Window\nClassName: NavalWindow\nWindowName: Plim Deluxe\nIsFullScreen: 0\n"
    "\n@Splash\nClassName: NavalSplash\nWindowName: Plim Splash\nImagePath: Assets\\Textures\\Splash.png\n"
    "\n@Game\nStartScene: mainmenu.scn\n";

Info EveryKeyInfo()
{
    Info info;
    info.width = 1920;
    info.height = 1080;
    info.windowClassName = "NavalWindow";
    info.windowName = "Plim Deluxe";
    info.fullScreen = false;
    info.splashClassName = "NavalSplash";
    info.splashWindowName = "Plim Splash";
    info.splashImagePath = "Assets\\Textures\\Splash.png";
    info.startScene = "mainmenu.scn";
    return info;
}

// Expects text with bare line feeds, since an existing CR LF would get a second CR.
std::string WithCrlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

TEST(LaunchSettings, MissingFileGivesTheDefaultsQuietly)
{
    TempFolder tmp;
    ASSERT_TRUE(tmp.Valid());
    testing::internal::CaptureStderr();
    const Info info = LaunchSettings::Load(tmp.File("LaunchSettings.stn"));
    // Having no settings file is a normal start, so it must not be reported.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(info.width, 1280u);
    EXPECT_EQ(info.height, 720u);
    EXPECT_TRUE(info.fullScreen);
    EXPECT_EQ(info.windowName, "Plim");
    EXPECT_EQ(info.windowClassName, "GameWindow");
    EXPECT_EQ(info.splashClassName, "GameSplash");
    EXPECT_EQ(info.splashWindowName, "PlimSplash");
    EXPECT_EQ(info.splashImagePath, "");
    EXPECT_EQ(info.startScene, "");
}

TEST(LaunchSettings, FilesOverTheDefaults)
{
    struct Case {
        const char* what;
        std::string text;
        Info want;
        bool reported;  // one stderr line naming the file
    };
    Info width1920;
    width1920.width = 1920;
    Info windowed;
    windowed.fullScreen = false;
    Info trailing;
    // The two blanks at the end are part of the value.
    trailing.startScene = "level 1.scn  ";

    // A wrong or absent version rejects the whole file, even with every key valid, while a bad
    // value costs only its own key. Names in the wrong section or with other case are skipped
    // without a message. The binary case passes its length of 20 because its zero bytes would
    // otherwise end the string. The over-long name is cut to kSettingsMaxValueLength and reported,
    // and the width after it must still be read.
    const Case cases[] = {
        {"every key", std::string("Version: 3\n") + kEveryKey, EveryKeyInfo(), false},
        {"every key, CRLF line ends", WithCrlf(std::string("Version: 3\n") + kEveryKey), EveryKeyInfo(), false},
        {"version 2 with every key", std::string("Version: 2\n") + kEveryKey, Info{}, true},
        {"version 4 with every key", std::string("Version: 4\n") + kEveryKey, Info{}, true},
        {"no header", kEveryKey, Info{}, true},
        {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x05\0", 20), Info{}, true},
        {"only a width", "Version: 3\n@Resolution\nWidth: 1920\n", width1920, false},
        {"IsFullScreen 0", "Version: 3\n@Window\nIsFullScreen: 0\n", windowed, false},
        {"IsFullScreen true", "Version: 3\n@Window\nIsFullScreen: true\n", Info{}, true},
        {"IsFullScreen yes", "Version: 3\n@Window\nIsFullScreen: yes\n", Info{}, true},
        {"a negative width", "Version: 3\n@Resolution\nWidth: -5\n", Info{}, true},
        {"a width that is not a number", "Version: 3\n@Resolution\nWidth: wide\n", Info{}, true},
        {"StartScene keeps its trailing blanks", "Version: 3\n@Game\nStartScene: level 1.scn  \n", trailing, false},
        {"keys in the wrong section", "Version: 3\n@Game\nWidth: 1920\nIsFullScreen: 0\n", Info{}, false},
        {"sections with other case", "Version: 3\n@resolution\nWidth: 1920\n@WINDOW\nIsFullScreen: 0\n", Info{},
         false},
        {"an over-long line", "Version: 3\n@Window\nWindowName: " + std::string(100000, 'P') + "\n@Resolution\nWidth: 1920\n",
         [] {
             Info i;
             i.width = 1920;
             i.windowName = std::string(kSettingsMaxValueLength, 'P');
             return i;
         }(),
         true},
    };
    TempFolder tmp;
    ASSERT_TRUE(tmp.Valid());
    // All cases write to this one path, so each load has to start from the defaults and not from
    // the previous result.
    const std::string path = tmp.File("LaunchSettings.stn");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path, c.text);
        testing::internal::CaptureStderr();
        const Info info = LaunchSettings::Load(path);
        const std::string err = testing::internal::GetCapturedStderr();
        ExpectInfo(info, c.want);
        if (c.reported) {
            EXPECT_NE(err.find(path), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

// A folder in the file's place: the defaults, one line naming it, and no exception out of the read.
TEST(LaunchSettings, AFolderInThePlaceOfTheFileGivesTheDefaults)
{
    TempFolder tmp;
    ASSERT_TRUE(tmp.Valid());
    const std::string path = tmp.File("LaunchSettings.stn");
    std::filesystem::create_directory(path);
    testing::internal::CaptureStderr();
    const Info info = LaunchSettings::Load(path);
    const std::string err = testing::internal::GetCapturedStderr();
    ExpectInfo(info, Info{});
    // The message has to begin with the path and a colon, not just contain it.
    EXPECT_EQ(err.find(path + ": "), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// The game's own launch settings: assembled into the working folder the tests run in.
TEST(LaunchSettings, TheGamesOwnFile)
{
    // Read from the source tree, so the check covers the file as it is kept there and not a built
    // copy.
    const std::string source = std::string(TW_SOURCE_DIR) + "/content/LaunchSettings.stn";
    testing::internal::CaptureStderr();
    const Info info = LaunchSettings::Load(source);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(info.width, 1280u);
    EXPECT_EQ(info.height, 720u);
    // The game starts in a window although the default is full screen, so this also shows that the
    // file was really applied.
    EXPECT_FALSE(info.fullScreen);
    EXPECT_EQ(info.windowName, "Tidewrights");
    // The start scene is one the content compiler builds.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(TW_SOURCE_DIR) + "/content/Assets/Scenes/" +
                                                 info.startScene + ".txt"))
        << info.startScene;
    EXPECT_EQ(info.splashImagePath, "Assets\\Textures\\Splash.png");
    // The setting keeps its backslashes on every platform, so the path has to be converted before
    // the file system is asked.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(TW_SOURCE_DIR) + "/content/" +
                                                 ToNativePath(info.splashImagePath)));

    // Load() reads the copy in the working folder.
    ASSERT_TRUE(std::filesystem::is_regular_file(kLaunchSettingsFile));
    // Without an argument the path is relative, so the result depends on the working folder.
    // Comparing with the source file also catches a copy that is out of date.
    ExpectInfo(LaunchSettings::Load(), info);
}
