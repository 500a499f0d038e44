// Model rows and mesh parts on the device: sharing by name and format, release with the last
// holder, parts filled at run time, refused parts, bounds, the water grid and the built-in meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/device/GraphicsDevice.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/models/ModelCache.h"
#include "engine/graphics/models/Primitives.h"
#include "graphics/models/ModelFixtures.h"
#include "tests/support/FakeGraphicsBackend.h"
#include "tests/support/GLTestContext.h"

namespace {

using modelfix::FixtureDir;
using modelfix::TempDir;

// A backend that draws nothing and keeps the data of every vertex buffer it is given.
class MeshRecordingBackend final : public FakeGraphicsBackend {
public:
    struct Log {
        std::map<GpuId, std::vector<uint8_t>> vertexData;
        std::map<GpuId, size_t> indexCounts;
        std::set<GpuId> destroyed;
    };
    explicit MeshRecordingBackend(Log& log) : m_log(log) {}

    GpuId CreateVertexBuffer(const void* data, size_t bytes) override
    {
        const auto* p = static_cast<const uint8_t*>(data);
        const GpuId id = New();
        m_log.vertexData[id].assign(p, p + bytes);
        return id;
    }
    GpuId CreateIndexBuffer(const uint32_t*, size_t count) override
    {
        const GpuId id = New();
        m_log.indexCounts[id] = count;
        return id;
    }
    void DestroyBuffer(GpuId id) override
    {
        FakeGraphicsBackend::DestroyBuffer(id);
        if (id != 0)
            m_log.destroyed.insert(id);
    }

private:
    Log& m_log;
};

constexpr int32_t kColour = static_cast<int32_t>(ShaderType::ColorUnlit);
constexpr int32_t kTextured = static_cast<int32_t>(ShaderType::TextureDiffuse);
constexpr int32_t kNormal = static_cast<int32_t>(ShaderType::Normal);
constexpr int32_t kWater = static_cast<int32_t>(ShaderType::WaterAnim);

const char* const kShip = "g Hull\nusemtl wood\nv -1 0 0\nv 3 0 0\nv 0 2 0\nvt 0 0 0\nvt 1 0 0\nvt 0 1 0\n"
                          "vn 0 0 1\nf 1/1/1 2/2/1 3/3/1\n# end\n"
                          "g Mast\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0 0\nvt 1 0 0\nvt 0 1 0\nvn 0 0 1\n"
                          "f 4/4/2 5/5/2 6/6/2\n";

// The folder of the game's own Primitives.obj, or of the stand-in fixture while the game has none.
std::string PrimitivesFolder()
{
    const std::string content = std::string(TW_SOURCE_DIR) + "/content/Assets/Models/";
    if (std::filesystem::exists(content + kPrimitivesModelName))
        return content;
    std::printf("note: %s%s is missing; using the test stand-in\n", content.c_str(), kPrimitivesModelName);
    return FixtureDir();
}

class ModelRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        dir.Write("ship.obj", kShip);
        dir.Write("other.obj", kShip);
        cache = std::make_unique<ModelCache>(dir.Path());
        ASSERT_TRUE(device.Startup(std::make_unique<MeshRecordingBackend>(log), nullptr, 64, 64));
        table.SetDevice(&device);
        table.SetModelCache(cache.get());
    }
    void TearDown() override { device.Shutdown(); }

    const MeshBuffer* Buffer(MeshHandle h) const
    {
        const MeshPartEntry* entry = table.GetPart(h);
        return entry ? device.GetMeshBuffer(entry->bufferIndex) : nullptr;
    }
    // The floats of one vertex of a part's vertex buffer.
    std::vector<float> Vertex(MeshHandle h, int vertex) const
    {
        const MeshBuffer* b = Buffer(h);
        const std::vector<uint8_t>& data = log.vertexData.at(b->vertexBuffer);
        std::vector<float> out(static_cast<size_t>(b->stride) / 4);
        std::memcpy(out.data(), data.data() + static_cast<size_t>(vertex * b->stride), static_cast<size_t>(b->stride));
        return out;
    }

    TempDir dir;
    std::unique_ptr<ModelCache> cache;
    MeshRecordingBackend::Log log;
    GraphicsDevice device;
    ModelRowTable table;
};

