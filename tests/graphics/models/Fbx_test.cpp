// The FBX model import: the four paths on the fixture files (tree, parts, takes, frame counts,
// keys, skins), the conversion rules on hand-built scenes, and refusal of files that are not
// readable FBX.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/graphics/animation/AnimationDatabase.h"
#include "engine/graphics/models/FbxModel.h"
#include "engine/graphics/models/ModelCache.h"
#include "engine/platform/FbxImport.h"
#include "graphics/models/ModelFixtures.h"

namespace {

using modelfix::FixtureDir;
using modelfix::TempDir;

constexpr float kTol = 1e-4f;

struct Loaded {
    Model model;
    bool ok = false;
};

// Loads a fixture; an animated file's entry goes to the database alive at the time.
Loaded Load(const std::string& file)
{
    Loaded l;
    l.model.name = file;
    l.ok = LoadFbxModel(FixtureDir() + file, l.model);
    return l;
}

// Names of the stored children of a set, in slot order.
std::vector<std::string> ChildNames(const Animation3DSet& set)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < set.children.SlotCount(); ++i)
        if (const Animation3DSet* c = set.children.At(i))
            out.push_back(c->Name());
    return out;
}

std::vector<int32_t> KeyFrames(const Animation3DTrack& t)
{
    std::vector<int32_t> out;
    for (const AnimationKey& k : t.keys)
        out.push_back(k.frame);
    return out;
}

// (b - a) x (c - a) of a part's triangle.
Vector3 TriangleCross(const MeshPart& p, std::size_t t)
{
    const Vector3& a = p.positions[p.indices[3 * t]];
    const Vector3& b = p.positions[p.indices[3 * t + 1]];
    const Vector3& c = p.positions[p.indices[3 * t + 2]];
    return Vector3::Cross(b - a, c - a);
}

// Every triangle of a closed box faces away from the box's centre.
void ExpectFacesOutward(const MeshPart& p, const Vector3& centre)
{
    ASSERT_EQ(p.indices.size() % 3, 0u);
    for (std::size_t t = 0; t < p.indices.size() / 3; ++t) {
        const Vector3 mid = (p.positions[p.indices[3 * t]] + p.positions[p.indices[3 * t + 1]] +
                             p.positions[p.indices[3 * t + 2]]) * (1.0f / 3.0f);
        EXPECT_GT(Vector3::Dot(TriangleCross(p, t), mid - centre), 0.0f) << p.name << " triangle " << t;
        EXPECT_GT(Vector3::Dot(p.normals[p.indices[3 * t]], mid - centre), 0.0f) << p.name << " triangle " << t;
    }
}

Quaternion KeyQuaternion(const AnimationKey& k)
{
    return {k.rotation[3], k.rotation[0], k.rotation[1], k.rotation[2]};
}

// The same rotation (q or -q).
void ExpectSameRotation(const Quaternion& a, const Quaternion& b)
{
    EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, 1e-4f)
        << "(" << a.w << " " << a.x << " " << a.y << " " << a.z << ") vs (" << b.w << " " << b.x << " " << b.y
        << " " << b.z << ")";
}

// ---- hand-built scenes ----

struct Built {
    FbxFileScene scene;
    int32_t Node(const std::string& name, int32_t parent, const Matrix4x4& local = Matrix4x4{})
    {
        if (scene.nodes.empty()) {
            scene.nodes.emplace_back();
            scene.nodes[0].name = "RootNode";
        }
        const int32_t i = static_cast<int32_t>(scene.nodes.size());
        scene.nodes.emplace_back();
        scene.nodes.back().name = name;
        scene.nodes.back().parent = parent;
        scene.nodes.back().local = local;
        scene.nodes[static_cast<std::size_t>(parent)].children.push_back(i);
        return i;
    }
    // One triangle with a texture coordinate of (0.25, 0.1) on every vertex.
    void Triangle(int32_t node)
    {
        FbxFileMesh m;
        m.positions = {{1.0f, 2.0f, 3.0f}, {2.0f, 2.0f, 3.0f}, {1.0f, 3.0f, 3.0f}};
        m.normals = {{0.6f, 0.0f, 0.8f}, {0.6f, 0.0f, 0.8f}, {0.6f, 0.0f, 0.8f}};
        m.uvs = {{0.25f, 0.1f}, {0.25f, 0.1f}, {0.25f, 0.1f}};
        m.indices = {0, 1, 2};
        scene.nodes[static_cast<std::size_t>(node)].mesh = static_cast<int32_t>(scene.meshes.size());
        scene.meshes.push_back(m);
    }
    FbxFileTake& Take(const std::string& name, double last)
    {
        scene.takes.emplace_back();
        scene.takes.back().name = name;
        scene.takes.back().lastFrame = last;
        scene.takes.back().framesPerSecond = 30.0;
        return scene.takes.back();
    }
};

// ---- the fixture files ----

