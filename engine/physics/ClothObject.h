#pragma once
// A hanging sheet of cloth: a gameplay component that builds its own grid mesh and simulates it.
//
// At start it makes a model of its own named UniqueName (a procedural model of the model cache,
// held through the model row table) with one part of the same name, fills that part with a
// double-sided grid of Rows x Columns vertices spanning Width along local x and Height along
// local y, and gives it to the object's Renderer (one is added, with shader type 0, when the
// object has none). It makes one particle per grid point, distance constraints between
// neighbouring particles, and pins up to four particles in place.
//
// Every update (with BindTimeStep: once MaxTimeStep seconds have gathered, one step at most per
// frame) it advances the particles with a damped verlet step under gravity, wind and the turns
// and moves of its object, relaxes the constraints Rigidness times, optionally pushes particles
// back through the sheet's own triangles (SelfIntersect), and writes the positions and new
// normals back into the mesh. The particles live in the object's local space: the object's
// transform carries the drawn sheet; world-space gravity and wind are turned into it.
//
// An empty UniqueName, a grid of fewer than 2 x 2 points, a sheet whose vertices would not fit one
// mesh of the model row table (GraphicsMgr::kScratchBytes; checked before anything is made), or a
// UniqueName whose mesh part is already held (another live cloth of that name, or a copy of one)
// leaves the component inactive for good; the last two say so in one stderr line naming the
// object. Whatever a failed start acquired is given back. The mesh part and the Renderer stay
// with the object when the component goes; a cloth whose mesh is released under it (its Renderer
// gave it up) stops and becomes inactive.
//
// Choices where the simulation leaves room: a turn of the object is followed when any component
// of its world rotation changed; the turn swings the particles about the object's own origin;
// the self-intersection search covers the whole step (t from 0 to 1).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameplayComponent.h"
#include "engine/core/Maths.h"
#include "engine/core/System.h"
#include "engine/graphics/device/GraphicsDevice.h"

class Transform;
struct Model;
struct MeshPart;

// One point of the sheet. It moves only while weight exceeds FLT_EPSILON (free: 1, pinned: 0).
struct ClothParticle {
    float weight = 1.0f;
    float damping = 0.0f;
    Vector3 position;
    Vector3 previousPosition;
    Vector3 acceleration;

    bool IsFree() const { return weight > kMathEpsilon; }
};

// Keeps two particles at their rest distance. The particles are addresses inside the cloth's
// particle list, which is reserved once and never grows.
struct ClothConstraint {
    ClothParticle* a = nullptr;
    ClothParticle* b = nullptr;
    float restLength = 0.0f;
};

// Moves both ends of the constraint toward its rest length, each free end by half the error; a
// pinned end stays and its partner still moves only by its half.
void SatisfyClothConstraint(ClothConstraint& constraint);
// new = position + (position - previous) * (1 - damping) + acceleration * h^2 for a free
// particle; the acceleration is then cleared. A pinned particle is left untouched.
void IntegrateClothParticle(ClothParticle& particle, float h);

class ClothObject : public GameComponent<ClothObject, "ClothObject"> {
public:
    // Constraint passes per step are capped here, so that a mistyped "Rigidness" (such as -1)
    // cannot stall the frame.
    static constexpr uint32_t kMaxRigidness = 1024;
    // The work of one step is bounded, so that no sheet stalls the frame: particles times
    // constraint passes, and (with SelfIntersect) front triangles times particles. A start refuses
    // a sheet beyond either bound; a Rigidness raised later runs only the passes the bound allows,
    // and self-intersection turned on later on a sheet beyond its bound is skipped.
    static constexpr uint64_t kMaxParticlePasses = 131072;
    static constexpr uint64_t kMaxSelfIntersectPairs = 131072;

    ClothObject() = default;
    ClothObject(const ClothObject&) = delete;
    ClothObject& operator=(const ClothObject&) = delete;

    static void RegisterProperties();

    // Builds the sheet, its mesh and its Renderer (see the header comment); inactive on failure.
    void Start() override;
    // One simulated step when one is due, then the mesh write-back. With BindTimeStep the step
    // is MaxTimeStep once TimeStepAccum has gathered it (whole steps beyond one are dropped);
    // without it, or when MaxTimeStep is not a positive number, the step is dt.
    void Update(float dt) override;

