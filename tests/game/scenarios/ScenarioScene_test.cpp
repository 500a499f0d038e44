// The shipped Scenario.scn: its chain runs to the end and its event trace prints it, in the
// headless engine (with a fixed dt and seed, frame for frame) and in the game itself (line for
// line).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
#include "game/menus/PelkoTransitScreen.h"
#include "game/scenarios/LookAtScenario.h"
#include "game/ship/GenericHealth.h"
#include "game/common/ShipEventType.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The trace of Scenario.scn, frame by frame at 1/64 s: the boot timer (0.25 s) ends in frame 15;
// the relay's LEVEL_START reaches the lamps (0.5, 1 and 1.5 s), the counter and the beacon switch
// in frame 18; the third lamp ends the counter; the drum roll (0.5 s) makes the coin fall (the
// generator seeded with 1 gives tails), which lights the beacon; the barrier goes after 1 s. The
// harbour tour starts from "Boot" too: the fly-in (2 s) announces the cinematic (4), which slides
// the level interface's letterbox in ("CineMgrPlay", 0.5 s), the fly-out (1.5 s) its end (5) before
// its own, and the letterbox slides out ("CineMgrIdle"); the gate swing (1.5 s) starts the bang, the sail (3 s) and the
// lookout; the sail's end places the marker and switches to the deck camera; the marker starts the
// 2 s wait before the scene takes the player on.
const char* const kSceneTrace[] = {
    "17 LevelEventType LEVEL_EVENT_END \"Boot\"",
    "18 LevelEventType LEVEL_EVENT_START \"Level started\"",
    "18 LevelEventType LEVEL_EVENT_END \"Level started\"",
    "18 LevelEventType LEVEL_START \"\"",
    "18 LevelEventType LEVEL_EVENT_START \"Fly in\"",
    "18 LevelEventType 4 \"\"",
    "18 LevelEventType LEVEL_EVENT_START \"Drill call\"",
    "19 LevelEventType LEVEL_EVENT_START \"Lamp lit\"",
    "19 LevelEventType LEVEL_EVENT_START \"Lamp lit\"",
    "19 LevelEventType LEVEL_EVENT_START \"Lamp lit\"",
    "19 LevelEventType LEVEL_EVENT_START \"Lamps lit\"",
    "19 LevelEventType LEVEL_EVENT_START \"Beacon switch\"",
    "19 LevelEventType LEVEL_EVENT_START \"CineMgrPlay\"",
    "51 LevelEventType LEVEL_EVENT_END \"Lamp lit\"",
    "51 LevelEventType LEVEL_EVENT_END \"CineMgrPlay\"",
    "83 LevelEventType LEVEL_EVENT_END \"Lamp lit\"",
    "115 LevelEventType LEVEL_EVENT_END \"Lamp lit\"",
    "116 LevelEventType LEVEL_EVENT_END \"Lamps lit\"",
    "117 LevelEventType LEVEL_EVENT_START \"Coin toss\"",
    "117 LevelEventType LEVEL_EVENT_START \"Drum roll\"",
    "117 LevelEventType LEVEL_EVENT_START \"Barrier removal\"",
    "146 LevelEventType LEVEL_EVENT_END \"Fly in\"",
    "147 LevelEventType LEVEL_EVENT_START \"Fly out\"",
    "149 LevelEventType LEVEL_EVENT_END \"Drum roll\"",
    "150 LevelEventType LEVEL_EVENT_END \"Tails\"",
    "150 LevelEventType LEVEL_EVENT_END \"Coin toss\"",
    "151 LevelEventType LEVEL_EVENT_END \"Tails\"",
    "151 LevelEventType LEVEL_EVENT_END \"Beacon switch\"",
    "181 LevelEventType LEVEL_EVENT_END \"Barrier removal\"",
    "243 LevelEventType 5 \"\"",
    "243 LevelEventType LEVEL_EVENT_END \"Fly out\"",
    "244 LevelEventType LEVEL_EVENT_START \"CineMgrIdle\"",
    "244 LevelEventType LEVEL_EVENT_START \"Gate swing\"",
    "276 LevelEventType LEVEL_EVENT_END \"CineMgrIdle\"",
    "340 LevelEventType LEVEL_EVENT_END \"Gate swing\"",
    "341 LevelEventType LEVEL_EVENT_START \"Bang\"",
    "341 LevelEventType LEVEL_EVENT_START \"Sail\"",
    "341 LevelEventType LEVEL_EVENT_START \"Lookout\"",
    "533 LevelEventType LEVEL_EVENT_END \"Sail\"",
    "534 LevelEventType LEVEL_EVENT_START \"Marker placed\"",
    "534 LevelEventType LEVEL_EVENT_START \"Deck view\"",
    "534 LevelEventType LEVEL_EVENT_END \"Deck view\"",
    "535 LevelEventType LEVEL_EVENT_END \"Marker placed\"",
    "536 LevelEventType LEVEL_EVENT_START \"Harbour left\"",
};
constexpr int kLastFrame = 535;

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
    RunTo(181 - kEventDelay - 1);
    EXPECT_TRUE(barrier->IsAlive());
    RunTo(181 + 1);
    EXPECT_FALSE(barrier->IsAlive());
    RunTo(kLastFrame + 30);
    EXPECT_EQ(TraceLines(testing::internal::GetCapturedStdout(), true), Expected(true));
}

