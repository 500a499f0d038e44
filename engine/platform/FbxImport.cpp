/*
 * Loads an FBX file into plain records of nodes, meshes and takes, with Assimp parsing it in a
 * forked child process. ReadFbxFile refuses a file on its size, leading bytes, structure and
 * content before ImportIsolated forks. In the child, SceneReader copies Assimp's scene into an
 * FbxFileScene and RecordWriter turns that into bytes for a pipe. The parent collects them under a
 * deadline, decodes them with RecordReader through the same Fields functions, and checks the
 * indices before handing the scene out. A parser crash or hang ends the child and reaches the
 * caller as an error text.
 */
#include "engine/platform/FbxImport.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/metadata.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "engine/platform/FbxContentCheck.h"

namespace {

// Files are read whole; anything larger is not a model this game ships.
constexpr std::size_t kMaxFileBytes = 256u * 1024u * 1024u;

// The text is 20 characters long; sizeof also counts the closing NUL, so its users take sizeof
// minus 1.
constexpr char kBinaryMagic[] = "Kaydara FBX Binary  ";

Matrix4x4 ToMatrix(const aiMatrix4x4& a)
{
    Matrix4x4 m;
    // Row by row, the way Assimp names its elements: a4, b4 and c4, which hold the translation,
    // land at indices 3, 7 and 11.
    const float v[16] = {a.a1, a.a2, a.a3, a.a4, a.b1, a.b2, a.b3, a.b4,
                         a.c1, a.c2, a.c3, a.c4, a.d1, a.d2, a.d3, a.d4};
    for (int i = 0; i < 16; ++i)
        m.m[i] = v[i];
    return m;
}

bool Finite(const aiVector3D& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The first line of a message, without trailing blanks.
std::string OneLine(const char* text)
{
    std::string s = text ? text : "";
    const std::size_t end = s.find_first_of("\r\n");
    if (end != std::string::npos)
        s.resize(end);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    // Never empty, because the callers put the result between brackets in their own message.
    return s.empty() ? std::string("unknown error") : s;
}

bool IsBinaryFbx(const std::string& bytes)
{
    return bytes.size() >= sizeof kBinaryMagic - 1 && bytes.compare(0, sizeof kBinaryMagic - 1, kBinaryMagic) == 0;
}

// Builds the number from its last byte down, so the result does not depend on the machine's byte
// order: the bytes 2C 01 give 0x01, then 0x012C, which is 300. The caller must have checked that
// the bytes lie inside b.
uint64_t ReadLE(const std::string& b, std::size_t at, int bytes)
{
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// The record structure of a binary file: every record, property and array lies inside its parent
// and the file. The reader underneath gives up on broken files by exceptions that lose memory, so
// such files are turned away here first.
bool CheckBinaryStructure(const std::string& b, std::string& error)
{
    // The magic and the version field fill the first 27 bytes, with the version in the last four
    // of them. The smallest file accepted adds one narrow null record of 13 bytes, 40 in all.
    constexpr std::size_t kHeader = 27;
    if (b.size() < kHeader + 13) {
        error = "is truncated";
        return false;
    }
    const uint64_t version = ReadLE(b, 23, 4);
    // From version 7500 on, the three numbers that head a record are 8 bytes wide instead of 4.
    // With the one-byte name length this makes a header of 25 or 13 bytes.
    const bool wide = version >= 7500;
    const std::size_t recordHeader = wide ? 25 : 13;
    const int word = wide ? 8 : 4;
    // An explicit stack, so that deep nesting in a file cannot exhaust the call stack. An empty
    // stack means the top-level list is being read.
    std::vector<uint64_t> ends;  // the end offsets of the records whose children are being read
    std::size_t pos = kHeader;
    const uint64_t size = b.size();
    for (;;) {
        const uint64_t limit = ends.empty() ? size : ends.back();
        // This also refuses a child list that reaches its parent's end without a null record,
        // since no header fits any more.
        if (pos + recordHeader > limit) {
            error = "is truncated";
            return false;
        }
        const uint64_t end = ReadLE(b, pos, word);
        const uint64_t props = ReadLE(b, pos + static_cast<std::size_t>(word), word);
        const uint64_t propBytes = ReadLE(b, pos + static_cast<std::size_t>(2 * word), word);
        const uint64_t nameLen = static_cast<uint8_t>(b[pos + static_cast<std::size_t>(3 * word)]);
        if (end == 0 && props == 0 && propBytes == 0 && nameLen == 0) {
            // A null record closes the current list.
            if (ends.empty())
                return true;
            // Reading goes on at the parent's end offset, where its next sibling starts.
            pos = static_cast<std::size_t>(ends.back());
            ends.pop_back();
            continue;
        }
        const uint64_t propStart = pos + recordHeader + nameLen;
        // The order of the tests matters: propStart <= end is known before the subtraction, so it
        // cannot wrap round. Requiring end > pos means each record moves the position forward and
        // the loop comes to an end.
        if (end <= pos || end > limit || propStart > end || propBytes > end - propStart) {
            error = "has a record outside its bounds";
            return false;
        }
        const uint64_t propEnd = propStart + propBytes;
        uint64_t p = propStart;
        // props comes from the file and may be huge, but each pass uses at least the type byte, so
        // the loop stops at propEnd at the latest.
        for (uint64_t i = 0; i < props; ++i) {
            if (p >= propEnd) {
                error = "has a property outside its record";
                return false;
            }
            const char type = b[static_cast<std::size_t>(p)];
            ++p;
            // The bytes that follow the type letter, including any length fields of the property
            // itself.
            uint64_t length = 0;
            switch (type) {
            case 'C': case 'B': length = 1; break;
            case 'Y': length = 2; break;
            case 'I': case 'F': length = 4; break;
            case 'L': case 'D': length = 8; break;
            case 'S': case 'R':
                if (p + 4 > propEnd) {
                    error = "has a property outside its record";
                    return false;
                }
                // Four bytes of length and then the text: a string of 3 characters takes 7.
                length = 4 + ReadLE(b, static_cast<std::size_t>(p), 4);
                break;
            case 'f': case 'd': case 'l': case 'i': case 'b': {
                if (p + 12 > propEnd) {
                    error = "has a property outside its record";
                    return false;
                }
                const uint64_t count = ReadLE(b, static_cast<std::size_t>(p), 4);
                const uint64_t encoding = ReadLE(b, static_cast<std::size_t>(p + 4), 4);
                const uint64_t stored = ReadLE(b, static_cast<std::size_t>(p + 8), 4);
                const uint64_t element = (type == 'd' || type == 'l') ? 8 : (type == 'b' ? 1 : 4);
                // A plain array (encoding 0) must store exactly count times element bytes: three
                // values of type 'd' need stored == 24, which gives a length of 12 + 24 = 36. For
                // encoding 1 the stored size cannot be foretold from the count, so only its bounds
                // are checked below.
                if (encoding > 1 || (encoding == 0 && stored != count * element)) {
                    error = "has a malformed array";
                    return false;
                }
                length = 12 + stored;
                break;
            }
            default:
                error = "has a property of unknown type";
                return false;
            }
            // Compared with what is left rather than by adding to p; p never passes propEnd, so
            // the subtraction cannot wrap.
            if (length > propEnd - p) {
                error = "has a property outside its record";
                return false;
            }
            p += length;
        }
        if (p != propEnd) {
            error = "has a property list of the wrong size";
            return false;
        }
        // Whatever lies between the properties and the record's end is its list of children, so
        // reading descends there; without such a rest it steps straight to the next sibling.
        if (propEnd < end) {
            if (ends.size() >= kFbxMaxNodeDepth) {
                error = "nests records deeper than " + std::to_string(kFbxMaxNodeDepth);
                return false;
            }
            ends.push_back(end);
            pos = static_cast<std::size_t>(propEnd);
        } else {
            pos = static_cast<std::size_t>(end);
        }
    }
}

// The block structure of a text file: strings closed, braces balanced, and the "Objects" and
// "Connections" blocks present at the top level.
bool CheckTextStructure(const std::string& b, std::string& error)
{
    // Counts the open braces. Comments and strings are skipped whole, so a brace inside either of
    // them does not count.
    std::size_t depth = 0;
    bool objects = false, connections = false;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const char c = b[i];
        if (c == ';') {
            while (i < b.size() && b[i] != '\n')
                ++i;
            // The skip stops on the newline, and the loop's own step then passes it, so the line
            // start has to be set here.
            lineStart = i + 1;
        } else if (c == '"') {
            const std::size_t close = b.find('"', i + 1);
            if (close == std::string::npos) {
                error = "is truncated inside a string";
                return false;
            }
            i = close;
        } else if (c == '{') {
            if (depth == 0) {
                // The text between the start of the line and the brace; for a line "Objects:  {"
                // it holds the block's name. Only blocks opened at depth 0 are looked at, so a
                // nested block of the same name does not satisfy the check.
                const std::string_view head(b.data() + lineStart, i - lineStart);
                objects = objects || head.find("Objects:") != std::string_view::npos;
                connections = connections || head.find("Connections:") != std::string_view::npos;
            }
            // Text blocks get four times the node depth, as a brace opens for more things than
            // nodes.
            if (++depth > 4 * kFbxMaxNodeDepth) {
                error = "nests blocks too deep";
                return false;
            }
        } else if (c == '}') {
            if (depth == 0) {
                error = "closes a block it never opened";
                return false;
            }
            --depth;
        } else if (c == '\n') {
            lineStart = i + 1;
        }
    }
    if (depth != 0) {
        error = "is truncated (a block is not closed)";
        return false;
    }
    if (!objects || !connections) {
        error = "lacks its Objects or Connections block";
        return false;
    }
    return true;
}

// An FBX file starts with the binary magic, or is text with the header block near the top.
bool LooksLikeFbx(const std::string& bytes)
{
    if (IsBinaryFbx(bytes))
        return true;
    // Only the first 4096 bytes are searched, so a large file of another kind is turned down
    // quickly.
    const std::string_view head(bytes.data(), std::min<std::size_t>(bytes.size(), 4096));
    return head.find("FBXHeaderExtension") != std::string_view::npos;
}

// Finds the first entry with this key and widens its value to double, whatever numeric type it was
// stored as. A missing key, an empty entry or a type that is not a number gives false and leaves
// out as it was.
bool MetaNumber(const aiMetadata* meta, const char* key, double& out)
{
    if (!meta)
        return false;
    for (unsigned i = 0; i < meta->mNumProperties; ++i) {
        if (std::strcmp(meta->mKeys[i].C_Str(), key) != 0)
            continue;
        const aiMetadataEntry& e = meta->mValues[i];
        if (!e.mData)
            return false;
        switch (e.mType) {
        case AI_BOOL: out = *static_cast<const bool*>(e.mData) ? 1.0 : 0.0; return true;
        case AI_INT32: out = *static_cast<const int32_t*>(e.mData); return true;
        case AI_UINT64: out = static_cast<double>(*static_cast<const uint64_t*>(e.mData)); return true;
        case AI_FLOAT: out = *static_cast<const float*>(e.mData); return true;
        case AI_DOUBLE: out = *static_cast<const double*>(e.mData); return true;
        default: return false;
        }
    }
    return false;
}

int32_t MetaInt(const aiMetadata* meta, const char* key, int32_t fallback)
{
    double v = 0.0;
    // The limit of 1e9 either way lies inside the range of int32_t, so the cast below is always
    // defined. A fraction is cut toward zero: 2.9 becomes 2.
    if (!MetaNumber(meta, key, v) || !std::isfinite(v) || v < -1e9 || v > 1e9)
        return fallback;
    return static_cast<int32_t>(v);
}

// Copies one Assimp scene into the plain records. It holds references to both sides, so the scene
// and the output must outlive it. The two name tables are filled while the nodes are walked and
// used by the later steps.
class SceneReader {
public:
    SceneReader(const aiScene& scene, FbxFileScene& out) : m_scene(scene), m_out(out) {}

    bool Read(std::string& error)
    {
        // The nodes come first: this walk fills m_firstByName and m_boneNames, which MarkBones and
        // ReadTakes look names up in.
        if (!ReadNodes(error))
            return false;
        MarkBones();
        ReadSettings();
        ReadTakes();
        return true;
    }

private:
    // Walks the tree depth first with its own stack and gives each node the next free index. A
    // parent is therefore stored before its children, the order CheckFbxFileScene insists on. A
    // root A with children B and C, where B has a child D, comes out as A 0, B 1, D 2, C 3.
    bool ReadNodes(std::string& error)
    {
        struct Pending {
            const aiNode* node;
            int32_t parent;
            std::size_t depth;
        };
        std::vector<Pending> stack;
        stack.push_back({m_scene.mRootNode, -1, 0});
        while (!stack.empty()) {
            const Pending p = stack.back();
            stack.pop_back();
            // A null child is skipped. A null root is skipped too, which leaves the list empty and
            // ends in the "no root node" error.
            if (!p.node)
                continue;
            if (m_out.nodes.size() >= kFbxMaxNodes) {
                error = "more than " + std::to_string(kFbxMaxNodes) + " nodes";
                return false;
            }
            // The root has depth 0, so a node at exactly kFbxMaxNodeDepth is still accepted.
            if (p.depth > kFbxMaxNodeDepth) {
                error = "node tree deeper than " + std::to_string(kFbxMaxNodeDepth);
                return false;
            }
            const int32_t index = static_cast<int32_t>(m_out.nodes.size());
            m_out.nodes.emplace_back();
            FbxFileNode& n = m_out.nodes.back();
            n.name = p.node->mName.C_Str();
            n.parent = p.parent;
            n.local = ToMatrix(p.node->mTransformation);
            if (p.parent >= 0)
                m_out.nodes[static_cast<std::size_t>(p.parent)].children.push_back(index);
            // emplace keeps an entry that is already there, so of several nodes with one name the
            // first in walk order stays the one that bones and channels refer to.
            m_firstByName.emplace(n.name, index);
            if (p.node->mNumMeshes > 0 && p.node->mMeshes) {
                const int32_t mesh = ReadMesh(*p.node);
                m_out.nodes[static_cast<std::size_t>(index)].mesh = mesh;
            }
            // Pushed last to first, so that the first child is popped first and siblings keep
            // their order.
            for (unsigned i = p.node->mNumChildren; i-- > 0;)
                if (p.node->mChildren)
                    stack.push_back({p.node->mChildren[i], index, p.depth + 1});
        }
        if (m_out.nodes.empty()) {
            error = "no root node";
            return false;
        }
        return true;
    }

    // Joins every mesh of the node into one record; -1 when none of them is usable.
    int32_t ReadMesh(const aiNode& node)
    {
        FbxFileMesh mesh;
        // Texture coordinates are kept only if every joined part has them; one part without them
        // drops them for the whole record.
        bool allHaveUVs = true;
        bool any = false;
        for (unsigned k = 0; k < node.mNumMeshes; ++k) {
            const unsigned meshIndex = node.mMeshes[k];
            if (meshIndex >= m_scene.mNumMeshes || !m_scene.mMeshes || !m_scene.mMeshes[meshIndex])
                continue;
            const aiMesh& m = *m_scene.mMeshes[meshIndex];
            if (!m.mVertices)
                continue;
            // The texture name comes from the first usable part alone; the materials of later
            // parts are not looked at.
            if (!any && m_scene.mMaterials && m.mMaterialIndex < m_scene.mNumMaterials &&
                m_scene.mMaterials[m.mMaterialIndex]) {
                aiString texture;
                if (m_scene.mMaterials[m.mMaterialIndex]->GetTexture(aiTextureType_DIFFUSE, 0, &texture) ==
                    AI_SUCCESS)
                    mesh.textureName = texture.C_Str();
            }
            any = true;
            // The number of vertices already joined, added to each index of this part. If the
            // first part has 4 vertices, vertex 2 of the second part becomes 4 + 2 = 6.
            const uint32_t base = static_cast<uint32_t>(mesh.positions.size());
            const aiVector3D* uv = m.mTextureCoords[0];
            if (!uv)
                allHaveUVs = false;
            for (unsigned v = 0; v < m.mNumVertices; ++v) {
                const aiVector3D& p = m.mVertices[v];
                // A position that is not finite becomes the default vector instead of being left
                // out, since dropping it would shift each index after it.
                mesh.positions.push_back(Finite(p) ? Vector3{p.x, p.y, p.z} : Vector3{});
                if (m.mNormals && Finite(m.mNormals[v]))
                    mesh.normals.push_back({m.mNormals[v].x, m.mNormals[v].y, m.mNormals[v].z});
                else
                    mesh.normals.push_back({});
                // Something is pushed for each vertex even without coordinates, so that uvs stays
                // in step with positions until the decision after the loop.
                if (uv && std::isfinite(uv[v].x) && std::isfinite(uv[v].y))
                    mesh.uvs.push_back({uv[v].x, uv[v].y});
                else
                    mesh.uvs.push_back({});
            }
            for (unsigned f = 0; f < m.mNumFaces && m.mFaces; ++f) {
                const aiFace& face = m.mFaces[f];
                if (face.mNumIndices != 3 || !face.mIndices)
                    continue;  // points and lines draw nothing
                // The test uses the part's own vertex count, before base is added; otherwise a bad
                // index could land on a vertex of another part. The whole triangle is dropped,
                // which keeps the index list a multiple of three.
                if (face.mIndices[0] >= m.mNumVertices || face.mIndices[1] >= m.mNumVertices ||
                    face.mIndices[2] >= m.mNumVertices)
                    continue;
                for (int c = 0; c < 3; ++c)
                    mesh.indices.push_back(base + face.mIndices[c]);
            }
            for (unsigned b = 0; b < m.mNumBones && m.mBones; ++b) {
                const aiBone* bone = m.mBones[b];
                if (!bone)
                    continue;
                // Parts that share a bone add to one cluster. The reference holds only until
                // another cluster is added to the mesh, so it is fetched anew for each bone.
                FbxFileCluster& cluster = ClusterNamed(mesh, bone->mName.C_Str());
                // The offset comes from the bone's first part; once the cluster has vertices,
                // later parts leave it alone.
                if (cluster.vertices.empty())
                    cluster.offset = ToMatrix(bone->mOffsetMatrix);
                m_boneNames.emplace(cluster.boneName, 0);
                for (unsigned w = 0; w < bone->mNumWeights && bone->mWeights; ++w) {
                    const aiVertexWeight& vw = bone->mWeights[w];
                    if (vw.mVertexId >= m.mNumVertices || !std::isfinite(vw.mWeight))
                        continue;
                    // Vertex and weight are pushed together, so the two lists stay equally long,
                    // as ReaderRecordsWhole demands.
                    cluster.vertices.push_back(base + vw.mVertexId);
                    cluster.weights.push_back(vw.mWeight);
                }
            }
        }
        if (!any)
            return -1;
        if (!allHaveUVs)
            mesh.uvs.clear();
        // A new record is added for each node, so an Assimp mesh used by two nodes is stored
        // twice.
        m_out.meshes.push_back(std::move(mesh));
        return static_cast<int32_t>(m_out.meshes.size() - 1);
    }

    // Finds the mesh's cluster for this bone name, or adds an empty one.
    static FbxFileCluster& ClusterNamed(FbxFileMesh& mesh, const char* name)
    {
        for (FbxFileCluster& c : mesh.clusters)
            if (c.boneName == name)
                return c;
        mesh.clusters.emplace_back();
        mesh.clusters.back().boneName = name;
        return mesh.clusters.back();
    }

    // Runs after the whole walk, because a mesh may name a bone whose node comes later in the
    // tree. A bone name without a node is passed over.
    void MarkBones()
    {
        for (const auto& [name, unused] : m_boneNames) {
            const auto it = m_firstByName.find(name);
            if (it != m_firstByName.end())
                m_out.nodes[static_cast<std::size_t>(it->second)].bone = true;
        }
    }

    void ReadSettings()
    {
        const aiMetadata* meta = m_scene.mMetaData;
        m_out.timeMode = MetaInt(meta, "FrameRate", 0);
        double unit = 1.0;
        // A factor that is missing, not finite, zero or negative leaves the value already in the
        // record.
        if (MetaNumber(meta, "UnitScaleFactor", unit) && std::isfinite(unit) && unit > 0.0)
            m_out.unitScaleFactor = unit;
        FbxFileAxes& a = m_out.axes;
        // Each axis setting falls back to its present value, so a file without metadata keeps the
        // record's defaults.
        a.up = MetaInt(meta, "UpAxis", a.up);
        a.upSign = MetaInt(meta, "UpAxisSign", a.upSign);
        a.front = MetaInt(meta, "FrontAxis", a.front);
        a.frontSign = MetaInt(meta, "FrontAxisSign", a.frontSign);
        a.coord = MetaInt(meta, "CoordAxis", a.coord);
        a.coordSign = MetaInt(meta, "CoordAxisSign", a.coordSign);
    }

    // Copies each animation that has channels. Key times stay in Assimp's ticks, the same unit as
    // lastFrame, with framesPerSecond taken from the ticks per second.
    void ReadTakes()
    {
        for (unsigned i = 0; i < m_scene.mNumAnimations && m_scene.mAnimations; ++i) {
            const aiAnimation* anim = m_scene.mAnimations[i];
            if (!anim || anim->mNumChannels == 0 || !anim->mChannels)
                continue;
            FbxFileTake take;
            take.name = anim->mName.C_Str();
            // 0 stands for a rate that was not finite.
            take.framesPerSecond = std::isfinite(anim->mTicksPerSecond) ? anim->mTicksPerSecond : 0.0;
            take.lastFrame = std::isfinite(anim->mDuration) && anim->mDuration > 0.0 ? anim->mDuration : 0.0;
            for (unsigned c = 0; c < anim->mNumChannels; ++c) {
                const aiNodeAnim* ch = anim->mChannels[c];
                if (!ch)
                    continue;
                const auto node = m_firstByName.find(ch->mNodeName.C_Str());
                // A channel for an unknown node is dropped, but the take itself is kept even if it
                // loses all its channels this way.
                if (node == m_firstByName.end())
                    continue;
                FbxFileChannel channel;
                channel.node = node->second;
                for (unsigned k = 0; k < ch->mNumPositionKeys && ch->mPositionKeys; ++k) {
                    const aiVectorKey& key = ch->mPositionKeys[k];
                    // A key with a bad time or value is left out; unlike vertices, keys are not
                    // referred to by index, so nothing shifts.
                    if (std::isfinite(key.mTime) && Finite(key.mValue))
                        channel.positions.push_back({key.mTime, {key.mValue.x, key.mValue.y, key.mValue.z}});
                }
                for (unsigned k = 0; k < ch->mNumRotationKeys && ch->mRotationKeys; ++k) {
                    const aiQuatKey& key = ch->mRotationKeys[k];
                    const aiQuaternion& q = key.mValue;
                    if (std::isfinite(key.mTime) && std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) &&
                        std::isfinite(q.z))
                        channel.rotations.push_back({key.mTime, Quaternion{q.w, q.x, q.y, q.z}});
                }
                for (unsigned k = 0; k < ch->mNumScalingKeys && ch->mScalingKeys; ++k) {
                    const aiVectorKey& key = ch->mScalingKeys[k];
                    if (std::isfinite(key.mTime) && Finite(key.mValue))
                        channel.scalings.push_back({key.mTime, {key.mValue.x, key.mValue.y, key.mValue.z}});
                }
                take.channels.push_back(std::move(channel));
            }
            m_out.takes.push_back(std::move(take));
        }
    }

    const aiScene& m_scene;
    FbxFileScene& m_out;
    std::unordered_map<std::string, int32_t> m_firstByName;  // first node of each name, walk order
    std::unordered_map<std::string, int> m_boneNames;
};

}  // namespace

