// A second start of the game on a real X server, with and without a window manager: the running
// game's window comes to the front over a window that covered it, the message stands over it
// (a dialog owned by it, placed on it), and the second start ends with exit code 1 once the
// message is closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Window.h"
#include "support/TempDir.h"
#include "support/XSession.h"

namespace {

using xsession::XWindow;

constexpr const char* kGameClass = "GameWindow";  // the shipped launch settings' window
constexpr const char* kGameTitle = "Tidewrights";

// A working folder for the game: the built assets and shaders, and launch settings for a small
// window on a light scene.
bool MakeRunFolder(const testsupport::TempDir& dir)
{
    std::error_code ec;
    std::filesystem::create_directory_symlink(std::string(TW_RUN_DIR) + "/Assets", dir.Dir() / "Assets", ec);
    std::filesystem::create_directory_symlink(std::string(TW_RUN_DIR) + "/shaders", dir.Dir() / "shaders", ec);
    std::filesystem::create_directory(dir.Dir() / "xdg", ec);
    std::filesystem::permissions(dir.Dir() / "xdg", std::filesystem::perms::owner_all, ec);
    dir.Write("LaunchSettings.stn", std::string("Version: 3\n\n@Resolution\nWidth: 640\nHeight: 360\n\n") +
                                        "@Window\nClassName: " + kGameClass + "\nWindowName: " + kGameTitle +
                                        "\nIsFullScreen: 0\n\n@Splash\nClassName: GameSplash\nWindowName: "
                                        "Splash\nImagePath: Assets\\Textures\\Splash.png\n\n@Game\n"
                                        "StartScene: InputProbe.scn\n");
    return !ec;
}

struct Case {
    const char* name;
    bool windowManager;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SecondStartOnX : public testing::TestWithParam<Case> {};

TEST_P(SecondStartOnX, RaisesTheRunningWindowAndShowsTheMessageOverIt)
{
    const Case c = GetParam();
    const xsession::ChildRun run = xsession::RunSelfUnderXvfb(
        "1280x720x24", "SecondStartOnXChild.Body", std::string("TW_WITH_WM=") + (c.windowManager ? "1" : "0"));
    if (!run.ran)
        GTEST_SKIP() << "no X server could be started:\n" << run.log;
    if (run.passed && run.log.find("[  SKIPPED ]") != std::string::npos)
        GTEST_SKIP() << run.log;
    EXPECT_TRUE(run.passed) << run.log;
}

INSTANTIATE_TEST_SUITE_P(Sessions, SecondStartOnX,
                         testing::Values(Case{"WithWindowManager", true}, Case{"WithoutWindowManager", false}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(SecondStartOnXChild, Body)
{
    if (!xsession::EnterChild())
        GTEST_SKIP() << "run by SecondStartOnX under an X server";
    const bool withManager = std::string(std::getenv("TW_WITH_WM") ? std::getenv("TW_WITH_WM") : "") == "1";
    ASSERT_TRUE(xsession::HaveTools({"xwininfo", "xprop", "xdotool"})) << "the X tools are missing";
    testsupport::TempDir dir("tw-second-start-");
    ASSERT_TRUE(dir.Ok() && MakeRunFolder(dir));
    const std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir.File("xdg"), "SDL_AUDIODRIVER=dummy",
                                          "ALSOFT_DRIVERS=null"};

    xsession::Process manager;
    if (withManager) {
        ASSERT_TRUE(xsession::HaveTools({"evilwm"})) << "no window manager to test with";
        ASSERT_TRUE(manager.Start({"evilwm", "-fn", "fixed"}, {}, {}, dir.File("wm.log")));
        // The manager is the setting of this test, not what it tests: one that cannot start on
        // this machine (seen once on a loaded machine) makes the case a skip that says why.
        if (!xsession::WaitFor(60, [] { return xsession::WindowProperty(0, "_NET_SUPPORTING_WM_CHECK") != 0; }))
            GTEST_SKIP() << "the window manager did not start ("
                         << (manager.Running() ? "still running" : "it exited") << "); its output:\n"
                         << xsession::ReadFile(dir.File("wm.log"));
    }

    // The first start. Its connection to the server has been refused once on a loaded machine while
    // the server went on answering everyone else: the game then says so and waits on its error
    // message. A second try tells such a moment from a game that cannot start its window.
    xsession::Process first;
    uint64_t game = 0;
    std::string firstLog;
    for (int attempt = 0; attempt < 2 && game == 0; ++attempt) {
        first.Stop();
        firstLog = dir.File(attempt == 0 ? "first.log" : "first-again.log");
        ASSERT_TRUE(first.Start({TW_GAME_EXE}, env, dir.Dir().string(), firstLog));
        bool refused = false;
        xsession::WaitFor(90, [&] {
            const std::vector<XWindow> all = xsession::Windows();
            const XWindow* w = xsession::Find(all, kGameClass, true);
            game = w && w->name == kGameTitle && w->width == 640 && xsession::Viewable(w->id) ? w->id : 0;
            refused = xsession::ReadFile(firstLog).find("cannot start the window system") != std::string::npos;
            return game != 0 || refused || !first.Running();
        });
        if (game == 0 && !refused)
            break;
    }
    ASSERT_NE(game, 0u) << "the game's window did not show:\n"
                        << xsession::ReadFile(dir.File("first.log")) << xsession::ReadFile(dir.File("first-again.log"));

    // A window of another program over the game.
    Window cover;
    ASSERT_TRUE(cover.Create("Cover", 800, 500, "CoverWindow"));
    cover.Show();
    cover.Raise();
    const auto stackOf = [](const std::vector<XWindow>& all, uint64_t id) {
        const XWindow* w = xsession::FindId(all, id);
        return w ? w->stackFromTop : -1;
    };
    uint64_t coverId = 0;
    ASSERT_TRUE(xsession::WaitFor(20, [&] {
        WindowEvent e;
        while (cover.PollEvent(e)) {
        }
        const std::vector<XWindow> all = xsession::Windows();
        const XWindow* w = xsession::Find(all, "CoverWindow", true);
        coverId = w ? w->id : 0;
        return coverId && xsession::Viewable(coverId) && stackOf(all, coverId) < stackOf(all, game);
    })) << "the cover did not go over the game:\n"
         << xsession::Describe(xsession::Windows()) << "the game " << (first.Running() ? "runs" : "has exited")
         << "; its output:\n"
         << xsession::ReadFile(firstLog);

    xsession::Process second;
    ASSERT_TRUE(second.Start({TW_GAME_EXE}, env, dir.Dir().string(), dir.File("second.log")));
    // The message: a dialog owned by the game's window.
    uint64_t box = 0;
    std::vector<XWindow> all;
    const bool boxShown = xsession::WaitFor(60, [&] {
        all = xsession::Windows();
        for (const XWindow& w : all)
            if (w.id != game && w.name == kGameTitle && xsession::WindowProperty(w.id, "WM_TRANSIENT_FOR") == game &&
                xsession::Viewable(w.id)) {
                box = w.id;
                return true;
            }
        return !second.Running();
    }) && box != 0;
    ASSERT_TRUE(boxShown) << "no message over the game; the second start's output:\n"
                          << xsession::ReadFile(dir.File("second.log"));

    // Give the window system a moment to settle the stacking, then look.
    xsession::WaitFor(2, [&] {
        all = xsession::Windows();
        return stackOf(all, game) < stackOf(all, coverId);
    });
    const XWindow* g = xsession::FindId(all, game);
    const XWindow* b = xsession::FindId(all, box);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_LT(stackOf(all, game), stackOf(all, coverId)) << "the game came to the front";
    EXPECT_LT(stackOf(all, box), stackOf(all, game)) << "the message stands over the game";
    // Over the game's window, centred across it.
    EXPECT_NEAR(b->x + b->width / 2, g->x + g->width / 2, 2);
    EXPECT_GE(b->y, g->y);
    EXPECT_LE(b->y + b->height, g->y + g->height);
    if (withManager) {
        const uint64_t active = xsession::WindowProperty(0, "_NET_ACTIVE_WINDOW");
        EXPECT_TRUE(active == game || active == box) << "active: " << active;
    }
    EXPECT_TRUE(second.Running()) << "the message waits for the player";

    // OK ends the second start with exit code 1; the first goes on.
    ASSERT_TRUE(xsession::Shell("xdotool key --window " + std::to_string(box) + " Return"));
    EXPECT_EQ(second.Wait(30), 1);
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(xsession::Viewable(game)) << "the game's window stays as it was";
    first.Stop();
    cover.Destroy();
}

}  // namespace
