#pragma once
// The collision system (system-table row 4): owns every collider, sorts them into sixteen layers,
// and once per frame finds which colliders of enabled layer pairs touch, records the contacts in
// both colliders and dispatches them to gameplay as enter, stay and exit calls. Before the pair
// tests it casts the pick ray from the mouse cursor through the current camera and keeps the
// nearest raycastable collider it hits.
//
// Pair tests follow the layer-pair loops: for a = 0..15, for b = a..15 with the pair enabled,
// every pair within layer a (earlier slot first) or every (slot of a, slot of b) pair, in slot
// order. A pair is rejected when the squared distance of the world centres exceeds 1.1 times the
// squared sum of the bounding radii, else a GJK search decides, with the first collider swept by
// the two rigid bodies' relative motion over the frame.
//
// Broad phase: per layer, the colliders' bounding boxes (covering the rejection sphere) go into a
// uniform grid over x and z whose cell size follows the colliders' typical size; colliders much
// larger than a cell are tested against the whole other list. The candidate pairs of each layer
// pair are sorted back into the loops' order before they are tested. The contacts, their order and the callbacks are therefore
// those of the plain loops; SetBroadPhaseEnabled(false) runs the plain loops (for comparison).
#include <cstdint>
#include <vector>

#include "engine/core/System.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/Collision3D.h"

class GameObject;

struct PickRay {
    Vector3 origin;
    Vector3 direction;  // unit length
};

// One face of a box: corner point, two edges from it, normal = edge one x edge two (outward, not
// normalised).
struct BoxFace {
    Vector3 edgeOne;
    Vector3 edgeTwo;
    Vector3 cornerPoint;
    Vector3 normal;
};

// Faces of a box from its eight corners (corner order of Collision3D); faces 0..5 face +z, +x,
// +y, -x, -y, -z.
void BuildFacesFromCorners(const Vector3* corners, const Vector3& displacement, BoxFace* faces);
// p, a point of the face's plane, lies within the face.
bool PointInFace(const Vector3& p, const BoxFace& face);

// What the pick ray is cast from: the cursor in back-buffer pixels, the back buffer's size, and
// the current camera's view.
struct PickView {
    float cursorX = 0.0f;
    float cursorY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    Vector3 position;
    Vector3 forward{0.0f, 0.0f, 1.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
    float fieldOfView = 0.0f;  // vertical, radians
    float nearZ = 0.0f;
    float farZ = 0.0f;
    float aspect = 1.0f;
};
// Fills the view and answers true; false when there is nothing to cast from (the pick then finds
// nothing). The default reads the input manager's cursor scaled to the back buffer, the graphics
// device's back-buffer size and aspect ratio, and the camera system's current view; tools and
// tests may put another in its place (null puts the default back).
using PickViewProvider = bool (*)(PickView& out);
void SetPickViewProvider(PickViewProvider provider);
PickViewProvider GetPickViewProvider();
// The ray through the cursor: the unprojection of the cursor's point on the near and far planes.
// False when the view's matrices cannot be inverted or the points coincide.
bool ComputePickRay(const PickView& view, PickRay& out);

class Collision3DSystem : public System<Collision3DSystem, Collision3D> {
public:
    static constexpr int32_t kLayerCount = kCollisionLayerCount;
    static constexpr int32_t kPoolReserve = 8192;
    static constexpr int32_t kMaxSupportPoints = 49;
    static constexpr int32_t kSubSteps = 6;

    Collision3DSystem();
    ~Collision3DSystem() override;

    // Row level start: scratch reset, masks zero, the layer lists emptied, the pool reserved to
    // 8192 records, then the pair (0, 0) enabled.
    void Start();
    // Row level clear: masks, layer lists, pick faces and simplex emptied; every record dropped.
    void Clear();

    // Enables layers a and b against each other (both directions). A layer outside 0 to 15 is
    // refused with one line on stderr. Nothing disables a pair before the next level start.
    void EnableLayerPair(int32_t a, int32_t b);
    bool IsLayerPairEnabled(int32_t a, int32_t b) const;
    uint32_t LayerMask(int32_t layer) const;
    // Into the layer's last free slot, else appended. A layer outside 0 to 15 is refused with one
    // line on stderr.
    void AddToLayer(int32_t index, int32_t layer);
    // The first slot holding index becomes -1 and its position joins the free slots. Nothing for
    // layer -1, another layer outside 0 to 15, an empty list or an index not in it.
    void RemoveFromLayer(int32_t index, int32_t layer);
    const std::vector<int32_t>& LayerColliders(int32_t layer) const;
    const std::vector<int32_t>& LayerFreeSlots(int32_t layer) const;