namespace {

// ---- the records across a pipe ----
// Parent and child are the same program, so records of plain values travel as their bytes.

// Each record's fields in the order they travel; f takes one field and says whether it went well.
template <class F>
bool Fields(FbxFileCluster& c, F& f)
{
    // The chain stops at the first field that fails, so a reader does not go on from a wrong
    // position. Writer and reader both run through this one list, so their order cannot drift
    // apart; a new member of a record must be added here or it arrives with its default value.
    return f(c.boneName) && f(c.offset) && f(c.vertices) && f(c.weights);
}
template <class F>
bool Fields(FbxFileMesh& m, F& f)
{
    return f(m.positions) && f(m.normals) && f(m.uvs) && f(m.indices) && f(m.textureName) && f(m.clusters);
}
template <class F>
bool Fields(FbxFileNode& n, F& f)
{
    return f(n.name) && f(n.parent) && f(n.children) && f(n.local) && f(n.mesh) && f(n.bone);
}
template <class F>
bool Fields(FbxFileChannel& c, F& f)
{
    return f(c.node) && f(c.positions) && f(c.rotations) && f(c.scalings);
}
template <class F>
bool Fields(FbxFileTake& t, F& f)
{
    return f(t.name) && f(t.framesPerSecond) && f(t.lastFrame) && f(t.channels);
}
template <class F>
bool Fields(FbxFileScene& s, F& f)
{
    return f(s.nodes) && f(s.meshes) && f(s.takes) && f(s.timeMode) && f(s.unitScaleFactor) && f(s.axes);
}

// Gathers the records into one string. Plain values go in as their bytes, strings and vectors as a
// 64-bit count followed by their contents; the name "hip" takes 8 + 3 = 11 bytes.
class RecordWriter {
public:
    template <class T>
    void Put(const T& v)
    {
        // Stops the build if a type that owns memory would be sent as raw bytes, since its
        // pointers would travel instead of its contents.
        static_assert(std::is_trivially_copyable_v<T>);
        m_bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void Put(const std::string& s)
    {
        Put(static_cast<uint64_t>(s.size()));
        m_bytes.append(s);
    }
    template <class T>
    void Put(const std::vector<T>& v)
    {
        Put(static_cast<uint64_t>(v.size()));
        // Plain elements are appended in one block; records with members of their own go one at a
        // time through Fields.
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (!v.empty())
                m_bytes.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
        } else {
            for (const T& e : v)
                PutRecord(e);
        }
    }
    template <class Record>
    void PutRecord(const Record& r)
    {
        // Fields takes a reference it can write through, because the reader shares it; the cast is
        // sound as Put takes its argument as const.
        Fields(const_cast<Record&>(r), *this);  // only read
    }
    // Makes the writer usable as the f of Fields. Writing has no failure to report, so the answer
    // is always true.
    template <class T>
    bool operator()(const T& v)
    {
        Put(v);
        return true;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Reads what RecordWriter wrote; false at the first count or value the bytes do not hold.
class RecordReader {
public:
    explicit RecordReader(std::string_view bytes) : m_bytes(bytes) {}

    template <class T>
    bool Get(T& v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        // m_pos never passes the end, so the subtraction gives the bytes left and cannot wrap.
        if (m_bytes.size() - m_pos < sizeof v)
            return false;
        std::memcpy(&v, m_bytes.data() + m_pos, sizeof v);
        m_pos += sizeof v;
        return true;
    }
    bool Get(std::string& s)
    {
        uint64_t n = 0;
        // The count is checked before anything is allocated, so a damaged one cannot ask for more
        // than the reply holds.
        if (!Get(n) || n > m_bytes.size() - m_pos)
            return false;
        s.assign(m_bytes.data() + m_pos, static_cast<std::size_t>(n));
        m_pos += static_cast<std::size_t>(n);
        return true;
    }
    template <class T>
    bool Get(std::vector<T>& v)
    {
        uint64_t n = 0;
        if (!Get(n) || n > m_bytes.size() - m_pos)  // every element takes at least one byte
            return false;
        if constexpr (std::is_trivially_copyable_v<T>) {
            // Dividing the bytes left avoids an overflow in n times the element size: with 20
            // bytes left and 8-byte elements at most 2 fit, and a count of 3 is refused.
            if (n > (m_bytes.size() - m_pos) / sizeof(T))
                return false;
            v.resize(static_cast<std::size_t>(n));
            if (!v.empty())
                std::memcpy(v.data(), m_bytes.data() + m_pos, v.size() * sizeof(T));
            m_pos += v.size() * sizeof(T);
            return true;
        } else {
            v.resize(static_cast<std::size_t>(n));
            for (T& e : v)
                if (!GetRecord(e))
                    return false;
            return true;
        }
    }
    template <class Record>
    bool GetRecord(Record& r)
    {
        return Fields(r, *this);
    }
    template <class T>
    bool operator()(T& v)
    {
        return Get(v);
    }
    // Bytes left over after the last record mean that the two sides disagree, so the caller asks
    // this as well.
    bool AtEnd() const { return m_pos == m_bytes.size(); }

private:
    // A view only: the string it was made from must stay alive and unchanged while reading.
    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

// The import proper, in this process.
bool ImportBytes(const std::string& bytes, FbxFileScene& out, std::string& error)
{
    // Assimp and the copying may both throw, for instance when memory runs out. The handlers turn
    // this into an error text and empty out, so no half-filled scene is left behind.
    try {
        Assimp::Importer importer;
        // Pivots are folded into the node transforms instead of helper nodes.
        importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
        importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_CAMERAS, false);
        importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_LIGHTS, false);
        // Triangulate splits larger faces, so the reader can skip whatever does not have three
        // corners; GenSmoothNormals supplies normals where the file has none.
        const unsigned flags = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_GenSmoothNormals |
                               aiProcess_ValidateDataStructure;
        // The "fbx" hint stands in for a file extension, which data in memory does not have. The
        // importer owns the returned scene, so it must be copied before the importer goes out of
        // scope.
        const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), flags, "fbx");
        if (!scene || !scene->mRootNode) {
            error = "cannot be read as FBX (" + OneLine(importer.GetErrorString()) + ")";
            return false;
        }
        SceneReader reader(*scene, out);
        if (!reader.Read(error)) {
            out = FbxFileScene{};
            return false;
        }
    } catch (const std::exception& e) {
        out = FbxFileScene{};
        error = "cannot be read as FBX (" + OneLine(e.what()) + ")";
        return false;
    } catch (...) {
        out = FbxFileScene{};
        error = "cannot be read as FBX";
        return false;
    }
    return true;
}

