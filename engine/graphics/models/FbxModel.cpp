/*
 * Turns a parsed FBX scene into the parts of a Model and, when the file has takes, into a tree of
 * animation sets with sampled keys. LoadFbxModel reads the file and hands the scene to
 * ImportFbxScene, where Importer::Run first converts the units in place and then picks one of four
 * paths: skinned, rigid, single static mesh or several static parts. Each path copies geometry
 * through ExtractMesh with its own mirror. The two animated paths also evaluate node poses with
 * NodeEvaluator, turn them into keys in SampleKeys, store them with FillTrack and pass the
 * finished tree to the database.
 */
#include "engine/graphics/models/FbxModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/graphics/animation/AnimationDatabase.h"
#include "engine/graphics/animation/AnimationMaths.h"
#include "engine/graphics/models/ModelCache.h"

namespace {


// Takes longer than this many frames are cut here, which keeps every frame number an int32.
constexpr int32_t kMaxTakeFrames = 1 << 24;

// Sign factors for x, y and z. Negating x alone is a reflection, so the winding must be reversed.
// Negating x and y together is a half turn about z, which keeps it.
struct Mirror {
    float x, y, z;
    bool reverseWinding;  // an odd number of negated axes turns the triangles inside out
};
// StaticSingle and Rigid use kMirrorX, StaticMulti uses kMirrorXY, and Skinned leaves the geometry
// as the file has it.
constexpr Mirror kMirrorX{-1.0f, 1.0f, 1.0f, true};
constexpr Mirror kMirrorXY{-1.0f, -1.0f, 1.0f, false};
constexpr Mirror kMirrorNone{1.0f, 1.0f, 1.0f, false};

// Selects how MakeKey changes a sampled pose: RigidMesh swaps the x and z angles and negates the y
// translation, SkinnedMesh only negates the y translation, and Bone changes nothing.
enum class KeyRule { RigidMesh, SkinnedMesh, Bone };

std::string FileNamePart(const std::string& path)
{
    // Both separators count, so "art\wood/oak.png" gives "oak.png". A path that ends in a
    // separator gives an empty name.
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Geometry of a mesh record into a part: positions and normals times the mirror, texture
// coordinates (u, 1 - v), the index list, and the texture's file name.
int32_t ExtractMesh(const FbxFileMesh& mesh, const Mirror& mirror, MeshPart& part)
{
    // One texture coordinate per position is required. The test comes before any write, so a
    // refused mesh leaves the part untouched, and Rigid and Skinned rely on that to keep an empty
    // part.
    if (mesh.uvs.empty() || mesh.uvs.size() != mesh.positions.size())
        return kFbxNoTexCoords;
    const std::size_t n = mesh.positions.size();
    part.positions.resize(n);
    part.normals.resize(n);
    part.uvs.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3& p = mesh.positions[i];
        part.positions[i] = {p.x * mirror.x, p.y * mirror.y, p.z * mirror.z};
        // The normal list may be shorter than the position list; the remaining vertices get a
        // default Vector3.
        const Vector3 nrm = i < mesh.normals.size() ? mesh.normals[i] : Vector3{};
        part.normals[i] = {nrm.x * mirror.x, nrm.y * mirror.y, nrm.z * mirror.z};
        part.uvs[i] = {mesh.uvs[i].x, 1.0f - mesh.uvs[i].y};
    }
    part.indices.clear();
    part.indices.reserve(mesh.indices.size());
    // Testing t + 2 keeps an incomplete last triangle out: 7 indices give two triangles and the
    // seventh is dropped. Subtracting from the unsigned size instead would wrap on an empty list.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        // A triangle that names a vertex outside the part is left out whole, so every stored index
        // is below n.
        if (a >= n || b >= n || c >= n)
            continue;
        part.indices.push_back(a);
        // Swapping the last two corners reverses the winding while the first corner stays first.
        part.indices.push_back(mirror.reverseWinding ? c : b);
        part.indices.push_back(mirror.reverseWinding ? b : c);
    }
    if (!mesh.textureName.empty())
        part.textureName = FileNamePart(mesh.textureName);
    return kFbxImportOk;
}

