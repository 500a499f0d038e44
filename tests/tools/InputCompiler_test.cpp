// inputc: the input settings compiler, run as the build runs it, and the game's own settings.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/InputMgr.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder, and Compile() runs the built tool there: it writes
// Input.txt, reads back the tool's stderr and leaves any Input.stn in dir for the test to load or
// to find absent.
class InputCompilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp() makes GoogleTest skip the test body, so no test runs without
        // its folder or the tool.
        ASSERT_TRUE(tmp.Ok());
        dir = tmp.Dir();
        // The tool is found beside the run folder: with TW_RUN_DIR as build/run this gives
        // build/tools/inputc. A trailing slash there would break it, since parent_path() would
        // then strip only the slash.
        tool = (fs::path(TW_RUN_DIR).parent_path() / "tools" / "inputc").string();
        ASSERT_TRUE(fs::exists(tool)) << tool;
    }

    // Runs the tool on a source text; returns its exit status and fills its stderr.
    int Compile(const std::string& source, std::string& err)
    {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the tool starts. Binary mode keeps the "\r\n" endings as given.
        std::ofstream(dir / "Input.txt", std::ios::binary) << source;
        std::string cmd = "'" + tool + "' '" + (dir / "Input.txt").string() + "' '" +
                          (dir / "Input.stn").string() + "' 2>'" + (dir / "err.txt").string() + "'";
        int status = std::system(cmd.c_str());
        std::ifstream e(dir / "err.txt");
        err.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
        // std::system() returns a wait status, not an exit code. An abnormal end becomes -1, which
        // matches neither the 0 nor the 1 the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    testsupport::TempDir tmp{"tw-inputc-"};
    fs::path dir;
    std::string tool;
};

TEST_F(InputCompilerTest, CompiledActionsLoadWithTheirBindings)
{
    std::string err;
    // "up==" must split at its first '=', leaving "=" as the input name, and "\\" is a single
    // backslash in the file.
    ASSERT_EQ(Compile("# comment\r\n"
                      "Fire   up=SPACE down=x_btn_a left=MOUSE_LEFT   # trailing comment\r\n"
                      "\n"
                      "Look   up=MOUSE_CURSOR right=X_THB_RIGHT\n"
                      "Keys   up== down=\\ left=none right=X_TGR_LEFT\n",
                      err),
              0)
        << err;
    InputMgr mgr;
    testing::internal::CaptureStderr();
    mgr.LoadActionsFrom((dir / "Input.stn").string());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Fatal on a mismatch, because the lines below index actions 0 to 2.
    ASSERT_EQ(mgr.Actions().size(), 3u);
    const InputAction& fire = mgr.Actions()[0];
    EXPECT_EQ(fire.name, "Fire");
    EXPECT_EQ(fire.bindings[0], (DeviceBinding{kInputKey, 57}));
    EXPECT_EQ(fire.bindings[1], (DeviceBinding{kInputPadButton, 10}));
    EXPECT_EQ(fire.bindings[2], (DeviceBinding{kInputMouseButton, 0}));
    // Bindings are indexed up, down, left, right. Fire gives no right, so slot 3 must equal a
    // default DeviceBinding.
    EXPECT_EQ(fire.bindings[3], DeviceBinding{});
    const InputAction& look = mgr.Actions()[1];
    EXPECT_EQ(look.bindings[0], (DeviceBinding{kInputMouseCursor, 0}));
    EXPECT_EQ(look.bindings[3], (DeviceBinding{kInputPadStick, 1}));
    const InputAction& keys = mgr.Actions()[2];
    EXPECT_EQ(keys.bindings[0], (DeviceBinding{kInputKey, 13}));
    EXPECT_EQ(keys.bindings[1], (DeviceBinding{kInputKey, 43}));
    // An explicit "none" gives the same empty binding as a slot left out.
    EXPECT_EQ(keys.bindings[2], DeviceBinding{});
    EXPECT_EQ(keys.bindings[3], (DeviceBinding{kInputPadTrigger, 0}));
}

TEST_F(InputCompilerTest, ErrorsNameTheLineAndWriteNothing)
{
    struct Case {
        const char* source;
        const char* message;
    };
    const Case cases[] = {
        {"Fire up=SPACEBARS\n", ":1: unknown input \"SPACEBARS\""},
        {"Fire\nMove north=W\n", ":2: unknown slot \"north\""},
        {"Fire up=W up=S\n", ":1: slot \"up\" given twice"},
        {"Fire up=W\nFire up=S\n", ":2: action \"Fire\" is already defined"},
        {"Fire up\n", ":1: expected SLOT=INPUT"},
        {"Fire up=\n", ":1: expected SLOT=INPUT"},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        // Clears any output of an earlier case, so the check below judges this run alone; the
        // error_code overload accepts a missing file.
        fs::remove(dir / "Input.stn", ec);
        std::string err;
        EXPECT_EQ(Compile(c.source, err), 1) << c.source;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_NE(err.find("Input.txt"), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dir / "Input.stn")) << c.source;
    }
}

TEST(GameInputSettings, DefinesTheActionsGameplayNames)
{
    InputMgr mgr;
    testing::internal::CaptureStderr();
    mgr.LoadActionsFrom(std::string(TW_RUN_DIR) + "/Assets/Input.stn");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    struct Expected {
        const char* name;
        const char* keys[4];  // up, down, left, right
    };
    const Expected expected[] = {
        {"KEYBOARD_ARROWS", {"UP_ARROW", "DOWN_ARROW", "LEFT_ARROW", "RIGHT_ARROW"}},
        {"KEYBOARD_IJKL", {"I", "K", "J", "L"}},
        {"KEYBOARD_WASD", {"W", "S", "A", "D"}},
    };
    for (const Expected& e : expected) {
        const InputAction* a = mgr.FindAction(e.name);
        // Stops before the loop below would dereference a null action.
        ASSERT_NE(a, nullptr) << e.name;
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(a->bindings[slot], (DeviceBinding{kInputKey, InputMgr::KeyboardCodeByName(e.keys[slot])}))
                << e.name << " slot " << slot;
    }
}

}  // namespace