TEST(FbxImport, StaticSingleMeshMirrorsXKeepsFacesOutwardAndCutsTheTextureName)
{
    Animation3DDatabase db;
    Loaded l = Load("static_single.fbx");
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.model.parts.size(), 1u);
    const MeshPart& p = l.model.parts[0];
    EXPECT_EQ(p.name, "Crate");
    EXPECT_EQ(p.textureName, "crate.dds");  // the file names "Art\Wood\crate.dds"
    EXPECT_EQ(p.positions.size(), 24u);     // six faces of their own four vertices
    EXPECT_EQ(p.indices.size(), 36u);
    EXPECT_EQ(l.model.flags, 0u);
    EXPECT_TRUE(l.model.depths.empty());
    EXPECT_EQ(db.Count(), 0);
    // The box around (1, 2, 3) with half size 0.5 lands around (-1, 2, 3).
    for (const Vector3& v : p.positions) {
        EXPECT_NEAR(std::fabs(v.x + 1.0f), 0.5f, kTol);
        EXPECT_NEAR(std::fabs(v.y - 2.0f), 0.5f, kTol);
        EXPECT_NEAR(std::fabs(v.z - 3.0f), 0.5f, kTol);
    }
    ExpectFacesOutward(p, {-1.0f, 2.0f, 3.0f});
    // The top face: v = 0 at its far edge (-z in the file, which the mirror leaves alone).
    for (std::size_t i = 0; i < p.positions.size(); ++i) {
        if (p.normals[i].y > 0.5f) {
            EXPECT_NEAR(p.uvs[i].y, p.positions[i].z < 3.0f ? 0.0f : 1.0f, kTol);
        }
    }
}

TEST(FbxImport, UnitsOtherThanCentimetresBecomeMetres)
{
    struct Case {
        const char* file;
        float scale;
    };
    const Case cases[] = {{"static_single.fbx", 1.0f}, {"static_single_metres.fbx", 1.0f},
                          {"static_single_inches.fbx", 0.0254f}};
    Loaded reference = Load("static_single.fbx");
    ASSERT_TRUE(reference.ok);
    for (const Case& c : cases) {
        Loaded l = Load(c.file);
        ASSERT_TRUE(l.ok) << c.file;
        const MeshPart& p = l.model.parts.at(0);
        ASSERT_EQ(p.positions.size(), reference.model.parts[0].positions.size());
        for (std::size_t i = 0; i < p.positions.size(); ++i) {
            const Vector3 want = reference.model.parts[0].positions[i] * c.scale;
            EXPECT_NEAR(p.positions[i].x, want.x, kTol) << c.file;
            EXPECT_NEAR(p.positions[i].y, want.y, kTol) << c.file;
            EXPECT_NEAR(p.positions[i].z, want.z, kTol) << c.file;
        }
    }
}

TEST(FbxImport, MultiMeshTakesEachDirectChildOfTheRootWithItsTransform)
{
    Loaded l = Load("static_multi.fbx");
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.model.parts.size(), 3u);
    EXPECT_EQ(l.model.parts[0].name, "Hull");
    EXPECT_EQ(l.model.parts[1].name, "Mast");
    EXPECT_EQ(l.model.parts[2].name, "Rigging");  // a group: its own mesh child is not visited
    EXPECT_EQ(l.model.depths, (std::vector<int32_t>{1, 1, 1}));
    EXPECT_TRUE(l.model.parts[2].positions.empty());
    EXPECT_NEAR(l.model.parts[2].position.y, 4.0f, kTol);

    const MeshPart& mast = l.model.parts[1];
    EXPECT_EQ(mast.textureName, "mast.dds");
    EXPECT_NEAR(mast.position.x, 1.0f, kTol);
    EXPECT_NEAR(mast.position.y, 2.0f, kTol);
    EXPECT_NEAR(mast.position.z, 3.0f, kTol);
    ExpectSameRotation(mast.rotation, Quaternion::FromAxisAngle({0.0f, 1.0f, 0.0f}, 1.5707963f));
    EXPECT_NEAR(mast.scale.x, 1.0f, kTol);

    // x and y negated: a turn, not a mirror, so the winding stays as authored.
    const MeshPart& hull = l.model.parts[0];
    for (const Vector3& v : hull.positions) {
        EXPECT_NEAR(std::fabs(v.x), 2.0f, kTol);
        EXPECT_NEAR(std::fabs(v.y), 0.5f, kTol);
    }
    ExpectFacesOutward(hull, {0.0f, 0.0f, 0.0f});
    ExpectFacesOutward(mast, {0.0f, -1.0f, 0.0f});
}

TEST(FbxImport, MultiMeshFromZUpTurnsThePartTransformsToYUp)
{
    Loaded l = Load("static_multi_zup.fbx");
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.model.parts.size(), 3u);
    // Up z becomes y and front -y becomes z: (1, 2, 3) lands on (1, 3, -2).
    const MeshPart& mast = l.model.parts[1];
    EXPECT_NEAR(mast.position.x, 1.0f, kTol);
    EXPECT_NEAR(mast.position.y, 3.0f, kTol);
    EXPECT_NEAR(mast.position.z, -2.0f, kTol);
    EXPECT_NEAR(l.model.parts[2].position.z, -4.0f, kTol);
}