// A file not in centimetres is converted to metres: every length is scaled by centimetres per
// unit / 100.
void ConvertUnits(FbxFileScene& scene)
{
    // A factor of 1 means centimetres and is kept as it is. The negated comparison also catches
    // NaN, so a factor that is not a positive finite number changes nothing.
    if (scene.unitScaleFactor == 1.0 || !(scene.unitScaleFactor > 0.0) || !std::isfinite(scene.unitScaleFactor))
        return;
    // For a file in inches the factor 2.54 gives 0.0254; for one in metres 100 gives 1 and the
    // lengths stay the same.
    const float s = static_cast<float>(scene.unitScaleFactor / 100.0);
    // Elements 3, 7 and 11 are the translation column. The rotation and scale elements carry no
    // length and must not be scaled.
    auto scaleTranslation = [s](Matrix4x4& m) {
        m.m[3] *= s;
        m.m[7] *= s;
        m.m[11] *= s;
    };
    // Node transforms, vertices, cluster offsets and position keys have to be scaled together,
    // otherwise the skin would no longer fit its bones or a node would jump between its rest and
    // animated places.
    for (FbxFileNode& node : scene.nodes)
        scaleTranslation(node.local);
    for (FbxFileMesh& mesh : scene.meshes) {
        for (Vector3& p : mesh.positions)
            p *= s;
        for (FbxFileCluster& c : mesh.clusters)
            scaleTranslation(c.offset);
    }
    for (FbxFileTake& take : scene.takes)
        for (FbxFileChannel& ch : take.channels)
            for (FbxVectorKey& k : ch.positions)
                k.value *= s;
    // With the factor now 100, a second call would scale by 1.
    scene.unitScaleFactor = 100.0;
}

// A time in the take's frames as a whole frame: near a whole number it rounds to it, otherwise
// it is cut down. False for times outside 0 .. kMaxTakeFrames.
bool ToFrame(double time, int32_t& frame)
{
    // The small negative allowance accepts a first key that rounding has put just before frame 0.
    if (!std::isfinite(time) || time < -0.001 || time > static_cast<double>(kMaxTakeFrames))
        return false;
    const double r = std::round(time);
    // 11.9995 becomes 12, while 11.5 becomes 11.
    frame = static_cast<int32_t>(std::fabs(time - r) < 1e-3 ? r : std::floor(time));
    // A time of -0.001 misses the rounding tolerance and is floored to -1, so it is brought back
    // to 0 here.
    if (frame < 0)
        frame = 0;
    return true;
}

// Number of frames in a take, counting frame 0: a last frame of 30 gives 31. The result lies in 1
// .. kMaxTakeFrames, so callers can use count - 1 as the last frame number.
int32_t TakeFrameCount(const FbxFileTake& take)
{
    int32_t last = 0;
    // When the last frame does not convert, a positive one is too long and is cut to the limit; a
    // negative one or NaN leaves a take of one frame.
    if (!ToFrame(take.lastFrame, last))
        last = take.lastFrame > 0.0 ? kMaxTakeFrames - 1 : 0;
    return std::min(last, kMaxTakeFrames - 1) + 1;
}

