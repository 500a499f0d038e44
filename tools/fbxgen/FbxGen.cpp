// fbxgen: builds the game's FBX models and the FBX test fixtures in code and writes them.
//
//   fbxgen MODELS_DIR [FIXTURES_DIR]
//
// MODELS_DIR receives the game's models (content/Assets/Models): RadarMast.fbx (a rigid
// animation: a mast with a dish that sweeps) and Tentacle.fbx (a skinned animation: a three-bone
// arm that waves). FIXTURES_DIR (tests/data/models) receives small files for the import tests.
// content/Assets/Prefabs holds the prefab sources of the object trees the two models bind to.
//
// Authoring rules the model import expects (engine/graphics/models/FbxModel.h):
// - triangles wind counter-clockwise seen from outside, in the file's right-handed axes;
// - texture coordinates are stored with v measured from the bottom (the import takes 1 - v);
// - rigid mesh nodes sit at the origin with their height in the geometry, and turn about y;
// - skinned mesh nodes sit at the origin; bones carry the motion;
// - takes start at frame 0; the time mode is 6 (30 frames per second) unless a fixture says
//   otherwise; units are centimetres unless a fixture says otherwise.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/platform/FbxExport.h"

namespace fs = std::filesystem;

namespace {

constexpr float kDeg = 0.017453292f;

class SceneBuilder {
public:
    SceneBuilder()
    {
        scene.nodes.emplace_back();
        scene.nodes[0].name = "RootNode";
        scene.timeMode = 6;
    }

    int32_t Node(const std::string& name, int32_t parent = 0, const Matrix4x4& local = Matrix4x4{})
    {
        const int32_t index = static_cast<int32_t>(scene.nodes.size());
        scene.nodes.emplace_back();
        FbxFileNode& n = scene.nodes.back();
        n.name = name;
        n.parent = parent;
        n.local = local;
        scene.nodes[static_cast<std::size_t>(parent)].children.push_back(index);
        return index;
    }

    FbxFileMesh& MeshOn(int32_t node, const std::string& texture = "")
    {
        scene.nodes[static_cast<std::size_t>(node)].mesh = static_cast<int32_t>(scene.meshes.size());
        scene.meshes.emplace_back();
        scene.meshes.back().textureName = texture;
        return scene.meshes.back();
    }

    FbxFileTake& Take(const std::string& name, double lastFrame, double fps = 30.0)
    {
        scene.takes.emplace_back();
        FbxFileTake& t = scene.takes.back();
        t.name = name;
        t.lastFrame = lastFrame;
        t.framesPerSecond = fps;
        return t;
    }

