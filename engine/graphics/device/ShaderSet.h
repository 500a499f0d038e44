#pragma once
// A shader set: the programs a material's ShaderType selects (forward, shadow-cast and
// shadow-receive vertex programs; forward and shadow pixel programs), the vertex builder that
// lays a mesh part out for them and the instance writer that stages one draw command's
// per-instance data.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/graphics/render/DrawCommand.h"

// Vertex-program variants of a set and pixel-program variants.
inline constexpr int kVertexVariantForward = 0;
inline constexpr int kVertexVariantShadowCast = 1;
inline constexpr int kVertexVariantShadowReceive = 2;
inline constexpr int kPixelVariantForward = 0;
inline constexpr int kPixelVariantShadow = 1;

struct VertexProgramDesc {
    int32_t index = -1;        // into the device's vertex-shader table; -1 none
    std::string name;          // "shaders/NAME"; empty: the set has no such program
    int32_t instanceSize = 0;  // bytes per instance
    int32_t bufferSize = 0;    // bytes of the instance buffer
};

struct PixelProgramDesc {
    int32_t index = -1;  // into the device's pixel-shader table; -1 none
    std::string name;
};

// The arrays of a mesh part that the vertex builders read, indexed by vertex number. positions
// gives the vertex count; an array shorter than that reads as zeros past its end.
struct MeshVertexSource {
    std::span<const Vector3> positions;
    std::span<const Vector3> normals;
    std::span<const Vector3> tangents;
    std::span<const Vector2> uvs;
    std::span<const std::array<int32_t, 4>> boneIndices;
    std::span<const std::array<float, 4>> boneWeights;
};

// Writes the part's vertices into staging (grown when too small) and returns the vertex count,
// with stride the bytes per vertex; 0 and stride 0 when the part lacks what the layout needs.
using VertexBuilder = int32_t (*)(const MeshVertexSource& part, std::vector<uint8_t>& staging, int32_t& stride);

// Writes the command's per-instance data into staging (grown when too small) at instance
// counter, raises the counter and returns true when the batch must be drawn before the next
// command.
using InstanceWriter = bool (*)(const DrawCommand& command, std::vector<uint8_t>& staging, int32_t& counter);

struct ShaderSet {
    VertexProgramDesc vertex[3];  // forward, shadow cast, shadow receive
    PixelProgramDesc pixel[2];    // forward, shadow
    VertexBuilder buildVertices = nullptr;
    InstanceWriter writeInstance = nullptr;
};
