/*
 * Builds indexed triangle meshes in memory and turns them into OBJ and material library text.
 * Vertices are appended first, since adding a triangle reads the positions and normals its indices
 * name. Formatting then checks each mesh before appending its text, and carries a running vertex
 * offset from one mesh to the next. Nothing here touches the disk; the caller gets strings.
 */
#include "tools/objwrite/ObjWriter.h"

#include <cstdio>

namespace {

bool IsToken(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            return false;
    return true;
}

void AppendF(std::string& out, const char* format, double a, double b, double c)
{
    // Three %.6g numbers take at most 13 characters each, so with these short formats the line is
    // never cut off.
    char line[128];
    std::snprintf(line, sizeof line, format, a, b, c);
    out += line;
}

}  // namespace

uint32_t ObjMesh::Add(const Vector3& p, const Vector3& n, const Vector2& uv)
{
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    return static_cast<uint32_t>(positions.size() - 1);
}

void ObjMesh::Triangle(uint32_t a, uint32_t b, uint32_t c)
{
    // Front faces turn clockwise seen from the front: in left-handed space (b - a) x (c - a)
    // then points out of the front.
    const Vector3 facing = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
    // The sum serves as the mean because only the sign of the dot product matters. At exactly
    // zero, as for a triangle without area, the given order stays.
    const Vector3 mean = normals[a] + normals[b] + normals[c];
    if (Vector3::Dot(facing, mean) < 0.0f)
        std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

bool FormatObj(const std::vector<ObjMesh>& meshes, const std::string& mtlName, std::string& obj, std::string& error)
{
    // Replaces whatever obj held; after a failure it may keep the text of the meshes already
    // accepted.
    obj = "# Written by objwrite.\n";
    if (!mtlName.empty()) {
        if (!IsToken(mtlName)) {
            error = "the library name has white space";
            return false;
        }
        obj += "mtllib " + mtlName + "\n";
    }
    size_t base = 1;  // OBJ indices are 1-based and counted over the whole file
    for (const ObjMesh& m : meshes) {
        const size_t n = m.positions.size();
        // An empty material is allowed and just leaves out the usemtl line, but an empty mesh name
        // is refused.
        if (!IsToken(m.name) || (!m.material.empty() && !IsToken(m.material))) {
            error = "mesh \"" + m.name + "\": names must be single words";
            return false;
        }
        if (n == 0 || m.normals.size() != n || m.uvs.size() != n || m.indices.empty() || m.indices.size() % 3 != 0) {
            error = "mesh " + m.name + ": every vertex needs a normal and a uv, and the faces triangles";
            return false;
        }
        for (uint32_t i : m.indices)
            if (i >= n) {
                error = "mesh " + m.name + ": an index is out of range";
                return false;
            }
        obj += "g " + m.name + "\n";
        if (!m.material.empty())
            obj += "usemtl " + m.material + "\n";
        for (const Vector3& p : m.positions)
            AppendF(obj, "v %.6g %.6g %.6g\n", p.x, p.y, -p.z);
        for (const Vector2& t : m.uvs)
            AppendF(obj, "vt %.6g %.6g %.6g\n", t.x, 1.0 - t.y, 0.0);
        for (const Vector3& v : m.normals)
            AppendF(obj, "vn %.6g %.6g %.6g\n", v.x, v.y, -v.z);
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            char line[128];
            // One number serves position, uv and normal because the three arrays were checked to
            // be equally long. Indices 0, 1, 2 with base 1 give "f 3/3/3 2/2/2 1/1/1".
            const size_t c = m.indices[i + 2] + base, b = m.indices[i + 1] + base, a = m.indices[i] + base;
            std::snprintf(line, sizeof line, "f %zu/%zu/%zu %zu/%zu/%zu %zu/%zu/%zu\n", c, c, c, b, b, b, a, a, a);
            obj += line;
        }
        obj += "# end of " + m.name + "\n";
        // After a first mesh of 24 vertices base is 25, so index 0 of the second is written as 25.
        base += n;
    }
    return true;
}

std::string FormatMtl(const std::vector<ObjMaterial>& materials)
{
    std::string mtl = "# Written by objwrite.\n";
    for (const ObjMaterial& m : materials) {
        mtl += "newmtl " + m.name + "\n";
        if (!m.texture.empty())
            mtl += "map_Ka " + m.texture + "\n";
    }
    return mtl;
}