// The child: imports, writes {ok, error, records} to fd and ends without running anything of the
// parent's exit handling. Its output streams go nowhere, and the fatal signals end it at once.
[[noreturn]] void RunImportChild(const std::string& bytes, int fd)
{
    // Handlers set by the parent survive a fork; without this reset a crash would run them in the
    // child. With SIGPIPE at its default, the child also ends if the parent stops reading.
    for (const int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTERM, SIGPIPE})
        std::signal(sig, SIG_DFL);
    if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    FbxFileScene scene;
    std::string error;
    RecordWriter w;
    try {
        const bool ok = ImportBytes(bytes, scene, error);
        // The parent reads in this same order: the ok byte, the error text, and the records only
        // after a success.
        w.Put(static_cast<uint8_t>(ok ? 1 : 0));
        w.Put(error);
        if (ok)
            w.PutRecord(scene);
    } catch (...) {
        ::_exit(3);
    }
    const std::string& out = w.Bytes();
    // A pipe may take only part of the data in one write, so the loop goes on from the bytes done.
    // A failed write ends the child with a status other than 0, which the parent reports as a
    // failed read.
    for (std::size_t done = 0; done < out.size();) {
        const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(2);
        done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
}

// What the reader always gives beyond the records' own consistency: one normal per position,
// texture coordinates for all positions or none, one weight per cluster vertex.
bool ReaderRecordsWhole(const FbxFileScene& s)
{
    for (const FbxFileMesh& m : s.meshes) {
        // Empty uvs are valid and mean that the mesh has no texture coordinates.
        if (m.normals.size() != m.positions.size() || (!m.uvs.empty() && m.uvs.size() != m.positions.size()))
            return false;
        for (const FbxFileCluster& c : m.clusters)
            if (c.weights.size() != c.vertices.size())
                return false;
    }
    for (const FbxFileNode& n : s.nodes)
        if (n.parent < -1 || n.parent >= static_cast<int32_t>(s.nodes.size()))
            return false;
    return true;
}