TEST(FbxImport, MeshNodesBelowAGroupGiveOnlyTheGroup)
{
    Loaded l = Load("static_group.fbx");
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.model.parts.size(), 1u);
    EXPECT_EQ(l.model.parts[0].name, "Group");
    EXPECT_TRUE(l.model.parts[0].positions.empty());
}

TEST(FbxImport, RigidFileGivesPartsTakesAndKeysPerMeshNode)
{
    Animation3DDatabase db;
    Loaded l = Load("rigid_radar.fbx");
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.model.flags, kModelAnimated);
    ASSERT_EQ(l.model.parts.size(), 2u);
    EXPECT_EQ(l.model.parts[0].name, "Mast");
    EXPECT_EQ(l.model.parts[1].name, "Dish");
    EXPECT_EQ(l.model.parts[1].positions.size(), 48u);
    EXPECT_TRUE(l.model.parts[1].boneIndices.empty());
    ExpectFacesOutward(l.model.parts[0], {0.0f, 1.5f, 0.0f});

    Animation3DDatabase::Data* e = db.Find("rigid_radar.fbx");
    ASSERT_NE(e, nullptr);
    const AnimationInfo& info = *e->info;
    EXPECT_EQ(info.kind, kAnimationRigid);
    EXPECT_EQ(info.root, e->root.get());
    EXPECT_EQ(info.FrameRate(), 30);
    EXPECT_EQ(info.boneCount, -1);
    EXPECT_EQ(info.TakeCount(), 2);
    EXPECT_EQ(*info.FirstTakeName(), "Spin");
    EXPECT_EQ(info.GetTakeFrames("Spin"), 49);  // frames 0 to 48
    EXPECT_NEAR(info.GetTakeSeconds("Spin"), 49.0f / 30.0f, 1e-5f);
    EXPECT_EQ(info.GetTakeFrames("Nod"), 11);   // frames 0 to 10

    const Animation3DSet& root = *e->root;
    EXPECT_EQ(root.Name(), "rigid_radar.fbx");
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Mast", "Dish"}));
    const Animation3DSet& mast = *e->root->FindChildSet("Mast");
    const Animation3DSet& dish = *e->root->FindChildSet("Dish");
    // No curves: frame 0 and the last frame only.
    EXPECT_EQ(KeyFrames(*mast.tracks.Find("Spin")), (std::vector<int32_t>{0, 48}));
    EXPECT_EQ(KeyFrames(*mast.tracks.Find("Nod")), (std::vector<int32_t>{0, 10}));
    const Animation3DTrack& spin = *dish.tracks.Find("Spin");
    EXPECT_EQ(spin.info, &info);
    EXPECT_EQ(spin.clusterCount, -1);
    EXPECT_EQ(KeyFrames(spin), (std::vector<int32_t>{0, 12, 24, 36, 48}));
    // The sweep turns about y, which the Euler exchange leaves alone; x y z w order.
    ExpectSameRotation(KeyQuaternion(spin.keys[1]), Quaternion::FromAxisAngle({0.0f, 1.0f, 0.0f}, 1.0471976f));
    ExpectSameRotation(KeyQuaternion(spin.keys[3]), Quaternion::FromAxisAngle({0.0f, 1.0f, 0.0f}, -1.0471976f));
    EXPECT_NEAR(spin.keys[1].rotation[1], 0.5f, kTol);
    EXPECT_NEAR(spin.keys[1].scale[0], 1.0f, kTol);
    EXPECT_EQ(KeyFrames(*dish.tracks.Find("Nod")), (std::vector<int32_t>{0, 10}));
}

