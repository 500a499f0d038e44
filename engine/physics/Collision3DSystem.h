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
// larger than a cell are tested against the whole other list. Only layers holding live colliders
// get a grid, each holding just the cells its colliders cover, and a layer pair with an empty side
// is passed over, so the work follows the colliders present, not the layers or the field's extent. Each collider's partners are taken
// from the grid in list order (the grid keeps its cells' colliders in that order), so the pairs
// are tested in the loops' order without sorting them. The contacts, their order and the
// callbacks are therefore those of the plain loops; SetBroadPhaseEnabled(false) runs the plain
// loops (for comparison).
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
    // Broad-phase cells one collider may cover per axis; one that covers more meets every other.
    static constexpr int32_t kMaxGridCells = 8;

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
    // The same; with restIsZero a body whose velocity is zero answers (0, 0, 0) without turning it.
    bool OwnerWorldVelocity(const Collision3D& collider, Vector3& out, bool restIsZero) const;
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

    // The contact lists of every collider.
    ContactStore& ContactLists() { return m_contactStore; }
    const ContactStore& ContactLists() const { return m_contactStore; }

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
    // One cell a collider covers, with what the pair checks read of the collider (so the walk
    // over a cell reads the grid alone).
    struct GridEntry {
        float minX, maxX, minY, maxY, minZ, maxZ;
        uint32_t element;  // index into m_elements
    };
    struct GridCell {
        int32_t x, z;
        bool operator==(const GridCell&) const = default;
    };
    // A layer's grid: the cells its colliders cover this frame, numbered as met, each with the
    // starts of its four groups of entries; a table finds a cell's number from its coordinates.
    struct LayerGrid {
        uint32_t begin = 0, end = 0;        // elements of the layer in m_elements
        uint32_t cellBase = 0;              // its cells' coordinates in m_cellCoords
        uint32_t cellCount = 0;
        uint32_t keyBase = 0;               // its 4 x cell count + 1 starts in m_cellStarts
        uint32_t tableBase = 0;             // its table in m_cellTable (cell numbers, -1 free)
        uint32_t tableMask = 0;             // table size - 1 (a power of two)
        uint32_t bigBegin = 0, bigEnd = 0;  // the layer's big elements in m_bigElements
        uint32_t blockBase = 0;             // its boxes four at a time in m_boxBlocks
    };
    // Four elements' boxes side by side, for the direct walk; lanes past a layer's end hold NaN,
    // which meets nothing.
    struct alignas(16) BoxBlock {
        float minX[4], maxX[4], minY[4], maxY[4], minZ[4], maxZ[4];
    };

    struct TurnedVelocity;
    // The motion of a collider's owner: its Transform's world position and, when it has an Active
    // rigid body, that body's world velocity.
    struct OwnerMotion {
        Vector3 velocity;
        Vector3 position;
        uint8_t hasBody = 0;
        uint8_t live = 0;  // in a frame's proxy: the collider takes part in this frame's pairs
        uint8_t ball = 0;  // in a frame's proxy: the shape is a sphere of a finite radius, 0 or more
    };
    OwnerMotion MotionOf(const Collision3D& collider) const;
    // The same with the owner's Transform already found and the owners epoch already taken.
    OwnerMotion MotionOf(const Collision3D& collider, const Transform* t, uint32_t epoch) const;
    // The same, the world velocity taken from turned when its inputs are the same (and kept there).
    OwnerMotion MotionOf(const Collision3D& collider, const Transform* t, uint32_t epoch,
                         TurnedVelocity* turned) const;
    // v = vA - vB; moving when either side has a body; separating when both have one, A moves away
    // from B and B does not move toward A.
    static void RelativeMotion(const OwnerMotion& a, const OwnerMotion& b, Vector3& v, bool& moving,
                               bool& separating);

    // What the pair tests of one frame read of a live collider and its owner, taken once per frame
    // in pool order before the pairs are tested (nothing moves while they are): the owner's motion,
    // the collider's list in the contact store, the centre and radius of the rejection and the
    // inner radius. The world shape, built in the same walk, is kept apart (m_shapes), so that the
    // walks over every collider, the rejection of a pair and the overlaps that the centres and
    // radii decide read this small record alone.
    struct FrameProxy {
        OwnerMotion motion;
        uint32_t contactSpan = Collision3D::kNoContactSpan;
        Vector3 centre;
        float radius = 0.0f;
        float innerRadius = 0.0f;
    };
    void BuildFrameProxies();
    bool IsCached(const Collision3D& collider) const;
    // This frame's world shape of live collider index.
    const ColliderShape& FrameShape(int32_t index) const { return m_shapes[static_cast<std::size_t>(index)]; }
    // The pool index is in use and active as the frame's records were taken.
    bool IsLiveThisFrame(int32_t index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < m_proxies.size() &&
               m_proxies[static_cast<std::size_t>(index)].motion.live;
    }
    // The frame's dispatch, in pool order.
    void DispatchAll();
    // The collider's world shape: this frame's when the pair tests run, else built into scratch.
    const ColliderShape& ShapeFor(const Collision3D& collider, ColliderShape& scratch);
    // The overlap test on two colliders' shapes and motions; a and b are their indices, spanA a's
    // contact list; the records are taken from the pool when not given. With the frame's records
    // of both, the shapes are read only where the records do not decide.
    bool OverlapOf(int32_t a, int32_t b, const ColliderShape& sa, const ColliderShape& sb, const OwnerMotion& ma,
                   const OwnerMotion& mb, uint32_t spanA, bool& wantPoint, Vector3& point,
                   Collision3D* recordA = nullptr, Collision3D* recordB = nullptr,
                   const FrameProxy* proxyA = nullptr, const FrameProxy* proxyB = nullptr);

    // During the frame's dispatch: the collider that the owner of collider index holds, found
    // once and kept until a handler runs (handlers may change what objects hold).
    Collision3D* ColliderHeldByOwnerOf(int32_t index) { return ColliderHeldByOwnerOf(index, OwnersEpoch()); }
    Collision3D* ColliderHeldByOwnerOf(int32_t index, uint32_t epoch)
    {
        const std::size_t i = static_cast<std::size_t>(index);
        if (i < m_held.size() && m_held[i].epoch == epoch)
            return m_held[i].collider >= 0 ? &m_pool[static_cast<std::size_t>(m_held[i].collider)] : nullptr;
        return FindHeldCollider(index, epoch);
    }
    // The same, the memo brought up to date.
    Collision3D* FindHeldCollider(int32_t index, uint32_t epoch);
    // True when the owner of every collider index from first to first + count - 1 (all in the
    // pool) holds a collider.
    bool AllHeldByOwners(int32_t first, uint32_t count, uint32_t epoch);
    // The collider in the slot of the object that owns record (null when none or not in use).
    Collision3D* HeldByOwnerOf(const Collision3D& record) const;
    // What objects hold (which collider, which rigid body) changes only when colliders or bodies
    // are added or removed, or the scene's objects change; the epoch moves on whenever any of that
    // did since it was last looked at, and what was found about an owner is kept until it does.
    uint32_t OwnersEpoch() const;
    // The index of the rigid body that the collider's owner holds (-1 none, -2 no owner), kept
    // with the collider for the epoch.
    int32_t OwnerBodyIndex(const Collision3D& collider) const;

    friend class Collision3D;
    // The pool index of the collider held (-1 none): the record is taken from the pool when asked
    // for, and the memo stays small (the dispatch reads it for every entry of every list).
    struct HeldCollider {
        uint32_t epoch = UINT32_MAX;
        int32_t collider = -1;
    };
    struct OwnersState {
        uint32_t colliders = 0, bodies = 0;
        int32_t objects = 0;
        const void* scene = nullptr;
        bool operator==(const OwnersState&) const = default;
    };

    bool IsLive(int32_t index) const;
    void PairTest(int32_t a, int32_t b);
    // As PairTest; with laterForB, the entry in b's list is written later (by ApplyLaterAdds), so
    // that each list takes its new entries in runs rather than one at a time across every list.
    // A list's own changes keep their order: a list is brought up to date before it is read or
    // changed directly.
    void PairTest(int32_t a, int32_t b, bool laterForB);
    void AddLater(int32_t self, int32_t other, const Vector3* point);
    // While the tests of one first collider run, its new entries without a point of their own are
    // gathered and written to its list in one run: before its list is read, before an entry with a
    // point and when the run ends.
    void StartRun(int32_t self);
    void FlushRun();
    void EndRun();
    // The run's consecutive colliders wait as a range (m_runFirst, m_runCount) after m_runOthers:
    // a short one joins m_runOthers when the range breaks, a long one is written as a range.
    void RunTake(int32_t other)
    {
        if (m_runCount > 0 && other == m_runFirst + static_cast<int32_t>(m_runCount)) {
            ++m_runCount;
            return;
        }
        SpillRunRange();
        m_runFirst = other;
        m_runCount = 1;
    }
    void SpillRunRange();
    void FlushRunOthers();
    void ApplyLaterAdds(int32_t self);
    void ApplyLaterAdds();
    void TestLayerPairs();
    void TestWithinLayer(int32_t layer);
    void TestAcrossLayers(int32_t a, int32_t layer);
    // Broad phase (the uniform grid over x and z, per layer).
    void ReserveBroadPhase();
    void TestLayerPairsGrid();
    void BuildLayerElements(uint32_t neededLayers);
    void BuildLayerGrids(uint32_t neededLayers);
    // The number of a cell in a layer's grid; -1 when no collider of the layer covers it.
    int32_t FindCell(const LayerGrid& g, int32_t cx, int32_t cz) const;
    // f(p, q) for every pair of elements, p of layer grid ga and q of gb (within one layer p
    // before q), that the grid puts together.
    template <class F>
    void ForEachGridPair(const LayerGrid& ga, const LayerGrid& gb, F&& f);
    // The pair tests of layers a and b (a <= b), in the order of the plain loops.
    void GridPairs(int32_t a, int32_t b);
    // The pair tests of layers a and b (a <= b) without a grid, for layers with few colliders.
    void DirectPairs(int32_t a, int32_t b);
    // The walk over the layer's grid gives its pairs in the loops' order (a crowd in one cell).
    bool PairsComeInOrder(const LayerGrid& g) const;

    // The narrow phase on two world shapes (a swept by sweep): true when they overlap. Spheres
    // are decided by their distance; a pair whose inner balls meet overlaps without a search.
    bool ShapesOverlap(const ColliderShape& a, const ColliderShape& b, const Vector3& sweep);

    // GJK over the shapes m_gjkA and m_gjkB.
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
    const ColliderShape* m_gjkA = &m_shapeA;
    const ColliderShape* m_gjkB = &m_shapeB;

    int32_t m_layerCount = kLayerCount;
    std::vector<int32_t> m_freeSlots[kLayerCount];
    std::vector<int32_t> m_layers[kLayerCount];
    // Per layer and collider index: how often the index is in the layer's list, and its slot
    // when it is there once (so a removal need not search the list).
    struct LayerPlace {
        int32_t slot = -1;
        int32_t count = 0;
    };
    std::vector<LayerPlace> m_layerPlaces[kLayerCount];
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

    // Per-frame data of every collider (by pool index), used while the pairs are tested.
    std::vector<FrameProxy> m_proxies;
    std::vector<ColliderShape> m_shapes;
    // By pool index: what the collider's shape in m_shapes was built from (its owner's world
    // matrix, its offset, dimensions, type and corners).
    struct ShapeInputs {
        Matrix4x4 ownerWorld;
        Vector3 offset;
        Vector3 dimensions;
        Vector3 corners[8];
        int32_t type = 0;
        uint32_t cornerCount = 0;
        bool hasTransform = false;
        bool built = false;
        bool Same(const Collision3D& c, const Transform* t) const;
        void Take(const Collision3D& c, const Transform* t);
    };
    std::vector<ShapeInputs> m_shapeInputs;
    // By pool index: the owner's world velocity last turned, and what it was turned from (its
    // body's velocity, its rotation, its parent and the parent's world matrix), compared bit for
    // bit: a body whose owner keeps its heading keeps the turned velocity.
    struct TurnedVelocity {
        Matrix4x4 parentWorld;
        Quaternion rotation;
        Vector3 velocity;
        Vector3 world;
        const Transform* parent = nullptr;
        bool built = false;
    };
    std::vector<TurnedVelocity> m_turnedVelocities;
    // By pool index: the collider's list held entries as the frame's records were taken, or took
    // one in the pass (the dispatch visits these alone while no other list can have gained any).
    std::vector<uint64_t> m_listsInUse;
    bool m_cacheActive = false;

    // Contact lists, and the dispatch's colliders held by the other objects.
    ContactStore m_contactStore;
    std::vector<HeldCollider> m_held;
    // For m_goneEpoch, by collider index: how many colliders below it are not held by their
    // owners. Counted once the colliders asked about one by one in that epoch reach the pool's size.
    std::vector<uint32_t> m_goneBefore;
    uint32_t m_goneEpoch = UINT32_MAX;
    uint32_t m_goneAskedEpoch = UINT32_MAX;
    std::size_t m_goneAsked = 0;
    uint32_t m_colliderChanges = 0;  // colliders added, removed, cleared
    mutable OwnersState m_ownersState;
    mutable uint32_t m_ownersEpoch = 0;
    bool m_storeClosing = false;  // the records are being dropped with the whole store

    // Broad phase.
    bool m_broadPhase = true;
    float m_cellInverse = 1.0f;
    std::vector<BoundsElement> m_elements;
    std::vector<int32_t> m_elementColliders;  // each element's collider, side by side
    LayerGrid m_grids[kLayerCount];
    std::vector<GridEntry> m_gridEntries;   // by layer, then by cell and group; m_gridEntryCount in use
    std::size_t m_gridEntryCount = 0;
    std::vector<uint32_t> m_entryKeys;      // while a layer's grid is built: each entry's cell and group
    std::vector<uint32_t> m_cellStarts;     // per layer: where each cell's groups start in m_gridEntries
    std::vector<GridCell> m_cellCoords;     // per layer: each cell's coordinates, by number
    std::vector<int32_t> m_cellTable;       // per layer: open-addressed table of cell numbers
    std::vector<uint32_t> m_bigElements;
    std::vector<BoxBlock> m_boxBlocks;
    std::vector<float> m_extents;           // scratch for the cell size
    struct ElementPair {
        uint32_t p, q;
    };
    std::vector<ElementPair> m_pairScratch;  // the pairs of a layer pair as the grid gives them, up to its room
    std::vector<uint32_t> m_partners;       // every first collider's partners, by first collider
    // Entries waiting to be written to their lists: each collider's in a chain, oldest first. An
    // entry is eight bytes: the other collider and the link to the chain's next entry, whose top
    // bits tell the point (none given, the no-point value, or one kept in m_laterPoints), or that
    // it stands for a run of entries with the no-point value naming other, other + 1, ... (as many
    // as m_laterCounts holds for it).
    struct LaterAdd {
        int32_t other;
        uint32_t link;
        uint32_t Next() const { return link & kLaterIndexMask; }
        uint32_t PointKind() const { return link >> kLaterKindShift; }
    };
    static constexpr uint32_t kLaterKindShift = 30;
    static constexpr uint32_t kLaterIndexMask = (1u << kLaterKindShift) - 1;
    static constexpr uint32_t kLaterEnd = kLaterIndexMask;  // no next entry
    static constexpr uint32_t kLaterNoPoint = 0, kLaterNonePoint = 1, kLaterKeptPoint = 2, kLaterNoneRun = 3;
    static constexpr std::size_t kLaterAddRoom = std::size_t{1} << 18;
    static constexpr uint32_t kLaterRun = 32;  // entries a list takes in one run while applying
    const Vector3* LaterPoint(uint32_t at, const LaterAdd& add) const;
    std::vector<LaterAdd> m_laterAdds;
    std::vector<Vector3> m_laterPoints;  // by entry, for the points kept
    std::vector<uint32_t> m_laterCounts;  // by entry, for the runs
    std::vector<uint32_t> m_laterFirst;  // by collider: its chain's first and last (kNoLater: none)
    std::vector<uint32_t> m_laterLast;
    // By collider: while its chain's last entry has the no-point value, the other collider after
    // the last one it names (an entry for that one widens it into a run); else -1. The run's
    // length is written to m_laterCounts when the entry stops being the last or is applied.
    std::vector<int32_t> m_laterRunEnd;
    void CloseLaterRun(std::size_t index);
    std::vector<int32_t> m_laterColliders;  // colliders whose chain was started
    int32_t m_runSelf = -1;
    std::vector<int32_t> m_runOthers;
    int32_t m_runFirst = 0;
    uint32_t m_runCount = 0;
    static constexpr uint32_t kShortRunRange = 16;
    static constexpr std::size_t kRunRoom = 4096;
    static constexpr uint32_t kNoLater = UINT32_MAX;
    std::vector<uint32_t> m_partnerStarts;

};
