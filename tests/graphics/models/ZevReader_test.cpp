// The binary mesh reader: headers accepted and refused, the flags, malformed bodies, and a round
// trip through the objtozev converter.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/graphics/models/ModelCache.h"
#include "engine/graphics/models/ObjReader.h"
#include "engine/graphics/models/ZevReader.h"
#include "graphics/models/ModelFixtures.h"

namespace {

using modelfix::FixtureDir;
using modelfix::TempDir;

// Builds .zev bytes field by field.
struct Bytes {
    // Holds the file built so far. The appenders return *this, so a chained call lists the fields
    // in the order they lie in the file, and the tests take b at the end of the chain.
    std::vector<uint8_t> b;
    Bytes& U8(uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    Bytes& U32(uint32_t v)
    {
        // Low byte first, whatever the host's own order: U32(5) appends 5, 0, 0, 0.
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes& F(float f)
    {
        uint32_t u;
        // Copies the bit pattern rather than converting the value: 1.0f becomes 0x3F800000 and is
        // appended as 00 00 80 3F.
        std::memcpy(&u, &f, 4);
        return U32(u);
    }
    Bytes& Text(const std::string& s)
    {
        // The length goes first and no terminator follows, so an empty string is just four zero
        // bytes.
        U32(static_cast<uint32_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // Appends 36 bytes: 8 of signature, 16 of filler, the part count at offset 24, the skip count
    // at 28, the flags at 32 and 3 more of filler. A depth table is not written here; a caller
    // that sets kZevFlagDepths has to append one U32 per part before the first part.
    Bytes& Header(uint32_t parts, uint32_t skip = 0, uint8_t flags = 0, char variant = 'A')
    {
        const uint8_t start[8] = {0, 9, 10, 0, 'Z', 'E', 'V', static_cast<uint8_t>(variant)};
        b.insert(b.end(), start, start + 8);
        b.insert(b.end(), 16, 0xEE);  // not interpreted
        U32(parts).U32(skip).U8(flags);
        b.insert(b.end(), 3, 0xEE);
        return *this;
    }
    // A part: a triangle with the given name, or vertexCount / indexCount as given (no data).
    Bytes& Triangle(const std::string& name, const std::string& texture = "tex.dds")
    {
        Text(name).Text(texture);
        F(1).F(2).F(3);        // position
        F(1).F(0).F(0).F(0);   // rotation, w first
        F(1).F(1).F(1);        // scale
        // The vertex count covers the four streams that follow. They lie one after another, not
        // interleaved: all positions, then all texture coordinates, normals and tangents.
        U32(3);
        const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        for (float f : pos) F(f);
        const float uv[6] = {0, 0, 1, 0, 0, 1};
        for (float f : uv) F(f);
        for (int i = 0; i < 3; ++i) F(0).F(1).F(0);  // normals
        for (int i = 0; i < 3; ++i) F(9).F(9).F(9);  // tangents (recomputed by the cache)
        // The first value is the index count, the other three are the indices.
        U32(3).U32(0).U32(1).U32(2);
        return *this;
    }
};

// The name passed here is only a label for messages, since the bytes come from memory; the tests
// look for it on stderr.
bool Read(const std::vector<uint8_t>& bytes, Model& model) { return ReadZevBytes(bytes.data(), bytes.size(), "test.zev", model); }

TEST(ZevReader, HeadersAcceptedAndRefused)
{
    const std::vector<uint8_t> good = Bytes().Header(1).Triangle("Hull").b;
    Model a;
    ASSERT_TRUE(Read(good, a));
    ASSERT_EQ(a.parts.size(), 1u);
    const MeshPart& part = a.parts[0];
    EXPECT_EQ(part.name, "Hull");
    EXPECT_EQ(part.nameHash, MeshNameHash("Hull"));
    EXPECT_EQ(part.textureName, "tex.dds");
    EXPECT_EQ(part.position, (Vector3{1, 2, 3}));
    EXPECT_EQ(part.rotation.w, 1.0f);
    EXPECT_EQ(part.positions[1], (Vector3{1, 0, 0}));
    EXPECT_EQ(part.uvs[2], (Vector2{0, 1}));
    EXPECT_EQ(part.normals[0], (Vector3{0, 1, 0}));
    // The reader hands over the stored tangents as they are. The value 9, 9, 9 could not come from
    // recomputing, which would give other numbers for this triangle.
    EXPECT_EQ(part.tangents[0], (Vector3{9, 9, 9}));
    EXPECT_EQ(part.indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_TRUE(part.boneIndices.empty());

    // Variant 'B' reads like 'A'.
    std::vector<uint8_t> b = good;
    // Offset 7 is the last signature byte, where Header puts the variant letter.
    b[7] = 'B';
    Model mb;
    ASSERT_TRUE(Read(b, mb));
    EXPECT_EQ(mb.parts[0].positions, part.positions);

    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
    };
    // Each row changes one signature byte to a value that differs from Header's 0, 9, 10, 0, 'Z',
    // 'E', 'V', 'A'. Offset 5, for example, turns 'E' into 'X'. Reordering the signature in Header
    // means revising these offsets.
    const Case refused[] = {
        {"version byte 0", 0, 1}, {"version byte 1", 1, 8},   {"version word low", 2, 11},
        {"version word high", 3, 1}, {"magic", 5, 'X'},      {"variant", 7, 'C'},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        bad[c.offset] = c.value;
        Model m;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Read(bad, m));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("test.zev"), std::string::npos);
        EXPECT_TRUE(m.parts.empty());
    }
}

TEST(ZevReader, DepthsAndTheSkipFlag)
{
    // One model serves all the reads below, so the checks also require a read to replace what the
    // previous one left: two parts are followed by one, and depths 1, 2 by 7.
    Model m;
    ASSERT_TRUE(Read(Bytes().Header(0, 0, kZevFlagDepths).b, m));
    EXPECT_TRUE(m.parts.empty());
    EXPECT_TRUE(m.depths.empty());

    ASSERT_TRUE(Read(Bytes().Header(2, 0, kZevFlagDepths).U32(1).U32(2).Triangle("A").Triangle("").b, m));
    EXPECT_EQ(m.depths, (std::vector<int32_t>{1, 2}));
    ASSERT_EQ(m.parts.size(), 2u);
    EXPECT_EQ(m.parts[1].name, "");
    EXPECT_EQ(m.parts[1].nameHash, MeshNameHash(""));

    // Bit 1 with skipCount 0 still reads the parts; with skipCount 5 none, and the load succeeds.
    ASSERT_TRUE(Read(Bytes().Header(1, 0, kZevFlagSkip).Triangle("A").b, m));
    EXPECT_EQ(m.parts.size(), 1u);
    // The bytes end after the single depth although the header announces one part. The read can
    // succeed only if the skip leaves the part data untouched, while the depth table is still
    // read.
    ASSERT_TRUE(Read(Bytes().Header(1, 5, kZevFlagSkip | kZevFlagDepths).U32(7).b, m));
    EXPECT_TRUE(m.parts.empty());
    EXPECT_EQ(m.depths, (std::vector<int32_t>{7}));
    // skipCount alone (bit 1 clear) skips nothing.
    ASSERT_TRUE(Read(Bytes().Header(1, 5, 0).Triangle("A").b, m));
    EXPECT_EQ(m.parts.size(), 1u);
}

TEST(ZevReader, MalformedBodiesAreRefused)
{
    // Two parts and a depth table, so that some cuts fall in the second part, after the first was
    // complete. The model must be empty even then.
    const std::vector<uint8_t> good = Bytes().Header(2, 0, kZevFlagDepths).U32(1).U32(1).Triangle("A").Triangle("B").b;
    // Every truncation of a good file is refused, whatever field it cuts.
    for (size_t size = 0; size < good.size(); ++size) {
        Model m;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ReadZevBytes(good.data(), size, "test.zev", m)) << size;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << size << err;
        EXPECT_TRUE(m.parts.empty());
    }

    // Builds a part up to and including its vertex count. The ten zero floats stand for position
    // (3), rotation (4) and scale (3); a case appends whatever should follow.
    auto vertexHeader = [](uint32_t vertices) {
        Bytes z;
        z.Header(1).Text("P").Text("");
        for (int i = 0; i < 10; ++i)
            z.F(0);
        z.U32(vertices);
        return z;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Some counts also wrap in 32-bit size arithmetic: 0x40000000 depths of 4 bytes make 2^32,
    // which would truncate to 0. With zero vertices no stream follows, so the next field is the
    // index count. The last case supplies one vertex as 11 floats, then the indices 0, 0, 1, of
    // which 1 is out of range.
    const Case cases[] = {
        {"huge part count", Bytes().Header(0xFFFFFFFFu).b},
        {"huge depth count", Bytes().Header(0x40000000u, 0, kZevFlagDepths).b},
        {"huge name", Bytes().Header(1).U32(0xFFFFFFF0u).b},
        {"huge vertex count", vertexHeader(0xFFFFFFFFu).b},
        {"vertex count past the end", vertexHeader(2).b},
        {"huge index count", vertexHeader(0).U32(0x80000000u).b},
        {"index past the vertices", vertexHeader(1).F(0).F(0).F(0).F(0).F(0).F(0).F(1).F(0).F(0).F(0).F(0).U32(3)
                                        .U32(0).U32(0).U32(1).b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Padding past the smallest record, so each case reaches the field it is about.
        std::vector<uint8_t> bytes = c.bytes;
        // Must stay under 88 bytes: a vertex takes 11 floats, or 44 bytes, so the case with two
        // vertices would otherwise find enough data and no longer test running past the end.
        bytes.insert(bytes.end(), 64, 0);
        Model m;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Read(bytes, m));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("test.zev"), std::string::npos) << err;
        EXPECT_TRUE(m.parts.empty());
    }
}

// Runs a program; its exit status.
int RunCommand(const std::string& command)
{
    const int status = std::system(command.c_str());
    // The status from std::system is encoded, and the exit code in it is valid only after a normal
    // exit. A program ended by a signal gives -1, which matches neither 0 nor 1 expected below.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ZevReader, RoundTripThroughTheConverter)
{
    const std::string tool = (std::filesystem::path(TW_RUN_DIR).parent_path() / "tools" / "objtozev").string();
    ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    // Working on copies keeps the converter's output out of the fixture folder and puts both
    // formats under the one folder the cache is opened on.
    std::filesystem::copy_file(FixtureDir() + "conventions.obj", dir.File("conventions.obj"));
    std::filesystem::copy_file(FixtureDir() + "conventions.mtl", dir.File("conventions.mtl"));
    ASSERT_EQ(RunCommand("'" + tool + "' '" + dir.File("conventions.obj") + "' '" + dir.File("conventions.zev") + "'"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("conventions.zev.tmp")));

    // The cache loads both files into the same parts (tangents recomputed alike).
    ModelCache cache(dir.Path());
    const Model* obj = cache.Acquire("conventions.obj");
    const Model* zev = cache.Acquire("conventions.zev");
    ASSERT_NE(obj, nullptr);
    ASSERT_NE(zev, nullptr);
    ASSERT_EQ(zev->parts.size(), obj->parts.size());
    // Floats are compared without tolerance, so the converter has to store values that read back
    // exactly as the text reader produced them.
    for (size_t i = 0; i < obj->parts.size(); ++i) {
        SCOPED_TRACE(i);
        const MeshPart& a = obj->parts[i];
        const MeshPart& b = zev->parts[i];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.nameHash, a.nameHash);
        EXPECT_EQ(b.textureName, a.textureName);
        EXPECT_EQ(b.positions, a.positions);
        EXPECT_EQ(b.uvs, a.uvs);
        EXPECT_EQ(b.normals, a.normals);
        EXPECT_EQ(b.tangents, a.tangents);
        EXPECT_EQ(b.indices, a.indices);
        EXPECT_EQ(b.scale, (Vector3{1, 1, 1}));
        EXPECT_EQ(b.rotation.w, 1.0f);
    }
    EXPECT_EQ(zev->parts[0].textureName, "brick.dds");

    // A malformed source is refused and writes nothing.
    dir.Write("bad.obj", "v 0 0 0\nvt 0 0 0\nf 1/1 1/1 2/1\n");
    // The source has one vertex but its face names vertex 2. The shell drops the tool's message,
    // leaving the exit status and the absent output file to be checked.
    EXPECT_EQ(RunCommand("'" + tool + "' '" + dir.File("bad.obj") + "' '" + dir.File("bad.zev") + "' 2>/dev/null"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("bad.zev")));
}

TEST(ZevReader, MissingFileIsReported)
{
    // Nothing is written into this folder, so the path below has no file behind it.
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    Model m;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadZev(dir.File("none.zev"), m));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("none.zev"), std::string::npos);
}

}  // namespace
