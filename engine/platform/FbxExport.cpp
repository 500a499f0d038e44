/*
 * Turns a neutral scene description into a text FBX file in three stages. The scene is rebuilt as
 * an Assimp scene, Assimp exports that to a temporary file, and the resulting text is read back
 * and patched before it goes to the real path. The patching sets the axes, unit, time mode and
 * take ends from the scene description, and replaces the creation stamp with a fixed one. It works
 * by searching the text, so it depends on the wording and line layout of Assimp's ASCII output.
 */
#include "engine/platform/FbxExport.h"

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string_view>

namespace {

// FBX time units in one second; at 30 frames per second one frame is 1539538600 of them.
constexpr double kFbxTicksPerSecond = 46186158000.0;

// The aiMatrix4x4 constructor takes its values row by row and Matrix4x4 is stored the same way, so
// the elements pass in storage order without a transpose.
aiMatrix4x4 ToAi(const Matrix4x4& m)
{
    return aiMatrix4x4(m.m[0], m.m[1], m.m[2], m.m[3], m.m[4], m.m[5], m.m[6], m.m[7], m.m[8], m.m[9], m.m[10],
                       m.m[11], m.m[12], m.m[13], m.m[14], m.m[15]);
}

// Assimp's destructors release key arrays with delete[], so the copy must come from new[]. The
// caller hands the result to an aiNodeAnim, which then owns it.
template <class T>
T* CopyArray(const std::vector<T>& v)
{
    T* out = new T[v.size()];
    for (std::size_t i = 0; i < v.size(); ++i)
        out[i] = v[i];
    return out;
}

// Everything allocated here belongs to the returned mesh, and through it to the scene. Normals and
// texture coordinates are optional and go in only when there is exactly one per position, because
// Assimp reads both arrays with the vertex count.
aiMesh* BuildMesh(const FbxFileMesh& src, unsigned materialIndex, const std::string& name)
{
    auto* m = new aiMesh;
    m->mName = name;
    m->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    m->mMaterialIndex = materialIndex;
    m->mNumVertices = static_cast<unsigned>(src.positions.size());
    m->mVertices = new aiVector3D[m->mNumVertices];
    for (unsigned i = 0; i < m->mNumVertices; ++i)
        m->mVertices[i] = aiVector3D(src.positions[i].x, src.positions[i].y, src.positions[i].z);
    if (src.normals.size() == src.positions.size()) {
        m->mNormals = new aiVector3D[m->mNumVertices];
        for (unsigned i = 0; i < m->mNumVertices; ++i)
            m->mNormals[i] = aiVector3D(src.normals[i].x, src.normals[i].y, src.normals[i].z);
    }
    if (src.uvs.size() == src.positions.size()) {
        m->mTextureCoords[0] = new aiVector3D[m->mNumVertices];
        m->mNumUVComponents[0] = 2;
        for (unsigned i = 0; i < m->mNumVertices; ++i)
            m->mTextureCoords[0][i] = aiVector3D(src.uvs[i].x, src.uvs[i].y, 0.0f);
    }
    // Indices left over after the last full triangle are dropped: 8 indices give 2 faces.
    m->mNumFaces = static_cast<unsigned>(src.indices.size() / 3);
    m->mFaces = new aiFace[m->mNumFaces];
    for (unsigned f = 0; f < m->mNumFaces; ++f) {
        m->mFaces[f].mNumIndices = 3;
        m->mFaces[f].mIndices = new unsigned[3];
        for (int c = 0; c < 3; ++c)
            m->mFaces[f].mIndices[c] = src.indices[3 * f + c];
    }
    if (!src.clusters.empty()) {
        m->mNumBones = static_cast<unsigned>(src.clusters.size());
        m->mBones = new aiBone*[m->mNumBones];
        for (unsigned b = 0; b < m->mNumBones; ++b) {
            const FbxFileCluster& c = src.clusters[b];
            auto* bone = new aiBone;
            // Assimp ties a bone to its node by name alone, so this must equal the name of the
            // node that moves it.
            bone->mName = c.boneName;
            bone->mOffsetMatrix = ToAi(c.offset);
            // Vertices and weights are parallel lists; the shorter one sets the count, so neither
            // is read past its end.
            bone->mNumWeights = static_cast<unsigned>(std::min(c.vertices.size(), c.weights.size()));
            bone->mWeights = new aiVertexWeight[bone->mNumWeights];
            for (unsigned w = 0; w < bone->mNumWeights; ++w)
                bone->mWeights[w] = aiVertexWeight(c.vertices[w], c.weights[w]);
            m->mBones[b] = bone;
        }
    }
    return m;
}

// Converts frame numbers to seconds by dividing by the take's rate, or by 30 when that is not
// positive: frame 45 at 30 becomes 1.5. Each src.node must be a valid index into scene.nodes, and
// the channel refers to that node by name.
aiAnimation* BuildAnimation(const FbxFileScene& scene, const FbxFileTake& take)
{
    auto* anim = new aiAnimation;
    anim->mName = take.name;
    const double fps = take.framesPerSecond > 0.0 ? take.framesPerSecond : 30.0;
    // The writer takes key times in seconds.
    anim->mTicksPerSecond = 1.0;
    anim->mDuration = take.lastFrame / fps;
    anim->mNumChannels = static_cast<unsigned>(take.channels.size());
    anim->mChannels = new aiNodeAnim*[anim->mNumChannels];
    for (unsigned c = 0; c < anim->mNumChannels; ++c) {
        const FbxFileChannel& src = take.channels[c];
        auto* ch = new aiNodeAnim;
        anim->mChannels[c] = ch;
        const FbxFileNode& node = scene.nodes[static_cast<std::size_t>(src.node)];
        ch->mNodeName = node.name;
        aiVector3D restS, restT;
        aiQuaternion restR;
        ToAi(node.local).Decompose(restS, restR, restT);
        std::vector<aiVectorKey> p, s;
        std::vector<aiQuatKey> r;
        for (const FbxVectorKey& k : src.positions)
            p.emplace_back(k.frame / fps, aiVector3D(k.value.x, k.value.y, k.value.z));
        for (const FbxRotationKey& k : src.rotations)
            r.emplace_back(k.frame / fps, aiQuaternion(k.value.w, k.value.x, k.value.y, k.value.z));
        for (const FbxVectorKey& k : src.scalings)
            s.emplace_back(k.frame / fps, aiVector3D(k.value.x, k.value.y, k.value.z));
        // A track without keys gets one key at time 0 holding the node's rest value, taken from
        // its local matrix. An animated rotation thus leaves the node's own offset and scale in
        // place.
        if (p.empty())
            p.emplace_back(0.0, restT);
        if (r.empty())
            r.emplace_back(0.0, restR);
        if (s.empty())
            s.emplace_back(0.0, restS);
        ch->mNumPositionKeys = static_cast<unsigned>(p.size());
        ch->mPositionKeys = CopyArray(p);
        ch->mNumRotationKeys = static_cast<unsigned>(r.size());
        ch->mRotationKeys = CopyArray(r);
        ch->mNumScalingKeys = static_cast<unsigned>(s.size());
        ch->mScalingKeys = CopyArray(s);
    }
    return anim;
}

// Needs at least one node, since node 0 becomes the root. All nodes are created before any are
// linked, so a child may stand before or after its parent in the list. Once linked, the tree is
// owned by the scene through its root.
std::unique_ptr<aiScene> BuildScene(const FbxFileScene& src)
{
    auto scene = std::make_unique<aiScene>();
    std::vector<aiNode*> nodes(src.nodes.size(), nullptr);
    for (std::size_t i = 0; i < src.nodes.size(); ++i) {
        nodes[i] = new aiNode(src.nodes[i].name);
        nodes[i]->mTransformation = ToAi(src.nodes[i].local);
    }
    scene->mRootNode = nodes[0];
    for (std::size_t i = 0; i < src.nodes.size(); ++i) {
        const std::vector<int32_t>& children = src.nodes[i].children;
        if (children.empty())
            continue;
        std::vector<aiNode*> kids;
        for (const int32_t c : children)
            kids.push_back(nodes[static_cast<std::size_t>(c)]);
        nodes[i]->addChildren(static_cast<unsigned>(kids.size()), kids.data());
    }
    scene->mNumMeshes = static_cast<unsigned>(src.meshes.size());
    // Material i belongs to mesh i; a scene without meshes still gets one material.
    scene->mNumMaterials = scene->mNumMeshes > 0 ? scene->mNumMeshes : 1;
    scene->mMaterials = new aiMaterial*[scene->mNumMaterials];
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        scene->mMaterials[i] = new aiMaterial;
        const aiString name("Material" + std::to_string(i));
        scene->mMaterials[i]->AddProperty(&name, AI_MATKEY_NAME);
        if (i < src.meshes.size() && !src.meshes[i].textureName.empty()) {
            const aiString texture(src.meshes[i].textureName);
            scene->mMaterials[i]->AddProperty(&texture, AI_MATKEY_TEXTURE_DIFFUSE(0));
        }
    }
    if (scene->mNumMeshes > 0) {
        scene->mMeshes = new aiMesh*[scene->mNumMeshes];
        for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
            std::string name = "Mesh" + std::to_string(i);
            // The mesh takes the name of the last node that uses it, as the loop does not stop at
            // the first; with no such node it stays, say, "Mesh2".
            for (const FbxFileNode& n : src.nodes)
                if (n.mesh == static_cast<int32_t>(i))
                    name = n.name;
            scene->mMeshes[i] = BuildMesh(src.meshes[i], i, name);
        }
    }
    for (std::size_t i = 0; i < src.nodes.size(); ++i)
        if (src.nodes[i].mesh >= 0) {
            nodes[i]->mNumMeshes = 1;
            nodes[i]->mMeshes = new unsigned[1]{static_cast<unsigned>(src.nodes[i].mesh)};
        }
    if (!src.takes.empty()) {
        scene->mNumAnimations = static_cast<unsigned>(src.takes.size());
        scene->mAnimations = new aiAnimation*[scene->mNumAnimations];
        for (unsigned i = 0; i < scene->mNumAnimations; ++i)
            scene->mAnimations[i] = BuildAnimation(src, src.takes[i]);
    }
    return scene;
}

