#pragma once
// Mesh data in ordinary memory: a Model is one loaded model file, an ordered list of named
// MeshParts, as the model cache keeps it. The graphics manager builds device vertex buffers from
// the parts in the vertex format a shader set reads. Also the draw parameters of a renderer
// (Material) with their defaults.
//
// Invariants the readers keep: positions and uvs have the vertex count; normals have the vertex
// count; every index is below the vertex count; tangents, once computed, have the vertex count;
// boneIndices and boneWeights are empty or of the vertex count. A part may have no vertices.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/HashName.h"
#include "engine/core/Maths.h"

// The name hash parts and model rows are matched by (HashName as a signed 32-bit value).
inline int32_t MeshNameHash(std::string_view name) { return static_cast<int32_t>(HashName(name)); }

struct MeshPart {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector3> tangents;
    std::vector<uint32_t> indices;  // triangle list
    std::vector<Vector2> uvs;
    std::vector<std::array<int32_t, 4>> boneIndices;  // skinned FBX parts only; 0 where unused
    std::vector<std::array<float, 4>> boneWeights;    // skinned FBX parts only; 0 where unused
    Vector3 position;                                 // local transform of the part's node
    Quaternion rotation;                              // identity
    Vector3 scale{1.0f, 1.0f, 1.0f};
    std::string name;
    std::string textureName;  // the diffuse texture's file name as the file gives it
    int32_t nameHash = -1;    // MeshNameHash(name); -1 before the part is named

    size_t VertexCount() const { return positions.size(); }

    // Names the part and sets its hash.
    void SetName(std::string_view partName)
    {
        name.assign(partName);
        nameHash = MeshNameHash(name);
    }

    // Per-vertex tangents from positions and texture coordinates: the mean of the tangents of
    // the triangles that use the vertex (not normalised, not made orthogonal to the normal). A
    // part without texture coordinates is left unchanged. Triangles whose tangent is not finite
    // (degenerate texture coordinates) or that name a vertex outside the arrays are left out.
    void ComputeTangents();
};

// Model::flags
inline constexpr uint32_t kModelAnimated = 1u << 0;  // from an animated FBX file (rigid or skinned)
inline constexpr uint32_t kModelSkinned = 1u << 1;   // from a skinned FBX file

struct Model {
    std::vector<MeshPart> parts;  // in the order the reader produced them
    std::vector<int32_t> depths;  // per part, from multi-mesh FBX files and .zev files that carry it
    std::string name;             // the file name as requested, or the empty model's name
    int32_t refCount = 0;
    uint32_t flags = 0;

    // The first part whose hash is MeshNameHash(partName), else null.
    MeshPart* FindPart(std::string_view partName);
    const MeshPart* FindPart(std::string_view partName) const;
    MeshPart* FindPartByHash(int32_t hash);
    const MeshPart* FindPartByHash(int32_t hash) const;

    // The first part with that name's hash, emptied of positions, normals, tangents, uvs and
    // indices (bone arrays, transform and names are kept); if none, a new default part of that
    // name appended. For parts filled at run time. The address is valid until the next part is
    // added.
    MeshPart& GetOrAddPart(std::string_view partName);

    // Exchanges every member with other (no vertex data is copied).
    void Swap(Model& other) noexcept;
};

// Draw parameters of a renderer, the sky dome and the overlay pass. The layout is shared with
// gameplay code, which writes the fields directly.
struct Material {
    int32_t texture1 = 0;         // texture id, drawn as the first texture
    int32_t texture2 = 0;         // second texture id
    int32_t shaderType = 0;       // ShaderType: the shader set and the vertex format of the mesh part
    Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t blendState = 0;       // BlendState index
    Vector2 uvOffset;             // texture-coordinate offset ("UV1")
    int32_t renderStyle = 0;      // 0 opaque, 1 opaque double-sided, 2 transparent; set by the owner
    int32_t depthStencilState = 0;
    uint32_t shadowMode = 0;      // bit 0 casts shadows, bit 1 receives them
    uint8_t waterReflect = 1;     // "WaterReflect": stored and saved only
    int32_t boneCount = 0;        // matrices in the two arrays below (256 for skeletal animation)
    Matrix4x4* boneMatrices = nullptr;        // per-bone normal matrices, owned by the animation
    Matrix4x4* secondBoneMatrices = nullptr;  // per-bone skinning matrices, owned by the animation
};
