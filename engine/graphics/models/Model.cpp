/*
 * Derives per-vertex tangents for a mesh part and finds, reuses or appends the named parts of a
 * model. Each look-up by name becomes a linear scan for the name's hash, so the stored names are
 * not compared and two names with one hash meet the same part. ComputeTangents reads positions,
 * texture coordinates and indices, so it has to run after those are filled, and again when they
 * change.
 */
#include "engine/graphics/models/Model.h"

#include <algorithm>
#include <cmath>
#include <utility>

void MeshPart::ComputeTangents()
{
    if (uvs.empty())
        return;
    const size_t vertexCount = positions.size();
    tangents.assign(vertexCount, Vector3{});
    std::vector<uint32_t> uses(vertexCount, 0);
    // Only vertices that have both a position and a texture coordinate can be read.
    const size_t readable = std::min(vertexCount, uvs.size());
    const size_t triangles = indices.size() / 3;
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t i0 = indices[3 * t];
        const uint32_t i1 = indices[3 * t + 1];
        const uint32_t i2 = indices[3 * t + 2];
        if (i0 >= readable || i1 >= readable || i2 >= readable)
            continue;
        const Vector3 e1 = positions[i1] - positions[i0];
        const Vector3 e2 = positions[i2] - positions[i0];
        const float du1 = uvs[i1].x - uvs[i0].x;
        const float dv1 = uvs[i1].y - uvs[i0].y;
        const float du2 = uvs[i2].x - uvs[i0].x;
        const float dv2 = uvs[i2].y - uvs[i0].y;
        // Solves the two edge equations for the direction in which u grows. A zero determinant is
        // let through, since the division then gives inf or NaN for the test below. With edges
        // (1,0,0) and (0,1,0) and texture steps (1,0) and (0,1), r is 1 and the tangent is
        // (1,0,0).
        const float r = 1.0f / (du1 * dv2 - du2 * dv1);
        const Vector3 tangent = (e1 * dv2 - e2 * dv1) * r;
        if (!std::isfinite(tangent.x) || !std::isfinite(tangent.y) || !std::isfinite(tangent.z))
            continue;  // degenerate texture coordinates would spread inf or NaN over the vertices
        tangents[i0] += tangent;
        tangents[i1] += tangent;
        tangents[i2] += tangent;
        ++uses[i0];
        ++uses[i1];
        ++uses[i2];
    }
    for (size_t v = 0; v < vertexCount; ++v) {
        // A vertex that no accepted triangle used keeps its zero tangent, which also avoids a
        // division by zero.
        if (uses[v] != 0)
            tangents[v] *= 1.0f / static_cast<float>(uses[v]);
    }
}

MeshPart* Model::FindPartByHash(int32_t hash)
{
    for (MeshPart& part : parts) {
        if (part.nameHash == hash)
            return &part;
    }
    return nullptr;
}

const MeshPart* Model::FindPartByHash(int32_t hash) const
{
    for (const MeshPart& part : parts) {
        if (part.nameHash == hash)
            return &part;
    }
    return nullptr;
}

MeshPart* Model::FindPart(std::string_view partName) { return FindPartByHash(MeshNameHash(partName)); }

const MeshPart* Model::FindPart(std::string_view partName) const { return FindPartByHash(MeshNameHash(partName)); }

MeshPart& Model::GetOrAddPart(std::string_view partName)
{
    if (MeshPart* part = FindPart(partName)) {
        part->positions.clear();
        part->normals.clear();
        part->tangents.clear();
        part->uvs.clear();
        part->indices.clear();
        return *part;
    }
    MeshPart& part = parts.emplace_back();
    part.SetName(partName);
    return part;
}

void Model::Swap(Model& other) noexcept
{
    parts.swap(other.parts);
    depths.swap(other.depths);
    name.swap(other.name);
    std::swap(refCount, other.refCount);
    std::swap(flags, other.flags);
}