    // A collider for owner: the last freed index reused, else a record appended; stamped and set
    // up (fitted to the owner's renderer, on layer 0).
    Collision3D* AddComponent(int32_t owner = -1);
    // Row Remove: out of its layer, both flag bytes cleared, the index freed. Nothing for an
    // index outside the pool or a record already free.
    void Remove(int32_t index);
    Collision3D* Get(int32_t index) { return GetRecord(index); }

    // The frame pass with the frame timer's scaled delta, or with dt.
    void Update();
    void Update(float dt);

    // Pick result of the last Update: the ray, the distance of the nearest hit (-1 none) and the
    // object it belongs to (null none).
    const PickRay& GetPickRay() const { return m_pickRay; }
    bool HasPickRay() const { return m_hasPickRay; }
    float GetPickDistance() const { return m_pickDistance; }
    GameObject* GetPickedObject() const;

    // Narrow phase, for the frame pass and for tests.
    // Overlap of a and b this frame; wantPoint tells the caller to store point in both entries.
    bool Overlap(Collision3D& a, Collision3D& b, bool& wantPoint, Vector3& point);
    // The world velocity of a collider's owner's Active rigid body; false (and zero) when none.
    bool OwnerWorldVelocity(const Collision3D& collider, Vector3& out) const;
    // v = vA - vB; moving when either side has an Active body; separating when both have one, A
    // moves away from B and B does not move toward A.
    void RelativeVelocity(const Collision3D& a, const Collision3D& b, Vector3& v, bool& moving, bool& separating);

    // Contact point of a new contact (both boxes only). True when a point was found.
    bool ComputeContactPoint(Collision3D& a, Collision3D& b, Vector3& point);
    // The overlap search with a swept by s, without the velocity step.
    bool OverlapSwept(Collision3D& a, Collision3D& b, const Vector3& s);
    Vector3 BoxContactPoint(Collision3D& a, Collision3D& b, const Vector3& va, const Vector3& vb);

    // Pick tests against one collider: true and the distance along the ray on a hit.
    bool PickSphere(const PickRay& ray, const Collision3D& collider, float& distance) const;
    bool PickBox(const PickRay& ray, const Collision3D& collider, float& distance);
    // Sets the pick ray from the installed view provider; false when there is none.
    bool BuildPickRay();

    void SetBroadPhaseEnabled(bool enabled) { m_broadPhase = enabled; }
    bool IsBroadPhaseEnabled() const { return m_broadPhase; }
    float FrameDelta() const { return m_dt; }
    // Pair tests run by the last Update (the pairs that reached the distance rejection).
    int32_t PairTestsLastFrame() const { return m_pairTests; }

private:
    // A collider's slot in a layer list with the box around its rejection sphere.
    struct BoundsElement {
        float minX, maxX, minY, maxY, minZ, maxZ;
        int32_t slot;      // position in the layer's collider list
        int32_t collider;  // pool index
        int32_t cellX0, cellX1, cellZ0, cellZ1;  // grid cells covered (x and z)
        uint8_t big;       // spans too many cells (or is not finite): tested against all
    };
    struct GridEntry {
        int32_t cellX, cellZ;
        uint32_t element;  // index into m_elements
        uint32_t bucket;
    };
    struct Candidate {
        int32_t slotA, slotB;
        int32_t a, b;
    };
    struct LayerGrid {
        uint32_t begin = 0, end = 0;        // elements of the layer in m_elements
        uint32_t bucketBase = 0;            // first of mask + 2 bucket starts in m_bucketStarts
        uint32_t mask = 0;                  // bucket count - 1 (a power of two)
        uint32_t bigBegin = 0, bigEnd = 0;  // the layer's big elements in m_bigElements
    };