// Runs the import in a child process and takes its records; a child that dies, hangs past
// kFbxImportSeconds or sends something unreadable means the file cannot be read.
bool ImportIsolated(const std::string& bytes, FbxFileScene& out, std::string& error)
{
    int fds[2];
    // O_CLOEXEC keeps both ends out of any other program this process may start meanwhile. A
    // leaked write end would hold the pipe open and delay its end.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = "cannot be read (no pipe for the FBX reader)";
        return false;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        error = "cannot be read (no process for the FBX reader)";
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        // The child got its copy of the bytes through the fork, so only the reply has to travel.
        // This call does not return.
        RunImportChild(bytes, fds[1]);
    }
    ::close(fds[1]);

    std::string reply;
    bool timedOut = false;
    // Measured on the steady clock, so setting the system time neither shortens nor lengthens the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kFbxImportSeconds);
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // Waits at most a second at a time and then works out the time left again, so neither an
        // interrupted wait nor a slow trickle of data moves the deadline.
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // 0 is the end of the data: the parent closed its own write end after the fork, so the
        // pipe ends when the child's closes.
        if (n <= 0)
            break;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    // The kill must come before waitpid, which would otherwise wait for a child that may never
    // end.
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    // Collects the child in each case, so no zombie process stays behind; a signal that interrupts
    // the wait just repeats it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    // Asked before the signal test, because the SIGKILL sent above would otherwise be reported as
    // a failure of the reader.
    if (timedOut) {
        error = "cannot be read as FBX (the reader took longer than " + std::to_string(kFbxImportSeconds) + " s)";
        return false;
    }
    if (WIFSIGNALED(status)) {
        error = "cannot be read as FBX (the reader failed on it, signal " + std::to_string(WTERMSIG(status)) + ")";
        return false;
    }
    RecordReader r(reply);
    uint8_t ok = 0;
    std::string childError;
    // The exit status is tested first: a child that gave up halfway may have sent a reply that
    // starts well but is cut short.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !r.Get(ok) || !r.Get(childError)) {
        error = "cannot be read as FBX (the reader failed on it)";
        return false;
    }
    if (!ok) {
        error = childError;
        return false;
    }
    // Decoded into a local scene, so out changes only once everything has passed.
    FbxFileScene scene;
    std::string invalid;
    // The records must decode completely, use up the whole reply and then hold together. invalid
    // is filled only by CheckFbxFileScene, so the message adds a reason only in that case.
    if (!r.GetRecord(scene) || !r.AtEnd() || !CheckFbxFileScene(scene, invalid) || !ReaderRecordsWhole(scene)) {
        error = "cannot be read as FBX (the reader gave damaged records" + (invalid.empty() ? "" : ": " + invalid) + ")";
        return false;
    }
    out = std::move(scene);
    return true;
}

}  // namespace

