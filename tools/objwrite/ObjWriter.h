#pragma once
// Writes meshes as the OBJ subset the engine reads, with its material library. Meshes are given
// in the engine's own terms (left-handed, front faces clockwise seen from the front, v = 0 at the
// top of a texture) and written the way the reader turns them back: z negated, v written as
// 1 - v, each triangle's vertices in reverse order. Every group has "g", "usemtl", its own "v",
// "vt" (three numbers) and "vn" lines and triangles as p/t/n; a comment line with words ends
// each run of faces, so the keyword after the faces is never a line the reader needs.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Maths.h"

struct ObjMesh {
    std::string name;
    std::string material;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  // one per position
    std::vector<Vector2> uvs;      // one per position
    std::vector<uint32_t> indices; // triangles

    // Appends a vertex; its number.
    uint32_t Add(const Vector3& p, const Vector3& n, const Vector2& uv);
    // Appends a triangle, turned so that it faces along the mean normal of its vertices.
    void Triangle(uint32_t a, uint32_t b, uint32_t c);
};

struct ObjMaterial {
    std::string name;
    std::string texture;  // the map_Ka file
};

// The OBJ text (naming the library mtlName) and the MTL text. False with the reason in error
// when a mesh is inconsistent (array sizes, an index out of range, a name with white space).
bool FormatObj(const std::vector<ObjMesh>& meshes, const std::string& mtlName, std::string& obj, std::string& error);
std::string FormatMtl(const std::vector<ObjMaterial>& materials);