TEST(FbxImport, SkinnedFileGivesTheBoneTreeTheMeshSetAndBoneSlots)
{
    Animation3DDatabase db;
    Loaded l = Load("skinned_tentacle.fbx");
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.model.flags, kModelAnimated | kModelSkinned);
    ASSERT_EQ(l.model.parts.size(), 1u);
    const MeshPart& p = l.model.parts[0];
    EXPECT_EQ(p.name, "TentacleMesh");
    ASSERT_EQ(p.positions.size(), 36u);
    ASSERT_EQ(p.boneIndices.size(), 36u);
    ASSERT_EQ(p.boneWeights.size(), 36u);
    // Not mirrored, so the triangles keep the winding they were authored with.
    ExpectFacesOutward(p, {0.0f, 1.5f, 0.0f});
    // Slots by ring height: cluster numbers and raw weights, unused slots zero.
    for (std::size_t v = 0; v < p.positions.size(); ++v) {
        const float y = p.positions[v].y;
        const auto& bi = p.boneIndices[v];
        const auto& bw = p.boneWeights[v];
        if (y < 0.5f) {
            EXPECT_EQ(bi[0], 0);
            EXPECT_FLOAT_EQ(bw[0], 1.0f);
            EXPECT_FLOAT_EQ(bw[1], 0.0f);
        } else if (y < 1.5f) {
            EXPECT_EQ(bi[0], 0);
            EXPECT_EQ(bi[1], 1);
            EXPECT_FLOAT_EQ(bw[0], 0.5f);
            EXPECT_FLOAT_EQ(bw[1], 0.5f);
        } else if (y < 2.5f) {
            EXPECT_EQ(bi[0], 1);
            EXPECT_EQ(bi[1], 2);
        } else {
            EXPECT_EQ(bi[0], 2);
            EXPECT_FLOAT_EQ(bw[0], 1.0f);
        }
        EXPECT_FLOAT_EQ(bw[2] + bw[3], 0.0f);
    }

    Animation3DDatabase::Data* e = db.Find("skinned_tentacle.fbx");
    ASSERT_NE(e, nullptr);
    const AnimationInfo& info = *e->info;
    EXPECT_EQ(info.kind, kAnimationSkinned);
    EXPECT_EQ(info.boneCount, 3);
    EXPECT_EQ(info.GetTakeFrames("Wave"), 40);  // frames 0 to 40 store one less
    EXPECT_NEAR(info.GetTakeSeconds("Wave"), 40.0f / 30.0f, 1e-5f);

    EXPECT_EQ(ChildNames(*e->root), (std::vector<std::string>{kFbxBoneSetName, kFbxMeshSetName}));
    const Animation3DSet& bones = *e->root->FindChildSet(kFbxBoneSetName);
    EXPECT_EQ(ChildNames(bones), (std::vector<std::string>{"TentacleMesh", "Armature"}));
    const Animation3DSet& armature = *bones.children.Find("Armature");
    EXPECT_EQ(armature.boneIndex, -1);
    EXPECT_EQ(armature.tracks.Count(), 0);
    const Animation3DSet& bone0 = *armature.children.Find("Bone0");
    const Animation3DSet& bone1 = *bone0.children.Find("Bone1");
    const Animation3DSet& bone2 = *bone1.children.Find("Bone2");
    EXPECT_EQ(bone0.boneIndex, 0);
    EXPECT_EQ(bone1.boneIndex, 1);
    EXPECT_EQ(bone2.boneIndex, 2);
    EXPECT_EQ(KeyFrames(*bone0.FirstTrack()), (std::vector<int32_t>{0, 40}));
    EXPECT_EQ(KeyFrames(*bone1.FirstTrack()), (std::vector<int32_t>{0, 10, 20, 30, 40}));
    // Bone keys are global: Bone2 at frame 10 is Rz(25) T(0,1,0) Rz(35) above Bone1's pivot.
    const AnimationKey& k = bone2.FirstTrack()->keys[1];
    const float a = 25.0f * 0.017453292f;
    EXPECT_NEAR(k.translation[0], -std::sin(a), kTol);
    EXPECT_NEAR(k.translation[1], 1.0f + std::cos(a), kTol);
    ExpectSameRotation(KeyQuaternion(k), Quaternion::FromAxisAngle({0.0f, 0.0f, 1.0f}, 60.0f * 0.017453292f));

    const Animation3DSet& mesh = *e->root->FindChildSet(kFbxMeshSetName)->FindChildSet("TentacleMesh");
    const Animation3DTrack& wave = *mesh.FirstTrack();
    EXPECT_EQ(wave.Name(), "Wave");
    ASSERT_EQ(wave.clusterCount, 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(wave.clusters[c].boneIndex, c);
        // inverse(bone bind) x mesh bind in the row-vector layout: translation (0, -c, 0) in 12..14.
        EXPECT_NEAR(wave.clusters[c].matrix[13], -static_cast<float>(c), kTol);
        EXPECT_NEAR(wave.clusters[c].matrix[7], 0.0f, kTol);
    }
    EXPECT_EQ(KeyFrames(wave), (std::vector<int32_t>{0, 40}));
}

TEST(FbxImport, AVertexKeepsItsFirstFourInfluencesInClusterOrderUnnormalised)
{
    Loaded l = Load("skinned_five.fbx");
    ASSERT_TRUE(l.ok);
    const MeshPart& p = l.model.parts.at(0);
    ASSERT_EQ(p.positions.size(), 3u);
    std::size_t first = 0;
    for (std::size_t v = 0; v < 3; ++v)
        if (p.positions[v].x == 0.0f && p.positions[v].y == 0.0f)
            first = v;
    EXPECT_EQ(p.boneIndices[first], (std::array<int32_t, 4>{0, 1, 2, 3}));
    const auto& w = p.boneWeights[first];
    EXPECT_NEAR(w[0], 0.1f, 1e-6f);
    EXPECT_NEAR(w[1], 0.2f, 1e-6f);
    EXPECT_NEAR(w[2], 0.3f, 1e-6f);
    EXPECT_NEAR(w[3], 0.4f, 1e-6f);
    for (std::size_t v = 0; v < 3; ++v)
        if (v != first) {
            EXPECT_EQ(p.boneIndices[v][0], 0);
            EXPECT_FLOAT_EQ(p.boneWeights[v][0], 1.0f);
            EXPECT_FLOAT_EQ(p.boneWeights[v][1], 0.0f);
        }
}