TEST(ComputeBounds, Table)
{
    struct Case {
        const char* what;
        std::vector<Vector3> points;
        Vector3 centre;
        Vector3 half;
    };
    const Case cases[] = {
        {"flat at y 5", {{0, 5, 0}, {2, 5, 4}}, {1, 5, 2}, {1, 5, 2}},
        {"flat at y 0", {{0, 0, 0}, {2, 0, 4}}, {1, 0, 2}, {1, 0, 2}},
        {"flat below the origin keeps a positive extent", {{0, -5, 0}, {2, -5, 4}}, {1, -5, 2}, {1, 5, 2}},
        {"a box", {{-1, -2, -3}, {3, 2, 1}, {0, 0, 0}}, {1, 0, -1}, {2, 2, 2}},
        {"one point", {{1, -2, 3}}, {1, -2, 3}, {1, 2, 3}},
        {"nothing", {}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vector3 centre{9, 9, 9}, half{9, 9, 9};
        ComputeBounds(c.points.data(), c.points.size(), centre, half);
        EXPECT_EQ(centre, c.centre);
        EXPECT_EQ(half, c.half);
    }
}

TEST(WaterGrid, SizeAndLayout)
{
    MeshPart grid;
    grid.positions = {{7, 7, 7}};
    grid.indices = {1, 2, 3};
    BuildWaterGrid(grid);
    ASSERT_EQ(grid.positions.size(), 16641u);
    EXPECT_EQ(grid.normals.size(), 16641u);
    EXPECT_EQ(grid.uvs.size(), 16641u);
    EXPECT_EQ(grid.tangents.size(), 16641u);
    ASSERT_EQ(grid.indices.size(), 98304u);
    const float step = 1.0f / 129.0f;
    EXPECT_FLOAT_EQ(grid.positions[130].x, step - 0.5f);
    EXPECT_FLOAT_EQ(grid.positions[130].z, step - 0.5f);
    EXPECT_EQ(grid.positions[130].y, 0.0f);
    EXPECT_EQ(grid.positions[0], (Vector3{-0.5f, 0, -0.5f}));
    EXPECT_FLOAT_EQ(grid.positions[16640].x, 128.0f / 129.0f - 0.5f);
    EXPECT_FLOAT_EQ(grid.uvs[16640].y, 128.0f / 129.0f);
    EXPECT_EQ(grid.normals[500], (Vector3{0, 1, 0}));
    EXPECT_EQ(grid.tangents[500], (Vector3{1, 0, 0}));
    EXPECT_EQ(std::vector<uint32_t>(grid.indices.begin(), grid.indices.begin() + 6),
              (std::vector<uint32_t>{129, 1, 0, 129, 130, 1}));
    EXPECT_EQ(*std::max_element(grid.indices.begin(), grid.indices.end()), 16640u);
}

TEST_F(ModelRowTest, PartsAreSharedByNameAndFormatAndGoWithTheLastHolder)
{
    const MeshHandle row = table.AcquireModel("ship.obj");
    ASSERT_EQ(row, (MeshHandle{0, -1}));
    EXPECT_EQ(table.AcquireModel("ship.obj"), row);
    EXPECT_EQ(table.GetRow(0)->count, 2);
    EXPECT_EQ(cache->Find("ship.obj")->refCount, 1);  // one cache holder per row

    // Two renderers with the same part and shader type share one entry and one buffer.
    const MeshHandle hull = table.AcquireMeshPart("Hull", kTextured, row.row, -1);
    ASSERT_EQ(hull, (MeshHandle{0, 0}));
    EXPECT_EQ(table.AcquireMeshPart("Hull", kTextured, row.row, -1), hull);
    EXPECT_EQ(table.GetPart(hull)->count, 2);
    EXPECT_EQ(device.MeshBufferCount(), 1u);
    ASSERT_NE(Buffer(hull), nullptr);
    EXPECT_EQ(Buffer(hull)->stride, 40);
    EXPECT_EQ(Buffer(hull)->indexCount, 3);
    // The buffer holds the part's vertices (reversed face: vertex 0 is the file's third).
    EXPECT_EQ(Vertex(hull, 0), (std::vector<float>{0, 2, 0, 1, 0, 0, -1, 0, 0, 0}));

    // Bounds of the part: x -1..3, y 0..2, flat in z.
    Vector3 half, centre;
    ASSERT_TRUE(table.GetBounds(hull, half, centre));
    EXPECT_EQ(centre, (Vector3{1, 1, 0}));
    EXPECT_EQ(half, (Vector3{2, 1, 0}));

    // Another shader type builds a second entry in its own format.
    const MeshHandle colour = table.AcquireMeshPart("Hull", kColour, row.row, -1);
    EXPECT_EQ(colour, (MeshHandle{0, 1}));
    EXPECT_EQ(Buffer(colour)->stride, 32);
    // Changing one holder's format moves it to a new entry and leaves the first with one.
    const MeshHandle normal = table.SetMeshFormat(hull.row, hull.part, kNormal);
    EXPECT_EQ(normal, (MeshHandle{0, 2}));
    EXPECT_EQ(Buffer(normal)->stride, 56);
    EXPECT_EQ(table.GetPart(hull)->count, 1);
    // Asking for the format it has keeps the handle and the count.
    EXPECT_EQ(table.SetMeshFormat(normal.row, normal.part, kNormal), normal);
    EXPECT_EQ(table.GetPart(normal)->count, 1);
    // A format that cannot be built (the GUI sets have no builder) keeps the old handle.
    EXPECT_EQ(table.SetMeshFormat(normal.row, normal.part, static_cast<int32_t>(ShaderType::GUIQuad)), normal);

    EXPECT_EQ(table.AcquireMeshPart("Sail", kTextured, row.row, -1), (MeshHandle{0, -1}));
    EXPECT_EQ(table.AcquireMeshPart("Hull", kTextured, -1, 3), MeshHandle{});
    EXPECT_EQ(table.AcquireMeshPart("Hull", kTextured, 17, 3), MeshHandle{});

    // Releasing: the part at its last holder loses its buffers; the row at its last holder hands
    // the model back to the cache and becomes free.
    const GpuId hullVertices = Buffer(hull)->vertexBuffer;
    table.ReleaseMeshPart(hull.row, hull.part);
    EXPECT_EQ(table.GetPart(hull)->count, 0);
    EXPECT_EQ(table.GetPart(hull)->bufferIndex, -1);
    EXPECT_TRUE(log.destroyed.count(hullVertices));
    table.ReleaseMeshPart(hull.row, hull.part);  // already free: nothing
    table.ReleaseMesh(colour);
    EXPECT_EQ(table.GetRow(0)->count, 1);
    EXPECT_NE(cache->Find("ship.obj"), nullptr);
    table.ReleaseMesh(normal);
    EXPECT_EQ(table.GetRow(0)->count, 0);
    EXPECT_TRUE(table.GetRow(0)->parts.empty());
    EXPECT_EQ(cache->Find("ship.obj"), nullptr);
    table.ReleaseMesh(row.row, -1);  // a free row: nothing
    table.ReleaseMesh(-1, -1);
    table.ReleaseMesh(40, 2);

    // A free entry is reused before one is appended; so is a free row.
    EXPECT_EQ(table.AcquireModel("other.obj"), (MeshHandle{0, -1}));
    const MeshHandle mast = table.AcquireMeshPart("Mast", kTextured, 0, -1);
    EXPECT_EQ(mast, (MeshHandle{0, 0}));
    EXPECT_EQ(table.AcquireModel("ship.obj"), (MeshHandle{1, -1}));
    table.ReleaseMeshPart(mast.row, mast.part);
    EXPECT_EQ(table.AcquireMeshPart("Hull", kColour, 0, -1), (MeshHandle{0, 0}));

    testing::internal::CaptureStderr();
    EXPECT_EQ(table.AcquireModel("missing.obj"), MeshHandle{});
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(table.AcquireModel(nullptr), MeshHandle{});
}

TEST_F(ModelRowTest, PartsThatCannotBeBuiltGiveTheFallback)
{
    const MeshHandle row = table.AcquireDynamicModel("Rope");
    ASSERT_EQ(row, (MeshHandle{0, -1}));
    Model* model = cache->Find("Rope");
    ASSERT_NE(model, nullptr);
    const std::vector<Vector3> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<Vector3> normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    MeshPart& rope = model->GetOrAddPart("Rope");
    rope.positions = positions;
    rope.normals = normals;
    rope.indices = {0, 1, 2};

    // Without texture coordinates a textured format builds nothing; the colour format does.
    EXPECT_EQ(table.AcquireMeshPart("Rope", kTextured, row.row, 7), (MeshHandle{0, 7}));
    EXPECT_EQ(table.AcquireMeshPart("Rope", kColour, row.row, 7), (MeshHandle{0, 0}));

    // An index past the vertices, and a part larger than the build limit: refused and reported.
    MeshPart& bad = model->GetOrAddPart("Bad");
    bad.positions = positions;
    bad.normals = normals;
    bad.uvs = {{0, 0}, {1, 0}, {0, 1}};
    bad.indices = {0, 1, 3};
    testing::internal::CaptureStderr();
    EXPECT_EQ(table.AcquireMeshPart("Bad", kTextured, row.row, -1), (MeshHandle{0, -1}));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Rope"), std::string::npos) << err;
    EXPECT_NE(err.find("Bad"), std::string::npos) << err;

    bad.indices = {0, 1, 2};
    table.SetMaxVertexBytes(100);  // 3 textured vertices take 120 bytes, colour ones 96
    testing::internal::CaptureStderr();
    EXPECT_EQ(table.AcquireMeshPart("Bad", kTextured, row.row, 5), (MeshHandle{0, 5}));
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Rope"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(table.AcquireMeshPart("Bad", kColour, row.row, 5), (MeshHandle{0, 1}));
    table.SetMaxVertexBytes(10);  // not even position-only vertices fit: refused before building
    testing::internal::CaptureStderr();
    EXPECT_EQ(table.AcquireMeshPart("Bad", static_cast<int32_t>(ShaderType::Skymap), row.row, 5), (MeshHandle{0, 5}));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Bad"), std::string::npos);

    // No device: nothing can be built.
    table.SetDevice(nullptr);
    table.SetMaxVertexBytes(1 << 20);
    EXPECT_EQ(table.AcquireMeshPart("Bad", kTextured, row.row, 5), (MeshHandle{0, 5}));
}

TEST_F(ModelRowTest, ADamagedOrMissingModelUsedAHundredTimesIsSaidOnce)
{
    // As a hundred renderers ask for a model and one of its parts: one stderr line naming the
    // file, however many ask; the model's loading is not tried again.
    const struct {
        const char* what;
        const char* file;
        const char* text;  // null: no file
        const char* part;
        const char* said;
    } cases[] = {
        {"missing", "missing.obj", nullptr, "Box", "cannot be opened"},
        {"empty", "empty.obj", "", "Box", "holds no mesh"},
        {"not a model", "garbage.obj", "\x01\x02 this is no model\n", "Box", "holds no mesh"},
        {"cut short", "cut.obj", "g Box\nv 0 0 0\nv 1 0 0\nf 1 2 3\n", "Box", "line 4"},
        {"without the part", "ship.obj", kShip, "Box", "has no part \"Box\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text)
            dir.Write(c.file, c.text);
        testing::internal::CaptureStderr();
        for (int i = 0; i < 100; ++i) {
            const MeshHandle row = table.AcquireModel(c.file);
            table.AcquireMeshPart(c.part, kTextured, row.row, -1);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.file), std::string::npos) << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
    }

    // The built-in meshes of a damaged "Primitives.obj", at every level start: still one line, and
    // nothing drawn from it.
    dir.Write("Primitives.obj", "g Box\nv 0 0 0\nf 1 2 3\n");
    testing::internal::CaptureStderr();
    for (int level = 0; level < 3; ++level) {
        MeshHandle water;
        table.LoadPrimitives(water);
        for (const MeshHandle h : g_builtInMeshes)
            EXPECT_FALSE(h.IsValid());
        device.ReleaseAllMeshBuffers();
        table.Clear();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("Primitives.obj"), std::string::npos) << err;
}

TEST_F(ModelRowTest, PartsFilledAtRunTimeAreReservedBuiltAndRefreshed)
{
    const MeshHandle row = table.AcquireDynamicModel("Flag");
    Model* model = cache->Find("Flag");
    ASSERT_NE(model, nullptr);
    MeshPart& flag = model->GetOrAddPart("Flag");
    EXPECT_EQ(table.ReserveMeshPart("Sail", row.row), (MeshHandle{0, -1}));  // the model has no such part

    const MeshHandle reserved = table.ReserveMeshPart("Flag", row.row);
    ASSERT_EQ(reserved, (MeshHandle{0, 0}));
    EXPECT_EQ(table.GetPart(reserved)->format, kUnbuiltMeshFormat);
    EXPECT_EQ(table.GetPart(reserved)->bufferIndex, -1);
    EXPECT_EQ(table.ReserveMeshPart("Flag", row.row), reserved);  // any format matches
    EXPECT_EQ(table.GetPart(reserved)->count, 2);
    EXPECT_EQ(table.BuildMeshPart(kTextured, -1, 0), MeshHandle{});

    // Empty lists build nothing; filled ones build with tangents computed.
    EXPECT_EQ(table.BuildMeshPart(kNormal, reserved.row, reserved.part), reserved);
    EXPECT_EQ(table.GetPart(reserved)->bufferIndex, -1);
    flag.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    flag.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    flag.uvs = {{0, 0}, {1, 0}, {0, 1}};
    flag.indices = {0, 1, 2};
    EXPECT_EQ(table.BuildMeshPart(kNormal, reserved.row, reserved.part), reserved);
    const MeshPartEntry* entry = table.GetPart(reserved);
    ASSERT_GE(entry->bufferIndex, 0);
    EXPECT_EQ(entry->format, kNormal);
    EXPECT_EQ(Buffer(reserved)->stride, 56);
    EXPECT_EQ(Vertex(reserved, 1)[8], 1.0f);  // tangent x of vertex 1

    // The part moves: the vertex buffer is made anew, the index buffer kept, the bounds follow.
    const GpuId oldVertices = Buffer(reserved)->vertexBuffer;
    const GpuId indices = Buffer(reserved)->indexBuffer;
    flag.positions[1] = {4, 0, 0};
    table.RefreshModelBuffers(row.row);
    EXPECT_TRUE(log.destroyed.count(oldVertices));
    EXPECT_EQ(Buffer(reserved)->indexBuffer, indices);
    EXPECT_EQ(Vertex(reserved, 1)[0], 4.0f);
    EXPECT_EQ(table.GetPart(reserved)->centre, (Vector3{2, 0.5f, 0}));

    // Fewer vertices than the kept indices reach: not updated, reported.
    flag.positions.resize(2);
    const GpuId current = Buffer(reserved)->vertexBuffer;
    testing::internal::CaptureStderr();
    table.RefreshModelBuffers(row.row);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Flag"), std::string::npos);
    EXPECT_EQ(Buffer(reserved)->vertexBuffer, current);

    // Rebuilding replaces the buffers instead of leaking them.
    flag.positions.push_back({0, 1, 0});
    EXPECT_EQ(table.BuildMeshPart(kTextured, reserved.row, reserved.part), reserved);
    EXPECT_TRUE(log.destroyed.count(current));
    EXPECT_EQ(Buffer(reserved)->stride, 40);
    table.RefreshModelBuffers(-1);
    table.RefreshModelBuffers(9);
}

std::vector<std::string> g_removed;
void RecordRemoval(const std::string& name) { g_removed.push_back(name); }
std::vector<std::string> g_selected;
void RecordSelection(const std::string& name) { g_selected.push_back(name); }

TEST_F(ModelRowTest, TheAnimationSystemIsToldOfSelectionsAndRemovals)
{
    g_removed.clear();
    g_selected.clear();
    table.SetModelHooks(RecordSelection, RecordRemoval);
    const MeshHandle row = table.AcquireModel("ship.obj");
    const MeshHandle hull = table.AcquireMeshPart("Hull", kTextured, row.row, -1);
    EXPECT_TRUE(g_selected.empty());
    table.AcquireMeshPart("Hull", kTextured, row.row, -1);
    EXPECT_EQ(g_selected, std::vector<std::string>{"ship.obj"});
    table.ReleaseMeshPart(hull.row, hull.part);
    table.ReleaseMesh(hull);
    EXPECT_EQ(g_removed, std::vector<std::string>{"ship.obj"});
    table.SetModelHooks(nullptr, nullptr);
}

TEST_F(ModelRowTest, BuiltInMeshesAndTheWaterPlaneAreMadeAtEveryLevelStart)
{
    ModelCache primitivesCache(PrimitivesFolder());
    table.SetModelCache(&primitivesCache);

    for (int level = 0; level < 2; ++level) {
        SCOPED_TRACE(level);
        MeshHandle water{5, 5};
        table.LoadPrimitives(water);
        for (int32_t i = 0; i < kBuiltInMeshCount; ++i) {
            SCOPED_TRACE(kBuiltInMeshNames[i]);
            const MeshHandle h = g_builtInMeshes[i];
            ASSERT_TRUE(h.IsValid());
            EXPECT_EQ(h.row, 0);
            EXPECT_EQ(table.GetPart(h)->name, kBuiltInMeshNames[i]);
            EXPECT_EQ(table.GetPart(h)->format, kTextured);
            EXPECT_EQ(Buffer(h)->stride, 40);
        }
        EXPECT_EQ(BuiltInMeshHandle(BuiltInMesh::Sphere), g_builtInMeshes[1]);
        const Model* primitives = table.GetRow(0)->model;
        ASSERT_NE(primitives, nullptr);
        for (const char* name : kBuiltInMeshNames) {
            const MeshPart* part = primitives->FindPart(name);
            ASSERT_NE(part, nullptr) << name;
            EXPECT_GT(part->positions.size(), 0u) << name;
            EXPECT_EQ(part->uvs.size(), part->positions.size()) << name;
            EXPECT_EQ(part->normals.size(), part->positions.size()) << name;
        }
        EXPECT_EQ(table.GetRow(0)->name, "Primitives.obj");
        EXPECT_EQ(table.GetRow(0)->count, kBuiltInMeshCount);

        ASSERT_EQ(water, (MeshHandle{1, 0}));
        EXPECT_EQ(table.GetRow(1)->name, "WaterPrimitive");
        EXPECT_EQ(table.GetRow(1)->model, nullptr);
        const MeshPartEntry* plane = table.GetPart(water);
        EXPECT_EQ(plane->name, "WaterPlane");
        EXPECT_EQ(plane->format, kWater);
        EXPECT_EQ(plane->halfExtents, (Vector3{1, 1, 1}));
        EXPECT_EQ(Buffer(water)->stride, 56);
        EXPECT_EQ(Buffer(water)->indexCount, 98304);
        EXPECT_EQ(log.vertexData.at(Buffer(water)->vertexBuffer).size(), 16641u * 56u);

        // A second water plane gives up the first one's row.
        table.CreateWaterPlane(water);
        EXPECT_EQ(table.GetRow(1)->count, 0);
        EXPECT_EQ(water, (MeshHandle{2, 0}));

        // Level unload: buffers and rows go (the models stay cached).
        device.ReleaseAllMeshBuffers();
        table.Clear();
        EXPECT_TRUE(table.Rows().empty());
        EXPECT_NE(primitivesCache.Find("Primitives.obj"), nullptr);
    }
    table.SetModelCache(cache.get());
}

}  // namespace

