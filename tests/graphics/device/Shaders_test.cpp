/*
 * Tests the path from shader text on disk to draws on a device. Shader sources are read with their
 * includes expanded, passed to a reference compiler, then loaded into sets that share programs by
 * name. The vertex builders and instance writers are called directly, and the bytes they stage are
 * read back at fixed offsets. Load order and sharing are checked with a counting backend, so those
 * tests need no GL. The last tests open a real context, and they skip themselves if it can't be
 * opened.
 */
#include "engine/graphics/device/Shaders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "support/ImageFixtures.h"
#include "tests/graphics/device/CountingBackend.h"
#include "tests/support/GLTestContext.h"

namespace fs = std::filesystem;

namespace {

// Built from the source directory macro, so the shader files are found whatever directory the
// tests run from.
const fs::path kSourceShaders = fs::path(TW_SOURCE_DIR) / "shaders";

// Lists the .vs and .ps files directly inside the folder. Files with another extension, such as
// .glsl includes, are left out because they are not whole programs.
std::vector<fs::path> ProgramFiles()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kSourceShaders)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".vs" || ext == ".ps")
            files.push_back(entry.path());
    }
    // Directory iteration has no defined order, so sorting keeps the order of compiles and failure
    // messages the same between runs.
    std::sort(files.begin(), files.end());
    return files;
}

// Binary mode stops newline translation, which matters to the test that compares expanded source
// byte for byte.
bool WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// Gives an empty string when the file can't be opened, so a caller can't tell a missing file from
// an empty one.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Looks for an executable of this name in the PATH folders, split at colons. Empty entries are
// skipped, and an unset PATH counts as not found.
bool OnPath(const char* tool)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((fs::path(dir) / tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Every program name the built-in sets and the particle pair use, with its stage.
std::set<std::pair<std::string, bool>> BuiltInProgramNames()
{
    // The flag is true for a vertex program. It is part of the key, so one name used in both
    // stages counts as two programs, while a name repeated across sets collapses to one.
    std::set<std::pair<std::string, bool>> names;
    for (const ShaderSet& s : BuiltInShaderSets()) {
        for (const VertexProgramDesc& v : s.vertex)
            if (!v.name.empty())
                names.insert({v.name, true});
        for (const PixelProgramDesc& p : s.pixel)
            if (!p.name.empty())
                names.insert({p.name, false});
    }
    names.insert({ParticleVertexProgram().name, true});
    names.insert({ParticlePixelProgram().name, false});
    return names;
}

}  // namespace

// The offline check: each program, with the preamble the GL layer puts before it, passes the
// reference GLSL compiler, with both forms of TW_CLIP.
TEST(ShaderSources, PassTheReferenceCompiler)
{
    if (!OnPath("glslangValidator"))
        GTEST_SKIP() << "glslangValidator is not installed";
    imagefix::TempFolder temp;
    ASSERT_TRUE(temp.Valid());
    const char* preambles[] = {
        "#version 330 core\n#define TW_CLIP(p) (p)\n#line 1\n",
        "#version 330 core\n#define TW_CLIP(p) vec4((p).xy, 2.0 * (p).z - (p).w, (p).w)\n#line 1\n",
    };
    const std::vector<fs::path> files = ProgramFiles();
    // Without this check an empty folder would let the test pass with nothing compiled.
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        std::string source;
        std::string error;
        ASSERT_TRUE(ReadShaderSource(file.string(), source, error)) << error;
        const bool vertex = file.extension() == ".vs";
        for (const char* preamble : preambles) {
            // glslangValidator picks the stage from the extension, so .vs and .ps sources are
            // written out as .vert and .frag. The second preamble overwrites the first one's
            // input, which has been compiled by then.
            const std::string input = temp.File(file.stem().string() + (vertex ? ".vert" : ".frag"));
            const std::string output = temp.File("out.txt");
            ASSERT_TRUE(WriteText(input, preamble + source));
            // The quotes keep a path with spaces in one piece. Both output streams go to one file,
            // which is read back only if the exit code is not 0.
            const std::string command = "glslangValidator '" + input + "' > '" + output + "' 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << file.filename().string() << ":\n" << ReadText(output);
        }
    }
}

