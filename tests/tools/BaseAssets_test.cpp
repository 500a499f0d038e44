// The base asset kit: ddswrite, objwrite and cursorgen, run as built, and the files under
// content/Assets that the engine loads by name (each must be what its tool makes today).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/platform/ImageFile.h"
#include "support/ImageFixtures.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, so callers check the size before they index
// into it.
std::vector<uint8_t> ReadBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads four bytes, lowest first: 7C 00 00 00 gives 124. The caller makes sure that offset + 3
// lies inside b.
uint32_t U32(const std::vector<uint8_t>& b, size_t offset)
{
    return static_cast<uint32_t>(b[offset]) | static_cast<uint32_t>(b[offset + 1]) << 8 |
           static_cast<uint32_t>(b[offset + 2]) << 16 | static_cast<uint32_t>(b[offset + 3]) << 24;
}

// Gives each test its own temporary folder for output, along with the places of the built tools
// and of the committed assets. The tools are run through the shell as separate programs, so the
// tests see just their exit codes, error text and files.
class BaseAssets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a folder dir would be empty and the tools would write to paths at the root, so
        // the test stops here.
        ASSERT_TRUE(tmp.Ok());
        dir = tmp.Dir();
        tools = fs::path(TW_RUN_DIR).parent_path() / "tools";
        assets = fs::path(TW_SOURCE_DIR) / "content" / "Assets";
    }

    // Runs a tool with arguments; its exit status, with its stderr in err.
    int Run(const std::string& tool, const std::string& args, std::string* err = nullptr)
    {
        // Only the tool's own path is quoted here; args reaches the shell as it is, so callers
        // quote the paths in it.
        const fs::path exe = tools / tool;
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns int.
        EXPECT_TRUE(fs::exists(exe)) << exe;
        // Each run overwrites this file, so err holds the messages of that run alone.
        const fs::path errFile = dir / "stderr.txt";
        const std::string command = "'" + exe.string() + "' " + args + " 2> '" + errFile.string() + "'";
        const int status = std::system(command.c_str());
        if (err) {
            const std::vector<uint8_t> bytes = ReadBytes(errFile);
            err->assign(bytes.begin(), bytes.end());
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Owns the folder and removes it after the test; dir is a plain copy of its path.
    testsupport::TempDir tmp{"tw-assets-"};
    fs::path dir;
    fs::path tools;
    fs::path assets;
};

// ---- DDS -------------------------------------------------------------------------------------

struct DdsHeader {
    // The header fields the tests look at, not the header's layout: ParseDds fills each from its
    // own offset.
    uint32_t flags, height, width, pitch, mipCount, pfFlags, fourCC, bits, rMask, gMask, bMask, aMask, caps, caps2;
};

DdsHeader ParseDds(const std::vector<uint8_t>& f)
{
    DdsHeader h{};
    // A file shorter than signature and header gives all zeros, so the comparisons fail instead of
    // reading past the end.
    if (f.size() < 128)
        return h;
    // Offsets count from the start of the file: 4 bytes of signature, then the header's own size
    // at 4, then the flags. The reserved words before the pixel format are skipped, hence the step
    // from 28 to 80.
    h.flags = U32(f, 8);
    h.height = U32(f, 12);
    h.width = U32(f, 16);
    h.pitch = U32(f, 20);
    h.mipCount = U32(f, 28);
    h.pfFlags = U32(f, 80);
    h.fourCC = U32(f, 84);
    h.bits = U32(f, 88);
    h.rMask = U32(f, 92);
    h.gMask = U32(f, 96);
    h.bMask = U32(f, 100);
    h.aMask = U32(f, 104);
    h.caps = U32(f, 108);
    h.caps2 = U32(f, 112);
    return h;
}

TEST_F(BaseAssets, CheckerTextureWithMipChain)
{
    // A 64 x 64 image with cells of 8 texels.
    ASSERT_EQ(Run("ddswrite", "checker '" + (dir / "c.dds").string() + "' 64 8"), 0);
    const std::vector<uint8_t> f = ReadBytes(dir / "c.dds");
    ASSERT_GE(f.size(), 128u);
    EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "DDS ");
    // The size the header states for itself leaves out the 4 signature bytes, so the texels begin
    // at 128.
    EXPECT_EQ(U32(f, 4), 124u);
    const DdsHeader h = ParseDds(f);
    EXPECT_EQ(h.width, 64u);
    EXPECT_EQ(h.height, 64u);
    // One row of the top level: 64 texels of 4 bytes.
    EXPECT_EQ(h.pitch, 256u);
    // The sizes 64, 32, 16, 8, 4, 2 and 1 make seven levels.
    EXPECT_EQ(h.mipCount, 7u);
    EXPECT_NE(h.flags & 0x20000u, 0u) << "mip count flag";
    EXPECT_EQ(h.pfFlags, 0x41u) << "RGB with alpha";
    EXPECT_EQ(h.fourCC, 0u);
    EXPECT_EQ(h.bits, 32u);
    // Read as little-endian words, these masks put red in the first byte, then green, blue and
    // alpha, the order in which texel returns them.
    EXPECT_EQ(h.rMask, 0x000000FFu);
    EXPECT_EQ(h.gMask, 0x0000FF00u);
    EXPECT_EQ(h.bMask, 0x00FF0000u);
    EXPECT_EQ(h.aMask, 0xFF000000u);
    EXPECT_EQ(h.caps, 0x401008u) << "texture, complex, mipmap";
    EXPECT_EQ(h.caps2, 0u);
    // The seven levels hold 5461 texels, 21844 bytes, so the file is 21972 bytes long. The exact
    // size is asserted because texel indexes without a check of its own.
    size_t levelBytes = 0;
    for (int s = 64; s >= 1; s /= 2)
        levelBytes += static_cast<size_t>(s) * static_cast<size_t>(s) * 4u;
    ASSERT_EQ(f.size(), 128u + levelBytes);

    // Here offset is the start of a level after the header and width is that level's width. Texel
    // (8, 0) of the top level starts at byte 128 + 32 = 160.
    auto texel = [&](size_t offset, int x, int y, int width) {
        const size_t p = 128 + offset + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4u;
        return std::vector<int>{f[p], f[p + 1], f[p + 2], f[p + 3]};
    };
    EXPECT_EQ(texel(0, 0, 0, 64), (std::vector<int>{255, 0, 255, 255})) << "magenta at the top-left";
    // Column 8 is the first of the next cell, so it is black; one cell down as well, the colour
    // changes back.
    EXPECT_EQ(texel(0, 8, 0, 64), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(texel(0, 8, 8, 64), (std::vector<int>{255, 0, 255, 255}));
    // 8 x 8 (level 3) is one texel per cell: still a checker.
    const size_t level3 = (64 * 64 + 32 * 32 + 16 * 16) * 4;
    // Three halvings shrink a cell from 8 texels to 1, so neighbouring texels differ here. The
    // level starts 21504 bytes after the header.
    EXPECT_EQ(texel(level3, 0, 0, 8), (std::vector<int>{255, 0, 255, 255}));
    EXPECT_EQ(texel(level3, 1, 0, 8), (std::vector<int>{0, 0, 0, 255}));
    // The last level is the mean of the whole.
    const std::vector<int> last = texel(levelBytes - 4, 0, 0, 1);
    // Half the texels have 255 and half 0, a mean of 127.5 that may round either way. Green and
    // alpha are the same in both colours and must come out exact.
    EXPECT_NEAR(last[0], 128, 1);
    EXPECT_EQ(last[1], 0);
    EXPECT_NEAR(last[2], 128, 1);
    EXPECT_EQ(last[3], 255);

    EXPECT_EQ(Run("ddswrite", "--no-mips checker '" + (dir / "n.dds").string() + "' 16 4"), 0);
    const std::vector<uint8_t> n = ReadBytes(dir / "n.dds");
    EXPECT_EQ(n.size(), 128u + 16u * 16u * 4u);
    // A single level still counts as one, but the complex and mipmap bits go away and only the
    // texture bit is left in caps.
    EXPECT_EQ(ParseDds(n).mipCount, 1u);
    EXPECT_EQ(ParseDds(n).caps, 0x1000u);
}

TEST_F(BaseAssets, CubeMapFromSixImagesInFaceOrder)
{
    std::string args = "cube '" + (dir / "sky.dds").string() + "'";
    for (int face = 0; face < 6; ++face) {
        const fs::path p = dir / ("face" + std::to_string(face) + ".bmp");
        // Red marks the face, from 0 to 200 in steps of 40, and green marks the top row, so a
        // swapped face or a flipped image shows up in the bytes.
        ASSERT_TRUE(imagefix::WriteBmp24(p.string(), 4, 4, [face](int, int y) {
            return imagefix::Rgb{static_cast<uint8_t>(40 * face), static_cast<uint8_t>(y == 0 ? 255 : 0), 7};
        }));
        args += " '" + p.string() + "'";
    }
    ASSERT_EQ(Run("ddswrite", args), 0);
    const std::vector<uint8_t> f = ReadBytes(dir / "sky.dds");
    const DdsHeader h = ParseDds(f);
    // 0x200 marks a cube map and the six bits from 0x400 to 0x8000 name its faces; together they
    // make 0xFE00.
    EXPECT_EQ(h.caps2, 0xFE00u) << "cube map with all six faces";
    EXPECT_EQ(h.mipCount, 3u);
    // Levels of 4 x 4, 2 x 2 and 1 x 1 texels take 84 bytes a face, so the file has 128 + 504 =
    // 632 bytes.
    const size_t faceBytes = (16 + 4 + 1) * 4;
    ASSERT_EQ(f.size(), 128u + 6u * faceBytes);
    for (size_t face = 0; face < 6; ++face) {
        // A face is stored with its whole mip chain before the next face begins.
        const size_t p = 128 + face * faceBytes;
        EXPECT_EQ(f[p], 40 * face) << "face " << face;
        EXPECT_EQ(f[p + 1], 255) << "the top row comes first";
        // 16 bytes skip the first row of four texels, and one more reaches green.
        EXPECT_EQ(f[p + 4 * 4 + 1], 0) << "the second row";
    }
}

TEST_F(BaseAssets, DdsWriterRefusesBadInput)
{
    // The exit codes tell two kinds of refusal apart: 1 for image files that cannot be used, with
    // the file named in the message, and 2 for a command line that is wrong in itself.
    std::string err;
    EXPECT_EQ(Run("ddswrite", "image '" + (dir / "o.dds").string() + "' '" + (dir / "missing.png").string() + "'", &err),
              1);
    EXPECT_NE(err.find("missing.png"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "o.dds"));

    // Both images are good by themselves; only their sizes differ, so the cube below can fail for
    // that reason alone.
    ASSERT_TRUE(imagefix::WriteBmp24((dir / "a.bmp").string(), 4, 4, [](int, int) { return imagefix::Rgb{1, 2, 3}; }));
    ASSERT_TRUE(imagefix::WriteBmp24((dir / "b.bmp").string(), 8, 8, [](int, int) { return imagefix::Rgb{1, 2, 3}; }));
    const std::string a = " '" + (dir / "a.bmp").string() + "'";
    const std::string b = " '" + (dir / "b.bmp").string() + "'";
    EXPECT_EQ(Run("ddswrite", "cube '" + (dir / "o.dds").string() + "'" + a + a + a + a + a + b, &err), 1);
    EXPECT_NE(err.find("b.bmp"), std::string::npos) << err;
    EXPECT_EQ(Run("ddswrite", "cube '" + (dir / "o.dds").string() + "'" + a), 2) << "six faces needed";
    EXPECT_EQ(Run("ddswrite", "checker '" + (dir / "o.dds").string() + "' 0"), 2);
    // The leading 12 is not enough: the whole argument has to be a number.
    EXPECT_EQ(Run("ddswrite", "checker '" + (dir / "o.dds").string() + "' 12x"), 2);
    EXPECT_EQ(Run("ddswrite", "paint"), 2);
}

// ---- Primitives.obj --------------------------------------------------------------------------

// The file read back the way the engine's reader takes it: (x, y, -z), (u, 1 - v), faces
// reversed; each group's faces name only the lines since the previous part.
struct Part {
    std::string name, material;
    // Positions, normals and uvs run in parallel: one index in triangles names an entry in all
    // three, which the reader checks for each face corner.
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    std::vector<std::array<int, 3>> triangles;  // indices into the part's own lists
};

// Reads line by line and collects v, vt and vn until a run of faces has ended, then closes the
// part. Breaches of the format go into problems with their line number and reading goes on, so one
// run can report several.
std::vector<Part> ReadPrimitives(const std::string& text, std::string& mtllib, std::vector<std::string>& problems)
{
    std::vector<Part> parts;
    Part cur;
    std::vector<Vector3> v, vn;
    std::vector<Vector2> vt;
    // The number the file gives to the current part's first vertex. Numbering starts at 1 and runs
    // on through the file: after a first part of 24 vertices, base is 25.
    size_t base = 1;
    bool inFaces = false;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.size() > 127)
            problems.push_back("line " + std::to_string(lineNo) + " is longer than 127 characters");
        std::istringstream ls(line);
        std::string key;
        ls >> key;
        // The first line after a face run closes the part, whatever it holds. It is used up as the
        // separator, so a statement placed there would be lost, and that is reported as a problem.
        if (inFaces && key != "f") {
            std::string word;
            if (key != "#" || !(ls >> word))
                problems.push_back("line " + std::to_string(lineNo) + ": a face run must end with a comment of words");
            cur.positions = v;
            cur.normals = vn;
            cur.uvs = vt;
            parts.push_back(cur);
            // Has to come before v is cleared, since it moves base on by the number of vertices in
            // the part just closed.
            base += v.size();
            cur = Part{};
            v.clear();
            vn.clear();
            vt.clear();
            inFaces = false;
            continue;
        }
        std::vector<float> nums;
        float x;
        if (key == "v" || key == "vt" || key == "vn") {
            while (ls >> x)
                nums.push_back(x);
            // Texture coordinates need a third number too, although only two are used.
            if (nums.size() != 3)
                problems.push_back("line " + std::to_string(lineNo) + ": three numbers needed");
            // Pads a short line with zeros, so that the indexing below stays in range after the
            // problem has been noted.
            nums.resize(3, 0.0f);
        }
        if (key == "mtllib")
            ls >> mtllib;
        else if (key == "g")
            ls >> cur.name;
        else if (key == "usemtl")
            ls >> cur.material;
        else if (key == "v")
            v.push_back({nums[0], nums[1], -nums[2]});
        else if (key == "vt")
            vt.push_back({nums[0], 1.0f - nums[1]});
        else if (key == "vn")
            vn.push_back({nums[0], nums[1], -nums[2]});
        else if (key == "f") {
            inFaces = true;
            std::vector<std::string> tokens;
            std::string t;
            while (ls >> t)
                tokens.push_back(t);
            if (tokens.size() != 3) {
                problems.push_back("line " + std::to_string(lineNo) + ": faces are triangles");
                continue;
            }
            std::array<int, 3> tri{};
            for (int k = 0; k < 3; ++k) {
                long p = 0, q = 0, r = 0;
                // A corner must give the same number three times and stay inside the current part:
                // with base 25 and 8 vertices, 25 to 32 are allowed.
                if (std::sscanf(tokens[static_cast<size_t>(k)].c_str(), "%ld/%ld/%ld", &p, &q, &r) != 3 || p != q ||
                    p != r || p < static_cast<long>(base) || p >= static_cast<long>(base + v.size()))
                    problems.push_back("line " + std::to_string(lineNo) + ": bad vertex " + tokens[static_cast<size_t>(k)]);
                // Negating z mirrors the shape and so turns its winding round; storing the corners
                // backwards restores it. With base 1, the face 1 2 3 becomes {2, 1, 0}.
                tri[static_cast<size_t>(2 - k)] = static_cast<int>(p - static_cast<long>(base));  // reversed
            }
            cur.triangles.push_back(tri);
        }
    }
    // Parts are stored when their separator is met, so a file that stops within faces would lose
    // its last part.
    if (inFaces)
        problems.push_back("the file must end with the separator after the last faces");
    return parts;
}