TEST(FbxImport, TimeModeOutsideTheTableLeavesRateAndSecondsUnknown)
{
    Animation3DDatabase db;
    Loaded l = Load("rigid_pal.fbx");
    ASSERT_TRUE(l.ok);
    const AnimationInfo& info = *db.Find("rigid_pal.fbx")->info;
    EXPECT_EQ(info.FrameRate(), -1);
    EXPECT_FLOAT_EQ(info.SecondsPerFrame(), -1.0f);
    EXPECT_EQ(info.GetTakeFrames("Bob"), 26);
    EXPECT_FLOAT_EQ(info.GetTakeSeconds("Bob"), -1.0f);

    const int32_t modes[][2] = {{1, 120}, {2, 100}, {3, 60},  {4, 50},   {5, 48},  {6, 30},  {11, 24},
                                {12, 1000}, {15, 96}, {16, 72}, {0, -1}, {7, -1}, {10, -1}, {14, -1}};
    for (const auto& m : modes)
        EXPECT_EQ(FbxFrameRate(m[0]), m[1]) << "mode " << m[0];
}

TEST(FbxImport, LoadingAnAnimatedFileAgainReplacesItsEntry)
{
    Animation3DDatabase db;
    ASSERT_TRUE(Load("rigid_radar.fbx").ok);
    const uint32_t first = db.Find("rigid_radar.fbx")->serial;
    ASSERT_TRUE(Load("rigid_radar.fbx").ok);
    EXPECT_EQ(db.Count(), 1);
    EXPECT_NE(db.Find("rigid_radar.fbx")->serial, first);
}

// ---- conversion rules on hand-built scenes ----

TEST(FbxImport, MirrorSignsWindingAndTheVRulePerPath)
{
    struct Case {
        const char* path;
        float sx, sy;
        bool reversed;
    };
    const Case cases[] = {{"single", -1.0f, 1.0f, true}, {"multi", -1.0f, -1.0f, false},
                          {"rigid", -1.0f, 1.0f, true}, {"skinned", 1.0f, 1.0f, false}};
    for (const Case& c : cases) {
        Built b;
        const std::string path = c.path;
        const int32_t n = b.Node("Tri", 0);
        b.Triangle(n);
        if (path == "multi")
            b.Triangle(b.Node("Other", 0));
        if (path == "rigid" || path == "skinned")
            b.Take("T", 4.0);
        if (path == "skinned") {
            const int32_t bone = b.Node("Bone", 0);
            b.scene.nodes[static_cast<std::size_t>(bone)].bone = true;
            FbxFileCluster cl;
            cl.boneName = "Bone";
            cl.vertices = {0, 1, 2};
            cl.weights = {1.0f, 1.0f, 1.0f};
            b.scene.meshes[0].clusters.push_back(cl);
        }
        Model model;
        model.name = "hand.fbx";
        ASSERT_EQ(ImportFbxScene(b.scene, model, nullptr), kFbxImportOk) << c.path;
        const MeshPart& p = model.parts.at(0);
        ASSERT_EQ(p.positions.size(), 3u);
        EXPECT_FLOAT_EQ(p.positions[0].x, 1.0f * c.sx) << c.path;
        EXPECT_FLOAT_EQ(p.positions[0].y, 2.0f * c.sy) << c.path;
        EXPECT_FLOAT_EQ(p.positions[0].z, 3.0f) << c.path;
        EXPECT_FLOAT_EQ(p.normals[0].x, 0.6f * c.sx) << c.path;
        EXPECT_FLOAT_EQ(p.normals[0].z, 0.8f) << c.path;
        EXPECT_FLOAT_EQ(p.uvs[0].x, 0.25f) << c.path;
        EXPECT_FLOAT_EQ(p.uvs[0].y, 0.9f) << c.path;
        const std::vector<uint32_t> want = c.reversed ? std::vector<uint32_t>{0, 2, 1} : std::vector<uint32_t>{0, 1, 2};
        EXPECT_EQ(p.indices, want) << c.path;
    }
}

TEST(FbxImport, RigidKeysNegateYAndExchangeTheEulerXAndZAngles)
{
    Built b;
    Matrix4x4 local = Matrix4x4::FromQuaternion(Quaternion::FromAxisAngle({1.0f, 0.0f, 0.0f}, 0.5f));
    local.SetTranslation({1.0f, 2.0f, 3.0f});
    const int32_t n = b.Node("Buoy", 0, local);
    b.Triangle(n);
    b.Take("Still", 5.0);
    Model model;
    model.name = "buoy.fbx";
    Animation3DDatabase db;
    ASSERT_EQ(ImportFbxScene(b.scene, model, &db), kFbxImportOk);
    const Animation3DTrack& t = *db.Find("buoy.fbx")->root->FindChildSet("Buoy")->FirstTrack();
    ASSERT_EQ(KeyFrames(t), (std::vector<int32_t>{0, 5}));  // no curves
    EXPECT_FLOAT_EQ(t.keys[0].translation[0], 1.0f);
    EXPECT_FLOAT_EQ(t.keys[0].translation[1], -2.0f);
    EXPECT_FLOAT_EQ(t.keys[0].translation[2], 3.0f);
    // Half a radian about x comes out as half a radian about z.
    ExpectSameRotation(KeyQuaternion(t.keys[0]), Quaternion::FromAxisAngle({0.0f, 0.0f, 1.0f}, 0.5f));
}