// Replaces the value after the last comma of the first line, from start on, that contains key.
bool SetProperty(std::string& text, std::size_t start, const std::string& key, const std::string& value)
{
    const std::size_t at = text.find(key, start);
    if (at == std::string::npos)
        return false;
    const std::size_t end = text.find('\n', at);
    // Searching backwards from the line's end finds the comma before the value. If the line has
    // none after the key, the search lands on an earlier one, which the next test rejects so that
    // no other property is overwritten.
    const std::size_t comma = text.rfind(',', end);
    if (comma == std::string::npos || comma < at)
        return false;
    text.replace(comma + 1, end - comma - 1, " " + value);
    return true;
}

// Replaces the number after "name:" inside the creation stamp block.
void FixStamp(std::string& text)
{
    const std::size_t block = text.find("CreationTimeStamp:");
    if (block == std::string::npos)
        return;
    const std::size_t close = text.find('}', block);
    // Each search starts at the block and is ignored past its closing brace, so fields of the same
    // name elsewhere stay as they are. "Second:" does not match inside "Millisecond:" because the
    // case differs.
    for (const char* field : {"Year:", "Month:", "Day:", "Hour:", "Minute:", "Second:", "Millisecond:"}) {
        const std::size_t at = text.find(field, block);
        if (at == std::string::npos || at > close)
            continue;
        const std::size_t end = text.find('\n', at);
        const std::string value = std::string_view(field) == "Year:"    ? "2000"
                                  : std::string_view(field) == "Month:" ? "1"
                                  : std::string_view(field) == "Day:"   ? "1"
                                                                        : "0";
        text.replace(at + std::strlen(field), end - at - std::strlen(field), " " + value);
    }
}

