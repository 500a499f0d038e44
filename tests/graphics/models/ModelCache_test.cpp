// The model cache: models shared by name and destroyed with their last holder, the reader chosen
// by extension, and the mesh helpers beside it (tangents, part look-up).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/graphics/models/ModelCache.h"
#include "graphics/models/ModelFixtures.h"

namespace {

using modelfix::TempDir;

// These tests drive a ModelCache through files written into a temporary folder, then check the
// mesh, model and material types without a cache. A cache test writes its files, builds a cache on
// the folder's path and watches results through returned pointers, reference counts, Find and
// captured stderr. The selection hook and the FBX importer are set on the class rather than on one
// cache, so a test that installs one puts nullptr back before its later checks. The shared
// triangle text has three positions and three texture coordinates, which is enough for a load to
// yield tangents.
const char* const kTriangle = "g Tri\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0 0\nvt 1 0 0\nvt 0 1 0\n"
                              "f 1/1 2/2 3/3\n";

// GoogleTest builds a new fixture for each test, so no test sees files written by another.
class ModelCacheTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // folder.
    void SetUp() override { ASSERT_TRUE(dir.Ok()); }
    TempDir dir;
};

TEST_F(ModelCacheTest, ModelsAreSharedAndGoWithTheirLastHolder)
{
    dir.Write("tri.obj", kTriangle);
    ModelCache cache(dir.Path());
    Model* first = cache.Acquire("tri.obj");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "tri.obj");
    EXPECT_EQ(first->refCount, 1);
    ASSERT_EQ(first->parts.size(), 1u);
    EXPECT_EQ(first->parts[0].tangents.size(), 3u);  // computed after the load

    // The second holder gets the cached model: the file is not read again.
    std::filesystem::remove(dir.File("tri.obj"));
    Model* second = cache.Acquire("tri.obj");
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->refCount, 2);

    cache.Release("tri.obj");
    EXPECT_EQ(cache.Find("tri.obj"), first);
    EXPECT_EQ(first->refCount, 1);
    // The count goes from 1 to 0 here, which destroys the model; from this line on, first and
    // second dangle and must not be dereferenced.
    cache.Release("tri.obj");
    EXPECT_EQ(cache.Find("tri.obj"), nullptr);
    EXPECT_EQ(cache.Count(), 0u);
    cache.Release("tri.obj");  // unknown names do nothing
    cache.Release("never.obj");

    // Gone from the cache, the file is read again (and now it is missing).
    testing::internal::CaptureStderr();
    EXPECT_EQ(cache.Acquire("tri.obj"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("tri.obj"), std::string::npos);
    EXPECT_EQ(cache.Count(), 0u);
}

TEST_F(ModelCacheTest, AddressesStayWhileOtherModelsComeAndGo)
{
    ModelCache cache(dir.Path());
    Model* kept = cache.AcquireEmpty("kept");
    ASSERT_NE(kept, nullptr);
    // The position marks the model's contents, so the last check covers the data as well as the
    // address.
    kept->GetOrAddPart("p").positions.push_back({1, 2, 3});
    for (int i = 0; i < 200; ++i)
        cache.AcquireEmpty(("other" + std::to_string(i)).c_str());
    // Releasing the even numbers removes 100 of the 200 others, leaving gaps between the
    // survivors. The pointer to "kept" must survive both the growth and the removals, because
    // holders store raw pointers.
    for (int i = 0; i < 200; i += 2)
        cache.Release("other" + std::to_string(i));
    EXPECT_EQ(cache.Find("kept"), kept);
    EXPECT_EQ(kept->parts[0].positions[0], (Vector3{1, 2, 3}));
}

