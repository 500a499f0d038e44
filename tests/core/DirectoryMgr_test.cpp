/*
 * Checks how folders are created and how a save file finds its place below the user's data folder,
 * with real folders inside a temporary one. A folder is made in two calls on the shared
 * DirectoryMgr: SetPath stores the path, then MakeDirectory creates its last level and returns a
 * result code that Exists reflects. GetDocumentsFolder works from environment variables instead
 * and creates missing parents as well. The last test joins both with SettingsFile, writing a
 * section and reading it back through a second object.
 */
#include "engine/core/DirectoryMgr.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/SettingsFixtures.h"
#include "engine/core/SettingsFile.h"

using settingsfix::ScopedEnv;
using settingsfix::TempFolder;
using settingsfix::WriteFile;

TEST(DirectoryMgr, MakeDirectoryResults)
{
    TempFolder tmp;
    ASSERT_TRUE(tmp.Valid());
    WriteFile(tmp.File("a-file"), "x");
    std::filesystem::create_directory(tmp.File("readonly"));
    // Read and search permission without write, so creating a child in this folder fails for an
    // ordinary user.
    chmod(tmp.File("readonly").c_str(), 0555);

    DirectoryMgr& dirs = DirectoryMgr::Instance();
    EXPECT_EQ(&dirs, &DirectoryMgr::Instance());
    EXPECT_EQ(dirs.SetPath(nullptr), kDirectoryNullPath);

    struct Case {
        const char* what;
        std::string path;
        int32_t result;
        bool exists;
        // Marks a row that root must skip, because root is not held back by permission bits and
        // would create the folder.
        bool onlyWithoutRoot;
    };
    // The rows run in this order against one temporary folder and build on each other: the
    // "already there" rows need the folder made by "created", and so does the '\\' path, whose
    // parent it is.
    const Case cases[] = {
        {"no path set", "", kDirectoryNoPath, false, false},
        {"created", tmp.File("Quendry"), kDirectoryOk, true, false},
        {"already there", tmp.File("Quendry"), kDirectoryOk, true, false},
        {"already there, trailing separator", tmp.File("Quendry/"), kDirectoryOk, true, false},
        {"created through a '\\' path", tmp.Path() + "\\Quendry\\Tidewrights\\", kDirectoryOk, true, false},
        {"parent missing", tmp.File("missing/child"), kDirectoryParentMissing, false, false},
        {"a file of that name", tmp.File("a-file"), kDirectoryNotCreated, false, false},
        {"a file on the way", tmp.File("a-file/child"), kDirectoryNotCreated, false, false},
        {"no permission", tmp.File("readonly/child"), kDirectoryNotCreated, false, true},
    };
    for (const Case& c : cases) {
        if (c.onlyWithoutRoot && geteuid() == 0)
            continue;
        SCOPED_TRACE(c.what);
        // SetPath accepts even the empty path; it is MakeDirectory that reports kDirectoryNoPath.
        EXPECT_EQ(dirs.SetPath(c.path), kDirectoryOk);
        // Exists() is false after SetPath even for a folder already on disk. It tells the outcome
        // of the last MakeDirectory and does not look at the disk by itself.
        EXPECT_FALSE(dirs.Exists());
        EXPECT_EQ(dirs.MakeDirectory(), c.result);
        EXPECT_EQ(dirs.Exists(), c.exists);
    }
    EXPECT_TRUE(std::filesystem::is_directory(tmp.File("Quendry/Tidewrights")));
    EXPECT_FALSE(std::filesystem::exists(tmp.File("missing")));
}

TEST(DirectoryMgr, DocumentsFolderFollowsTheDataHome)
{
    TempFolder tmp;
    ASSERT_TRUE(tmp.Valid());
    {
        // $XDG_DATA_HOME wins, loses its trailing separators and is created with its parents.
        ScopedEnv home("HOME", tmp.File("home"));
        ScopedEnv data("XDG_DATA_HOME", tmp.File("data/deep/share//"));
        EXPECT_EQ(DirectoryMgr::GetDocumentsFolder(), tmp.File("data/deep/share"));
        EXPECT_TRUE(std::filesystem::is_directory(tmp.File("data/deep/share")));
        // With the data home set, the fallback below HOME must not be created as a side effect.
        EXPECT_FALSE(std::filesystem::exists(tmp.File("home")));
    }
    {
        // Unset, empty or relative: ~/.local/share.
        ScopedEnv home("HOME", tmp.File("home"));
        // The cast gives the list one element type; a bare nullptr beside string literals would
        // not compile here.
        for (const char* dataHome : {static_cast<const char*>(nullptr), "", "relative/share"}) {
            SCOPED_TRACE(dataHome ? dataHome : "(unset)");
            ScopedEnv data("XDG_DATA_HOME", dataHome ? std::optional<std::string>(dataHome) : std::nullopt);
            EXPECT_EQ(DirectoryMgr::GetDocumentsFolder(), tmp.File("home/.local/share"));
            EXPECT_TRUE(std::filesystem::is_directory(tmp.File("home/.local/share")));
        }
    }
    {
        ScopedEnv home("HOME", std::nullopt);
        ScopedEnv data("XDG_DATA_HOME", std::nullopt);
        // With neither variable set there is no place to choose, and the result is an empty
        // string.
        EXPECT_EQ(DirectoryMgr::GetDocumentsFolder(), "");
    }
}

// The save path as the progress components build it: documents folder, then the studio and game
// folders created one level at a time, then the file written and read back.
TEST(DirectoryMgr, SavePathFromAFreshDataHome)
{
    TempFolder tmp;
    ASSERT_TRUE(tmp.Valid());
    ScopedEnv data("XDG_DATA_HOME", tmp.File("fresh/share"));

    DirectoryMgr& dirs = DirectoryMgr::Instance();
    std::string folder = DirectoryMgr::GetDocumentsFolder() + "\\" + "QuendryStudios\\";
    ASSERT_EQ(dirs.SetPath(folder), kDirectoryOk);
    // Each level needs its own SetPath and MakeDirectory, because a missing parent is refused
    // rather than created.
    ASSERT_EQ(dirs.MakeDirectory(), kDirectoryOk);
    folder += "Tidewrights\\";
    ASSERT_EQ(dirs.SetPath(folder), kDirectoryOk);
    ASSERT_EQ(dirs.MakeDirectory(), kDirectoryOk);

    SettingsSectionList sections;
    SettingsFile::FindOrAddSection(sections, "YelkSaveLevel").SetValue("Progress", "level2.scn");
    ASSERT_TRUE(SettingsFile::WriteSections(sections, folder + "YelkGameData.mabble"));

    SettingsFile save(folder + "YelkGameData.mabble");
    ASSERT_TRUE(save.Loaded());
    std::string progress;
    ASSERT_NE(save.FindSection("YelkSaveLevel"), nullptr);
    EXPECT_TRUE(save.FindSection("YelkSaveLevel")->GetValue("Progress", progress));
    EXPECT_EQ(progress, "level2.scn");
    // Looks the file up with '/' to show that the '\\' in the path became real folder levels and
    // not characters of one long file name.
    EXPECT_TRUE(std::filesystem::is_regular_file(tmp.File("fresh/share/QuendryStudios/Tidewrights/YelkGameData.mabble")));
}