// Value of a curve at a frame, blended between the two neighbouring keys. The keys must be sorted
// by frame. Before the first key and after the last one the end value is held, and a curve without
// keys gives the fallback.
template <class Key, class Value, class Blend>
Value CurveAt(const std::vector<Key>& keys, double frame, const Value& fallback, Blend blend)
{
    if (keys.empty())
        return fallback;
    if (frame <= keys.front().frame)
        return keys.front().value;
    if (frame >= keys.back().frame)
        return keys.back().value;
    // The two returns above leave only frames strictly between the first and last key, so next is
    // neither begin nor end and next - 1 exists.
    const auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                       [](double f, const Key& k) { return f < k.frame; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    const double span = b.frame - a.frame;
    // Between keys at frames 10 and 20, frame 14 gives u = 0.4.
    const float u = span > 0.0 ? static_cast<float>((frame - a.frame) / span) : 0.0f;
    return blend(a.value, b.value, u);
}

// Global transforms of the file's nodes at a frame of one take (or at rest without a take).
class NodeEvaluator {
public:
    NodeEvaluator(const FbxFileScene& scene, const FbxFileTake* take) : m_scene(scene), m_take(take)
    {
        // One entry per node: the index of its channel in the take, or -1. When several channels
        // name the same node the last one wins.
        m_channelOf.assign(scene.nodes.size(), -1);
        if (take)
            for (std::size_t i = 0; i < take->channels.size(); ++i) {
                const int32_t node = take->channels[i].node;
                if (node >= 0 && static_cast<std::size_t>(node) < scene.nodes.size())
                    m_channelOf[static_cast<std::size_t>(node)] = static_cast<int32_t>(i);
            }
    }

    const FbxFileChannel* ChannelOf(int32_t node) const
    {
        // Without a take every entry is -1, so the null m_take is never followed.
        const int32_t c = m_channelOf[static_cast<std::size_t>(node)];
        return c < 0 ? nullptr : &m_take->channels[static_cast<std::size_t>(c)];
    }

    Matrix4x4 Local(int32_t node, double frame) const
    {
        const FbxFileNode& n = m_scene.nodes[static_cast<std::size_t>(node)];
        const FbxFileChannel* ch = ChannelOf(node);
        // A node without a channel returns its stored matrix directly, which avoids the rounding
        // of taking it apart and composing it again.
        if (!ch)
            return n.local;
        Vector3 t, s;
        Quaternion r;
        // The rest pose supplies the fallback for each curve, so a node with rotation keys only
        // keeps its own translation and scale.
        AnimDecomposeTransform(n.local, t, r, s);
        auto lerp = [](const Vector3& a, const Vector3& b, float u) { return a + (b - a) * u; };
        auto slerp = [](const Quaternion& a, const Quaternion& b, float u) { return Quaternion::Slerp(a, b, u); };
        t = CurveAt(ch->positions, frame, t, lerp);
        r = CurveAt(ch->rotations, frame, r, slerp);
        s = CurveAt(ch->scalings, frame, s, lerp);
        const float len = r.Length();
        // Keys from the file need not have unit length, so the rotation is normalised before
        // composing. One of almost zero length is left alone to avoid dividing by it.
        if (len > kMathEpsilon)
            r = Quaternion{r.w / len, r.x / len, r.y / len, r.z / len};
        return AnimComposeTransform(t, r, s);
    }

    // Parent global x local, from the root down. The parent chain is bounded by the node count,
    // and the reader keeps it free of loops (parents precede children).
    Matrix4x4 Global(int32_t node, double frame) const
    {
        Matrix4x4 g = Local(node, frame);
        int32_t p = m_scene.nodes[static_cast<std::size_t>(node)].parent;
        std::size_t steps = 0;
        while (p >= 0 && p < node && steps++ < m_scene.nodes.size()) {
            // The walk goes upwards and puts each parent on the left: node N under P under R
            // becomes P * N, then R * P * N.
            g = Local(p, frame) * g;
            node = p;
            p = m_scene.nodes[static_cast<std::size_t>(p)].parent;
        }
        return g;
    }

private:
    // The scene and the take are referenced, not copied, so both must outlive the evaluator and
    // keep their nodes and channels in place.
    const FbxFileScene& m_scene;
    const FbxFileTake* m_take;
    std::vector<int32_t> m_channelOf;
};

// Key frames of a node in a take: the frames of its own curves, sorted, within the take, with
// frame 0 in front and the last frame at the end when they are not there.
std::vector<int32_t> KeyFrames(const NodeEvaluator& eval, int32_t node, int32_t frameCount)
{
    std::vector<int32_t> frames;
    const int32_t last = frameCount - 1;
    if (const FbxFileChannel* ch = eval.ChannelOf(node)) {
        auto add = [&](double time) {
            int32_t f = 0;
            if (ToFrame(time, f) && f <= last)
                frames.push_back(f);
        };
        for (const FbxVectorKey& k : ch->positions) add(k.frame);
        for (const FbxRotationKey& k : ch->rotations) add(k.frame);
        for (const FbxVectorKey& k : ch->scalings) add(k.frame);
        std::sort(frames.begin(), frames.end());
        // The three curves often share frames; duplicates are removed so that each frame is
        // sampled once.
        frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    }
    // With 31 frames and keys at 5 and 12 the result is 0, 5, 12, 30; without a channel it is 0
    // and 30. A take of one frame gives just 0, as the first and last frame are then the same.
    if (frames.empty() || frames.front() != 0)
        frames.insert(frames.begin(), 0);
    if (frames.back() != last)
        frames.push_back(last);
    return frames;
}

// Euler angles (about x, y, z; applied x first) of a rotation matrix.
Vector3 EulerXYZ(const Matrix4x4& r)
{
    // Rounding can push the element slightly past 1, where asin would return NaN.
    const float sy = std::clamp(-r.m[8], -1.0f, 1.0f);
    const float b = std::asin(sy);
    if (std::fabs(sy) < 0.99999f)
        return {std::atan2(r.m[9], r.m[10]), b, std::atan2(r.m[4], r.m[0])};
    // Gimbal lock: the z angle is folded into x.
    return {std::atan2(sy * r.m[1], r.m[5]), b, 0.0f};
}

// The inverse of EulerXYZ: the rightmost factor acts first, so x is applied before y and z.
Quaternion QuaternionXYZ(const Vector3& e)
{
    const Quaternion qx = Quaternion::FromAxisAngle({1.0f, 0.0f, 0.0f}, e.x);
    const Quaternion qy = Quaternion::FromAxisAngle({0.0f, 1.0f, 0.0f}, e.y);
    const Quaternion qz = Quaternion::FromAxisAngle({0.0f, 0.0f, 1.0f}, e.z);
    return qz * qy * qx;
}

// Splits a global transform into translation, rotation and scale, adjusts them by the rule and
// packs them into a key.
AnimationKey MakeKey(int32_t frame, const Matrix4x4& global, KeyRule rule)
{
    Vector3 t, s;
    Quaternion q;
    AnimDecomposeTransform(global, t, q, s);
    if (rule == KeyRule::RigidMesh) {
        Matrix4x4 rot = Matrix4x4::FromQuaternion(q);
        const Vector3 e = EulerXYZ(rot);
        // The x and z angles trade places: a turn of 30 degrees about x alone is stored as 30
        // degrees about z.
        q = QuaternionXYZ({e.z, e.y, e.x});
    }
    if (rule != KeyRule::Bone)
        t.y = -t.y;
    AnimationKey key;
    key.frame = frame;
    const float tr[4] = {t.x, t.y, t.z, 1.0f};
    // Rotations are stored in the order x, y, z, w, although the Quaternion initialiser takes w
    // first.
    const float ro[4] = {q.x, q.y, q.z, q.w};
    const float sc[4] = {s.x, s.y, s.z, 1.0f};
    for (int i = 0; i < 4; ++i) {
        key.translation[i] = tr[i];
        key.rotation[i] = ro[i];
        key.scale[i] = sc[i];
    }
    return key;
}

// The keys hold global transforms, so the motion of the parents is already baked into them.
// KeyFrames returns at least frame 0, so the result is never empty.
std::vector<AnimationKey> SampleKeys(const NodeEvaluator& eval, int32_t node, int32_t frameCount, KeyRule rule)
{
    std::vector<AnimationKey> keys;
    for (const int32_t f : KeyFrames(eval, node, frameCount))
        keys.push_back(MakeKey(f, eval.Global(node, static_cast<double>(f)), rule));
    return keys;
}

// Fills the set's track for a take, replacing what an existing track of that name held. Keys and
// clusters come by value, so Skinned can pass the same binds for each take.
void FillTrack(Animation3DSet& set, const std::string& take, const AnimationInfo* info,
               std::vector<AnimationKey> keys, std::vector<ClusterBind> clusters)
{
    Animation3DTrack& track = set.GetOrAddTrack(take);
    track.SetName(take.c_str());
    track.info = info;
    // The count has to be taken before the keys are moved away on the next line.
    track.keyCount = static_cast<int32_t>(keys.size());
    track.keys = std::move(keys);
    // -1, not 0, marks a track without skin clusters.
    track.clusterCount = clusters.empty() ? -1 : static_cast<int32_t>(clusters.size());
    track.clusters = std::move(clusters);
}

// Rotation part that brings the file's axes onto x, y and z. With up on +z, coord on +x and front
// on -y, the file vector (0, 0, 1) becomes (0, 1, 0). differs stays false when there is nothing to
// convert.
Matrix4x4 AxisConversion(const FbxFileAxes& a, bool& differs)
{
    differs = false;
    const int32_t axes[3] = {a.coord, a.up, a.front};
    const int32_t signs[3] = {a.coordSign, a.upSign, a.frontSign};
    bool seen[3] = {false, false, false};
    for (int k = 0; k < 3; ++k) {
        // Each axis must occur exactly once with a sign of 1 or -1. The range is tested first
        // because the value then indexes seen.
        if (axes[k] < 0 || axes[k] > 2 || seen[axes[k]] || (signs[k] != 1 && signs[k] != -1))
            return Matrix4x4{};  // not an axis system: left as it is
        seen[axes[k]] = true;
    }
    // Row k maps the file's vector k (coord, up, front) onto x, y and z.
    Matrix4x4 m;
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            m.m[4 * k + c] = (c == axes[k]) ? static_cast<float>(signs[k]) : 0.0f;
    differs = !(m == Matrix4x4{});
    return m;
}

// Runs one import. It appends to the model and fills m_boneByName without clearing either, so an
// instance is meant for a single Run.
class Importer {
public:
    Importer(FbxFileScene& scene, Model& model, Animation3DDatabase* database, const std::string& path)
        : m_scene(scene), m_model(model), m_database(database), m_path(path)
    {
    }

    int32_t Run()
    {
        // Must come first, since the paths below read positions, transforms and keys straight from
        // the scene.
        ConvertUnits(m_scene);
        if (!m_scene.takes.empty()) {
            bool skinned = false;
            for (const FbxFileMesh& mesh : m_scene.meshes)
                skinned = skinned || !mesh.clusters.empty();
            return skinned ? Skinned() : Rigid();
        }
        int32_t meshNodes = 0;
        for (const FbxFileNode& node : m_scene.nodes)
            if (node.mesh >= 0)
                ++meshNodes;
        // Mesh nodes are counted at any depth. A count of zero also goes to StaticSingle, which
        // then reports kFbxNoMeshNode.
        return meshNodes < 2 ? StaticSingle() : StaticMulti();
    }

private:
    const FbxFileMesh* MeshOf(const FbxFileNode& node) const
    {
        // An index outside the mesh list is treated like a node without a mesh.
        if (node.mesh < 0 || static_cast<std::size_t>(node.mesh) >= m_scene.meshes.size())
            return nullptr;
        return &m_scene.meshes[static_cast<std::size_t>(node.mesh)];
    }

    // The direct children of the root that carry a mesh.
    std::vector<int32_t> RootMeshNodes() const
    {
        std::vector<int32_t> out;
        for (const int32_t c : m_scene.nodes.front().children)
            if (MeshOf(m_scene.nodes[static_cast<std::size_t>(c)]))
                out.push_back(c);
        return out;
    }

    // Takes the first mesh node at any depth and ignores its transform, so the vertices stay in
    // the mesh's own space. This is the one path where missing texture coordinates fail the
    // import.
    int32_t StaticSingle()
    {
        for (const FbxFileNode& node : m_scene.nodes) {
            const FbxFileMesh* mesh = MeshOf(node);
            if (!mesh)
                continue;
            MeshPart part;
            part.SetName(node.name);
            const int32_t r = ExtractMesh(*mesh, kMirrorX, part);
            if (r != kFbxImportOk)
                return r;
            m_model.parts.push_back(std::move(part));
            return kFbxImportOk;
        }
        return kFbxNoMeshNode;
    }

    // Makes one part from each direct child of the root, even one without a mesh, and keeps its
    // placement as position, rotation and scale.
    int32_t StaticMulti()
    {
        bool convert = false;
        const Matrix4x4 axes = AxisConversion(m_scene.axes, convert);
        const NodeEvaluator rest(m_scene, nullptr);
        for (const int32_t c : m_scene.nodes.front().children) {
            const FbxFileNode& node = m_scene.nodes[static_cast<std::size_t>(c)];
            MeshPart part;
            part.SetName(node.name);
            Matrix4x4 global = rest.Global(c, 0.0);
            // The conversion goes on the left so that it acts after the node's whole global
            // transform.
            if (convert)
                global = axes * global;
            AnimDecomposeTransform(global, part.position, part.rotation, part.scale);
            if (const FbxFileMesh* mesh = MeshOf(node)) {
                MeshPart geometry;
                // A mesh refused by ExtractMesh still leaves a part with its name and placement,
                // only without triangles.
                if (ExtractMesh(*mesh, kMirrorXY, geometry) == kFbxImportOk) {
                    part.positions = std::move(geometry.positions);
                    part.normals = std::move(geometry.normals);
                    part.uvs = std::move(geometry.uvs);
                    part.indices = std::move(geometry.indices);
                    part.textureName = std::move(geometry.textureName);
                }
            }
            m_model.parts.push_back(std::move(part));
            // depths runs parallel to parts, so each part pushed needs its entry here.
            m_model.depths.push_back(1);
        }
        return kFbxImportOk;
    }

    // The info takes the model's name, so that must be set before the import.
    std::unique_ptr<AnimationInfo> NewInfo(int32_t kind)
    {
        auto info = std::make_unique<AnimationInfo>();
        info->kind = kind;
        info->SetName(m_model.name.c_str());
        info->SetFrameRate(FbxFrameRate(m_scene.timeMode));
        return info;
    }

    void AddEntry(std::unique_ptr<AnimationInfo> info, std::unique_ptr<Animation3DSet> root)
    {
        // Moving the unique_ptrs does not move the objects, so this pointer and the info pointers
        // in the tracks stay valid in the database. Without a database both objects are destroyed
        // on return and only the model's parts remain.
        info->root = root.get();
        if (m_database)
            m_database->Add(std::move(info), std::move(root));
    }

    // Each mesh directly under the root becomes a part and a child set of the same name, with one
    // track per take.
    int32_t Rigid()
    {
        const std::vector<int32_t> meshNodes = RootMeshNodes();
        if (meshNodes.empty())
            return kFbxNoMeshNode;
        m_model.flags |= kModelAnimated;
        auto info = NewInfo(kAnimationRigid);
        for (const FbxFileTake& take : m_scene.takes) {
            info->AddTake(take.name);
            info->SetTakeFrames(take.name, TakeFrameCount(take));
        }
        auto root = std::make_unique<Animation3DSet>(info.get());
        root->SetName(m_model.name.c_str());
        for (const int32_t n : meshNodes) {
            const FbxFileNode& node = m_scene.nodes[static_cast<std::size_t>(n)];
            // The reference is only used within this pass, because adding the next sibling can
            // move the set.
            Animation3DSet& set = root->GetOrAddChildSet(node.name);
            set.SetName(node.name.c_str());
            MeshPart part;
            part.SetName(node.name);
            ExtractMesh(*MeshOf(node), kMirrorX, part);  // a mesh without texture coordinates lands empty
            m_model.parts.push_back(std::move(part));
            for (const FbxFileTake& take : m_scene.takes) {
                const NodeEvaluator eval(m_scene, &take);
                FillTrack(set, take.name, info.get(), SampleKeys(eval, n, TakeFrameCount(take), KeyRule::RigidMesh), {});
            }
        }
        AddEntry(std::move(info), std::move(root));
        return kFbxImportOk;
    }

    // The bone index of a cluster's node: the first bone node of that name, else -1.
    int32_t BoneIndexNamed(const std::string& name) const
    {
        const auto it = m_boneByName.find(name);
        return it == m_boneByName.end() ? -1 : it->second;
    }

    // Works in three steps that depend on each other: number the bones, build the bone tree with
    // its tracks, then build the meshes, whose clusters find their bones by name.
    int32_t Skinned()
    {
        const std::vector<int32_t> meshNodes = RootMeshNodes();
        if (meshNodes.empty())
            return kFbxNoMeshNode;

        // Bone indices in walk order (the nodes are stored depth first).
        std::vector<int32_t> boneOf(m_scene.nodes.size(), -1);
        int32_t bones = 0;
        for (std::size_t i = 0; i < m_scene.nodes.size(); ++i)
            if (m_scene.nodes[i].bone) {
                // Nodes that are no bones keep -1 and use up no number: root, hip (bone), mesh,
                // knee (bone) gives -1, 0, -1, 1.
                boneOf[i] = bones++;
                // emplace keeps an existing entry, so of several bones with one name the first is
                // found.
                m_boneByName.emplace(m_scene.nodes[i].name, boneOf[i]);
            }

        m_model.flags |= kModelAnimated | kModelSkinned;
        auto info = NewInfo(kAnimationSkinned);
        info->boneCount = bones;
        for (const FbxFileTake& take : m_scene.takes) {
            info->AddTake(take.name);
            // Here the last frame number is stored, where Rigid stores the count: a take ending at
            // frame 30 gives 30 here and 31 there.
            info->SetTakeFrames(take.name, TakeFrameCount(take) - 1);
        }
        auto root = std::make_unique<Animation3DSet>(info.get());
        root->SetName(m_model.name.c_str());
        // Both sets are added before either is looked up, since adding the second can move the
        // first.
        root->GetOrAddChildSet(kFbxBoneSetName).SetName(kFbxBoneSetName);
        root->GetOrAddChildSet(kFbxMeshSetName).SetName(kFbxMeshSetName);

        // The bone tree, mirroring every node below the root.
        {
            Animation3DSet& boneRoot = *root->FindChildSet(kFbxBoneSetName);
            boneRoot.boneIndex = boneOf[0];
            // Sets are filled parent first; a set is reached again from the bone root by the names
            // on its path, since adding siblings moves the earlier ones.
            std::vector<std::pair<std::vector<std::string>, int32_t>> stack;
            // Children are pushed in reverse so that they are popped in file order.
            for (auto it = m_scene.nodes.front().children.rbegin(); it != m_scene.nodes.front().children.rend(); ++it)
                stack.push_back({{}, *it});
            while (!stack.empty()) {
                // The entry is copied out because pop_back destroys it.
                auto [pathToParent, n] = stack.back();
                stack.pop_back();
                Animation3DSet* parent = &boneRoot;
                // Each step is found, as a node's set is added before its children are pushed.
                for (const std::string& step : pathToParent)
                    parent = parent->FindChildSet(step);
                const FbxFileNode& node = m_scene.nodes[static_cast<std::size_t>(n)];
                Animation3DSet& set = parent->GetOrAddChildSet(node.name);
                set.SetName(node.name.c_str());
                set.boneIndex = boneOf[static_cast<std::size_t>(n)];
                // A node that is no bone still gets a set, which keeps the path to the bones below
                // it, but no tracks.
                if (set.boneIndex >= 0)
                    for (const FbxFileTake& take : m_scene.takes) {
                        const NodeEvaluator eval(m_scene, &take);
                        FillTrack(set, take.name, info.get(), SampleKeys(eval, n, TakeFrameCount(take), KeyRule::Bone),
                                  {});
                    }
                std::vector<std::string> childPath = pathToParent;
                childPath.push_back(node.name);
                for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
                    stack.push_back({childPath, *it});
            }
        }

        // The meshes: one part each, with bone slots from the skin.
        bool warnedClusters = false;
        for (const int32_t n : meshNodes) {
            const FbxFileNode& node = m_scene.nodes[static_cast<std::size_t>(n)];
            const FbxFileMesh& mesh = *MeshOf(node);
            Animation3DSet& meshSet = root->FindChildSet(kFbxMeshSetName)->GetOrAddChildSet(node.name);
            meshSet.SetName(node.name.c_str());
            MeshPart part;
            part.SetName(node.name);
            std::vector<ClusterBind> binds;
            if (ExtractMesh(mesh, kMirrorNone, part) == kFbxImportOk) {
                const std::size_t v = part.positions.size();
                // Slots that no cluster fills keep bone slot 0 with weight 0 and so add nothing.
                part.boneIndices.assign(v, {0, 0, 0, 0});
                part.boneWeights.assign(v, {0.0f, 0.0f, 0.0f, 0.0f});
                // The number of slots already taken for each vertex, which is also the next free
                // slot.
                std::vector<uint8_t> used(v, 0);
                for (std::size_t c = 0; c < mesh.clusters.size(); ++c) {
                    const FbxFileCluster& cluster = mesh.clusters[c];
                    if (c >= static_cast<std::size_t>(kFbxMaxClusters)) {
                        if (!warnedClusters)
                            std::fprintf(stderr, "%s: mesh \"%s\" has more than %d skin clusters; the rest are ignored\n",
                                         m_path.c_str(), node.name.c_str(), kFbxMaxClusters);
                        // The flag lives outside the mesh loop, so the message appears once per
                        // file.
                        warnedClusters = true;
                        break;
                    }
                    for (std::size_t k = 0; k < cluster.vertices.size() && k < cluster.weights.size(); ++k) {
                        const uint32_t vertex = cluster.vertices[k];
                        if (vertex >= v || used[vertex] >= 4)
                            continue;  // a fifth influence is dropped
                        // The slot holds the cluster's number within this mesh, not the bone
                        // index. If cluster 3 belongs to bone 17, the vertex stores 3 and
                        // binds[3].boneIndex is 17.
                        part.boneIndices[vertex][used[vertex]] = static_cast<int32_t>(c);
                        part.boneWeights[vertex][used[vertex]] = cluster.weights[k];
                        ++used[vertex];
                    }
                }
            }
            // The same limit as in the vertex loop, so each slot number stored in a vertex has its
            // bind.
            const std::size_t clusterCount = std::min<std::size_t>(mesh.clusters.size(), kFbxMaxClusters);
            for (std::size_t c = 0; c < clusterCount; ++c) {
                ClusterBind bind;
                bind.boneIndex = BoneIndexNamed(mesh.clusters[c].boneName);
                // Transposing moves the translation from elements 3, 7 and 11 to 12, 13 and 14.
                const Matrix4x4 rowLayout = mesh.clusters[c].offset.Transposed();
                for (int i = 0; i < 16; ++i)
                    bind.matrix[i] = rowLayout.m[i];
                binds.push_back(bind);
            }
            m_model.parts.push_back(std::move(part));
            for (const FbxFileTake& take : m_scene.takes) {
                const NodeEvaluator eval(m_scene, &take);
                // A mesh without clusters in a skinned file still gets a track for each take, with
                // no keys and a cluster count of -1.
                if (binds.empty())
                    FillTrack(meshSet, take.name, info.get(), {}, {});
                else
                    FillTrack(meshSet, take.name, info.get(),
                              SampleKeys(eval, n, TakeFrameCount(take), KeyRule::SkinnedMesh), binds);
            }
        }
        AddEntry(std::move(info), std::move(root));
        return kFbxImportOk;
    }

    FbxFileScene& m_scene;
    Model& m_model;
    Animation3DDatabase* m_database;
    const std::string& m_path;
    std::unordered_map<std::string, int32_t> m_boneByName;
};

}  // namespace