// On the GL driver: the built-in meshes and the water plane get real buffers, and each draws with
// the programs of its format without a driver error.
TEST(PrimitivesOnGL, BuiltInMeshesDrawWithTheirSets)
{
    gltest::GLTestContext context;
    if (!context.Open(64, 64))
        GTEST_SKIP() << context.Error();
    ModelCache cache(PrimitivesFolder());
    GraphicsMgr mgr;
    testing::internal::CaptureStderr();
    const bool started = mgr.Init(&context.GetWindow(), 64, 64);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started);
    ASSERT_EQ(mgr.resources->shaderSets.size(), static_cast<size_t>(kShaderTypeCount));
    ModelRowTable& rows = mgr.resources->modelRows;
    rows.SetModelCache(&cache);
    rows.LoadPrimitives(mgr.waterPlane);

    GraphicsDevice& device = *mgr.device;
    device.BeginMainPass();
    auto draw = [&](MeshHandle mesh, int32_t format) {
        const MeshPartEntry* entry = rows.GetPart(mesh);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->format, format);
        ASSERT_TRUE(device.SetMeshBuffer(entry->bufferIndex));
        const ShaderSet& set = mgr.resources->shaderSets[static_cast<size_t>(format)];
        device.SetVertexShader(set.vertex[kVertexVariantForward].index);
        device.SetPixelShader(set.pixel[kPixelVariantForward].index);
        testing::internal::CaptureStderr();
        device.DrawMeshInstanced(1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << entry->name;
    };
    for (const MeshHandle& mesh : g_builtInMeshes)
        draw(mesh, kTextured);
    draw(mgr.waterPlane, kWater);
    // The sky draws the sphere in its own position-only format.
    const MeshHandle sky = rows.AcquireMeshPart("Sphere", static_cast<int32_t>(ShaderType::Skymap),
                                                BuiltInMeshHandle(BuiltInMesh::Sphere).row,
                                                BuiltInMeshHandle(BuiltInMesh::Sphere).part);
    EXPECT_NE(sky, BuiltInMeshHandle(BuiltInMesh::Sphere));
    draw(sky, static_cast<int32_t>(ShaderType::Skymap));

    mgr.ClearSceneResources();
    EXPECT_TRUE(rows.Rows().empty());
    rows.SetModelCache(nullptr);
    mgr.Shutdown();
}
