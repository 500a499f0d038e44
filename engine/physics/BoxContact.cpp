// The contact point of a new contact between two boxes of which at least one moves: the first
// box, swept by the frame's relative motion, is checked to meet the second; both are stepped back
// in time until a face separates them, then moved forward again, and the corners or edge
// crossings that pass the separating faces are averaged.
#include <cmath>

#include "engine/physics/Collision3DSystem.h"

namespace {

constexpr float kAxisLengthSquaredMin = 1.4210855e-14f;  // 2^-46
constexpr float kSegmentEnd = 1.0000001f;

// The parameter t at which start + edge t meets the face's plane; false when the segment is
// parallel to the plane or t lies outside 0..1.
bool SegmentPlaneParameter(const Vector3& start, const Vector3& edge, const BoxFace& face, float& t)
{
    const float nd = Vector3::Dot(face.normal, edge);
    if (nd == 0.0f)
        return false;
    t = -Vector3::Dot(face.normal, start - face.cornerPoint) / nd;
    return t >= 0.0f && t <= kSegmentEnd;
}

BoxFace Moved(const BoxFace& face, const Vector3& by)
{
    BoxFace f = face;
    f.cornerPoint = face.cornerPoint + by;
    return f;
}

// Crosses the four edges of a face with the other face's plane; counts the crossings that lie
// within the other face.
void CrossEdges(const BoxFace& face, const BoxFace& other, Vector3& sum, int& count)
{
    const Vector3& c = face.cornerPoint;
    const Vector3 starts[4] = {c, c, c + face.edgeOne, c + face.edgeTwo};
    const Vector3 edges[4] = {face.edgeOne, face.edgeTwo, face.edgeTwo, face.edgeOne};
    for (int i = 0; i < 4; ++i) {
        float t = 0.0f;
        if (!SegmentPlaneParameter(starts[i], edges[i], other, t))
            continue;
        const Vector3 p = starts[i] + edges[i] * t;
        if (PointInFace(p, other)) {
            sum += p;
            ++count;
        }
    }
}

}  // namespace

bool Collision3DSystem::ComputeContactPoint(Collision3D& a, Collision3D& b, Vector3& point)
{
    const bool boxes = a.m_type == kColliderBox && b.m_type == kColliderBox;
    // Other pairs never get a point: with none given the answer is no, whatever the sweep finds.
    if (!boxes && IsNoContactPoint(point))
        return false;
    Vector3 va, vb;
    OwnerWorldVelocity(a, va);
    OwnerWorldVelocity(b, vb);
    if (!OverlapSwept(a, b, (va - vb) * m_dt))
        return false;
    if (boxes)
        point = BoxContactPoint(a, b, va, vb);
    return !IsNoContactPoint(point);
}

bool Collision3DSystem::OverlapSwept(Collision3D& a, Collision3D& b, const Vector3& s)
{
    BuildColliderShape(a, m_shapeA);
    BuildColliderShape(b, m_shapeB);
    const float r = m_shapeA.radius + m_shapeB.radius;
    if ((m_shapeA.centre - m_shapeB.centre).Length() > r)
        return false;
    m_gjkA = &m_shapeA;
    m_gjkB = &m_shapeB;
    bool enclosed = false;
    RunGjk(m_shapeA.SurfacePoint() - m_shapeB.SurfacePoint(), s, enclosed);
    return enclosed;
}

void Collision3DSystem::BuildBoxFaces(const Vector3& displacementA, const Vector3& displacementB)
{
    for (int i = 0; i < 8; ++i) {
        m_cornersA[i] = m_baseCornersA[i] + displacementA;
        m_cornersB[i] = m_baseCornersB[i] + displacementB;
    }
    BuildFacesFromCorners(m_baseCornersA, displacementA, m_facesA);
    BuildFacesFromCorners(m_baseCornersB, displacementB, m_facesB);
}

bool Collision3DSystem::FindSeparatingFaces()
{
    m_recordedFaces.clear();
    auto allInFront = [](const BoxFace& face, const Vector3* corners) {
        for (int i = 0; i < 8; ++i)
            if (!(Vector3::Dot(face.normal, corners[i] - face.cornerPoint) > 0.0f))
                return false;
        return true;
    };
    for (uint8_t f = 0; f < 6; ++f)
        if (allInFront(m_facesA[f], m_cornersB))
            m_recordedFaces.push_back({0, f});
    for (uint8_t f = 0; f < 6; ++f)
        if (allInFront(m_facesB[f], m_cornersA))
            m_recordedFaces.push_back({1, f});
    return !m_recordedFaces.empty();
}

void Collision3DSystem::ProjectionInterval(const Vector3& axis, const Vector3* corners, const Vector3& shift,
                                           float& lo, float& hi)
{
    lo = hi = Vector3::Dot(corners[0] + shift, axis);
    for (int i = 1; i < 8; ++i) {
        const float p = Vector3::Dot(corners[i] + shift, axis);
        lo = p < lo ? p : lo;
        hi = p > hi ? p : hi;
    }
}

bool Collision3DSystem::AxisSeparates(const Vector3& axis, const Vector3* a, const Vector3* b)
{
    float loA, hiA, loB, hiB;
    ProjectionInterval(axis, a, Vector3{}, loA, hiA);
    ProjectionInterval(axis, b, Vector3{}, loB, hiB);
    return hiA < loB || hiB < loA;
}

