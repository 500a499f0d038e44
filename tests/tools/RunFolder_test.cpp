// The working folder's assembly (cmake/AssembleRun.cmake), run on a content folder of its own: an
// edited LaunchSettings.stn in the working folder survives the next build until the content's own
// file changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty text, so a missing copy shows up as a failed
// comparison.
std::string ReadText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The steps build on each other: every run of the script sees the folder as the previous runs and
// edits left it.
TEST(RunFolder, EditedLaunchSettingsSurviveUntilTheContentsOwnChanges)
{
    testsupport::TempDir tmp("tw-runfolder-");
    ASSERT_TRUE(tmp.Ok());
    const fs::path src = tmp.Dir() / "src", run = tmp.Dir() / "build" / "run";
    fs::create_directories(src / "content");
    fs::create_directories(run);
    const fs::path shipped = src / "content" / "LaunchSettings.stn", played = run / "LaunchSettings.stn";
    // The -D definitions come before -P because cmake needs them set before it runs the script.
    // TW_SOURCE_DIR is a string literal joined to its neighbour.
    const std::string assemble = "cmake -DSRC='" + src.string() + "' -DDST='" + run.string() + "' -P '" +
                                 TW_SOURCE_DIR "/cmake/AssembleRun.cmake' >/dev/null";
    // The three texts differ only in the scene name, so a comparison tells which version is in
    // place.
    const std::string first = "Version: 3\n\n@Game\nStartScene: Seascape.scn\n";
    const std::string edited = "Version: 3\n\n@Game\nStartScene: InputProbe.scn\n";
    const std::string changed = "Version: 3\n\n@Game\nStartScene: Showcase.scn\n";

    WriteText(shipped, first);
    ASSERT_EQ(std::system(assemble.c_str()), 0);
    EXPECT_EQ(ReadText(played), first) << "the first build copies it";

    WriteText(played, edited);
    ASSERT_EQ(std::system(assemble.c_str()), 0);
    // The second run checks that the edit also outlasts a build that follows one which already
    // kept it.
    ASSERT_EQ(std::system(assemble.c_str()), 0);
    EXPECT_EQ(ReadText(played), edited) << "the player's edit survives the next builds";

    WriteText(shipped, changed);
    ASSERT_EQ(std::system(assemble.c_str()), 0);
    EXPECT_EQ(ReadText(played), changed) << "a change of the content's own file arrives";

    // The content file is unchanged since the last run, so only the missing copy can cause this
    // one.
    fs::remove(played);
    ASSERT_EQ(std::system(assemble.c_str()), 0);
    EXPECT_EQ(ReadText(played), changed) << "a deleted file comes back";
}

}  // namespace