TEST_F(ModelCacheTest, TheReaderIsChosenByTheLastExtensionExactly)
{
    dir.Write("upper.OBJ", kTriangle);
    dir.Write("two.dots.obj", kTriangle);
    dir.Write("text.txt", kTriangle);
    dir.Write("mesh.fbx", "not read");
    dir.Write("bad.obj", "v 0 0 0\nvt 0 0 0\nf 1/1 1/1 9/1\n");
    ModelCache cache(dir.Path());
    struct Case {
        const char* name;
        bool loads;
    };
    // Only the text after the last dot counts, and its case matters: "two.dots.obj" loads while
    // "upper.OBJ" does not, though both hold the same valid triangle. "bad.obj" reaches the reader
    // but fails there, since its face asks for position 9 of 1.
    const Case cases[] = {
        {"upper.OBJ", false}, {"two.dots.obj", true}, {"noextension", false}, {"text.txt", false},
        {"mesh.fbx", false},  // no importer in this program
        {"bad.obj", false},   {"missing.zev", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        Model* model = cache.Acquire(c.name);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(model != nullptr, c.loads);
        // A failed load must leave no entry behind, or the next Acquire would hand out a broken
        // model as a cached one.
        EXPECT_EQ(cache.Find(c.name) != nullptr, c.loads);
        if (!c.loads) {
            EXPECT_NE(err.find(c.name), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
    // Only "two.dots.obj" loaded, so it is the single entry.
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.Acquire(nullptr), nullptr);
    EXPECT_EQ(cache.AcquireEmpty(nullptr), nullptr);
}

TEST_F(ModelCacheTest, AnEmptyModelIsReturnedByAcquireWithoutReadingAFile)
{
    dir.Write("cloth.obj", kTriangle);
    ModelCache cache(dir.Path());
    // The file on disk holds a valid triangle, so parts that stay empty after the later Acquire
    // prove that the name was found in the cache first.
    Model* empty = cache.AcquireEmpty("cloth.obj");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->parts.empty());
    EXPECT_EQ(empty->name, "cloth.obj");
    EXPECT_EQ(cache.Acquire("cloth.obj"), empty);
    EXPECT_TRUE(empty->parts.empty());
    EXPECT_EQ(empty->refCount, 2);
}

std::vector<std::string> g_selected;
// The hook is set as a plain function, so it records into a global, which the test clears before
// use.
void RecordSelection(const std::string& name) { g_selected.push_back(name); }

TEST_F(ModelCacheTest, HandingOutACachedModelSelectsItsName)
{
    dir.Write("tri.obj", kTriangle);
    ModelCache cache(dir.Path());
    g_selected.clear();
    ModelCache::SetSelectHook(RecordSelection);
    // This call loads the file and must not fire the hook; the second one finds the model cached
    // and fires it once.
    cache.Acquire("tri.obj");
    EXPECT_TRUE(g_selected.empty());
    cache.Acquire("tri.obj");
    ModelCache::SetSelectHook(nullptr);
    EXPECT_EQ(g_selected, std::vector<std::string>{"tri.obj"});
}

bool g_fbxCalled = false;
// Stands in for an importer: it fills one part but leaves the tangents empty, so any found later
// were computed by the cache. The suffix test includes the slash to show that the importer
// receives the folder joined to the name.
bool FakeFbx(const std::string& path, Model& model)
{
    g_fbxCalled = path.ends_with("/mesh.fbx");
    MeshPart& part = model.parts.emplace_back();
    part.SetName("Hull");
    part.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    part.uvs = {{0, 0}, {1, 0}, {0, 1}};
    part.indices = {0, 1, 2};
    return true;
}

TEST_F(ModelCacheTest, FbxFilesGoToTheImporterAndGetTangents)
{
    dir.Write("mesh.fbx", "");
    ModelCache cache(dir.Path());
    ModelCache::SetFbxImporter(FakeFbx);
    Model* model = cache.Acquire("mesh.fbx");
    // Reset before the assertions, because a failing ASSERT leaves the test at once and the
    // importer would stay set for later tests.
    ModelCache::SetFbxImporter(nullptr);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(g_fbxCalled);
    ASSERT_EQ(model->parts[0].tangents.size(), 3u);
    // u grows by 1 along the edge from (0, 0, 0) to (1, 0, 0) while v stays 0, so the tangent is
    // that edge.
    EXPECT_EQ(model->parts[0].tangents[0], (Vector3{1, 0, 0}));
}

TEST(MeshPart, TangentsAreTheMeanOfTheTrianglesOfAVertex)
{
    MeshPart part;
    // Vertex 0 is shared by three triangles whose tangents are (1, 0, 0), (2, 0, 0) and (0, 3, 0).
    part.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, 1, 0}, {0, 3, 0}, {0, 1, 0}, {5, 5, 5}};
    part.uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 0}, {0, 1}, {0, 0}};
    part.indices = {0, 1, 2, 0, 3, 4, 0, 5, 6};
    part.ComputeTangents();
    ASSERT_EQ(part.tangents.size(), 8u);
    // The mean is taken per component: x is (1 + 2 + 0) / 3 = 1 and y is (0 + 0 + 3) / 3 = 1.
    EXPECT_FLOAT_EQ(part.tangents[0].x, 1.0f);
    EXPECT_FLOAT_EQ(part.tangents[0].y, 1.0f);
    EXPECT_FLOAT_EQ(part.tangents[0].z, 0.0f);
    // Vertex 3 belongs to one triangle and keeps length 2, so tangents are not normalised.
    EXPECT_EQ(part.tangents[3], (Vector3{2, 0, 0}));
    EXPECT_EQ(part.tangents[7], (Vector3{0, 0, 0}));  // used by no triangle

    // A triangle with degenerate texture coordinates adds nothing (no inf or NaN spreads).
    part.indices.insert(part.indices.end(), {0, 7, 1});
    part.uvs[7] = part.uvs[0];
    // This also flattens the first triangle, 0-1-2: its uv edges become (0, 0) and (0, 1), whose
    // determinant is 0, the divisor in the tangent formula.
    part.uvs[1] = part.uvs[0];
    part.ComputeTangents();
    for (const Vector3& t : part.tangents)
        EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z));

    // Indices outside the arrays are left out; a part without texture coordinates is untouched.
    part.indices = {0, 1, 99};
    part.ComputeTangents();
    // Vertex 0 still had a tangent from its other triangles after the previous call, so zero here
    // also shows that each call starts afresh.
    EXPECT_EQ(part.tangents[0], (Vector3{0, 0, 0}));
    MeshPart plain;
    plain.positions = {{0, 0, 0}};
    plain.tangents = {{4, 4, 4}};
    plain.ComputeTangents();
    EXPECT_EQ(plain.tangents[0], (Vector3{4, 4, 4}));
}