// Frames per second of a time mode, or -1 for a mode without an entry here.
int32_t FbxFrameRate(int32_t timeMode)
{
    switch (timeMode) {
    case 1: return 120;
    case 2: return 100;
    case 3: return 60;
    case 4: return 50;
    case 5: return 48;
    case 6: return 30;
    case 11: return 24;
    case 12: return 1000;
    case 15: return 96;
    case 16: return 72;
    default: return -1;
    }
}

// Changes the scene in place through the unit conversion. A null database is allowed; path only
// serves the messages.
int32_t ImportFbxScene(FbxFileScene& scene, Model& model, Animation3DDatabase* database, const std::string& path)
{
    // The importer reads the first node as the root without checking, so an empty scene must stop
    // here.
    if (scene.nodes.empty())
        return kFbxNoMeshNode;
    Importer importer(scene, model, database, path);
    return importer.Run();
}

bool LoadFbxModel(const std::string& path, Model& model)
{
    FbxFileScene scene;
    std::string error;
    if (!ReadFbxFile(path, scene, error)) {
        std::fprintf(stderr, "%s: %s; model not loaded\n", path.c_str(), error.c_str());
        return false;
    }
    const int32_t result = ImportFbxScene(scene, model, Animation3DDatabase::Instance(), path);
    if (result == kFbxNoMeshNode) {
        std::fprintf(stderr, "%s: no mesh node to load; model not loaded\n", path.c_str());
        return false;
    }
    // Only StaticSingle returns this; the other paths keep such a mesh as an empty part and
    // succeed.
    if (result == kFbxNoTexCoords) {
        std::fprintf(stderr, "%s: the mesh has no texture coordinates; model not loaded\n", path.c_str());
        return false;
    }
    return true;
}
