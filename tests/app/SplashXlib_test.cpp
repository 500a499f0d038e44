// The Xlib splash window on a real X server: an Xvfb started for the test (skipped when Xvfb
// cannot be started).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/SplashHandshake.h"
#include "engine/platform/ImageFile.h"
#include "engine/platform/SplashWindow.h"
#include "support/XSession.h"

// POSIX leaves this declaration to the program. posix_spawn takes the child's environment as an
// argument, and passing this one hands Xvfb the same variables as the test.
extern char** environ;

namespace {

// An Xvfb of our own with a 1280 x 720 screen; DISPLAY points at it while it runs.
class OwnXServer {
public:
    // Every early return leaves m_running false and DISPLAY untouched, which the fixture turns
    // into a skip.
    OwnXServer()
    {
        const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
        const char* program = nullptr;
        for (const char* c : candidates) {
            if (access(c, X_OK) == 0) {
                program = c;
                break;
            }
        }
        if (!program)
            return;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        // Xvfb picks a free display number itself and writes it to the descriptor named here. The
        // write end from pipe() has no close-on-exec flag, so it stays open in the child under the
        // same number.
        const std::string fdText = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "1280x720x24",
                              "-nolisten", "tcp", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&m_pid, program, &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's copy of the write end closed, an Xvfb that exits early gives end of
        // file on the pipe, and the loop below stops at once instead of running to the deadline.
        close(fds[1]);
        if (spawned != 0) {
            m_pid = -1;
            close(fds[0]);
            return;
        }
        // Xvfb writes its display number once it accepts connections.
        std::string number;
        pollfd waitFor{fds[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
            // The short timeout lets the loop look at the deadline again while Xvfb stays silent.
            if (poll(&waitFor, 1, 200) <= 0)
                continue;
            char buffer[16];
            const ssize_t got = read(fds[0], buffer, sizeof(buffer));
            if (got <= 0)
                break;
            // The number may arrive in pieces, so only the newline marks it as complete.
            number.append(buffer, static_cast<size_t>(got));
        }
        close(fds[0]);
        // Digits without a newline could be a cut-off number. The child may still be running here,
        // so it is stopped.
        if (number.empty() || number.find('\n') == std::string::npos) {
            Stop();
            return;
        }
        // For example "99\n" becomes "99" and DISPLAY becomes ":99".
        number.erase(number.find('\n'));
        const char* old = std::getenv("DISPLAY");
        // Copied before setenv, which may invalidate the pointer from getenv. m_hadDisplay keeps
        // an unset variable apart from an empty one.
        if (old)
            m_oldDisplay = old;
        m_hadDisplay = old != nullptr;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        m_running = true;
    }

    ~OwnXServer()
    {
        if (m_running) {
            if (m_hadDisplay)
                setenv("DISPLAY", m_oldDisplay.c_str(), 1);
            else
                unsetenv("DISPLAY");
        }
        Stop();
    }

    bool Running() const { return m_running; }

private:
    void Stop()
    {
        // The guard matters because kill with -1 would signal every process this user may signal.
        // Resetting m_pid makes a second call, from the destructor after a failed start, do
        // nothing.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            // Reaps the child so that no zombie is left behind.
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

    pid_t m_pid = -1;
    bool m_running = false;
    bool m_hadDisplay = false;
    std::string m_oldDisplay;
};

// Red follows x and green follows y, so a shifted or transposed picture shows up in the probes. At
// 64 x 48 the values peak at 252 and 235; at wider sizes they wrap, which is harmless where
// colours are not compared.
ImageRGBA8 TestImage(int width, int height)
{
    ImageRGBA8 image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &image.pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(x * 4);
            p[1] = static_cast<uint8_t>(y * 5);
            p[2] = 200;
            p[3] = x < width / 2 ? 255 : 128;  // the right half is half transparent
        }
    }
    return image;
}

const uint8_t* Pixel(const ImageRGBA8& image, int x, int y)
{
    return &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
}

class SplashXlib : public testing::Test {
protected:
    void SetUp() override
    {
        // m_server is built with the fixture, before SetUp, so DISPLAY is already set here.
        SplashPrepareThreads();
        if (!m_server.Running())
            GTEST_SKIP() << "no Xvfb could be started";
    }

    OwnXServer m_server;
};

}  // namespace

