// The OBJ and MTL reader: its conventions on a fixture, and malformed files refused safely.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/graphics/models/ObjReader.h"
#include "graphics/models/ModelFixtures.h"

namespace {

using modelfix::FixtureDir;
using modelfix::TempDir;

std::vector<uint32_t> Indices(std::initializer_list<uint32_t> list) { return list; }

TEST(ObjReader, ConventionsOfTheFixture)
{
    Model model;
    std::string mtl = "stale";
    ASSERT_TRUE(ReadObj(FixtureDir() + "conventions.obj", model, mtl));
    EXPECT_EQ(mtl, FixtureDir() + "conventions.mtl");
    ASSERT_EQ(model.parts.size(), 6u);

    // z negated, v flipped, faces reversed (third, second, first), normals mirrored like positions.
    const MeshPart& tri = model.parts[0];
    EXPECT_EQ(tri.name, "Tri");
    EXPECT_EQ(tri.nameHash, MeshNameHash("Tri"));
    EXPECT_EQ(tri.textureName, "brick");
    ASSERT_EQ(tri.positions.size(), 3u);
    EXPECT_EQ(tri.positions[0], (Vector3{7, 8, -9}));
    EXPECT_EQ(tri.positions[2], (Vector3{1, 2, -3}));
    EXPECT_EQ(tri.uvs[2], (Vector2{0.25f, 0.25f}));
    EXPECT_EQ(tri.uvs[0], (Vector2{1.0f, 1.0f}));
    EXPECT_EQ(tri.indices, Indices({0, 1, 2}));
    ASSERT_EQ(tri.normals.size(), 3u);
    EXPECT_EQ(tri.normals[1], (Vector3{0, 0, -1}));

    // Indices counted over the whole file start at 0 in the second group; the fourth vertex of
    // a face line is ignored; a group without normals gets face normals (the mirrored +z).
    const MeshPart& quad = model.parts[1];
    EXPECT_EQ(quad.name, "Quad");
    EXPECT_EQ(quad.textureName, "plain");
    ASSERT_EQ(quad.positions.size(), 4u);
    EXPECT_EQ(quad.positions[0], (Vector3{1, 1, 0}));
    EXPECT_EQ(quad.positions[3], (Vector3{0, 1, 0}));
    EXPECT_EQ(quad.indices, Indices({0, 1, 2, 3, 0, 2}));
    ASSERT_EQ(quad.normals.size(), 4u);
    for (const Vector3& n : quad.normals)
        EXPECT_EQ(n, (Vector3{0, 0, -1}));

    // Same position and uv: two vertices with different normals, one without normals.
    EXPECT_EQ(model.parts[2].name, "SplitNormals");
    EXPECT_EQ(model.parts[2].positions.size(), 2u);
    EXPECT_EQ(model.parts[2].indices, Indices({0, 1, 0}));
    EXPECT_EQ(model.parts[2].normals[1], (Vector3{1, 0, 0}));
    EXPECT_EQ(model.parts[3].name, "Merged");
    EXPECT_EQ(model.parts[3].positions.size(), 1u);
    EXPECT_EQ(model.parts[3].indices, Indices({0, 0, 0}));
    EXPECT_EQ(model.parts[3].textureName, "");

    // Names do not carry over; a "usemtl" right after faces names the next part's material.
    EXPECT_EQ(model.parts[4].name, "");
    EXPECT_EQ(model.parts[4].nameHash, MeshNameHash(""));
    EXPECT_EQ(model.parts[4].textureName, "trailing");

    // The last face line has no line break after it.
    EXPECT_EQ(model.parts[5].name, "Last");
    EXPECT_EQ(model.parts[5].positions.size(), 3u);
    EXPECT_EQ(model.parts[5].positions[0], (Vector3{0, 0, -1}));

    // The library: "map_Ka" gives the file-name part; a material without it keeps its name.
    ASSERT_TRUE(ReadMtl(mtl, model));
    EXPECT_EQ(model.parts[0].textureName, "brick.dds");
    EXPECT_EQ(model.parts[1].textureName, "plain");
    EXPECT_EQ(model.parts[3].textureName, "");
    EXPECT_EQ(model.parts[4].textureName, "trail.png");
}

TEST(ObjReader, LinesOutsideTheSubsetAreSkipped)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string longWord(300, 'q');
    const std::string path = dir.Write("plain.obj", "# " + longWord + " v 9 9 9\r\n" + longWord + " f 1/1 1/1 1/1\r\n" +
                                                        "o object\r\n\r\n   \t\r\nv 1 2 3 1\r\nvt 0 1 0\r\ns off\r\n"
                                                        "f 1/1 1/1 1/1 \r\n");
    Model model;
    std::string mtl;
    ASSERT_TRUE(ReadObj(path, model, mtl));
    EXPECT_TRUE(mtl.empty());
    ASSERT_EQ(model.parts.size(), 1u);
    EXPECT_EQ(model.parts[0].name, "");
    EXPECT_EQ(model.parts[0].textureName, "");
    ASSERT_EQ(model.parts[0].positions.size(), 1u);
    EXPECT_EQ(model.parts[0].positions[0], (Vector3{1, 2, -3}));
    EXPECT_EQ(model.parts[0].uvs[0], (Vector2{0, 0}));
}