TEST(Model, PartsAreFoundByHashAndEmptiedForRefilling)
{
    Model model;
    EXPECT_EQ(model.FindPart("Hull"), nullptr);
    MeshPart& hull = model.GetOrAddPart("Hull");
    EXPECT_EQ(model.parts.size(), 1u);
    EXPECT_EQ(hull.nameHash, MeshNameHash("Hull"));
    hull.positions = {{1, 1, 1}};
    hull.uvs = {{0, 0}};
    hull.boneIndices = {{1, 2, 3, 4}};
    hull.textureName = "hull.dds";
    EXPECT_EQ(model.FindPart("Hull"), &model.parts[0]);
    // Asking for an existing name returns the same part with positions and uvs cleared for new
    // geometry, while bone indices and the texture name stay.
    MeshPart& again = model.GetOrAddPart("Hull");
    EXPECT_EQ(&again, &model.parts[0]);
    EXPECT_TRUE(again.positions.empty());
    EXPECT_TRUE(again.uvs.empty());
    EXPECT_EQ(again.boneIndices.size(), 1u);
    EXPECT_EQ(again.textureName, "hull.dds");
    model.GetOrAddPart("Mast");
    EXPECT_EQ(model.parts.size(), 2u);

    Model other;
    other.name = "other";
    other.refCount = 3;
    // The swap exchanges name, count and parts together, so a count travels with its contents
    // instead of staying with the object.
    model.Swap(other);
    EXPECT_EQ(model.name, "other");
    EXPECT_EQ(model.refCount, 3);
    EXPECT_EQ(other.parts.size(), 2u);
}

TEST(Material, Defaults)
{
    // A const object without an initialiser compiles only if the type supplies its own defaults,
    // through a constructor or member initialisers.
    const Material m;
    EXPECT_EQ(m.texture1, 0);
    EXPECT_EQ(m.texture2, 0);
    EXPECT_EQ(m.shaderType, 0);
    EXPECT_EQ(m.colour, (Color{1, 1, 1, 1}));
    EXPECT_EQ(m.blendState, 0);
    EXPECT_EQ(m.uvOffset, (Vector2{0, 0}));
    EXPECT_EQ(m.depthStencilState, 0);
    EXPECT_EQ(m.shadowMode, 0u);
    EXPECT_EQ(m.waterReflect, 1);
    EXPECT_EQ(m.boneCount, 0);
    EXPECT_EQ(m.boneMatrices, nullptr);
}

}  // namespace