    // "DampingFactor": stored; while the component is Active every particle also gets the value
    // clamped to 0..1.
    float GetDampingFactor() const { return DampingFactor; }
    void SetDampingFactor(float damping);

    // Fills part with the grid (2 x Rows x Columns vertices with normals and texture
    // coordinates, front and back triangles) and makes the particles, corner counts and
    // constraints. Rows and Columns must be at least 2; part's lists are replaced.
    void BuildGrid(MeshPart& part);
    // Steps 3 to 9 of a step of length h (gravity, wind, turn and move following, constraints,
    // integration, self-intersection) for an object at world rotation q and world position p.
    void Simulate(float h, const Quaternion& worldRotation, const Vector3& worldPosition);
    // Writes the particle positions and the mean triangle normals into part (front and back
    // halves). part must be the one BuildGrid filled.
    void WriteMesh(MeshPart& part) const;
    // WriteMesh into the cloth's own mesh part, then the device buffers are rebuilt. The
    // component becomes inactive when its mesh has gone (its model row was released).
    void UpdateMesh();

    // Where the particles last followed the object (world space).
    const Vector3& LastWorldPosition() const { return m_lastWorldPosition; }
    const Quaternion& LastWorldRotation() const { return m_lastWorldRotation; }
    void SetLastWorldPose(const Vector3& position, const Quaternion& rotation)
    {
        m_lastWorldPosition = position;
        m_lastWorldRotation = rotation;
    }

    const std::vector<ClothParticle>& Particles() const { return m_particles; }
    std::vector<ClothParticle>& Particles() { return m_particles; }
    const std::vector<ClothConstraint>& Constraints() const { return m_constraints; }
    const std::vector<uint32_t>& CornerCounts() const { return m_cornerCounts; }
    // The front-face triangle list (three particle indices each).
    const std::vector<uint32_t>& FrontIndices() const { return m_frontIndices; }
    // The cloth's mesh part in the model row table; (-1, -1) before a successful start.
    MeshHandle GetMesh() const { return m_mesh; }

    // The world rotation of a transform: its local rotation turned by each ancestor's local
    // rotation in turn, nearest first.
    static Quaternion WorldRotationOf(const Transform& transform);

    // Published properties (see RegisterProperties).
    std::string UniqueName;
    uint32_t Rows = 1000;
    uint32_t Columns = 1000;
    float Width = 1000.0f;
    float Height = 1000.0f;
    uint32_t Rigidness = 15;
    uint8_t SelfIntersect = 0;
    uint8_t GravityEnabled = 1;
    Vector3 Gravity{0.0f, -9.8f, 0.0f};
    Vector3 WindForce{0.0f, 0.0f, 0.0f};
    float MovementMultiplier = 10.0f;
    uint8_t BindTimeStep = 1;
    float MaxTimeStep = 1.0f / 60.0f;
    float TimeStepAccum = 0.0f;
    uint32_t PinIndexOne = 0;
    uint32_t PinIndexTwo = 999;
    uint32_t PinIndexThree = 0xFFFFFFFFu;
    uint32_t PinIndexFour = 0xFFFFFFFFu;
    float DampingFactor = 0.01f;

private:
    void ApplyWind(const Vector3& wind);
    void SelfIntersectStep();
    // The cloth's mesh part when its model row still holds it unchanged, else null.
    MeshPart* ResolvePart() const;
    // Gives back what a failed start acquired and leaves the component inactive.
    void FailStart();

    std::vector<ClothParticle> m_particles;     // index = row * Columns + column
    std::vector<ClothConstraint> m_constraints;  // in creation order
    std::vector<uint32_t> m_cornerCounts;        // front-face triangle corners per particle
    std::vector<uint32_t> m_frontIndices;        // copy of the mesh's front-face indices
    size_t m_vertexCount = 0;                    // particles; the mesh has twice as many vertices
    MeshHandle m_mesh;
    int32_t m_meshNameHash = 0;
    Model* m_model = nullptr;      // the model the row held at start, to notice a replaced row
    CompHandle<Transform> m_transform;
    Vector3 m_lastWorldPosition;
    Quaternion m_lastWorldRotation;
};