TEST(ObjReader, MalformedFilesAreRefusedWithOneLine)
{
    const std::string header = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0 0\n";
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"index past the positions", header + "f 1/1 2/1 4/1\n"},
        {"index past the uvs", header + "f 1/1 2/2 3/1\n"},
        {"negative index", header + "f -1/1 2/1 3/1\n"},
        {"zero index", header + "f 0/1 2/1 3/1\n"},
        {"index into an earlier group", header + "f 1/1 2/1 3/1\ng B\nv 0 0 0\nvt 0 0 0\nf 1/1 4/2 4/2\n"},
        {"index past the normals", header + "vn 0 1 0\nf 1/1/1 2/1/2 3/1/1\n"},
        {"huge index", header + "f 99999999999999999999999/1 2/1 3/1\n"},
        {"200-digit index", header + "f " + std::string(200, '7') + "/1 2/1 3/1\n"},
        {"two-number vt", "v 0 0 0\nvt 0.5 0.5\nf 1/1 1/1 1/1\n"},
        {"short v", "v 1 2\nvt 0 0 0\n"},
        {"word in v", "v 1 x 3\n"},
        {"number with trailing junk", "v 1 2 3q\n"},
        {"not finite", "v nan 0 0\n"},
        {"infinite normal", "vn inf 0 0\n"},
        {"two-vertex face", header + "f 1/1 2/1\n"},
        {"face without slashes", header + "f 1 2 3\n"},
        {"face without uv", header + "f 1//1 2//1 3//1\n"},
        {"p/t in a group with normals", header + "vn 0 1 0\nf 1/1 2/1 3/1\n"},
        {"mtllib without a name", "mtllib\n"},
    };
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Write("bad.obj", c.text);
        Model model;
        model.parts.emplace_back().SetName("kept");
        std::string mtl;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ReadObj(path, model, mtl));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(path), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        ASSERT_EQ(model.parts.size(), 1u);
        EXPECT_EQ(model.parts[0].name, "kept");
        EXPECT_TRUE(mtl.empty());
    }
}

TEST(ObjReader, MissingFilesAreReported)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    Model model;
    std::string mtl;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadObj(dir.File("absent.obj"), model, mtl));
    EXPECT_FALSE(ReadObj(dir.Path(), model, mtl));  // a folder is not a model file
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("absent.obj"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_TRUE(model.parts.empty());

    // A missing library leaves the material names in place.
    const std::string path = dir.Write("lib.obj", "mtllib nowhere.mtl\nusemtl wood\nv 0 0 0\nvt 0 0 0\nf 1/1 1/1 1/1\n");
    ASSERT_TRUE(ReadObj(path, model, mtl));
    EXPECT_EQ(mtl, dir.File("nowhere.mtl"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadMtl(mtl, model));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nowhere.mtl"), std::string::npos);
    ASSERT_EQ(model.parts.size(), 1u);
    EXPECT_EQ(model.parts[0].textureName, "wood");
}

TEST(ObjReader, LibraryPathKeepsTheModelsFolderWithEitherSeparator)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    std::filesystem::create_directories(dir.File("ships"));
    dir.Write("ships/hull.obj", "mtllib hull.mtl\nmtllib second.mtl\n");
    Model model;
    std::string mtl;
    // Game paths use '\'; the file is found through the native form, the library beside it.
    const std::string gamePath = dir.Path() + "ships\\hull.obj";
    ASSERT_TRUE(ReadObj(gamePath, model, mtl));
    EXPECT_EQ(mtl, dir.Path() + "ships\\second.mtl");
    EXPECT_TRUE(model.parts.empty());
}

}  // namespace