TEST(ShaderSources, EveryBuiltInProgramHasItsFile)
{
    for (const auto& [name, vertex] : BuiltInProgramNames()) {
        // ShaderFilePath gives a path relative to the source root, so the root is put in front
        // before the file is looked up.
        const fs::path file = fs::path(TW_SOURCE_DIR) / ShaderFilePath(name, vertex ? "vs" : "ps");
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    }
}

// Covers one include that works and four reads that must fail: a file including itself, a path
// leading out of the folder, an include that doesn't exist, and a main file that doesn't exist.
TEST(ShaderSources, IncludesAreExpandedAndBounded)
{
    imagefix::TempFolder temp;
    ASSERT_TRUE(temp.Valid());
    ASSERT_TRUE(WriteText(temp.File("Part.glsl"), "float Part() { return 1.0; }\n"));
    ASSERT_TRUE(WriteText(temp.File("Main.vs"), "// top\n#include \"Part.glsl\"\nvoid main() {}\n"));
    ASSERT_TRUE(WriteText(temp.File("Self.vs"), "#include \"Self.vs\"\n"));
    ASSERT_TRUE(WriteText(temp.File("Outside.vs"), "#include \"../Part.glsl\"\n"));
    ASSERT_TRUE(WriteText(temp.File("Missing.vs"), "#include \"Nowhere.glsl\"\n"));

    std::string source;
    std::string error;
    ASSERT_TRUE(ReadShaderSource(temp.File("Main.vs"), source, error)) << error;
    EXPECT_EQ(source, "// top\nfloat Part() { return 1.0; }\n#line 3\nvoid main() {}\n");

    // On the first pass source still holds the expanded Main.vs, so the empty check proves that a
    // failed read clears it. Self.vs also shows that the recursion ends with an error.
    for (const char* name : {"Self.vs", "Outside.vs", "Missing.vs", "Absent.vs"}) {
        EXPECT_FALSE(ReadShaderSource(temp.File(name), source, error)) << name;
        EXPECT_TRUE(source.empty()) << name;
        EXPECT_NE(error.find(".vs"), std::string::npos) << error;
    }
    ReadShaderSource(temp.File("Absent.vs"), source, error);
    EXPECT_NE(error.find("Shader not found!"), std::string::npos) << error;
}