TEST(FbxImport, KeyFramesAreTheCurveFramesWithinTheTakePlusBothEnds)
{
    Built b;
    const int32_t n = b.Node("Flag", 0);
    b.Triangle(n);
    FbxFileTake& t = b.Take("Flap", 20.0);
    FbxFileChannel ch;
    ch.node = n;
    ch.positions = {{3.0, {0, 0, 0}}, {7.0, {0, 1, 0}}, {30.0, {0, 2, 0}}};  // 30 lies past the take
    ch.rotations = {{7.0, Quaternion::Identity()}, {11.9999999, Quaternion::Identity()}};
    ch.scalings = {{5.5, {1, 1, 1}}};
    t.channels.push_back(ch);
    Model model;
    model.name = "flag.fbx";
    Animation3DDatabase db;
    ASSERT_EQ(ImportFbxScene(b.scene, model, &db), kFbxImportOk);
    const Animation3DTrack& track = *db.Find("flag.fbx")->root->FindChildSet("Flag")->FirstTrack();
    EXPECT_EQ(KeyFrames(track), (std::vector<int32_t>{0, 3, 5, 7, 12, 20}));
    // Sampled from the curve: at frame 20 the position is between the keys at 7 and 30.
    EXPECT_NEAR(track.keys.back().translation[1], -(1.0f + 13.0f / 23.0f), 1e-4f);
}

TEST(FbxImport, ASkinnedTakeOfOneFrameStoresNoFrames)
{
    Built b;
    const int32_t mesh = b.Node("Body", 0);
    b.Triangle(mesh);
    const int32_t bone = b.Node("Bone", 0);
    b.scene.nodes[static_cast<std::size_t>(bone)].bone = true;
    FbxFileCluster cl;
    cl.boneName = "Bone";
    cl.vertices = {0};
    cl.weights = {1.0f};
    b.scene.meshes[0].clusters.push_back(cl);
    b.scene.timeMode = 6;
    b.Take("Pose", 0.0);
    Model model;
    model.name = "pose.fbx";
    Animation3DDatabase db;
    ASSERT_EQ(ImportFbxScene(b.scene, model, &db), kFbxImportOk);
    EXPECT_EQ(db.Find("pose.fbx")->info->GetTakeFrames("Pose"), 0);
    EXPECT_FLOAT_EQ(db.Find("pose.fbx")->info->GetTakeSeconds("Pose"), 0.0f);
}

TEST(FbxImport, PathFailures)
{
    {
        Built b;  // a root alone
        b.Node("Empty", 0);
        Model model;
        EXPECT_EQ(ImportFbxScene(b.scene, model, nullptr), kFbxNoMeshNode);
    }
    {
        Built b;  // animated, with its only mesh below a group
        b.Triangle(b.Node("Inner", b.Node("Group", 0)));
        b.Take("T", 2.0);
        Model model;
        Animation3DDatabase db;
        EXPECT_EQ(ImportFbxScene(b.scene, model, &db), kFbxNoMeshNode);
        EXPECT_EQ(db.Count(), 0);
    }
    {
        Built b;  // a rigid mesh without texture coordinates lands as a part without vertices
        const int32_t n = b.Node("Bare", 0);
        b.Triangle(n);
        b.scene.meshes[0].uvs.clear();
        b.Take("T", 2.0);
        Model model;
        model.name = "bare.fbx";
        EXPECT_EQ(ImportFbxScene(b.scene, model, nullptr), kFbxImportOk);
        ASSERT_EQ(model.parts.size(), 1u);
        EXPECT_TRUE(model.parts[0].positions.empty());
    }
}

// ---- files that are not readable ----

int CountLines(const std::string& s)
{
    int n = 0;
    for (const char c : s)
        n += c == '\n';
    return n;
}

// The model file is not loaded, and one stderr line says so, holding expected.
void ExpectRefusedWithOneLine(const std::string& file, const std::string& expected)
{
    Model model;
    model.name = "x.fbx";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadFbxModel(file, model)) << file;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountLines(err), 1) << file << ": " << err;
    EXPECT_NE(err.find(expected), std::string::npos) << err;
}

