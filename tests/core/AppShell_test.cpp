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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/AppShell.h"
#include "engine/platform/InstanceLock.h"

namespace {

namespace fs = std::filesystem;

// Tests the program-wide callback lists and flags of the application shell, the lock that keeps a
// second instance out, and the built game as a separate process. Callbacks are plain functions
// without state of their own, so they append to one shared log, which shows whether and in what
// order they ran. The fixture resets the shell around each of its tests. Whatever ends a process
// or needs the real program runs in a forked child, and the parent judges it by exit status and
// output.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}
void ExitA(int32_t code) { Log().push_back("exitA " + std::to_string(code)); }
void FocusA(bool active) { Log().push_back(std::string("A ") + (active ? "on" : "off")); }
void FocusB(bool active) { Log().push_back(std::string("B ") + (active ? "on" : "off")); }
// Serves as an address that is not in the list when its removal is tried.
void FocusNeverAdded(bool) { Log().push_back("never"); }

// The shell's state outlives a single test, so it is reset both before and after; the log is
// emptied only before.
class AppShellTest : public ::testing::Test {
protected:
    AppShellTest()
    {
        ResetAppShellForTests();
        Log().clear();
    }
    ~AppShellTest() override { ResetAppShellForTests(); }
};

// Two runs leave one entry, so the second run does nothing. From then on the focus list is frozen,
// and adding or removing a callback has no effect.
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
    // Removes the exit entry, so an empty log afterwards means that no focus callback ran.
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
    // The list A, B, A loses its first A, which leaves B, A in that order.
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
        // The signal is raised in a child, so the test program survives and can read how the child
        // ended.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            // Static, because the callback must be a lambda without captures to convert to a
            // function pointer, and so cannot capture a local variable.
            static int writeFd;
            writeFd = fds[1];
            InstallCrashHandlers(nullptr);
            // Uses write, which may be called from a signal handler, where buffered output may
            // not.
            AddExitCallback([](int32_t) { (void)!write(writeFd, "x", 1); });
            std::raise(sig);
            _exit(0);  // reached only if the signal was swallowed
        }
        // The parent must close its copy of the write end. Otherwise read would wait forever if
        // the child died without writing, instead of returning 0.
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

// The lock belongs to class and title together: the same pair is refused, another title is
// granted, and the refused object succeeds once the holder releases. A folder named after the
// process id keeps other runs out of the result.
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
        // Returns only if the program could not be started; the child then exits with 127 instead
        // of running on as a second copy of the tests.
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait until the first instance holds its lock.
    bool locked = false;
    // Polls for a .lock file for at most 100 times 100 ms, about 10 seconds.
    for (int i = 0; i < 100 && !locked; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".lock")
                locked = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Blocks until the second instance ends. The result is a wait status, so the exit code has to
    // be taken out with the macros below.
    const int rc = std::system((env + exe + " >" + out + " 2>&1").c_str());
    // The first instance is stopped and reaped before any fatal check, so a failure does not leave
    // it running.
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

// The game itself on bad start files: it says what is wrong in a line naming the file and goes
// on running (until it is told to stop).
TEST(GameProcess, BadLaunchSettingsAndScenesAreReportedAndTheGameRuns)
{
    struct Case {
        const char* name;
        std::string launchSettings;
        std::string scene;  // written as Assets/Scenes/Bad.scn when not empty
        std::vector<std::string> lines;
    };
    std::string noise(3000, '\0');
    // Fills the text with scattered bytes that are the same on each run: index 0 gives 0, and
    // index 1 gives 324027 after the shift, of which the low byte 187 is kept.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    // Ends inside the @Game section, so a case only has to append its StartScene line.
    const std::string windowed = "Version: 3\n@Window\nIsFullScreen: 0\n@Resolution\nWidth: 320\nHeight: 200\n@Game\n";
    const Case cases[] = {
        {"random launch settings", noise, "",
         {"LaunchSettings.stn: not a settings file", "LaunchSettings.stn: no start scene"}},
        {"a folder as the start scene", windowed + "StartScene: .\n", "", {"Cannot open scene file \"Assets/Scenes/.\""}},
        {"an empty start scene", windowed + "StartScene: \n", "", {"LaunchSettings.stn: no start scene"}},
        {"a scene of random bytes", windowed + "StartScene: Bad.scn\n", noise, {"Assets/Scenes/Bad.scn: not a scene file"}},
    };
    const std::string exe = TW_GAME_EXE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = fs::temp_directory_path() / ("tw-badstart-" + std::to_string(getpid()));
        // All cases use the same folder name, so leftovers of an aborted run are removed first.
        fs::remove_all(dir);
        fs::create_directories(dir / "Assets");
        // Links each entry separately, so one case can replace Scenes while the other assets stay
        // shared.
        for (const auto& entry : fs::directory_iterator(fs::path(TW_RUN_DIR) / "Assets"))
            fs::create_symlink(entry.path(), dir / "Assets" / entry.path().filename());
        fs::create_symlink(fs::path(TW_RUN_DIR) / "shaders", dir / "shaders");
        std::ofstream(dir / "LaunchSettings.stn", std::ios::binary) << c.launchSettings;
        if (!c.scene.empty()) {
            // Removes only the link; the scenes folder it points to is left untouched.
            fs::remove(dir / "Assets" / "Scenes");
            fs::create_directories(dir / "Assets" / "Scenes");
            std::ofstream(dir / "Assets" / "Scenes" / "Bad.scn", std::ios::binary) << c.scene;
        }
        const fs::path err = dir / "stderr.txt";
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            fs::current_path(dir);
            setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            freopen("/dev/null", "w", stdout);
            freopen(err.c_str(), "w", stderr);
            execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Still running after its first frames: then it is stopped.
        int status = 0;
        bool exited = false;
        // Watches for about 2 seconds. With WNOHANG, waitpid returns 0 while the game runs and the
        // process id once it has ended, which also reaps it, so the kill and the second wait below
        // are skipped then.
        for (int i = 0; i < 20 && !exited; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            exited = waitpid(pid, &status, WNOHANG) == pid;
        }
        if (!exited) {
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
        }
        std::ifstream in(err);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(exited) << "the game stopped by itself, status " << status << ": " << text;
        std::vector<std::string> got;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            got.push_back(line);
        // The line count must match exactly, so any further message fails the case; it also keeps
        // the index below within the expected lines.
        ASSERT_EQ(got.size(), c.lines.size()) << text;
        // Searching backwards from position 0 can match only at the start, so each line needs the
        // expected text as its beginning and may go on after it.
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].rfind(c.lines[i], 0), 0u) << got[i];
        fs::remove_all(dir);
    }
}

}  // namespace
