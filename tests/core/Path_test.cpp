/*
 * Runs the path helpers over small tables of game paths, in which '\\' and '/' both count as
 * separators and may be mixed. The directory part keeps its last separator, so directory and file
 * name put together give the path again. Null C strings are treated as empty paths.
 */
#include "engine/core/Path.h"

#include <gtest/gtest.h>

#include <string>

TEST(PathUtils, FileName)
{
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"Assets\\Models\\Ship.obj", "Ship.obj"},
        {"Assets/Models/Ship.obj", "Ship.obj"},
        {"Assets/Models\\Ship.obj", "Ship.obj"},
        {"Assets\\Models/Ship.obj", "Ship.obj"},
        {"Assets\\Models\\", ""},
        {"mainmenu.scn", "mainmenu.scn"},
        {"", ""},
        {"\\", ""},
    };
    for (const Case& c : cases) {
        // The C string and string_view overloads are held to the same table.
        EXPECT_STREQ(PathFileName(c.path), c.expected) << c.path;
        EXPECT_EQ(PathFileName(std::string_view(c.path)), c.expected) << c.path;
    }
    EXPECT_STREQ(PathFileName(nullptr), "");
}

TEST(PathUtils, FileNameWithinALength)
{
    // The length limits the search for a separator, not the result: within the first three
    // characters the last separator is at index 1, so the name starts at index 2 and runs to the
    // end of the string.
    const char* path = "a\\b/c\\d";
    EXPECT_STREQ(PathFileName(path, 3), "b/c\\d");  // only "a\b" is looked at
    EXPECT_STREQ(PathFileName(path, 0), path);
    // A length past the terminator stops at the terminator.
    EXPECT_STREQ(PathFileName("x/y", 100), "y");
}

TEST(PathUtils, Directory)
{
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"Assets\\Models\\Ship.obj", "Assets\\Models\\"},
        {"Assets/Models\\Ship.obj", "Assets/Models\\"},
        {"Assets\\Models/Ship.obj", "Assets\\Models/"},
        {"mainmenu.scn", ""},
        {"Assets\\", "Assets\\"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathDirectory(std::string_view(c.path)), c.expected) << c.path;
    EXPECT_EQ(PathDirectory(static_cast<const char*>(nullptr)), "");
}

TEST(PathUtils, ReplaceExtension)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* expected;
    };
    // Only a dot after the last separator starts an extension, so "Models.old\\Ship" gains ".mtl"
    // and keeps its folder name. An empty extension still leaves the dot, as "a.b" becomes "a.".
    const Case cases[] = {
        {"shaders/ColorVtx", "vs", "shaders/ColorVtx.vs"},
        {"Ship.obj", "mtl", "Ship.mtl"},
        {"Ship.v2.obj", "mtl", "Ship.v2.mtl"},
        {"Ship.", "mtl", "Ship.mtl"},
        {"Assets\\Models.old\\Ship", "mtl", "Assets\\Models.old\\Ship.mtl"},
        {"Assets/Models.old/Ship.obj", "mtl", "Assets/Models.old/Ship.mtl"},
        {"", "vs", ".vs"},
        {"a.b", "", "a."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceExtension(std::string_view(c.path), c.extension), c.expected) << c.path;
    EXPECT_EQ(ReplaceExtension(static_cast<const char*>(nullptr), "vs"), ".vs");
}

TEST(PathUtils, JoinAndNativeForm)
{
    EXPECT_EQ(JoinPath("Assets\\Models\\", "Ship.mtl"), "Assets\\Models\\Ship.mtl");
    EXPECT_EQ(JoinPath("Assets/Models/", "Ship.mtl"), "Assets/Models/Ship.mtl");
    // A '\\' is added only where a non-empty directory lacks its separator.
    EXPECT_EQ(JoinPath("Assets\\Models", "Ship.mtl"), "Assets\\Models\\Ship.mtl");
    EXPECT_EQ(JoinPath("", "Ship.mtl"), "Ship.mtl");
    // Splitting a game path and joining it again gives it back, and the native form only turns
    // the separators.
    const std::string path = "Assets\\Textures\\Sky_Cube.dds";
    EXPECT_EQ(PathDirectory(path) + std::string(PathFileName(std::string_view(path))), path);
    EXPECT_EQ(ToNativePath(JoinPath(PathDirectory(path), "Other.DDS")), "Assets/Textures/Other.DDS");
}