TEST(FbxImport, UnreadableFilesAreRefusedWithOneLineNamingTheFile)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    std::ifstream in(FixtureDir() + "skinned_tentacle.fbx", std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(whole.size(), 1000u);
    std::mt19937 rng(1234);
    std::vector<uint8_t> noise(4096);
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>(rng() & 0xFF);
    std::vector<uint8_t> binaryHead(noise);
    const char magic[] = "Kaydara FBX Binary  ";
    std::copy(magic, magic + sizeof magic, binaryHead.begin());

    // Well-formed files that the FBX library underneath cannot take: two bones of one name (it
    // frees memory twice) and a skin naming a vertex past its mesh (its assertion fails).
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = whole;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::vector<std::string> files = {
        dir.Write("two_bones_one_name.fbx", replaced("\"Model::Bone2\", \"LimbNode\"", "\"Model::Bone1\", \"LimbNode\"")),
        dir.Write("skin_past_the_mesh.fbx", replaced("a: 0,1,2,3,8,9,", "a: 0,1,2,3,8,9999,")),
        dir.Write("half.fbx", whole.substr(0, whole.size() / 2)),
        dir.Write("head.fbx", whole.substr(0, 300)),
        dir.Write("no_connections.fbx", whole.substr(0, whole.find("\nConnections:"))),
        dir.WriteBytes("noise.fbx", noise),
        dir.WriteBytes("binary_noise.fbx", binaryHead),
        dir.Write("empty.fbx", ""),
        dir.File("missing.fbx"),
        FixtureDir() + "static_no_uv.fbx",
    };
    Animation3DDatabase db;
    for (const std::string& f : files)
        ExpectRefusedWithOneLine(f, f);
    EXPECT_EQ(db.Count(), 0);
    // The reader still works after them.
    EXPECT_TRUE(Load("skinned_tentacle.fbx").ok);

    // Through the model cache: nothing is cached and the game goes on.
    ModelCache cache(dir.Path());
    testing::internal::CaptureStderr();
    EXPECT_EQ(cache.Acquire("half.fbx"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("half.fbx"), std::string::npos);
    EXPECT_EQ(cache.Count(), 0u);
}

// A binary FBX record (file version 7400: 32-bit offsets) with its properties and children.
struct BinaryRecord {
    std::string name;
    std::vector<std::string> props;  // each made by S, L or I below
    std::vector<BinaryRecord> children;

    // The record's bytes when it starts at offset at; children end with the null record.
    std::string At(std::size_t at) const
    {
        std::string propBytes;
        for (const std::string& p : props)
            propBytes += p;
        std::string body = name + propBytes;
        for (const BinaryRecord& c : children)
            body += c.At(at + 13 + body.size());
        if (!children.empty())
            body += std::string(13, '\0');
        return U32(static_cast<uint32_t>(at + 13 + body.size())) + U32(static_cast<uint32_t>(props.size())) +
               U32(static_cast<uint32_t>(propBytes.size())) + char(name.size()) + body;
    }
    static std::string U32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
    static std::string S(const std::string& s) { return "S" + U32(static_cast<uint32_t>(s.size())) + s; }
    static std::string L(uint32_t v) { return "L" + U32(v) + U32(0); }
    static std::string I(uint32_t v) { return "I" + U32(v); }
    // An array property of type ('d', 'i', ...) with count elements stored as data.
    static std::string Array(char type, uint32_t count, bool deflated, const std::string& data)
    {
        return type + U32(count) + U32(deflated ? 1 : 0) + U32(static_cast<uint32_t>(data.size())) + data;
    }
    // data as a zlib stream of one stored (uncompressed) block.
    static std::string Deflated(const std::string& data)
    {
        uint32_t a = 1, b = 0;
        for (unsigned char c : data) {
            a = (a + c) % 65521;
            b = (b + a) % 65521;
        }
        const uint32_t adler = b << 16 | a, n = static_cast<uint32_t>(data.size());
        return std::string{'\x78', '\x01', '\x01', char(n), char(n >> 8), char(~n), char(~n >> 8)} + data +
               std::string{char(adler >> 24), char(adler >> 16), char(adler >> 8), char(adler)};
    }
};

// A binary file of the top-level records, for the content checks (they read nothing else).
std::string BinaryFbx(const std::vector<BinaryRecord>& records)
{
    std::string f = std::string("Kaydara FBX Binary  ") + '\0' + '\x1a' + '\0' + BinaryRecord::U32(7400);
    for (const BinaryRecord& r : records)
        f += r.At(f.size());
    return f + std::string(13, '\0');
}

// Content the import library crashes on although the file's structure is sound (a connection
// listed twice frees memory twice, a model that is its own ancestor recurses without end, a model
// property of the time type crashes its conversion, two bones of one name free a bone twice, a
// cluster naming a vertex its mesh lacks writes past the vertices): refused with one line naming
// the file, in text and in binary files.
TEST(FbxImport, ContentTheImportLibraryCrashesOnIsRefused)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    std::ifstream in(FixtureDir() + "skinned_five.fbx", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The text with a line put before the first place, from the object named after, that begins
    // with before.
    auto inserted = [&](const std::string& before, const std::string& line, const std::string& after = "") {
        std::string t = text;
        const std::size_t at = t.find("\n" + before, t.find(after));
        EXPECT_NE(at, std::string::npos) << before;
        return at == std::string::npos ? t : t.insert(at + 1, line);
    };

    using R = BinaryRecord;
    const R model1{"Model", {R::L(1), R::S("Model::a"), R::S("Null")}, {}};
    const R model2{"Model", {R::L(2), R::S("Model::b"), R::S("Null")}, {}};
    const R timed{"Model", {R::L(1), R::S("Model::a"), R::S("Null")},
                  {{"Properties70", {}, {{"P", {R::S("Stop"), R::S("KTime"), R::S("Time"), R::S(""), R::I(5)}, {}}}}}};
    auto link = [](uint32_t child, uint32_t parent) { return R{"C", {R::S("OO"), R::L(child), R::L(parent)}, {}}; };
    auto bone = [](uint32_t id) { return R{"Model", {R::L(id), R::S("B\0\1Model"), R::S("LimbNode")}, {}}; };
    const R cluster{"Deformer", {R::L(3), R::S("\0\1SubDeformer"), R::S("Cluster")}, {}};
    // A triangle's mesh, its skin (2) and a cluster (3) naming vertex `vertex`, stored deflated.
    auto skinned = [&](uint32_t vertex) {
        const R mesh{"Geometry", {R::L(1), R::S("\0\1Geometry"), R::S("Mesh")},
                     {{"Vertices", {R::Array('d', 9, false, std::string(72, '\0'))}, {}}}};
        const R skin{"Deformer", {R::L(2), R::S("\0\1Deformer"), R::S("Skin")}, {}};
        const R named{"Deformer", {R::L(3), R::S("\0\1SubDeformer"), R::S("Cluster")},
                      {{"Indexes", {R::Array('i', 1, true, R::Deflated(R::U32(vertex)))}, {}}}};
        return BinaryFbx({{"Objects", {}, {mesh, skin, named}}, {"Connections", {}, {link(2, 1), link(3, 2)}}});
    };
    auto replaced = [&](const std::string& from, const std::string& to, const std::string& after = "") {
        std::string t = text;
        const std::size_t at = t.find(from, t.find(after));
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };

    const struct {
        const char* file;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"repeated.fbx", inserted("\tC: \"OO\", 1000013, 1000008", "\tC: \"OO\",  1000013,1000008\n"),
         "lists a connection twice"},
        {"loop.fbx", inserted("\tC: \"OO\", 1000014, 0", "\tC: \"OO\", 1000003, 1000007\n"),
         "has a model that is its own ancestor"},
        {"time.fbx", inserted("\t\t\tP: \"RotationActive\"", "\t\t\tP: \"Stop\", \"KTime\", \"Time\", \"\", 5\n", "Model::B4"),
         "gives a model a property of the time type"},
        {"repeated_binary.fbx", BinaryFbx({{"Connections", {}, {link(1, 2), link(1, 2)}}}), "lists a connection twice"},
        {"loop_binary.fbx", BinaryFbx({{"Objects", {}, {model1, model2}}, {"Connections", {}, {link(1, 2), link(2, 1)}}}),
         "has a model that is its own ancestor"},
        {"time_binary.fbx", BinaryFbx({{"Objects", {}, {timed}}, {"Connections", {}, {link(1, 0)}}}),
         "gives a model a property of the time type"},
        {"bones.fbx", replaced("\"Model::B1\", \"LimbNode\"", "\"Model::B2\", \"LimbNode\""), "has two bones of one name"},
        {"bones_binary.fbx",
         BinaryFbx({{"Objects", {}, {bone(1), bone(2), cluster}}, {"Connections", {}, {link(1, 3), link(2, 3)}}}),
         "has two bones of one name"},
        {"vertex.fbx", replaced("a: 0\n", "a: 3\n", "Deformer: 1000012"), "has a skin that names a vertex its mesh lacks"},
        {"negative.fbx", replaced("a: 0\n", "a: -1\n", "Deformer: 1000012"),
         "has a skin that names a vertex its mesh lacks"},
        {"vertex_binary.fbx", skinned(3), "has a skin that names a vertex its mesh lacks"},
    };
    Animation3DDatabase db;
    for (const auto& c : cases) {
        const std::string f = dir.Write(c.file, c.bytes);
        ExpectRefusedWithOneLine(f, f + ": " + c.reason);
    }
    EXPECT_EQ(db.Count(), 0);

    // A cluster within its mesh passes the check (the import library then refuses the rest of
    // this file, which has no models).
    Model model;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadFbxModel(dir.Write("within_binary.fbx", skinned(2)), model));
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("names a vertex"), std::string::npos);

    // The file without the changes still loads, and so does a model whose parent is its own
    // parent's sibling (no loop).
    for (const std::string& ok : {text, inserted("\tC: \"OO\", 1000014, 0", "\tC: \"OO\", 1000007, 1000014\n")}) {
        Model model;
        model.name = "five.fbx";
        EXPECT_TRUE(LoadFbxModel(dir.Write("five.fbx", ok), model));
    }
}

TEST(FbxImport, TheModelCacheReadsFbxThroughTheImport)
{
    ModelCache cache(FixtureDir());
    Animation3DDatabase db;
    Model* m = cache.Acquire("skinned_tentacle.fbx");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->parts.at(0).tangents.size(), 36u);
    EXPECT_NE(db.Find("skinned_tentacle.fbx"), nullptr);
    cache.Release("skinned_tentacle.fbx");
}

}  // namespace