// Checks that the indices between the records hit something, so that users can follow them without
// testing each one. It stops at the first fault and names it in error.
bool CheckFbxFileScene(const FbxFileScene& s, std::string& error)
{
    if (s.nodes.empty()) {
        error = "no root node";
        return false;
    }
    for (std::size_t i = 0; i < s.nodes.size(); ++i) {
        // A child must come after its parent in the list and name that parent in return. This
        // rules out loops and lets parents be handled before children in one pass from front to
        // back.
        for (const int32_t c : s.nodes[i].children)
            if (c <= static_cast<int32_t>(i) || c >= static_cast<int32_t>(s.nodes.size()) ||
                s.nodes[static_cast<std::size_t>(c)].parent != static_cast<int32_t>(i)) {
                error = "node \"" + s.nodes[i].name + "\" has a child out of order";
                return false;
            }
        // A node without a mesh has -1, which passes here; the size is cast to signed so that -1
        // does not turn into a huge number.
        if (s.nodes[i].mesh >= static_cast<int32_t>(s.meshes.size())) {
            error = "node \"" + s.nodes[i].name + "\" names a missing mesh";
            return false;
        }
    }
    for (const FbxFileMesh& m : s.meshes) {
        // Three indices make a triangle, so a list of 7 would leave one over.
        if (m.indices.size() % 3 != 0) {
            error = "a mesh's index list is not whole triangles";
            return false;
        }
        for (const uint32_t i : m.indices)
            if (i >= m.positions.size()) {
                error = "a mesh index is outside its vertices";
                return false;
            }
        for (const FbxFileCluster& c : m.clusters)
            for (const uint32_t v : c.vertices)
                if (v >= m.positions.size()) {
                    error = "a cluster names a vertex outside its mesh";
                    return false;
                }
    }
    for (const FbxFileTake& t : s.takes)
        for (const FbxFileChannel& c : t.channels)
            if (c.node < 0 || c.node >= static_cast<int32_t>(s.nodes.size())) {
                error = "take \"" + t.name + "\" animates a missing node";
                return false;
            }
    return true;
}