// Load order, sharing of programs between sets, and the set table, without GL.
TEST(ShaderSets, LoadOrderAndSharedPrograms)
{
    // Declared before the device so that the counters outlive the backend that updates them.
    CountingBackend::Counts counts;
    GraphicsDevice device;
    ASSERT_TRUE(device.Startup(std::make_unique<CountingBackend>(counts), nullptr, 320, 240));
    // Taken after Startup, so the later difference counts just the buffers that loading the
    // shaders adds.
    const int buffersBefore = counts.instanceBuffers;
    GraphicsResources resources;
    LoadBuiltInShaders(device, resources);

    ASSERT_EQ(resources.shaderSets.size(), static_cast<size_t>(kShaderTypeCount));
    const auto& sets = resources.shaderSets;
    // Every program is compiled once, whatever the number of sets naming it.
    const auto names = BuiltInProgramNames();
    // Splits the names by stage, because the device keeps vertex and pixel programs in separate
    // lists with their own indices.
    size_t vertexNames = 0;
    for (const auto& n : names)
        vertexNames += n.second ? 1 : 0;
    EXPECT_EQ(device.VertexShaderCount(), vertexNames);
    EXPECT_EQ(device.PixelShaderCount(), names.size() - vertexNames);
    EXPECT_EQ(static_cast<size_t>(counts.vertexShaders), vertexNames);
    EXPECT_EQ(static_cast<size_t>(counts.pixelShaders), names.size() - vertexNames);
    // Each vertex program gets one instance buffer, while pixel programs get none.
    EXPECT_EQ(static_cast<size_t>(counts.instanceBuffers - buffersBefore), vertexNames);

    // ColorUnlit, ColorDiffuse and ColorSpecular share their three vertex programs.
    for (int v = 0; v < 3; ++v) {
        EXPECT_GE(sets[0].vertex[v].index, 0);
        EXPECT_EQ(sets[1].vertex[v].index, sets[0].vertex[v].index);
        EXPECT_EQ(sets[2].vertex[v].index, sets[0].vertex[v].index);
    }
    EXPECT_EQ(device.GetVertexShader(sets[0].vertex[0].index)->name, "shaders/ColorVtx");
    // 40960 is 512 instances of 80 bytes: a 64-byte world matrix and a 16-byte colour. It has to
    // agree with the batch limit and layout that the colour instance writer uses.
    EXPECT_EQ(device.GetVertexShader(sets[0].vertex[0].index)->instanceBufferBytes, 40960);
    // 49152 is 512 instances of 96 bytes, the stride of the textured instance writer.
    EXPECT_EQ(device.GetVertexShader(sets[3].vertex[0].index)->instanceBufferBytes, 49152);
    // TextureSpecForward serves TextureSpecular and BoneAnim.
    EXPECT_EQ(sets[8].pixel[0].index, sets[5].pixel[0].index);
    EXPECT_EQ(device.GetPixelShader(sets[5].pixel[0].index)->name, "shaders/TextureSpecForward");
    // Large enough for one skinned instance, not a batch: two blocks of 256 matrices take 32768
    // bytes, then the world matrix and colour follow.
    EXPECT_EQ(device.GetVertexShader(sets[8].vertex[0].index)->instanceBufferBytes, 32864);
    // The GUI sets share GUIQuadVtx and differ in their pixel program.
    EXPECT_EQ(sets[11].vertex[0].index, sets[12].vertex[0].index);
    EXPECT_NE(sets[11].pixel[0].index, sets[12].pixel[0].index);
    // Water, sky and GUI cast no shadow and receive through their forward programs.
    for (int t = 9; t <= 12; ++t) {
        // An index of -1 means no program. The shadow caster stays at -1, while the receive slots
        // reuse the forward indices, so a lit pass can draw these sets without a special case.
        EXPECT_EQ(sets[t].vertex[kVertexVariantShadowCast].index, -1) << t;
        EXPECT_EQ(sets[t].vertex[kVertexVariantShadowReceive].index, sets[t].vertex[0].index) << t;
        EXPECT_EQ(sets[t].pixel[kPixelVariantShadow].index, sets[t].pixel[0].index) << t;
    }
    // The particle pair comes after the sets.
    EXPECT_EQ(resources.particleVertexProgram.index, static_cast<int32_t>(device.VertexShaderCount() - 1));
    EXPECT_EQ(resources.particlePixelProgram.index, static_cast<int32_t>(device.PixelShaderCount() - 1));
    EXPECT_EQ(device.GetVertexShader(resources.particleVertexProgram.index)->instanceBufferBytes, 24576);
    // Set indices run from 0 to 12 here, so 13 and -1 test both ends of the range check.
    EXPECT_EQ(FindShaderSet(sets, 13), nullptr);
    EXPECT_EQ(FindShaderSet(sets, -1), nullptr);
    device.Shutdown();
}

