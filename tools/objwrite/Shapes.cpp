#include "tools/objwrite/Shapes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTau = 6.28318530718f;

Vector3 Normalised(const Vector3& v)
{
    const float len = v.Length();
    return len > 0.0f ? v * (1.0f / len) : Vector3{0.0f, 1.0f, 0.0f};
}

// A flat quad a b c d (in order around it) facing along normal.
void Quad(ObjMesh& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& normal)
{
    const uint32_t i0 = m.Add(a, normal, {0, 0});
    const uint32_t i1 = m.Add(b, normal, {1, 0});
    const uint32_t i2 = m.Add(c, normal, {1, 1});
    const uint32_t i3 = m.Add(d, normal, {0, 1});
    m.Triangle(i0, i1, i2);
    m.Triangle(i0, i2, i3);
}

void AddBox(ObjMesh& m, const Vector3& centre, const Vector3& half)
{
    const float x0 = centre.x - half.x, x1 = centre.x + half.x;
    const float y0 = centre.y - half.y, y1 = centre.y + half.y;
    const float z0 = centre.z - half.z, z1 = centre.z + half.z;
    // Each face seen from outside: top-left, top-right, bottom-right, bottom-left.
    Quad(m, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {x0, y0, z0}, {0, 0, -1});  // front (-z)
    Quad(m, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, {x1, y0, z1}, {0, 0, 1});   // back
    Quad(m, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {-1, 0, 0});  // left
    Quad(m, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, {x1, y0, z0}, {1, 0, 0});   // right
    Quad(m, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}, {0, 1, 0});   // top
    Quad(m, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0, -1, 0});  // bottom
}

struct ProfilePoint {
    float r;
    float y;
};