// Runs the checks from cheap to costly and forks only when all have passed. out is emptied at the
// start, so it holds no old scene after a failure.
bool ReadFbxFile(const std::string& path, FbxFileScene& out, std::string& error)
{
    out = FbxFileScene{};
    std::string bytes;
    {
        // The inner block closes the file before the import begins.
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            error = "cannot be opened";
            return false;
        }
        file.seekg(0, std::ios::end);
        const std::streamoff size = file.tellg();
        // tellg gives -1 when the size cannot be found, and this takes the same way out as a file
        // over the limit. The sign is tested before the cast to unsigned.
        if (size < 0 || static_cast<unsigned long long>(size) > kMaxFileBytes) {
            error = "is too large to be a model";
            return false;
        }
        file.seekg(0, std::ios::beg);
        try {
            bytes.resize(static_cast<std::size_t>(size));
        } catch (const std::bad_alloc&) {
            error = "is too large to be read";
            return false;
        }
        // An empty file skips the read and is refused just below, as it has neither the magic nor
        // a header.
        if (size > 0 && !file.read(bytes.data(), size)) {
            error = "cannot be read";
            return false;
        }
    }
    if (!LooksLikeFbx(bytes)) {
        error = "is not an FBX file";
        return false;
    }
    // The two forms share no structure, so the magic decides which check applies; each of them
    // sets error itself.
    if (IsBinaryFbx(bytes) ? !CheckBinaryStructure(bytes, error) : !CheckTextStructure(bytes, error))
        return false;
    if (!CheckFbxContent(bytes, error))
        return false;

    // On failure error already holds the reason, and out is emptied once more.
    if (!ImportIsolated(bytes, out, error)) {
        out = FbxFileScene{};
        return false;
    }
    return true;
}