// The harbour tour at its key moments: the fly-in halfway, the view back on the main camera, the
// gate halfway and fully open, the ship halfway through its sail and at its end, and the marker
// ahead of it seen from the deck.
TEST_F(ScenarioSceneTest, TheTourFliesSwingsSailsAndPlacesTheMarkerAhead)
{
    GameRand::Seed(1);
    ASSERT_TRUE(harness.Ok());
    harness.LoadScene("Assets\\Scenes\\Scenario.scn");
    firstFrame = harness.frame() + 1;
    CameraSystem* cameras = CameraSystem::Instance();
    auto transform = [](const char* name) { return FindGameObject(name)->GetTransform(); };
    auto renders = [&](const char* name) {
        return cameras->GetCurrentCameraIndex() == FindGameObject(name)->GetCamera()->m_index;
    };
    auto near = [](const Vector3& a, const Vector3& b) { return (a - b).Length() < 1e-4f; };
    testing::internal::CaptureStdout();
    RunTo(0);
    EXPECT_TRUE(renders("Main Camera"));
    // The fly-in runs from frame 17 for 128 frames: halfway, the intro camera is midway between the
    // main camera's place and its own.
    RunTo(17 + 63);
    EXPECT_TRUE(renders("Intro Camera"));
    EXPECT_FALSE(FindGameObject("Main Camera")->GetCamera()->IsActive());
    EXPECT_TRUE(near(transform("Intro Camera")->GetWorldPosition(), Vector3{-6.0f, 6.0f, -7.0f}));
    // The fly-out runs from frame 146 for 96 frames, back to the main camera.
    RunTo(240);
    EXPECT_TRUE(renders("Intro Camera"));
    RunTo(241);
    EXPECT_TRUE(renders("Main Camera"));
    EXPECT_FALSE(FindGameObject("Intro Camera")->GetCamera()->IsActive());
    // The gate swings from frame 243 for 96 frames, halfway at 45 degrees, eased.
    RunTo(243 + 47);
    EXPECT_NEAR(transform("Gate hinge")->GetEulerAnglesDeg().y, 45.0f, 1e-3f);
    RunTo(243 + 95);
    EXPECT_TRUE(near(transform("Gate leaf")->GetWorldPosition(), Vector3{1.6f, -0.6f, 4.5f}));
    // The bang shakes the main camera's rig for a moment.
    RunTo(340 + 6);
    EXPECT_FALSE(near(transform("Main CameraParent")->GetPosition(), Vector3{}));
    // The sail: from x = -5 to 3 in 192 frames from frame 340, halfway at x = -1; the lookout,
    // done turning, watches the ship.
    RunTo(340 + 95);
    EXPECT_TRUE(near(transform("Ship")->GetWorldPosition(), Vector3{-1.0f, -0.7f, 6.0f}));
    EXPECT_TRUE(near(transform("Main CameraParent")->GetPosition(), Vector3{}));
    Transform* lookout = transform("Lookout");
    const Vector3 toShip = (transform("Ship")->GetWorldPosition() - lookout->GetWorldPosition()).Normalized();
    EXPECT_GT(Vector3::Dot(lookout->GetForward(), toShip), 0.999f);
    RunTo(340 + 191);
    EXPECT_TRUE(near(transform("Ship")->GetWorldPosition(), Vector3{3.0f, -0.7f, 6.0f}));
    // The marker drop: 6 ahead of the ship at sea level, seen from the deck camera.
    RunTo(533);
    EXPECT_TRUE(near(transform("Marker")->GetWorldPosition(), Vector3{9.0f, 0.0f, 6.0f}));
    EXPECT_TRUE(renders("Deck Camera"));
    RunTo(kLastFrame + 30);
    EXPECT_FALSE(Get<LookAtScenario>("Lookout turn")->IsActive()) << "stopped by the marker";
    testing::internal::GetCapturedStdout();
}