void Collision3DSystem::FindEdgeAxes()
{
    m_edgeAxes.clear();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const Vector3 axis = Vector3::Cross(m_facesA[i].normal, m_facesB[j].normal);
            if (axis.LengthSquared() <= kAxisLengthSquaredMin)
                continue;
            if (AxisSeparates(axis, m_cornersA, m_cornersB))
                m_edgeAxes.push_back(axis);
        }
    }
}

Vector3 Collision3DSystem::BoxContactPoint(Collision3D& a, Collision3D& b, const Vector3& va, const Vector3& vb)
{
    BuildColliderShape(a, m_shapeA);
    BuildColliderShape(b, m_shapeB);
    if (m_shapeA.cornerCount < 8 || m_shapeB.cornerCount < 8)
        return kNoContactPoint;
    for (int i = 0; i < 8; ++i) {
        m_baseCornersA[i] = m_shapeA.Corner(i);
        m_baseCornersB[i] = m_shapeB.Corner(i);
    }
    const int32_t n = m_subSteps;
    const float h = m_dt / static_cast<float>(n);

    // 1. Step back until a face separates the boxes.
    int32_t kStar = n - 1;
    for (int32_t k = 0; k < n; ++k) {
        const float back = -static_cast<float>(k) * h;
        BuildBoxFaces(va * back, vb * back);
        if (FindSeparatingFaces()) {
            kStar = k;
            break;
        }
    }
    // 2. Edge axes that separate the boxes at that step.
    FindEdgeAxes();
    // 3. Forward displacements.
    const float forward = h * static_cast<float>(n + kStar + 1);
    const Vector3 fa = va * forward;
    const Vector3 fb = vb * forward;

    // 4. Corners that pass the separating faces or lie within the separating slabs.
    m_pointsA.clear();
    m_pointsB.clear();
    for (const RecordedFace& rf : m_recordedFaces) {
        if (rf.ofB == 0) {
            const BoxFace& face = m_facesA[rf.face];
            for (const Vector3& corner : m_cornersB) {
                const Vector3 q = corner + fb;
                if (Vector3::Dot(face.normal, q - (face.cornerPoint + fa)) <= 0.0f)
                    m_pointsB.push_back(q);
            }
        } else {
            const BoxFace& face = m_facesB[rf.face];
            for (const Vector3& corner : m_cornersA) {
                const Vector3 q = corner + fa;
                if (Vector3::Dot(face.normal, q - (face.cornerPoint + fb)) <= 0.0f)
                    m_pointsA.push_back(q);
            }
        }
    }
    for (const Vector3& axis : m_edgeAxes) {
        float loA, hiA, loB, hiB;
        ProjectionInterval(axis, m_cornersA, fa, loA, hiA);
        ProjectionInterval(axis, m_cornersB, fb, loB, hiB);
        for (const Vector3& corner : m_cornersB) {
            const Vector3 q = corner + fb;
            const float p = Vector3::Dot(q, axis);
            if (p >= loA && p <= hiA)
                m_pointsB.push_back(q);
        }
        for (const Vector3& corner : m_cornersA) {
            const Vector3 q = corner + fa;
            const float p = Vector3::Dot(q, axis);
            if (p >= loB && p <= hiB)
                m_pointsA.push_back(q);
        }
    }

    // 5. The first result that exists. Faces are those of the step found, moved forward by their
    // box's displacement.
    {
        Vector3 sum{};
        int count = 0;
        for (const Vector3& p : m_pointsA) {
            bool inside = true;
            for (const BoxFace& face : m_facesB)
                if (Vector3::Dot(face.normal, p - (face.cornerPoint + fb)) > 0.0f) {
                    inside = false;
                    break;
                }
            if (inside) {
                sum += p;
                ++count;
            }
        }
        if (count > 0)
            return sum * (1.0f / static_cast<float>(count));
    }
    {
        Vector3 sum{};
        int count = 0;
        for (const Vector3& p : m_pointsB) {
            bool inside = true;
            for (const BoxFace& face : m_facesA)
                if (!(Vector3::Dot(face.normal, p - (face.cornerPoint + fa)) < 0.0f)) {
                    inside = false;
                    break;
                }
            if (inside) {
                sum += p;
                ++count;
            }
        }
        if (count > 0)
            return sum * (1.0f / static_cast<float>(count));
    }
    {
        const Vector3 ca = m_shapeA.centre;
        const Vector3 cb = m_shapeB.centre;
        Vector3 sum{};
        int count = 0;
        for (const BoxFace& faceA : m_facesA) {
            const BoxFace movedA = Moved(faceA, fa);
            if (!(Vector3::Dot(movedA.normal, cb - movedA.cornerPoint) >= 0.0f))
                continue;
            for (const BoxFace& faceB : m_facesB) {
                const BoxFace movedB = Moved(faceB, fb);
                if (!(Vector3::Dot(movedB.normal, ca - movedB.cornerPoint) >= 0.0f))
                    continue;
                CrossEdges(movedA, movedB, sum, count);
                CrossEdges(movedB, movedA, sum, count);
            }
        }
        if (count > 0)
            return sum * (1.0f / static_cast<float>(count));
    }
    return kNoContactPoint;
}
