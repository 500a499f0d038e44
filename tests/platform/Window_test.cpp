// The main window layer: creation hidden at the asked client size, showing, the GL context, the
// event pump, message boxes without a display, and full screen on a real X server (Xvfb).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/graphics/GraphicsMgr.h"
#include "engine/platform/Window.h"
#include "support/XvfbChild.h"

namespace {

namespace fs = std::filesystem;

// Drains the pump; the count is bounded so a pump that never runs dry fails instead of hanging.
int DrainEvents(Window& w, WindowEvent* last = nullptr, WindowEvent::Type* wanted = nullptr, bool* seen = nullptr)
{
    int n = 0;
    WindowEvent e;
    while (n < 10000 && w.PollEvent(e)) {
        ++n;
        if (last)
            *last = e;
        if (wanted && seen && e.type == *wanted)
            *seen = true;
    }
    return n;
}

TEST(WindowTest, CreatedHiddenAtTheClientSizeWithAContext)
{
    Window w;
    ASSERT_TRUE(w.Create("Tidewrights \xe2\x9a\x93 test", 320, 200));
    EXPECT_TRUE(w.IsOpen());
    EXPECT_NE(w.Id(), 0u);
    EXPECT_FALSE(w.IsVisible()) << "created hidden";
    int cw = 0, ch = 0;
    w.ClientSize(cw, ch);
    EXPECT_EQ(cw, 320);
    EXPECT_EQ(ch, 200);
    w.DrawableSize(cw, ch);
    EXPECT_EQ(cw, 320);
    EXPECT_EQ(ch, 200);

    ASSERT_TRUE(w.CreateGLContext());
    EXPECT_TRUE(w.HasGLContext());
    EXPECT_TRUE(w.CreateGLContext()) << "a second call keeps the context";
    w.Show();
    w.Restore();
    w.Raise();
    w.Focus();
    EXPECT_TRUE(w.IsVisible());
    w.SwapBuffers();

    EXPECT_LT(DrainEvents(w), 10000) << "the pump runs dry";
    w.Destroy();
    EXPECT_FALSE(w.IsOpen());
    EXPECT_FALSE(w.HasGLContext());
    w.Destroy();  // twice is harmless
    WindowEvent e;
    EXPECT_FALSE(w.PollEvent(e));
    w.Show();
    w.SetFullscreen(true, 1, 1);  // no window: nothing happens
}

// Without a display the box is a line on stderr.
TEST(WindowTest, MessageBoxFallsBackToStderr)
{
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    ShowMessageBox("Unable to set up graphics. Closing application...", "Error", MessageBoxIcon::Error);
    const std::string err = testing::internal::GetCapturedStderr();
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_NE(err.find("Error: Unable to set up graphics. Closing application...\n"), std::string::npos) << err;
}

// ---- full screen on an X server ------------------------------------------------------------------
// The parent re-runs this test program under xvfb-run with the x11 video driver and only the
// child test below; the child writes a marker when it runs, so a server that cannot start is a
// skip and a failing child is a failure.

constexpr const char* kChildVariable = "TW_XVFB_CHILD_MARKER";

TEST(WindowOnX, FullScreenToggle)
{
    const testsupport::XvfbChildRun run = testsupport::RunUnderXvfb("WindowOnXChild.*", kChildVariable, "1920x1200x24");
    if (!run.ran)
        GTEST_SKIP() << "no X server could be started:\n" << run.log;
    EXPECT_TRUE(run.Passed()) << run.log;
}

TEST(WindowOnXChild, FullScreenToggleBody)
{
    if (!testsupport::XvfbChildStarted(kChildVariable))
        GTEST_SKIP() << "run by WindowOnX.FullScreenToggle under an X server";

    Window w;
    ASSERT_TRUE(w.Create("Tidewrights", 1280, 720));
    GraphicsMgr& mgr = GraphicsMgr::Instance();
    ASSERT_TRUE(mgr.Init(&w, 1280, 720));
    w.Show();
    int deskW = 0, deskH = 0;
    ASSERT_TRUE(DesktopSize(deskW, deskH));
    EXPECT_EQ(deskW, 1920);
    EXPECT_EQ(deskH, 1200);

    auto settle = [&](int wantW, int wantH, bool* resized) {
        WindowEvent::Type type = WindowEvent::Type::Resized;
        int cw = 0, ch = 0;
        for (int i = 0; i < 200; ++i) {
            DrainEvents(w, nullptr, &type, resized);
            w.ClientSize(cw, ch);
            if (cw == wantW && ch == wantH)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };

    bool resized = false;
    mgr.SetFullscreen(true);
    EXPECT_TRUE(settle(1920, 1200, &resized)) << "full screen takes the desktop size";
    EXPECT_TRUE(resized) << "the pump reports the new size";
    EXPECT_FALSE(w.IsBordered());
    EXPECT_TRUE(w.IsTopMost());
    EXPECT_TRUE(w.IsVisible());
    // The display's own example: 1280 x 720 on a 1920 x 1200 desktop.
    EXPECT_EQ(mgr.device->Viewport(0), (ViewportRect{0, 22, 1280, 675, 0, 1}));
    mgr.BeginFrame();
    mgr.device->BeginMainPass();
    mgr.Present();

    mgr.SetFullscreen(false);
    EXPECT_TRUE(settle(1280, 720, nullptr)) << "windowed again at the display size";
    EXPECT_TRUE(w.IsBordered());
    EXPECT_FALSE(w.IsTopMost());
    EXPECT_EQ(mgr.device->Viewport(0), (ViewportRect{0, 0, 1280, 720, 0, 1}));

    w.Minimise();
    w.Restore();
    DrainEvents(w);
    mgr.Shutdown();
    w.Destroy();
}

}  // namespace