// The way on: 2 s after the marker the scene asks the pause menu for the next scene; the slices
// close in (1 s and the loading icon's 0.5 s), the loading scene hands over to Behaviours.scn.
TEST_F(ScenarioSceneTest, TheChainEndsByTakingThePlayerOnThroughTheTransitScreen)
{
    GameRand::Seed(1);
    ASSERT_TRUE(harness.Ok());
    harness.LoadScene("Assets\\Scenes\\Scenario.scn");
    firstFrame = harness.frame() + 1;
    testing::internal::CaptureStdout();
    const int left = kLastFrame + 1 + 128;  // "Harbour left" started in frame 536
    RunTo(left + 2);
    const std::string out = testing::internal::GetCapturedStdout();
    std::vector<std::string> lines = TraceLines(out, true);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{
                  std::to_string(left) + " LevelEventType LEVEL_EVENT_END \"Harbour left\"",
                  std::to_string(left + 1) + " LevelEventType LEVEL_EVENT_START \"Onward\"",
                  std::to_string(left + 1) + " LevelEventType LEVEL_EVENT_END \"Onward\"",
                  std::to_string(left + 2) + " LevelEventType LEVEL_EVENT_START \"Fallback wait\"",
              }));
    auto* transit = Get<PelkoTransitScreen>("TransitScreen");
    ASSERT_NE(transit, nullptr);
    EXPECT_TRUE(transit->Covering());
    int frames = 0;
    while (!GetSceneMgr()->IsSceneChangeRequested() && frames < 200) {
        RunTo(Frame() + 1);
        ++frames;
    }
    EXPECT_NEAR(Frame() - (left + 1), 96, 2) << "the cover and the loading icon";
    EXPECT_EQ(GetSceneMgr()->PendingScenePath(), "Assets\\Scenes\\loadlevel.scn");
    for (int i = 0; i < 600 && !FindGameObject("Plim"); ++i)
        Step();
    EXPECT_NE(FindGameObject("Plim"), nullptr) << "the behaviours level";
    EXPECT_NE(FindGameObject("UI_PauseMenu"), nullptr);
}

