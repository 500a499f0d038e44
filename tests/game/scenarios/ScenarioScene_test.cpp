// The shipped Scenario.scn: its chain runs to the end and its event trace prints it, in the
// headless engine (with a fixed dt and seed, frame for frame) and in the game itself (line for
// line).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ScenarioFixture.h"
#include "game/GameRand.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The trace of Scenario.scn, frame by frame at 1/64 s: the boot timer (0.25 s) ends in frame 15;
// the relay's LEVEL_START reaches the lamps (0.5, 1 and 1.5 s), the counter and the beacon switch
// in frame 18; the third lamp ends the counter; the drum roll (0.5 s) makes the coin fall (the
// generator seeded with 1 gives tails), which lights the beacon; the barrier goes after 1 s.
const char* const kSceneTrace[] = {
    "17 LevelEventType LEVEL_EVENT_END \"Boot\"",
    "18 LevelEventType LEVEL_EVENT_START \"Level started\"",
    "18 LevelEventType LEVEL_EVENT_END \"Level started\"",
    "18 LevelEventType LEVEL_START \"\"",
    "19 LevelEventType LEVEL_EVENT_START \"Beacon switch\"",
    "19 LevelEventType LEVEL_EVENT_START \"Lamp lit\"",
    "19 LevelEventType LEVEL_EVENT_START \"Lamp lit\"",
    "19 LevelEventType LEVEL_EVENT_START \"Lamp lit\"",
    "19 LevelEventType LEVEL_EVENT_START \"Lamps lit\"",
    "51 LevelEventType LEVEL_EVENT_END \"Lamp lit\"",
    "83 LevelEventType LEVEL_EVENT_END \"Lamp lit\"",
    "115 LevelEventType LEVEL_EVENT_END \"Lamp lit\"",
    "116 LevelEventType LEVEL_EVENT_END \"Lamps lit\"",
    "117 LevelEventType LEVEL_EVENT_START \"Coin toss\"",
    "117 LevelEventType LEVEL_EVENT_START \"Drum roll\"",
    "117 LevelEventType LEVEL_EVENT_START \"Barrier removal\"",
    "149 LevelEventType LEVEL_EVENT_END \"Drum roll\"",
    "150 LevelEventType LEVEL_EVENT_END \"Tails\"",
    "150 LevelEventType LEVEL_EVENT_END \"Coin toss\"",
    "151 LevelEventType LEVEL_EVENT_END \"Tails\"",
    "151 LevelEventType LEVEL_EVENT_END \"Beacon switch\"",
    "181 LevelEventType LEVEL_EVENT_END \"Barrier removal\"",
};
constexpr int kLastFrame = 181;

// The trace lines of a program's output, "EventTrace " taken off, and with the frame too when
// frames is false.
std::vector<std::string> TraceLines(const std::string& out, bool frames)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    const std::string prefix = "EventTrace ";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        line.erase(0, prefix.size());
        if (!frames)
            line.erase(0, line.find(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Expected(bool frames)
{
    std::vector<std::string> lines;
    for (const char* line : kSceneTrace)
        lines.push_back(frames ? std::string(line) : std::string(line).substr(std::string(line).find(' ') + 1));
    return lines;
}

using ScenarioSceneTest = ScenarioFixture;

TEST_F(ScenarioSceneTest, TheHeadlessEngineRunsTheChainFrameForFrame)
{
    GameRand::Seed(1);
    ASSERT_TRUE(harness.Ok());
    harness.LoadScene("Assets\\Scenes\\Scenario.scn");
    firstFrame = harness.frame() + 1;
    GameObject* barrier = FindGameObject("Barrier");
    GameObject* beacon = FindGameObject("Beacon");
    ASSERT_NE(barrier, nullptr);
    ASSERT_NE(beacon, nullptr);
    testing::internal::CaptureStdout();
    RunTo(149);
    EXPECT_FALSE(beacon->GetRenderer()->IsActive());
    RunTo(150);
    EXPECT_TRUE(beacon->GetRenderer()->IsActive()) << "lit by the tails";
    RunTo(kLastFrame - kEventDelay - 1);
    EXPECT_TRUE(barrier->IsAlive());
    RunTo(kLastFrame + 30);
    EXPECT_FALSE(barrier->IsAlive());
    EXPECT_EQ(TraceLines(testing::internal::GetCapturedStdout(), true), Expected(true));
}

TEST(ScenarioSceneGame, TheGameItselfPrintsTheChainsTrace)
{
    testsupport::TempDir dir("tw-scenario-");
    ASSERT_TRUE(dir.Ok());
    fs::create_directories(dir.Dir() / "Assets");
    for (const auto& entry : fs::directory_iterator(fs::path(TW_RUN_DIR) / "Assets"))
        fs::create_symlink(entry.path(), dir.Dir() / "Assets" / entry.path().filename());
    fs::create_symlink(fs::path(TW_RUN_DIR) / "shaders", dir.Dir() / "shaders");
    dir.Write("LaunchSettings.stn", "Version: 3\n@Window\nIsFullScreen: 0\n@Resolution\nWidth: 320\nHeight: 200\n"
                                    "@Game\nStartScene: Scenario.scn\n");
    const fs::path out = dir.Dir() / "stdout.txt";
    const fs::path err = dir.Dir() / "stderr.txt";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        fs::current_path(dir.Dir());
        setenv("XDG_RUNTIME_DIR", dir.Dir().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
            _exit(126);
        execl(TW_GAME_EXE, TW_GAME_EXE, static_cast<char*>(nullptr));
        _exit(127);
    }
    // The chain takes about three seconds of game time (more on a slow build, whose frames are
    // capped at 0.025 s); the game runs until it is stopped.
    auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::string text;
    bool exited = false;
    int status = 0;
    for (int i = 0; i < 600 && !exited; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        text = read(out);
        if (text.find("LEVEL_EVENT_END \"Barrier removal\"\n") != std::string::npos)
            break;
        exited = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!exited) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    EXPECT_FALSE(exited) << "the game stopped by itself, status " << status;
    EXPECT_EQ(TraceLines(read(out), false), Expected(false));
    EXPECT_EQ(read(err), "");
}

}  // namespace