    FbxFileScene scene;
};

// A quad with outward normal n around centre c, spanned by half-vectors u and v with u x v = n;
// uv (engine orientation) from (0, 0) at c - u + v to (1, 1) at c + u - v.
void AddQuad(FbxFileMesh& m, const Vector3& c, const Vector3& u, const Vector3& v)
{
    const Vector3 n = Vector3::Cross(u, v).Normalized();
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    const Vector3 corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
    const Vector2 uvs[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(corners[i]);
        m.normals.push_back(n);
        m.uvs.push_back({uvs[i].x, 1.0f - uvs[i].y});  // stored from the bottom
    }
    for (const uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        m.indices.push_back(base + i);
}

// An axis-aligned box: six quads, 24 vertices, 12 triangles.
void AddBox(FbxFileMesh& m, const Vector3& centre, const Vector3& half)
{
    const Vector3 x{half.x, 0.0f, 0.0f}, y{0.0f, half.y, 0.0f}, z{0.0f, 0.0f, half.z};
    AddQuad(m, centre + x, z * -1.0f, y);  // +x: (-z) x y = +x
    AddQuad(m, centre - x, z, y);          // -x
    AddQuad(m, centre + y, x, z * -1.0f);  // +y: x x (-z) = +y
    AddQuad(m, centre - y, x, z);          // -y
    AddQuad(m, centre + z, x, y);          // +z
    AddQuad(m, centre - z, x * -1.0f, y);  // -z
}

FbxRotationKey TurnKey(double frame, const Vector3& axis, float degrees)
{
    return {frame, Quaternion::FromAxisAngle(axis, degrees * kDeg)};
}

// ---- the game's models ----

// A mast with a radar dish on top; the dish sweeps about y, 60 degrees to each side, over 48
// frames. (Keys stay within a quarter turn of the rest pose: the file stores rotations as Euler
// angles, which are not unique past it.)
FbxFileScene RadarMast(bool withSecondTake)
{
    SceneBuilder b;
    const int32_t mast = b.Node("Mast");
    AddBox(b.MeshOn(mast, "notexture.dds"), {0.0f, 1.5f, 0.0f}, {0.15f, 1.5f, 0.15f});
    const int32_t dish = b.Node("Dish");
    FbxFileMesh& d = b.MeshOn(dish, "notexture.dds");
    AddBox(d, {0.0f, 3.15f, 0.0f}, {0.8f, 0.15f, 0.25f});
    AddBox(d, {0.0f, 3.15f, 0.3f}, {0.1f, 0.1f, 0.1f});
    FbxFileTake& spin = b.Take("Spin", 48.0);
    FbxFileChannel ch;
    ch.node = dish;
    const float sweep[5] = {0.0f, 60.0f, 0.0f, -60.0f, 0.0f};
    for (int k = 0; k <= 4; ++k)
        ch.rotations.push_back(TurnKey(12.0 * k, {0.0f, 1.0f, 0.0f}, sweep[k]));
    spin.channels.push_back(ch);
    if (withSecondTake) {
        // A second take that only nods the dish: the component plays the first one.
        FbxFileTake& nod = b.Take("Nod", 10.0);
        FbxFileChannel n;
        n.node = dish;
        n.rotations.push_back(TurnKey(0.0, {0.0f, 1.0f, 0.0f}, 0.0f));
        n.rotations.push_back(TurnKey(10.0, {0.0f, 1.0f, 0.0f}, 45.0f));
        nod.channels.push_back(n);
    }
    return b.scene;
}

// A square arm of four rings (y = 0, 1, 2, 3) over a chain of three bones; the upper two bones
// sway about z over 40 frames. Ring weights: 0: Bone0; 1: Bone0 and Bone1 half each; 2: Bone1
// and Bone2 half each; 3 and the cap: Bone2.
FbxFileScene Tentacle()
{
    SceneBuilder b;
    const int32_t meshNode = b.Node("TentacleMesh");
    const int32_t armature = b.Node("Armature");
    const int32_t bone0 = b.Node("Bone0", armature);
    const int32_t bone1 = b.Node("Bone1", bone0, Matrix4x4::Translation(0.0f, 1.0f, 0.0f));
    const int32_t bone2 = b.Node("Bone2", bone1, Matrix4x4::Translation(0.0f, 1.0f, 0.0f));
    FbxFileMesh& m = b.MeshOn(meshNode, "notexture.dds");
    const float h = 0.25f;
    // Four sides, each a strip of three segments with its own vertices (flat normals).
    const Vector3 sideNormals[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
    std::vector<int> ringOf;
    for (int side = 0; side < 4; ++side) {
        const Vector3 n = sideNormals[side];
        const Vector3 across = Vector3::Cross({0.0f, 1.0f, 0.0f}, n);  // up x n: left to right seen from outside
        const uint32_t base = static_cast<uint32_t>(m.positions.size());
        for (int ring = 0; ring <= 3; ++ring) {
            const Vector3 centre = n * h + Vector3{0.0f, static_cast<float>(ring), 0.0f};
            for (int edge = 0; edge < 2; ++edge) {
                const float s = edge == 0 ? -1.0f : 1.0f;
                m.positions.push_back(centre + across * (h * s));
                m.normals.push_back(n);
                m.uvs.push_back({static_cast<float>(edge), static_cast<float>(ring) / 3.0f});
                ringOf.push_back(ring);
            }
        }
        for (uint32_t seg = 0; seg < 3; ++seg) {
            const uint32_t a = base + 2 * seg, bb = a + 1, c = a + 3, d = a + 2;
            for (const uint32_t i : {a, bb, c, a, c, d})
                m.indices.push_back(i);
        }
    }
    // Top cap.
    const uint32_t capBase = static_cast<uint32_t>(m.positions.size());
    AddQuad(m, {0.0f, 3.0f, 0.0f}, {h, 0.0f, 0.0f}, {0.0f, 0.0f, -h});
    for (uint32_t i = capBase; i < m.positions.size(); ++i)
        ringOf.push_back(3);
    // Skin: the bind pose is the rest pose, so each offset is the inverse of the bone's global.
    const char* names[3] = {"Bone0", "Bone1", "Bone2"};
    for (int bone = 0; bone < 3; ++bone) {
        FbxFileCluster c;
        c.boneName = names[bone];
        c.offset = Matrix4x4::Translation(0.0f, -static_cast<float>(bone), 0.0f);
        m.clusters.push_back(c);
    }
    for (uint32_t v = 0; v < m.positions.size(); ++v) {
        const int ring = ringOf[v];
        auto add = [&](int bone, float w) {
            m.clusters[static_cast<std::size_t>(bone)].vertices.push_back(v);
            m.clusters[static_cast<std::size_t>(bone)].weights.push_back(w);
        };
        if (ring == 0) add(0, 1.0f);
        if (ring == 1) { add(0, 0.5f); add(1, 0.5f); }
        if (ring == 2) { add(1, 0.5f); add(2, 0.5f); }
        if (ring == 3) add(2, 1.0f);
    }
    FbxFileTake& wave = b.Take("Wave", 40.0);
    const float sway1[5] = {0.0f, 25.0f, 0.0f, -25.0f, 0.0f};
    const float sway2[5] = {0.0f, 35.0f, 0.0f, -35.0f, 0.0f};
    FbxFileChannel c1, c2;
    c1.node = bone1;
    c2.node = bone2;
    for (int k = 0; k < 5; ++k) {
        const double frame = 10.0 * k;
        c1.positions.push_back({frame, {0.0f, 1.0f, 0.0f}});
        c2.positions.push_back({frame, {0.0f, 1.0f, 0.0f}});
        c1.rotations.push_back(TurnKey(frame, {0.0f, 0.0f, 1.0f}, sway1[k]));
        c2.rotations.push_back(TurnKey(frame, {0.0f, 0.0f, 1.0f}, sway2[k]));
        c1.scalings.push_back({frame, {1.0f, 1.0f, 1.0f}});
        c2.scalings.push_back({frame, {1.0f, 1.0f, 1.0f}});
    }
    wave.channels.push_back(c1);
    wave.channels.push_back(c2);
    (void)bone0;
    return b.scene;
}

// ---- test fixtures ----

FbxFileScene SingleCrate(double unitScaleFactor, bool withUVs)
{
    SceneBuilder b;
    b.scene.unitScaleFactor = unitScaleFactor;
    const int32_t crate = b.Node("Crate");
    FbxFileMesh& m = b.MeshOn(crate, "Art\\Wood\\crate.dds");
    AddBox(m, {1.0f, 2.0f, 3.0f}, {0.5f, 0.5f, 0.5f});
    if (!withUVs)
        m.uvs.clear();
    return b.scene;
}

// Three direct children of the root: two meshes and a group holding a third mesh.
FbxFileScene MultiDeck(bool zUp)
{
    SceneBuilder b;
    if (zUp)
        b.scene.axes = FbxFileAxes{2, 1, 1, -1, 0, 1};
    const int32_t hull = b.Node("Hull");
    AddBox(b.MeshOn(hull, "hull.dds"), {0.0f, 0.0f, 0.0f}, {2.0f, 0.5f, 1.0f});
    Matrix4x4 mastLocal = Matrix4x4::FromQuaternion(Quaternion::FromAxisAngle({0.0f, 1.0f, 0.0f}, 90.0f * kDeg));
    mastLocal.SetTranslation({1.0f, 2.0f, 3.0f});
    const int32_t mast = b.Node("Mast", 0, mastLocal);
    AddBox(b.MeshOn(mast, "mast.dds"), {0.0f, 1.0f, 0.0f}, {0.1f, 1.0f, 0.1f});
    const int32_t rigging = b.Node("Rigging", 0, Matrix4x4::Translation(0.0f, 4.0f, 0.0f));
    const int32_t sail = b.Node("Sail", rigging);
    AddBox(b.MeshOn(sail), {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.05f});
    return b.scene;
}

// Two meshes under one group node.
FbxFileScene GroupedPair()
{
    SceneBuilder b;
    const int32_t group = b.Node("Group");
    AddBox(b.MeshOn(b.Node("A", group)), {0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f});
    AddBox(b.MeshOn(b.Node("B", group)), {2.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f});
    return b.scene;
}

// One triangle whose first vertex five bones pull on (weights 0.1 to 0.5 in bone order), and a
// take of two frames.
FbxFileScene FiveInfluences()
{
    SceneBuilder b;
    const int32_t fan = b.Node("Fan");
    FbxFileMesh& m = b.MeshOn(fan);
    m.positions = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    m.normals = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
    m.uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    m.indices = {0, 1, 2};
    int32_t parent = 0;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "B" + std::to_string(i);
        parent = b.Node(name, parent);
        FbxFileCluster c;
        c.boneName = name;
        c.vertices = {0};
        c.weights = {0.1f * static_cast<float>(i + 1)};
        if (i == 0) {
            c.vertices.push_back(1);
            c.weights.push_back(1.0f);
            c.vertices.push_back(2);
            c.weights.push_back(1.0f);
        }
        m.clusters.push_back(c);
    }
    FbxFileTake& pose = b.Take("Pose", 1.0);
    FbxFileChannel ch;
    ch.node = 2;  // B0
    ch.rotations.push_back(TurnKey(0.0, {0.0f, 0.0f, 1.0f}, 0.0f));
    ch.rotations.push_back(TurnKey(1.0, {0.0f, 0.0f, 1.0f}, 10.0f));
    pose.channels.push_back(ch);
    return b.scene;
}

// A rigid file in a time mode outside the frame-rate table (10).
FbxFileScene PalBuoy()
{
    SceneBuilder b;
    b.scene.timeMode = 10;
    const int32_t buoy = b.Node("Buoy");
    AddBox(b.MeshOn(buoy), {0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f});
    FbxFileTake& bob = b.Take("Bob", 25.0, 25.0);
    FbxFileChannel ch;
    ch.node = buoy;
    ch.rotations.push_back(TurnKey(0.0, {0.0f, 1.0f, 0.0f}, 0.0f));
    ch.rotations.push_back(TurnKey(25.0, {0.0f, 1.0f, 0.0f}, 90.0f));
    bob.channels.push_back(ch);
    return b.scene;
}

bool Write(const fs::path& dir, const char* name, const FbxFileScene& scene)
{
    std::string error;
    const fs::path path = dir / name;
    if (!WriteFbxFile(scene, path.string(), error)) {
        std::fprintf(stderr, "%s: %s\n", path.string().c_str(), error.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.string().c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: fbxgen MODELS_DIR [FIXTURES_DIR]\n");
        return 2;
    }
    bool ok = true;
    const fs::path models = argv[1];
    std::error_code ec;
    fs::create_directories(models, ec);
    ok = Write(models, "RadarMast.fbx", RadarMast(false)) && ok;
    ok = Write(models, "Tentacle.fbx", Tentacle()) && ok;
    if (argc == 3) {
        const fs::path fixtures = argv[2];
        fs::create_directories(fixtures, ec);
        ok = Write(fixtures, "rigid_radar.fbx", RadarMast(true)) && ok;
        ok = Write(fixtures, "skinned_tentacle.fbx", Tentacle()) && ok;
        ok = Write(fixtures, "static_single.fbx", SingleCrate(1.0, true)) && ok;
        ok = Write(fixtures, "static_single_inches.fbx", SingleCrate(2.54, true)) && ok;
        ok = Write(fixtures, "static_single_metres.fbx", SingleCrate(100.0, true)) && ok;
        ok = Write(fixtures, "static_no_uv.fbx", SingleCrate(1.0, false)) && ok;
        ok = Write(fixtures, "static_multi.fbx", MultiDeck(false)) && ok;
        ok = Write(fixtures, "static_multi_zup.fbx", MultiDeck(true)) && ok;
        ok = Write(fixtures, "static_group.fbx", GroupedPair()) && ok;
        ok = Write(fixtures, "skinned_five.fbx", FiveInfluences()) && ok;
        ok = Write(fixtures, "rigid_pal.fbx", PalBuoy()) && ok;
    }
    return ok ? 0 : 1;
}
