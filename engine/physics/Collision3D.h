#pragma once
// The collider (engine component, type index 4): a sphere or an oriented box at an offset from its
// object's origin, carried by the object's world matrix, on one of the sixteen collision layers.
// It keeps the list of colliders it touches and, once per frame, tells the gameplay components of
// its own object that a contact began, continues or ended. The shape queries (world matrix,
// centre, surface point, support point) serve the collision system's narrow phase and gameplay.
//
// World shape: M = W * T, W the owner Transform's world matrix and T the translation by Offset, so
// the offset turns and scales with the object. A sphere's world radius is Dimensions.x times the
// length of M's first column; a box's world corners are M applied to its eight local corners.
#include <cfloat>
#include <cstdint>
#include <vector>

#include "engine/core/EngineComponent.h"
#include "engine/core/Maths.h"
#include "engine/core/System.h"
#include "engine/physics/ContactStore.h"

class Collision3DSystem;
class GameObject;
class Transform;
struct ObjectHandle;

enum Collision3DType : int32_t {
    kColliderSphere = 0,
    kColliderBox = 1,
};

inline constexpr int32_t kCollisionLayerCount = 16;

// What the collider fitting learns of the owner's renderer.
enum class RendererBoundsResult {
    NoRenderer,  // the owner has no renderer: a unit box
    NoMesh,      // a renderer without a mesh: the shape is left as it is
    Bounds,      // the renderer's mesh part bounds were written
};
// Answers, for a game object index, the bounding half-extents and centre of its renderer's mesh
// part. The default reads the owner's Renderer and the graphics resource table's part bounds;
// tools and tests may put another in its place (null puts the default back).
using MeshBoundsProvider = RendererBoundsResult (*)(int32_t ownerObject, Vector3& halfExtents, Vector3& centre);
void SetMeshBoundsProvider(MeshBoundsProvider provider);
MeshBoundsProvider GetMeshBoundsProvider();

class Collision3D : public EngineComponent<Collision3D, Collision3DSystem, "Collision3D", kTypeCollision3D> {
public:
    static void RegisterProperties();
    // The registered factory: a collider for the owner from the collision system (null without
    // one).
    static Component* Create(int32_t owner);

    // A box with no extent, eight corners at the origin, empty lists, layer -1 (in no list).
    Collision3D();

    // Binds a new or reused record to its owner: not raycastable, fitted to the renderer, empty
    // contact lists with room for four, on layer 0.
    void SetUp(int32_t owner);

    // Shape setters. FitToRenderer: a box around the owner's mesh part (each half-extent at least
    // 0.5 in magnitude, sign kept), a (0.5, 0.5, 0.5) box at the origin without a renderer, nothing
    // for a renderer without a mesh.
    void FitToRenderer();
    void SetBox(const Vector3& halfExtents, const Vector3& offset);
    // 0 sphere or 1 box; anything else, or the current type, changes nothing. A box that becomes
    // a sphere takes Dimensions.x as its radius; a sphere that becomes a box keeps the corners it
    // last built.
    void SetType(int32_t type);
    int32_t GetType() const { return m_type; }
    // Sphere: (x, x, x). Box: (x, y, z) and the corners rebuilt.
    void SetDimensions(float x, float y, float z);
    void SetDimensionsVector(const Vector3& d) { SetDimensions(d.x, d.y, d.z); }
    const Vector3& GetDimensions() const { return m_dimensions; }
    void SetOffset(float x, float y, float z) { m_offset = {x, y, z}; }
    void SetOffsetVector(const Vector3& o) { m_offset = o; }
    const Vector3& GetOffset() const { return m_offset; }
    void SetRaycastable(bool raycastable) { m_raycastable = raycastable ? 1 : 0; }
    bool IsRaycastable() const { return m_raycastable != 0; }
    // Moves the collider to another layer's list. A layer outside 0 to 15 is refused with one line
    // on stderr and the collider stays where it is.
    void SetMaskLayer(int32_t layer);
    int32_t GetMaskLayer() const { return m_maskLayer; }
    // The "MaskLayer" property's unsigned form.
    uint32_t GetMaskLayerValue() const { return static_cast<uint32_t>(m_maskLayer); }
    void SetMaskLayerValue(uint32_t layer);

    // World-space shape queries.
    Matrix4x4 GetWorldMatrix() const;
    Vector3 GetWorldCenter() const;
    // Sphere: Dimensions.x times the length of M's first column.
    float GetWorldRadius() const;
    // The length of M's rotation and scale part applied to Dimensions.
    float GetWorldBoundingRadius() const;
    // Box: M applied to corner 1. Sphere: the centre plus the radius along +X. Else zero.
    Vector3 GetSurfacePoint() const;
    // The farthest point along direction d, then moved by the displacement s when that takes it
    // farther along d. A zero direction counts as +X.
    Vector3 Support(const Vector3& d, const Vector3& s) const;
    const std::vector<Vector3>& Corners() const { return m_corners; }

    // Contacts. The lists live in the collision system's contact store (see ContactStore.h);
    // finding, adding and freeing an entry take the same time however many the collider has, and
    // growing a list takes the store's reserved room instead of allocating.
    // Marks the entry naming other Continuing, or adds a New one (into the last freed entry,
    // keeping its point, else appended with the point (0, 0, 0)). Nothing for its own index.
    void AddContact(int32_t other);
    void SetContactPoint(int32_t other, const Vector3& point);
    // Marks every entry Ended (the start of the frame's pass).
    void MarkContactsEnded();
    // Enter, stay or exit calls on the own object's gameplay components for every entry; ended
    // entries are freed. An entry whose other object no longer has a collider is freed without a
    // call.
    void DispatchContacts();
    // The handle of each current contact's object, in list order.
    std::vector<ObjectHandle> GetContactObjects() const;
    void GetContactObjects(std::vector<ObjectHandle>& out) const;
    // True when some entry names other (in any state).
    bool HasContactWith(int32_t other) const;
    // The entries in list order (freed ones hold other -1), and the freed entries' positions, the
    // last one freed last. Valid until the next change to any collider's contacts.
    ContactStore::Entries Contacts() const;
    ContactStore::FreeSlots FreeContactSlots() const;

    Vector3 m_offset{};
    Vector3 m_dimensions{};
    int32_t m_type = kColliderBox;
    std::vector<Vector3> m_corners;
    uint8_t m_raycastable = 0;
    int32_t m_maskLayer = -1;

    // The owner's Transform as last found (index and generation); taken again through the owner
    // object when it no longer resolves to a transform of that owner.
    mutable CompHandle<Transform> m_transform;
    // The owner's rigid body as last found, and the collision system's owners epoch then.
    mutable int32_t m_ownerBody = -1;
    mutable uint32_t m_ownerBodyEpoch = UINT32_MAX;
    // This collider's room in the contact store (kNoContactSpan: none yet).
    static constexpr uint32_t kNoContactSpan = UINT32_MAX;
    uint32_t m_contactSpan = kNoContactSpan;

    ~Collision3D();
    Collision3D(const Collision3D&) = delete;
    Collision3D& operator=(const Collision3D&) = delete;

    // The owner's Transform: through the cached handle, else found through the owner object.
    const Transform* OwnerTransform() const;

private:
    friend class Collision3DSystem;
    void BuildCorners();
    void FreeContact(uint32_t entry);
};