TEST(ShaderSets, MissingAndBrokenProgramsKeepTheirEntries)
{
    imagefix::TempFolder temp;
    ASSERT_TRUE(temp.Valid());
    // This file can be read, so it fails in the compile step, while the absent vertex file fails
    // in the read step. The two failures take different paths to the same result.
    ASSERT_TRUE(WriteText(temp.File("Broken.ps"), "#error broken\n"));
    CountingBackend::Counts counts;
    GraphicsDevice device;
    ASSERT_TRUE(device.Startup(std::make_unique<CountingBackend>(counts), nullptr, 320, 240));

    ShaderSet set;
    // Names carry no extension; the loader adds .vs or .ps, as the expected messages show. The
    // index starts at -1 and is filled in when the program is added.
    set.vertex[0] = VertexProgramDesc{-1, temp.File("Absent"), 80, 160};
    set.pixel[0] = PixelProgramDesc{-1, temp.File("Broken")};
    std::vector<ShaderSet> sets;
    testing::internal::CaptureStderr();
    EXPECT_EQ(AddShaderSet(device, sets, set), 0);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_NE(err.find(temp.File("Absent.vs") + ": Shader not found!"), std::string::npos) << err;
    EXPECT_NE(err.find(temp.File("Broken.ps") + ": 0:1: error"), std::string::npos) << err;
    ASSERT_EQ(sets.size(), 1u);
    // A failed program still gets an entry with a valid index, and its shader handle is 0. Keeping
    // it is what lets a later set find the name and skip a second attempt.
    ASSERT_GE(sets[0].vertex[0].index, 0);
    ASSERT_GE(sets[0].pixel[0].index, 0);
    EXPECT_EQ(device.GetVertexShader(sets[0].vertex[0].index)->shader, 0u);
    EXPECT_EQ(device.GetPixelShader(sets[0].pixel[0].index)->shader, 0u);
    // Empty names stay without a program.
    EXPECT_EQ(sets[0].vertex[1].index, -1);
    EXPECT_EQ(sets[0].pixel[1].index, -1);
    // A second set naming the same programs reuses the entries and reports nothing again.
    testing::internal::CaptureStderr();
    AddShaderSet(device, sets, set);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(sets[1].vertex[0].index, sets[0].vertex[0].index);
    EXPECT_EQ(device.VertexShaderCount(), 1u);
    device.Shutdown();
}

// ---- vertex builders -----------------------------------------------------------------------