    // What the pair tests of one frame read of a collider and its owner, computed once per frame
    // (nothing moves while the pairs are tested).
    struct FrameCache {
        uint32_t shapeStamp = 0;
        uint32_t motionStamp = 0;
        Matrix4x4 world;
        Vector3 centre;
        float radius = 0.0f;
        Vector3 velocity;   // world velocity of the owner's Active rigid body
        Vector3 position;   // the owner Transform's world position
        uint8_t hasBody = 0;
    };
    const FrameCache& CachedShape(int32_t index);
    const FrameCache& CachedMotion(int32_t index);
    void ShapeFor(Collision3D& collider, ColliderShape& out);

    bool IsLive(int32_t index) const;
    void PairTest(int32_t a, int32_t b);
    void TestLayerPairs();
    void TestWithinLayer(int32_t layer);
    void TestAcrossLayers(int32_t a, int32_t layer);
    // Broad phase (the uniform grid over x and z, per layer).
    void ReserveBroadPhase();
    void TestLayerPairsGrid();
    void BuildLayerElements(uint32_t neededLayers);
    void BuildLayerGrids(uint32_t neededLayers);
    void GridPairsWithinLayer(int32_t layer);
    void GridPairsAcrossLayers(int32_t a, int32_t b);
    void TestCandidates();

    // GJK.
    Vector3 MinkowskiSupport(const Vector3& d, const Vector3& s) const;
    bool RunGjk(const Vector3& firstDirection, const Vector3& s, bool& enclosed);
    void GjkLineCase(Vector3& d);
    bool GjkTriangleCase(Vector3& d);
    // 1 enclosed, 0 not, -1 undecidable (non-finite values).
    int GjkTetrahedronCase(Vector3& d);
    void SimplexDropOldest();
    void FixDegenerateDirection(Vector3& d) const;

    // Box contact point helpers.
    void BuildBoxFaces(const Vector3& displacementA, const Vector3& displacementB);
    bool FindSeparatingFaces();
    void FindEdgeAxes();
    static bool AxisSeparates(const Vector3& axis, const Vector3* a, const Vector3* b);
    static void ProjectionInterval(const Vector3& axis, const Vector3* corners, const Vector3& shift, float& lo,
                                   float& hi);

    // Face and corner scratch of the box contact point, and the pick faces.
    BoxFace m_facesA[6]{};
    BoxFace m_facesB[6]{};
    Vector3 m_cornersA[8]{};
    Vector3 m_cornersB[8]{};
    Vector3 m_baseCornersA[8]{};  // world corners now, before any displacement
    Vector3 m_baseCornersB[8]{};
    BoxFace m_pickFaces[6]{};

    PickRay m_pickRay{};
    bool m_hasPickRay = false;
    float m_pickDistance = -1.0f;
    int32_t m_pickedObject = -1;
    int32_t m_pickedGeneration = 0;

    Vector3 m_simplex[4]{};
    int32_t m_simplexSize = 0;
    ColliderShape m_shapeA;
    ColliderShape m_shapeB;

    int32_t m_layerCount = kLayerCount;
    std::vector<int32_t> m_freeSlots[kLayerCount];
    std::vector<int32_t> m_layers[kLayerCount];
    uint32_t m_masks[kLayerCount]{};
    int32_t m_subSteps = kSubSteps;
    float m_dt = 0.0f;
    int32_t m_pairTests = 0;

    // Box contact point, per call.
    struct RecordedFace {
        uint8_t ofB;  // 0: a face of A, 1: a face of B
        uint8_t face;
    };
    std::vector<RecordedFace> m_recordedFaces;
    std::vector<Vector3> m_edgeAxes;
    std::vector<Vector3> m_pointsA;
    std::vector<Vector3> m_pointsB;

    // Per-frame cache, used while the pairs are tested.
    std::vector<FrameCache> m_frameCache;
    uint32_t m_frameStamp = 0;
    bool m_cacheActive = false;

    // Broad phase.
    bool m_broadPhase = true;
    float m_cellInverse = 1.0f;
    std::vector<BoundsElement> m_elements;
    LayerGrid m_grids[kLayerCount];
    std::vector<GridEntry> m_gridScratch;
    std::vector<GridEntry> m_gridEntries;   // by layer, then by bucket
    std::vector<uint32_t> m_bucketStarts;   // per layer: bucket start offsets into m_gridEntries
    std::vector<uint32_t> m_bigElements;
    std::vector<float> m_extents;           // scratch for the cell size
    std::vector<Candidate> m_candidates;
};