std::string Number(double v)
{
    // 17 significant digits are enough for any double to read back as the same value.
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}

bool PatchSettings(std::string& text, const FbxFileScene& scene, std::string& error)
{
    const std::size_t settings = text.find("GlobalSettings:");
    if (settings == std::string::npos) {
        error = "the written file has no global settings";
        return false;
    }
    const FbxFileAxes& a = scene.axes;
    // The quotes are part of each key: without them "UpAxis" would also match "UpAxisSign", and
    // "UnitScaleFactor" would match "OriginalUnitScaleFactor". The chain stops at the first
    // property not found, leaving the text partly patched, so the caller must discard it on false.
    bool ok = SetProperty(text, settings, "\"UpAxis\"", std::to_string(a.up)) &&
              SetProperty(text, settings, "\"UpAxisSign\"", std::to_string(a.upSign)) &&
              SetProperty(text, settings, "\"FrontAxis\"", std::to_string(a.front)) &&
              SetProperty(text, settings, "\"FrontAxisSign\"", std::to_string(a.frontSign)) &&
              SetProperty(text, settings, "\"CoordAxis\"", std::to_string(a.coord)) &&
              SetProperty(text, settings, "\"CoordAxisSign\"", std::to_string(a.coordSign)) &&
              SetProperty(text, settings, "\"UnitScaleFactor\"", Number(scene.unitScaleFactor)) &&
              SetProperty(text, settings, "\"OriginalUnitScaleFactor\"", Number(scene.unitScaleFactor)) &&
              SetProperty(text, settings, "\"TimeMode\"", std::to_string(scene.timeMode));
    for (const FbxFileTake& take : scene.takes) {
        if (!ok)
            break;
        // The fallback rate has to match the one in BuildAnimation, or the take's end would
        // disagree with its key times.
        const double fps = take.framesPerSecond > 0.0 ? take.framesPerSecond : 30.0;
        const std::size_t stack = text.find("\"AnimStack::" + take.name + "\"");
        // Adding 0.5 rounds to the nearest tick instead of cutting off. A last frame of 60 at 30
        // frames per second is 2 seconds, so 92372316000.
        const long long stop = static_cast<long long>(take.lastFrame / fps * kFbxTicksPerSecond + 0.5);
        ok = stack != std::string::npos && SetProperty(text, stack, "\"LocalStop\"", std::to_string(stop));
    }
    if (!ok)
        error = "the written file lacks a setting this writer sets";
    return ok;
}

}  // namespace