TEST_F(BaseAssets, PrimitivesHaveEveryBuiltInPartFacingOutwards)
{
    ASSERT_EQ(Run("objwrite", "primitives '" + dir.string() + "'"), 0);
    const std::vector<uint8_t> bytes = ReadBytes(dir / "Primitives.obj");
    std::string mtllib;
    std::vector<std::string> problems;
    const std::vector<Part> parts = ReadPrimitives(std::string(bytes.begin(), bytes.end()), mtllib, problems);
    // Each breach becomes a failure of its own, and the test goes on to look at the parts.
    for (const std::string& p : problems)
        ADD_FAILURE() << p;
    EXPECT_EQ(mtllib, "Primitives.mtl");

    // The order counts as well as the names, since parts are compared by position.
    const char* names[] = {"Box", "Sphere", "Teapot", "Plane", "Cylinder", "Arrow", "Viewer"};
    ASSERT_EQ(parts.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        const Part& part = parts[i];
        EXPECT_EQ(part.name, names[i]);
        EXPECT_EQ(part.material, "Primitive");
        // Stops the test on a mismatch, because the triangle loop uses one index for both
        // positions and normals.
        ASSERT_EQ(part.normals.size(), part.positions.size()) << part.name;
        ASSERT_EQ(part.uvs.size(), part.positions.size()) << part.name;
        EXPECT_FALSE(part.triangles.empty()) << part.name;
        for (const Vector3& p : part.positions) {
            // Every part fits a cube of side 1 around the origin; the extra 0.0001 allows for
            // rounding in the text.
            EXPECT_LE(std::fabs(p.x), 0.5001f) << part.name;
            EXPECT_LE(std::fabs(p.y), 0.5001f) << part.name;
            EXPECT_LE(std::fabs(p.z), 0.5001f) << part.name;
        }
        for (const Vector2& t : part.uvs) {
            EXPECT_GE(t.x, 0.0f);
            EXPECT_LE(t.x, 1.0f);
            EXPECT_GE(t.y, 0.0f);
            EXPECT_LE(t.y, 1.0f);
        }
        // These three shapes are convex around the origin, so a second test can be made on them
        // that does not depend on the file's normals.
        const bool convex = part.name == "Box" || part.name == "Sphere" || part.name == "Cylinder";
        int wrong = 0;
        for (const auto& tri : part.triangles) {
            const Vector3 a = part.positions[static_cast<size_t>(tri[0])];
            const Vector3 b = part.positions[static_cast<size_t>(tri[1])];
            const Vector3 c = part.positions[static_cast<size_t>(tri[2])];
            // Clockwise seen from the front: in left-handed space (b - a) x (c - a) points out.
            const Vector3 facing = Vector3::Cross(b - a, c - a);
            // The sum is not normalised, since only the sign of the dot product is used.
            const Vector3 normal = part.normals[static_cast<size_t>(tri[0])] + part.normals[static_cast<size_t>(tri[1])] +
                                   part.normals[static_cast<size_t>(tri[2])];
            // Zero counts as wrong too, which also catches triangles without area.
            if (Vector3::Dot(facing, normal) <= 0.0f)
                ++wrong;
            // a + b + c is three times the triangle's centre, and on these shapes that points away
            // from the origin, so a front facing outwards gives a positive product.
            if (convex && Vector3::Dot(facing, a + b + c) <= 0.0f)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << part.name << ": triangles whose front does not face out";
    }
    // The box is the unit cube with one normal per face.
    EXPECT_EQ(parts[0].positions.size(), 24u);
    // Six faces with four corners of their own make 24 vertices, and two triangles a face make 12.
    EXPECT_EQ(parts[0].triangles.size(), 12u);
    // The plane faces up.
    for (const Vector3& n : parts[3].normals)
        EXPECT_EQ(n, (Vector3{0, 1, 0}));

    const std::vector<uint8_t> mtl = ReadBytes(dir / "Primitives.mtl");
    const std::string mtlText(mtl.begin(), mtl.end());
    // Searched as one string with its line breaks, so the texture line must follow directly on the
    // material's name.
    EXPECT_NE(mtlText.find("newmtl Primitive\nmap_Ka notexture.dds\n"), std::string::npos) << mtlText;
}

// ---- the committed files ------------------------------------------------------------------------

TEST_F(BaseAssets, CommittedAssetsAreWhatTheToolsMake)
{
    // The tools write into the temporary folder, and the committed files are only read. The
    // checker uses the same size and cell as the texture test above.
    ASSERT_EQ(Run("ddswrite", "checker '" + (dir / "notexture.dds").string() + "' 64 8"), 0);
    ASSERT_EQ(Run("cursorgen", "'" + (dir / "UI_Default_Cursor.png").string() + "'"), 0);
    ASSERT_EQ(Run("objwrite", "primitives '" + dir.string() + "'"), 0);
    const std::pair<const char*, const char*> files[] = {
        {"Textures/notexture.dds", "notexture.dds"},
        {"Textures/UI_Default_Cursor.png", "UI_Default_Cursor.png"},
        {"Models/Primitives.obj", "Primitives.obj"},
        {"Models/Primitives.mtl", "Primitives.mtl"},
    };
    // Compared byte for byte inside EXPECT_TRUE, so a difference prints the short message instead
    // of the contents of both files.
    for (const auto& [committed, made] : files)
        EXPECT_TRUE(ReadBytes(assets / committed) == ReadBytes(dir / made))
            << committed << " differs from what the tool makes: run tools/make_base_assets.sh";
}

TEST_F(BaseAssets, CursorIsAnArrowWithItsTipAtTheHotSpot)
{
    ImageRGBA8 image;
    ASSERT_TRUE(DecodeImageFile((assets / "Textures" / "UI_Default_Cursor.png").string(), image));
    // The size is asserted first because px uses 34 as the row length and does not check its
    // index.
    ASSERT_EQ(image.width, 34);
    ASSERT_EQ(image.height, 34);
    auto px = [&](int x, int y) {
        // Rows follow each other without padding, four bytes a pixel: (2, 7) starts at (7 * 34 +
        // 2) * 4 = 960.
        const size_t i = (static_cast<size_t>(y) * 34u + static_cast<size_t>(x)) * 4u;
        return std::vector<int>{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]};
    };
    // The GUI puts the image's top-left corner on the mouse point: that is where the tip is.
    EXPECT_EQ(px(0, 0)[3], 255) << "the tip is the hot spot (0, 0)";
    // Alpha 0 in the far corner shows that the background is transparent and the arrow does not
    // fill the image.
    EXPECT_EQ(px(33, 33)[3], 0);
    EXPECT_EQ(px(20, 2)[3], 0) << "nothing right of the arrow's head";
    EXPECT_EQ(px(2, 7), (std::vector<int>{255, 255, 255, 255})) << "a white body";
}

TEST_F(BaseAssets, FontIsATrueTypeFaceWithItsLicence)
{
    const std::vector<uint8_t> font = ReadBytes(assets / "Fonts" / "TER_____.ttf");
    // 12 bytes is the length of the table directory's header at the start of a font file; the
    // check also covers the four bytes read next.
    ASSERT_GE(font.size(), 12u);
    // 00 01 00 00 is the version tag of a font with TrueType outlines.
    EXPECT_EQ(std::vector<uint8_t>(font.begin(), font.begin() + 4), (std::vector<uint8_t>{0, 1, 0, 0}));
    const std::vector<uint8_t> licence = ReadBytes(assets / "Fonts" / "TER_____.LICENSE.txt");
    // Looks for one phrase of the licence text, so an absent or empty licence file fails here.
    EXPECT_NE(std::string(licence.begin(), licence.end()).find("Permission is hereby granted"), std::string::npos);
}

}  // namespace