// The harbour drill, on a scripted space bar: the press read in frame 31 starts the wave; the gate
// sends both boats into the wave area, which counts them, announces them, clears them into wreckage
// and closes the gate; the shoal they sail into slows the ship and lights the fire zone, which
// takes 30 of the ship's health in three quarter-second portions. The ship stays off until the
// wave is cleared; a second press of the space bar, the power button, reports the drill done.
TEST_F(ScenarioSceneTest, TheDrillRunsOnTheSpaceBar)
{
    GameRand::Seed(1);
    ASSERT_TRUE(harness.Ok());
    harness.LoadScene("Assets\\Scenes\\Scenario.scn");
    firstFrame = harness.frame() + 1;
    ASSERT_TRUE(recorder.ListenLevel());
    for (int32_t id = 4; id <= 8; ++id)
        ASSERT_TRUE(recorder.ListenGlobal(ShipEventType::MakeKey(id), "ship"));
    testing::internal::CaptureStdout();
    RunTo(30);
    EXPECT_EQ(recorder.FrameOf("level", LEVEL_EVENT_END, "Drill call"), -1) << "no press, no drill";
    constexpr int kSpace = 0x39;
    harness.input().keys[kSpace] = 0x80;  // held for ten frames: one press
    RunTo(40);
    harness.input().keys[kSpace] = 0;
    RunTo(40 + 8);
    std::vector<GameObject*> boats = All("Drill boat");
    ASSERT_EQ(boats.size(), 2u);
    for (GameObject* boat : boats)
        EXPECT_GT(boat->GetTransform()->GetWorldPosition().x, 4.0f) << "through the gate into the wave area";
    RunTo(100);
    EXPECT_EQ(recorder.FrameOf("level", LEVEL_EVENT_END, "Drill done"), -1) << "waits for the crew";
    harness.input().keys[kSpace] = 0x80;  // the power button reports the drill done
    RunTo(104);
    harness.input().keys[kSpace] = 0;
    RunTo(160);
    testing::internal::GetCapturedStdout();
    boats = All("Drill boat");
    EXPECT_TRUE(boats.empty()) << "cleared";
    std::vector<GameObject*> wreckage = All("Debris");
    EXPECT_EQ(wreckage.size(), 2u) << "one piece where each boat was";
    EXPECT_FLOAT_EQ(FindGameObject("Ship")->GetComponent<GenericHealth>()->GetHealth(), 70.0f);
    std::vector<std::string> drill;
    const char* const names[] = {"Drill call", "Locks", "Wave gate", "Boat 1", "Boat 2", "Gate jump",
                                 "Through gate", "Out of gate", "Wave count", "Wave tracker", "Wave in",
                                 "Wave cleared", "Shoal", "Into shoal", "Shoal reached", "Slow", "Fire out",
                                 "Drill hold", "Drill done"};
    for (const std::string& line : recorder.Lines()) {
        bool keep = line.find(" ship ") != std::string::npos;
        for (const char* name : names)
            keep = keep || line.find("\"" + std::string(name) + "\"") != std::string::npos;
        if (keep)
            drill.push_back(line);
    }
    // The press is read in frame 31; "Drill call" ends in 33 and starts the rest in 34 (three
    // compartments off, part 0 on). The boats touch the gate (36), are moved into the wave area and
    // the shoal (39), whose first boat slows the ship and lights the fire (41). Both boats stay a
    // quarter second ("Wave in") and half a second ("Wave count"), are cleared (73), which closes
    // the gate, the jump and the tracker; the fire's three portions end in 90. The ship is off from
    // the locks (35) until the wave is cleared (74), when the drill starts waiting for the power
    // button, held from frame 100; the press ends it in 103.
    EXPECT_EQ(ByFrame(drill), ByFrame({
                                  "18 level LEVEL_EVENT_START \"Drill call\"",
                                  "33 level LEVEL_EVENT_END \"Drill call\"",
                                  "34 level LEVEL_EVENT_END \"Boat 1\"",
                                  "34 level LEVEL_EVENT_END \"Boat 2\"",
                                  "34 level LEVEL_EVENT_START \"Boat 1\"",
                                  "34 level LEVEL_EVENT_START \"Boat 2\"",
                                  "34 level LEVEL_EVENT_START \"Gate jump\"",
                                  "34 level LEVEL_EVENT_START \"Locks\"",
                                  "34 level LEVEL_EVENT_START \"Shoal reached\"",
                                  "34 level LEVEL_EVENT_START \"Shoal\"",
                                  "34 level LEVEL_EVENT_START \"Wave count\"",
                                  "34 level LEVEL_EVENT_START \"Wave gate\"",
                                  "34 level LEVEL_EVENT_START \"Wave tracker\"",
                                  "34 level ship 4",
                                  "34 level ship 4",
                                  "34 level ship 4",
                                  "34 level ship 5",
                                  "35 level LEVEL_EVENT_START \"Drill hold\"",
                                  "35 level ship 6",
                                  "36 level LEVEL_EVENT_UPDATE \"Through gate\"",
                                  "36 level LEVEL_EVENT_UPDATE \"Through gate\"",
                                  "39 level LEVEL_EVENT_UPDATE \"Into shoal\"",
                                  "39 level LEVEL_EVENT_UPDATE \"Into shoal\"",
                                  "39 level LEVEL_EVENT_UPDATE \"Out of gate\"",
                                  "39 level LEVEL_EVENT_UPDATE \"Out of gate\"",
                                  "40 level LEVEL_EVENT_END \"Shoal reached\"",
                                  "41 level LEVEL_EVENT_END \"Shoal\"",
                                  "41 level LEVEL_EVENT_START \"Fire out\"",
                                  "41 level LEVEL_EVENT_START \"Slow\"",
                                  "41 level ship 8",
                                  "56 level LEVEL_EVENT_UPDATE \"Wave in\"",
                                  "72 level LEVEL_EVENT_END \"Wave count\"",
                                  "73 level LEVEL_EVENT_END \"Wave cleared\"",
                                  "73 level LEVEL_EVENT_START \"Wave cleared\"",
                                  "74 level LEVEL_EVENT_END \"Drill hold\"",
                                  "74 level LEVEL_EVENT_END \"Gate jump\"",
                                  "74 level LEVEL_EVENT_END \"Wave gate\"",
                                  "74 level LEVEL_EVENT_END \"Wave tracker\"",
                                  "74 level LEVEL_EVENT_START \"Drill done\"",
                                  "74 level ship 7",
                                  "90 level LEVEL_EVENT_END \"Fire out\"",
                                  "103 level LEVEL_EVENT_END \"Drill done\"",
                              }));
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
    // The chain takes about eight and a half seconds of game time (more on a slow build, whose
    // frames are capped at 0.025 s); the game runs until it is stopped.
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
        if (text.find("LEVEL_EVENT_START \"Harbour left\"\n") != std::string::npos)
            break;
        exited = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!exited) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    EXPECT_FALSE(exited) << "the game stopped by itself, status " << status;
    // The game's frames follow the clock, so lines of independent chains that fall a few frames
    // apart at a fixed step (the fly-in's end and the drum roll's) may swap places here; the
    // order is pinned by the fixed-step test above, this one checks that the game prints them all.
    auto sorted = [](std::vector<std::string> lines) {
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    EXPECT_EQ(sorted(TraceLines(read(out), false)), sorted(Expected(false)));
    EXPECT_EQ(read(err), "");
}

}  // namespace
