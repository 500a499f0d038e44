// The application shell's program-wide routines: exit callbacks, focus callbacks, the fatal-signal
// route, and the single-instance check of the game itself.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/AppShell.h"
#include "engine/platform/InstanceLock.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}
void ExitA(int32_t code) { Log().push_back("exitA " + std::to_string(code)); }
void FocusA(bool active) { Log().push_back(std::string("A ") + (active ? "on" : "off")); }
void FocusB(bool active) { Log().push_back(std::string("B ") + (active ? "on" : "off")); }
void FocusNeverAdded(bool) { Log().push_back("never"); }

class AppShellTest : public ::testing::Test {
protected:
    AppShellTest()
    {
        ResetAppShellForTests();
        Log().clear();
    }
    ~AppShellTest() override { ResetAppShellForTests(); }
};

TEST_F(AppShellTest, ExitCallbacksRunOnceAndThenFreezeTheFocusList)
{
    AddExitCallback(&ExitA);
    AddFocusCallback(&FocusA);
    RunExitCallbacks();
    RunExitCallbacks();
    EXPECT_EQ(Log(), (std::vector<std::string>{"exitA 0"}));
    EXPECT_TRUE(AppFlags() & kAppExitCallbacksRun);

    // After the exit callbacks: activation is recorded, nothing else happens.
    AddFocusCallback(&FocusB);
    RemoveFocusCallback(&FocusA);
    Log().clear();
    NotifyFocusChange(true);
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(AppFlags() & kAppWindowActive);
}

TEST_F(AppShellTest, FocusCallbacksRunInOrderAndRemoveTakesTheFirstOccurrence)
{
    AddFocusCallback(&FocusA);
    AddFocusCallback(&FocusB);
    AddFocusCallback(&FocusA);
    RemoveFocusCallback(&FocusA);
    RemoveFocusCallback(&FocusNeverAdded);  // not registered: no change
    NotifyFocusChange(false);
    EXPECT_EQ(Log(), (std::vector<std::string>{"B off", "A off"}));
    EXPECT_FALSE(AppFlags() & kAppWindowActive);
}

TEST_F(AppShellTest, ShortcutKeySwitchOnlyChangesTheRecordedState)
{
    EXPECT_FALSE(AppFlags() & kAppShortcutKeysAllowed);
    AllowAccessibilityShortcuts(false);
    EXPECT_FALSE(AppFlags() & kAppShortcutKeysAllowed);
    AllowAccessibilityShortcuts(true);
    EXPECT_TRUE(AppFlags() & kAppShortcutKeysAllowed);
}

// A fatal signal runs the exit callbacks, then still ends the process by that signal.
TEST_F(AppShellTest, FatalSignalsRunTheExitCallbacksAndStillEndTheProcess)
{
    for (int sig : {SIGTERM, SIGSEGV}) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            static int writeFd;
            writeFd = fds[1];
            InstallCrashHandlers(nullptr);
            AddExitCallback([](int32_t) { (void)!write(writeFd, "x", 1); });
            std::raise(sig);
            _exit(0);  // reached only if the signal was swallowed
        }
        close(fds[1]);
        char buf[4] = {};
        const ssize_t n = read(fds[0], buf, sizeof buf);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_EQ(n, 1) << "signal " << sig;
        ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << sig << " was swallowed";
        EXPECT_EQ(WTERMSIG(status), sig);
    }
}

TEST(InstanceLockTest, SecondLockOnTheSameClassAndTitleIsRefused)
{
    const fs::path dir = fs::temp_directory_path() / ("tw-lock-" + std::to_string(getpid()));
    fs::create_directories(dir);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    InstanceLock a, b, c;
    EXPECT_EQ(a.Acquire("GameWindow", "Plim"), InstanceLock::Result::Acquired);
    EXPECT_EQ(b.Acquire("GameWindow", "Plim"), InstanceLock::Result::HeldElsewhere);
    EXPECT_EQ(c.Acquire("GameWindow", "Other"), InstanceLock::Result::Acquired);
    a.Release();
    EXPECT_EQ(b.Acquire("GameWindow", "Plim"), InstanceLock::Result::Acquired);
    unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(dir);
}

// The game itself: a second start while the first runs shows the message and exits with 1.
TEST(GameProcess, SecondInstanceIsRefused)
{
    const fs::path dir = fs::temp_directory_path() / ("tw-game-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string env = "XDG_RUNTIME_DIR=" + dir.string() + " SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ";
    const std::string exe = TW_GAME_EXE;
    const std::string out = (dir / "second.txt").string();

    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait until the first instance holds its lock.
    bool locked = false;
    for (int i = 0; i < 100 && !locked; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".lock")
                locked = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int rc = std::system((env + exe + " >" + out + " 2>&1").c_str());
    kill(first, SIGTERM);
    int firstStatus = 0;
    waitpid(first, &firstStatus, 0);

    ASSERT_TRUE(locked);
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("An instance of this game is already running!"), std::string::npos) << text;
    fs::remove_all(dir);
}

}  // namespace