// The target file is not opened until the export and the patching have both succeeded, so a
// failure before that leaves an existing file untouched. The temporary file is removed on either
// outcome of the export.
bool WriteFbxFile(const FbxFileScene& scene, const std::string& path, std::string& error)
{
    if (!CheckFbxFileScene(scene, error))
        return false;
    std::unique_ptr<aiScene> ai = BuildScene(scene);
    const std::string temp = path + ".tmp";
    Assimp::Exporter exporter;
    // The "fbxa" format is Assimp's ASCII FBX; the binary one would give the text patches nothing
    // to match.
    if (exporter.Export(ai.get(), "fbxa", temp) != AI_SUCCESS) {
        error = std::string("the writer failed: ") + exporter.GetErrorString();
        std::remove(temp.c_str());
        return false;
    }
    std::string text;
    {
        // The inner scope closes the stream before the file is removed, since Windows refuses to
        // delete a file that is open this way. Should the read yield nothing, PatchSettings
        // reports the missing global settings.
        std::ifstream in(temp, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(temp.c_str());
    FixStamp(text);
    if (!PatchSettings(text, scene, error))
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffered text, so a write that fails only then, as on a full disk, still
    // shows in the test below.
    out.close();
    if (!out) {
        error = "cannot be written";
        return false;
    }
    return true;
}