namespace {

// Three vertices with distinct values, so a builder that takes the wrong attribute or the wrong
// vertex gives a visible mismatch.
struct SampleMesh {
    std::vector<Vector3> positions{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    std::vector<Vector3> normals{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    std::vector<Vector3> tangents{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::vector<Vector2> uvs{{0.25f, 0.5f}, {0.75f, 1}, {0, 0.125f}};
    std::vector<std::array<int32_t, 4>> bones{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    std::vector<std::array<float, 4>> weights{{0.5f, 0.5f, 0, 0}, {1, 0, 0, 0}, {0.25f, 0.25f, 0.25f, 0.25f}};

    // The order of the values matters: positions, normals and tangents have the same type, so
    // swapping them would still compile.
    MeshVertexSource Source() const { return {positions, normals, tangents, uvs, bones, weights}; }
};

// Copies the bytes out because the offset is into a raw byte buffer, where a pointer cast would
// break aliasing rules. The caller must make sure that four bytes exist at the offset.
float FloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

}  // namespace

// The strides add up from their parts: position 16, normal 16, uv 8, tangent 16, bone indices 16,
// weights 16. Textured is 16 + 16 + 8 = 40 and skinned is all six, 88. A builder given a mesh
// without an array it needs returns 0 vertices and stride 0.
TEST(VertexBuilders, StridesAndWhatEachNeeds)
{
    struct Case {
        const char* name;
        VertexBuilder build;
        int32_t stride;
        bool needsUV;
        bool needsTangent;
        bool needsBones;
    };
    const Case cases[] = {
        {"colour", &BuildColourVertices, 32, false, false, false},
        {"textured", &BuildTexturedVertices, 40, true, false, false},
        {"normal-mapped", &BuildNormalMappedVertices, 56, true, true, false},
        {"skinned", &BuildSkinnedVertices, 88, true, true, true},
        {"position-only", &BuildPositionOnlyVertices, 16, false, false, false},
    };
    const SampleMesh mesh;
    for (const Case& c : cases) {
        std::vector<uint8_t> staging;
        // Starts at -1, a value no builder returns, so the check proves that the stride was
        // written.
        int32_t stride = -1;
        EXPECT_EQ(c.build(mesh.Source(), staging, stride), 3) << c.name;
        EXPECT_EQ(stride, c.stride) << c.name;
        // The staging buffer may be larger than the mesh needs, so the returned count and stride
        // tell how much of it is valid, not its size.
        EXPECT_GE(staging.size(), static_cast<size_t>(3 * c.stride)) << c.name;

        MeshVertexSource noUV = mesh.Source();
        noUV.uvs = {};
        MeshVertexSource noTangent = mesh.Source();
        noTangent.tangents = {};
        // Only the weights are removed and the bone indices stay, so half of the skinning data
        // must count as none.
        MeshVertexSource noBones = mesh.Source();
        noBones.boneWeights = {};
        const std::pair<const MeshVertexSource*, bool> lacking[] = {
            {&noUV, c.needsUV}, {&noTangent, c.needsTangent}, {&noBones, c.needsBones}};
        for (const auto& [source, needed] : lacking) {
            stride = -1;
            const int32_t count = c.build(*source, staging, stride);
            EXPECT_EQ(count, needed ? 0 : 3) << c.name;
            EXPECT_EQ(stride, needed ? 0 : c.stride) << c.name;
        }
        stride = -1;
        EXPECT_EQ(c.build(MeshVertexSource{}, staging, stride), 0) << c.name;
        EXPECT_EQ(stride, 0) << c.name;
    }
}

TEST(VertexBuilders, ByteLayouts)
{
    const SampleMesh mesh;
    std::vector<uint8_t> v;
    int32_t stride = 0;

    ASSERT_EQ(BuildTexturedVertices(mesh.Source(), v, stride), 3);
    // Vertex 1: position, w 1; normal, w 0; uv.
    const float textured[] = {4, 5, 6, 1, 0, 0, 1, 0, 0.75f, 1};
    for (size_t k = 0; k < 10; ++k)
        EXPECT_EQ(FloatAt(v, 40 + k * 4), textured[k]) << k;

    ASSERT_EQ(BuildNormalMappedVertices(mesh.Source(), v, stride), 3);
    // Vertex 2 starts at 2 * 56 = 112. The groups are position with w 1, normal with w 0, tangent
    // with w 0, then uv.
    const float normalMapped[] = {7, 8, 9, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0.125f};
    for (size_t k = 0; k < 14; ++k)
        EXPECT_EQ(FloatAt(v, 112 + k * 4), normalMapped[k]) << k;

    ASSERT_EQ(BuildSkinnedVertices(mesh.Source(), v, stride), 3);
    // Vertex 2: 32 uv, 40 tangent, 56 bone indices, 72 weights.
    EXPECT_EQ(FloatAt(v, 176 + 32), 0.0f);
    // Vertex 2 starts at 2 * 88 = 176. The uv and tangent offsets are those of the normal-mapped
    // layout, with the bone data added behind them.
    EXPECT_EQ(FloatAt(v, 176 + 36), 0.125f);
    EXPECT_EQ(FloatAt(v, 176 + 48), 1.0f);
    EXPECT_EQ(FloatAt(v, 176 + 52), 0.0f);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(IntAt(v, 176 + 56 + k * 4), 9 + k);
        EXPECT_EQ(FloatAt(v, 176 + 72 + k * 4), 0.25f);
    }
}

TEST(VertexBuilders, ShortArraysReadAsZeros)
{
    // A part without normals, and one with fewer texture coordinates than positions.
    SampleMesh mesh;
    mesh.normals.clear();
    mesh.uvs.resize(1);
    std::vector<uint8_t> v;
    int32_t stride = 0;
    // An empty uv array makes this builder refuse the mesh, but a short one does not: vertices
    // past its end get zeros. Normals may be missing altogether.
    ASSERT_EQ(BuildTexturedVertices(mesh.Source(), v, stride), 3);
    // Byte 16 of vertex 1 is its normal x. The next two checks read the uv of vertex 2, which has
    // no source entry.
    EXPECT_EQ(FloatAt(v, 40 + 16), 0.0f);
    EXPECT_EQ(FloatAt(v, 80 + 32), 0.0f);
    EXPECT_EQ(FloatAt(v, 80 + 36), 0.0f);
    // Vertex 0 still has its own uv, so the zeros above come from the missing entries and not from
    // dropping the whole array.
    EXPECT_EQ(FloatAt(v, 32), 0.25f);
}

// ---- instance writers ----------------------------------------------------------------------

TEST(InstanceWriters, BatchesHoldAtMost512)
{
    // A writer returns true when the batch is full, and the caller must then draw and set the
    // counter back to 0. Of 600 writes, the 512th returns true and the other 88 remain.
    for (InstanceWriter write : {&WriteColourInstance, &WriteTexturedInstance}) {
        Matrix4x4 world;
        DrawCommand command;
        command.world = &world;
        std::vector<uint8_t> staging;
        int32_t counter = 0;
        std::vector<int32_t> draws;
        for (int i = 0; i < 600; ++i)
            if (write(command, staging, counter)) {
                draws.push_back(counter);
                counter = 0;
            }
        // The last, partly filled batch is never signalled by the writer, so the caller has to
        // flush it after its loop.
        draws.push_back(counter);
        EXPECT_EQ(draws, (std::vector<int32_t>{512, 88}));
    }
}

TEST(InstanceWriters, ColourAndTexturedLayouts)
{
    Matrix4x4 world;
    world.m[3] = 7.0f;  // translation x, as stored
    DrawCommand command;
    command.world = &world;
    command.colour = Color{0.1f, 0.2f, 0.3f, 0.4f};
    command.uv[0] = 0.5f;
    command.uv[1] = 0.25f;
    std::vector<uint8_t> staging;
    // Starting at 2 with an empty buffer makes the writer grow the storage up to slot 2, which
    // begins at 2 * 96 = 192.
    int32_t counter = 2;
    EXPECT_FALSE(WriteTexturedInstance(command, staging, counter));
    EXPECT_EQ(counter, 3);
    const size_t base = 2 * 96;
    ASSERT_GE(staging.size(), base + 96);
    EXPECT_EQ(FloatAt(staging, base + 0), 1.0f);
    // m[3] is the fourth float, so it is found at byte 12: this writer copies the matrix as
    // stored, without the transpose that the skinned writer applies to its bones.
    EXPECT_EQ(FloatAt(staging, base + 12), 7.0f);
    EXPECT_EQ(FloatAt(staging, base + 64), 0.1f);
    EXPECT_EQ(FloatAt(staging, base + 76), 0.4f);
    EXPECT_EQ(FloatAt(staging, base + 80), 0.5f);
    EXPECT_EQ(FloatAt(staging, base + 84), 0.25f);

    // Colour instances are 80 bytes, so slot 1 begins at 80. Its colour follows the 64-byte
    // matrix, which puts green at 80 + 68.
    counter = 1;
    WriteColourInstance(command, staging, counter);
    EXPECT_EQ(FloatAt(staging, 80 + 12), 7.0f);
    EXPECT_EQ(FloatAt(staging, 80 + 68), 0.2f);
}

// The instance holds two blocks of 256 matrices, one from bones and one from bones2, at 0 and
// 16384, then the world matrix at 32768 and the colour at 32832. A 257th matrix would run into the
// next block, so the count is cut to 256.
TEST(InstanceWriters, SkinnedWritesAtMost256TransposedMatrices)
{
    std::vector<Matrix4x4> normals(300);
    std::vector<Matrix4x4> skins(300);
    for (size_t i = 0; i < 300; ++i) {
        // Each matrix carries its own index, and the second array adds 0.5, so a value read back
        // tells both the bone and the array it came from.
        normals[i].m[1] = static_cast<float>(i);     // row 0, column 1
        skins[i].m[3] = static_cast<float>(i) + 0.5f;  // row 0, column 3
    }
    Matrix4x4 world;
    DrawCommand command;
    command.world = &world;
    command.boneCount = 300;
    command.bones = normals.data();
    command.bones2 = skins.data();
    command.colour = Color{1, 0, 0, 1};
    const float marker = -123.0f;
    // The 64 extra bytes are filled with the marker too, so a write past the end of the instance
    // shows up.
    std::vector<uint8_t> staging(kSkinnedInstanceBytes + 64);
    for (size_t off = 0; off + 4 <= staging.size(); off += 4)
        std::memcpy(staging.data() + off, &marker, 4);
    int32_t counter = 0;
    // True after a single write: one skinned instance fills the buffer, so each one needs its own
    // draw.
    EXPECT_TRUE(WriteSkinnedInstance(command, staging, counter));
    EXPECT_EQ(counter, 1);
    // Transposed: row 0 column 1 lands at float 4 (column 0 row 1 of the stored matrix).
    EXPECT_EQ(FloatAt(staging, 255 * 64 + 4 * 4), 255.0f);
    // Bone 255 is the last that fits. Stored float 3 moves to float 12 in the transpose, hence 12
    // * 4 bytes into the matrix.
    EXPECT_EQ(FloatAt(staging, 16384 + 255 * 64 + 12 * 4), 255.5f);
    EXPECT_EQ(FloatAt(staging, 32768), 1.0f);     // world
    EXPECT_EQ(FloatAt(staging, 32832), 1.0f);     // colour r
    EXPECT_EQ(FloatAt(staging, kSkinnedInstanceBytes), marker);  // nothing past the instance

    // With fewer bones only those are written.
    command.boneCount = 2;
    // Refilling with the marker removes the bones of the first write, which would otherwise hide
    // whether this one touches the later slots.
    for (size_t off = 0; off + 4 <= staging.size(); off += 4)
        std::memcpy(staging.data() + off, &marker, 4);
    counter = 0;
    WriteSkinnedInstance(command, staging, counter);
    EXPECT_EQ(FloatAt(staging, 64 + 4 * 4), 1.0f);
    // Bones 0 and 1 fill the first 128 bytes of each block, and the marker right behind them shows
    // that the rest of the block keeps its old content.
    EXPECT_EQ(FloatAt(staging, 2 * 64), marker);
    EXPECT_EQ(FloatAt(staging, 16384 + 2 * 64), marker);
}

// Both writers return true after one instance, so the caller draws at once. The counter still goes
// up by one.
TEST(InstanceWriters, WaterAndSkyDrawOnePerDraw)
{
    Matrix4x4 world;
    world.m[7] = 3.0f;
    DrawCommand command;
    command.world = &world;
    command.uv[0] = 0.75f;
    std::vector<uint8_t> staging;
    int32_t counter = 4;
    EXPECT_TRUE(WriteWaterInstance(command, staging, counter));
    EXPECT_EQ(counter, 5);
    EXPECT_EQ(FloatAt(staging, 28), 3.0f);  // at the start whatever the counter
    // The uv follows the world matrix directly, with no colour between them as in the textured
    // layout.
    EXPECT_EQ(FloatAt(staging, 64), 0.75f);

    counter = 0;
    EXPECT_TRUE(WriteSkyInstance(command, staging, counter));
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(FloatAt(staging, 28), 3.0f);

    // A command without a world matrix stages the identity.
    command.world = nullptr;
    counter = 0;
    WriteColourInstance(command, staging, counter);
    EXPECT_EQ(FloatAt(staging, 0), 1.0f);
    EXPECT_EQ(FloatAt(staging, 12), 0.0f);
}

// ---- on GL ---------------------------------------------------------------------------------

// Every program compiles on the driver, and every pairing the sets draw with links.
TEST(ShadersOnGL, EveryProgramCompilesAndEveryPairLinks)
{
    // Declared before the manager so that the GL context is destroyed after it. GL objects can't
    // be released once their context is gone.
    gltest::GLTestContext context;
    if (!context.Open(64, 64))
        GTEST_SKIP() << context.Error();
    GraphicsMgr mgr;
    // Failed shader loads are reported on stderr and don't stop loading, so silence during Init is
    // part of the check.
    testing::internal::CaptureStderr();
    const bool started = mgr.Init(&context.GetWindow(), 64, 64);
    const std::string startErr = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started);
    EXPECT_EQ(startErr, "");
    GraphicsDevice& device = *mgr.device;
    ASSERT_EQ(mgr.resources->shaderSets.size(), static_cast<size_t>(kShaderTypeCount));
    for (size_t i = 0; i < device.VertexShaderCount(); ++i)
        EXPECT_NE(device.GetVertexShader(static_cast<int32_t>(i))->shader, 0u)
            << device.GetVertexShader(static_cast<int32_t>(i))->name;
    for (size_t i = 0; i < device.PixelShaderCount(); ++i)
        EXPECT_NE(device.GetPixelShader(static_cast<int32_t>(i))->shader, 0u)
            << device.GetPixelShader(static_cast<int32_t>(i))->name;
    EXPECT_GE(mgr.guiVertexShader, 0);
    EXPECT_GE(mgr.particleVertexShader, 0);
    EXPECT_GE(mgr.particlePixelShader, 0);

    // Collects the pairs first, since a set's forward, shadow-receive, shadow-cast and overlay
    // draws each combine programs differently. A pair may occur more than once where sets share
    // programs.
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const ShaderSet& s : mgr.resources->shaderSets) {
        pairs.push_back({s.vertex[kVertexVariantForward].index, s.pixel[kPixelVariantForward].index});
        pairs.push_back({s.vertex[kVertexVariantShadowReceive].index, s.pixel[kPixelVariantShadow].index});
        // Shadow casting needs depth alone, so its vertex program is drawn with pixel index -1,
        // meaning no pixel program.
        pairs.push_back({s.vertex[kVertexVariantShadowCast].index, -1});
        // The overlay pass draws any vertex program with ColorUnlitForward.
        pairs.push_back({s.vertex[kVertexVariantForward].index, mgr.resources->shaderSets[0].pixel[0].index});
    }
    pairs.push_back({mgr.particleVertexShader, mgr.particlePixelShader});