TEST_F(SplashXlib, OpensDrawsFadesAndCloses)
{
    std::unique_ptr<SplashWindow> window = CreateSplashWindow();
    ASSERT_TRUE(window->Shows());

    SplashRect monitor;
    ASSERT_TRUE(window->PrimaryMonitor(monitor));
    EXPECT_EQ(monitor.x, 0);
    EXPECT_EQ(monitor.y, 0);
    EXPECT_EQ(monitor.width, 1280);
    EXPECT_EQ(monitor.height, 720);
    SplashRect area;
    ASSERT_TRUE(window->WorkArea(area));
    EXPECT_EQ(area.width, 1280);  // no panels on a bare server

    // Created at 256 x 240, larger than the image, so the size checks after Redraw prove that the
    // window was resized.
    ASSERT_TRUE(window->Create("TestSplash", "Test splash", {100, 100, 64 + 192, 48 + 192}));
    window->Show();
    EXPECT_TRUE(window->PumpEvents());

    const ImageRGBA8 image = TestImage(64, 48);
    const SplashRect rect{(1280 - 64) / 2, (720 - 48) / 2, 64, 48};
    struct Probe {
        int x;
        int y;
    };
    // Two probes lie in the opaque left half and two in the half transparent right; the last is
    // the image's final pixel.
    const Probe probes[] = {{3, 4}, {20, 40}, {50, 10}, {63, 47}};

    // Full opacity: the image over black, exactly (a bare server has no compositor, so the fade
    // darkens the pixels).
    for (uint8_t alpha : {uint8_t(255), uint8_t(85), uint8_t(0)}) {
        SCOPED_TRACE(int(alpha));
        window->Redraw(image, rect, alpha);
        ImageRGBA8 shown;
        ASSERT_TRUE(window->Capture(shown));
        ASSERT_EQ(shown.width, 64);  // moved and sized to the image
        ASSERT_EQ(shown.height, 48);
        for (const Probe& p : probes) {
            const uint8_t* src = Pixel(image, p.x, p.y);
            const uint8_t* got = Pixel(shown, p.x, p.y);
            for (int c = 0; c < 3; ++c) {
                // Adding 127 rounds to the nearest value. Blue 200 at image alpha 128 gives 25727
                // / 255 = 100; at window alpha 85 that becomes 8627 / 255 = 33.
                const int overBlack = (src[c] * src[3] + 127) / 255;
                const int expected = (overBlack * alpha + 127) / 255;
                EXPECT_NEAR(got[c], expected, 1) << "pixel " << p.x << "," << p.y << " channel " << c;
            }
        }
    }

    window->Hide();
    ImageRGBA8 hidden;
    EXPECT_FALSE(window->Capture(hidden));
    window.reset();
}

// The pointer over the splash is over whatever lies beneath it: the splash takes no clicks.
TEST_F(SplashXlib, ClicksPassThrough)
{
    if (!xsession::HaveTools({"xdotool", "xwininfo"}))
        GTEST_SKIP() << "xdotool and xwininfo are needed";
    std::unique_ptr<SplashWindow> window = CreateSplashWindow();
    ASSERT_TRUE(window->Shows());
    const SplashRect rect{400, 200, 256, 192};
    ASSERT_TRUE(window->Create("ClickSplash", "Click splash", rect));
    window->Show();
    window->Redraw(TestImage(256, 192), rect, 255);
    const std::vector<xsession::XWindow> all = xsession::Windows();
    const xsession::XWindow* splash = xsession::Find(all, "Click splash", false);
    ASSERT_NE(splash, nullptr) << xsession::Describe(all);
    ASSERT_EQ(splash->x, 400);
    ASSERT_EQ(splash->width, 256);

    std::string where;
    // The centre of the splash: 400 + 128 and 200 + 96.
    ASSERT_TRUE(xsession::Shell("xdotool mousemove 528 296 && xdotool getmouselocation --shell", &where));
    // Without proof that the pointer moved there, the next check could pass for the wrong reason.
    EXPECT_NE(where.find("X=528"), std::string::npos) << where;
    // The newline keeps the id from matching as the start of a longer one.
    EXPECT_EQ(where.find("WINDOW=" + std::to_string(splash->id) + "\n"), std::string::npos)
        << "the pointer lands on the splash:\n" << where;
    window->Hide();
}

TEST_F(SplashXlib, HandshakeWithTheShippedImage)
{
    SplashSettings settings;
    settings.imagePath = std::string(TW_SOURCE_DIR) + "/content/Assets/Textures/Splash.png";
    SplashHandshake splash;  // the real frame pacing
    ASSERT_TRUE(splash.StartSplashThread(settings, [] { return CreateSplashWindow(); }));
    splash.WaitUntilDrawn();
    EXPECT_GE(splash.State(), kSplashDrawn);
    // Leaves the splash thread time to redraw the real window before it is asked to close.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    splash.Close();
    // Checked before Join because Close itself must wait for the closed state.
    EXPECT_EQ(splash.State(), kSplashClosed);
    splash.Join();
}