// A surface of revolution about the y axis through `axis`: one smooth band per profile, the
// profile running from the top down (normals then point outwards).
void AddLathe(ObjMesh& m, const std::vector<ProfilePoint>& profile, int segments, const Vector3& axis = {})
{
    const size_t n = profile.size();
    float total = 0.0f;
    std::vector<float> along(n, 0.0f);
    for (size_t i = 1; i < n; ++i) {
        total += std::hypot(profile[i].r - profile[i - 1].r, profile[i].y - profile[i - 1].y);
        along[i] = total;
    }
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    for (size_t i = 0; i < n; ++i) {
        const ProfilePoint& prev = profile[i > 0 ? i - 1 : i];
        const ProfilePoint& next = profile[i + 1 < n ? i + 1 : i];
        const float tr = next.r - prev.r;
        const float ty = next.y - prev.y;
        for (int s = 0; s <= segments; ++s) {
            const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(a), sn = std::sin(a);
            const Vector3 p{axis.x + profile[i].r * c, axis.y + profile[i].y, axis.z + profile[i].r * sn};
            const Vector3 normal = Normalised(Vector3{-ty * c, tr, -ty * sn});
            m.Add(p, normal, {static_cast<float>(s) / static_cast<float>(segments), total > 0 ? along[i] / total : 0});
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (uint32_t i = 0; i + 1 < n; ++i)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = first + i * row + s, b = a + 1, c = a + row, d = c + 1;
            if (m.positions[a] == m.positions[c] && m.positions[b] == m.positions[d])
                continue;
            if (!(m.positions[a] == m.positions[b]))
                m.Triangle(a, b, d);
            if (!(m.positions[c] == m.positions[d]))
                m.Triangle(a, d, c);
        }
}

// A tube of the given radius along a path of centre points.
void AddTube(ObjMesh& m, const std::vector<Vector3>& path, float radius, int segments)
{
    const size_t n = path.size();
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    for (size_t i = 0; i < n; ++i) {
        const Vector3 t = Normalised(path[i + 1 < n ? i + 1 : i] - path[i > 0 ? i - 1 : i]);
        Vector3 side = Vector3::Cross(t, {0, 0, 1});
        if (side.LengthSquared() < 1e-6f)
            side = Vector3::Cross(t, {1, 0, 0});
        side = Normalised(side);
        const Vector3 other = Normalised(Vector3::Cross(t, side));
        for (int s = 0; s <= segments; ++s) {
            const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 normal = side * std::cos(a) + other * std::sin(a);
            m.Add(path[i] + normal * radius, normal,
                  {static_cast<float>(i) / static_cast<float>(n - 1), static_cast<float>(s) / static_cast<float>(segments)});
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (uint32_t i = 0; i + 1 < n; ++i)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = first + i * row + s, b = a + 1, c = a + row, d = c + 1;
            m.Triangle(a, b, d);
            m.Triangle(a, d, c);
        }
}

// A closed cylinder (or cone, when the radii differ) along +z from z0 to z1.
void AddSolidAlongZ(ObjMesh& m, float r0, float r1, float z0, float z1, int segments)
{
    ObjMesh part;
    // Built about the y axis, then turned so that +y becomes +z.
    AddLathe(part, {{0, z1}, {r1, z1}}, segments);
    AddLathe(part, {{r1, z1}, {r0, z0}}, segments);
    AddLathe(part, {{r0, z0}, {0, z0}}, segments);
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (size_t i = 0; i < part.positions.size(); ++i) {
        const Vector3& p = part.positions[i];
        const Vector3& n = part.normals[i];
        // (x, y, z) -> (x, -z, y): a proper rotation, so the turning of the faces is kept.
        m.Add({p.x, -p.z, p.y}, {n.x, -n.z, n.y}, part.uvs[i]);
    }
    for (uint32_t i : part.indices)
        m.indices.push_back(base + i);
}

}  // namespace

ObjMesh MakeBox()
{
    ObjMesh m;
    m.name = "Box";
    AddBox(m, {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    return m;
}

ObjMesh MakeSphere()
{
    ObjMesh m;
    m.name = "Sphere";
    std::vector<ProfilePoint> profile;
    const int rings = 16;
    for (int i = 0; i <= rings; ++i) {
        const float a = kTau * 0.5f * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({0.5f * std::sin(a), 0.5f * std::cos(a)});
    }
    AddLathe(m, profile, 32);
    // The lathe's normals follow the profile; on a sphere they are exactly radial.
    for (size_t i = 0; i < m.positions.size(); ++i)
        m.normals[i] = Normalised(m.positions[i]);
    return m;
}

ObjMesh MakePlane()
{
    ObjMesh m;
    m.name = "Plane";
    // Seen from above: the far edge (+z) at the top of the texture.
    Quad(m, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, {0, 1, 0});
    return m;
}

ObjMesh MakeCylinder()
{
    ObjMesh m;
    m.name = "Cylinder";
    AddLathe(m, {{0, 0.5f}, {0.5f, 0.5f}}, 32);
    AddLathe(m, {{0.5f, 0.5f}, {0.5f, -0.5f}}, 32);
    AddLathe(m, {{0.5f, -0.5f}, {0, -0.5f}}, 32);
    return m;
}

ObjMesh MakeArrow()
{
    ObjMesh m;
    m.name = "Arrow";
    AddSolidAlongZ(m, 0.05f, 0.05f, -0.5f, 0.25f, 16);  // shaft
    AddSolidAlongZ(m, 0.15f, 0.0f, 0.25f, 0.5f, 16);    // head
    return m;
}

ObjMesh MakeViewer()
{
    ObjMesh m;
    m.name = "Viewer";
    AddBox(m, {0, 0, -0.2f}, {0.2f, 0.25f, 0.3f});          // body
    AddSolidAlongZ(m, 0.12f, 0.25f, 0.1f, 0.5f, 4);          // lens hood opening forwards
    AddSolidAlongZ(m, 0.1f, 0.1f, -0.5f, -0.3f, 12);         // film drum at the back
    return m;
}

ObjMesh MakeTeapot()
{
    ObjMesh m;
    m.name = "Teapot";
    // Body: a rounded pot, open at the top under the lid.
    AddLathe(m,
             {{0.30f, 0.20f}, {0.38f, 0.16f}, {0.44f, 0.06f}, {0.46f, -0.06f}, {0.42f, -0.18f}, {0.34f, -0.26f},
              {0.26f, -0.30f}, {0.0f, -0.30f}},
             32);
    // Lid with its knob.
    AddLathe(m, {{0.0f, 0.36f}, {0.05f, 0.35f}, {0.05f, 0.30f}, {0.12f, 0.27f}, {0.26f, 0.22f}, {0.31f, 0.19f}}, 32);
    // Spout on the +x side and handle on the -x side.
    std::vector<Vector3> spout, handle;
    for (int i = 0; i <= 8; ++i) {
        const float t = static_cast<float>(i) / 8.0f;
        spout.push_back({0.38f + 0.30f * t, -0.10f + 0.34f * t * t + 0.08f * t, 0.0f});
        const float a = kTau * 0.5f * t - kTau * 0.25f;  // half a turn from the top to the bottom
        handle.push_back({-0.40f - 0.16f * std::cos(a), 0.02f - 0.16f * std::sin(a), 0.0f});
    }
    AddTube(m, spout, 0.06f, 12);
    AddTube(m, handle, 0.04f, 10);
    // Centred and scaled to fit the unit cube like the other parts.
    Vector3 lo = m.positions[0], hi = m.positions[0];
    for (const Vector3& p : m.positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const Vector3 centre = (lo + hi) * 0.5f;
    const Vector3 size = hi - lo;
    const float scale = 1.0f / std::max(size.x, std::max(size.y, size.z));
    for (Vector3& p : m.positions)
        p = (p - centre) * scale;
    return m;
}

std::vector<ObjMesh> MakePrimitives(const std::string& material)
{
    std::vector<ObjMesh> all = {MakeBox(), MakeSphere(), MakeTeapot(), MakePlane(), MakeCylinder(), MakeArrow(),
                                MakeViewer()};
    for (ObjMesh& m : all)
        m.material = material;
    return all;
}