    // The pass and the quad geometry are set once, before the loop, and every pair draws with
    // them.
    device.BeginMainPass();
    device.SetGUIQuad();
    for (const auto& [vs, ps] : pairs) {
        // Sets that cast no shadow have -1 here and nothing to draw.
        if (vs < 0)
            continue;
        device.SetVertexShader(vs);
        device.SetPixelShader(ps);
        // Capturing around each draw ties a link error to the pair that caused it. A capture must
        // be closed by GetCapturedStderr before the next one opens.
        testing::internal::CaptureStderr();
        device.DrawQuadInstanced(1);
        const std::string err = testing::internal::GetCapturedStderr();
        // Index -1 has no entry to take a name from, so the message says none.
        EXPECT_EQ(err, "") << device.GetVertexShader(vs)->name << " + "
                           << (ps >= 0 ? device.GetPixelShader(ps)->name : std::string("none"));
    }
    mgr.Shutdown();
}

TEST(ShadersOnGL, CompileErrorsNameTheFile)
{
    gltest::GLTestContext context;
    if (!context.Open(64, 64))
        GTEST_SKIP() << context.Error();
    GraphicsDevice device;
    ASSERT_TRUE(device.Startup(&context.GetWindow(), 64, 64));
    imagefix::TempFolder temp;
    ASSERT_TRUE(temp.Valid());
    ASSERT_TRUE(WriteText(temp.File("Bad.vs"), "void main() { gl_Position = undefinedThing; }\n"));
    testing::internal::CaptureStderr();
    const int32_t index = AddVertexProgram(device, VertexProgramDesc{-1, temp.File("Bad"), 80, 80});
    const std::string err = testing::internal::GetCapturedStderr();
    // The entry exists even though the compile failed, so callers must look at the shader handle,
    // not the index, to know whether the program can be used.
    ASSERT_GE(index, 0);
    EXPECT_EQ(device.GetVertexShader(index)->shader, 0u);
    // rfind with start position 0 can match only at the beginning, so this checks that the message
    // starts with the file path. The driver's own text follows it and varies, so just the
    // undefined name is searched for there.
    EXPECT_EQ(err.rfind(temp.File("Bad.vs") + ": ", 0), 0u) << err;
    EXPECT_NE(err.find("undefinedThing"), std::string::npos) << err;
    device.Shutdown();
}
