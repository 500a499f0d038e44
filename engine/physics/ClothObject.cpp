/*
 * Simulates a rectangular sheet of particles joined by distance constraints and draws it as a
 * two-sided mesh. Starting checks the sheet's size and cost, lays out the grid in a named mesh
 * part and passes that mesh to the Renderer; any failure on the way leaves the component inactive.
 * Each update then gathers forces on the particles, relaxes the constraints, integrates,
 * optionally resolves self-intersection and writes positions and normals back to the mesh.
 * Particles live in the object's local space, so world vectors are rotated into it first.
 * Constraints hold raw pointers into the particle array, which therefore must not be resized after
 * the grid is built.
 */
#include "engine/physics/ClothObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/physics/CubicSolver.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/graphics/models/Model.h"
#include "engine/graphics/models/Primitives.h"
#include "engine/graphics/render/Renderer.h"
#include "engine/graphics/device/Shaders.h"

TW_REGISTER_COMPONENT(ClothObject);

namespace {

// A frame that gathered more whole steps than this drops the rest by remainder instead.
constexpr int kMaxStepSubtractions = 8;

Vector3 Divide(const Vector3& v, float s) { return {v.x / s, v.y / s, v.z / s}; }

float Axis(const Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

ModelRowTable* ModelRows()
{
    // Null while the graphics manager has no resources, so callers have to test the result before
    // using the table.
    GraphicsResources* resources = GraphicsMgr::Instance().resources;
    return resources ? &resources->modelRows : nullptr;
}

// Bytes per vertex of a shader type's vertex format (0 when it has none).
int32_t VertexBytesOf(int32_t format)
{
    const VertexBuilder builder = DefaultVertexBuilder(format);
    if (builder == nullptr)
        return 0;
    // The stride is measured by running the real builder on a one-vertex part. The part carries
    // every attribute a format might read, so that no format finds an empty stream.
    MeshPart probe;
    probe.positions.assign(1, Vector3{});
    probe.normals.assign(1, Vector3{0.0f, 0.0f, 1.0f});
    probe.tangents.assign(1, Vector3{1.0f, 0.0f, 0.0f});
    probe.uvs.assign(1, Vector2{});
    probe.boneIndices.assign(1, {0, 0, 0, 0});
    probe.boneWeights.assign(1, {1.0f, 0.0f, 0.0f, 0.0f});
    std::vector<uint8_t> staging;
    int32_t stride = 0;
    return builder(VertexSourceOf(probe), staging, stride) > 0 ? stride : 0;
}

const char* OwnerName(const ClothObject& cloth)
{
    // A negative owner means the component is attached to nothing. The empty string keeps the %s
    // of the error messages supplied with a valid pointer.
    const GameObject* owner = cloth.GetOwner() >= 0 ? cloth.GetGameObject() : nullptr;
    return owner ? owner->GetName().c_str() : "";
}

}  // namespace

// ---- particle operations ----------------------------------------------------------------------

void SatisfyClothConstraint(ClothConstraint& constraint)
{
    ClothParticle& a = *constraint.a;
    ClothParticle& b = *constraint.b;
    const Vector3 delta = b.position - a.position;
    const float length = delta.Length();
    // s is the share of the current distance that is in excess. With restLength 1 and length 2, s
    // is 0.5 and each end moves a quarter of delta, 0.5, which restores the distance to 1. If one
    // end is pinned only the other moves, so a single pass leaves 1.5 and further passes close the
    // rest. Coinciding particles give a zero delta and stay where they are; MaxFloat prevents the
    // division by zero.
    const float s = 1.0f - constraint.restLength / MaxFloat(length, kMathEpsilon);
    const Vector3 correction = delta * s * 0.5f;
    if (a.IsFree())
        a.position += correction;
    if (b.IsFree())
        b.position -= correction;
}

void IntegrateClothParticle(ClothParticle& particle, float h)
{
    if (!particle.IsFree())
        return;
    // Verlet integration: velocity is not stored but implied by the distance from
    // previousPosition. Moving from 1 to 2 with damping 0.1 and no acceleration leads to 2.9. Any
    // code that moves a particle without touching previousPosition therefore also changes its
    // speed.
    const Vector3 old = particle.position;
    particle.position =
        old + (old - particle.previousPosition) * (1.0f - particle.damping) + particle.acceleration * (h * h);
    particle.previousPosition = old;
    // Forces are summed into acceleration afresh for each step; without this reset they would pile
    // up from step to step.
    particle.acceleration = Vector3{};
}

// ---- properties -------------------------------------------------------------------------------

void ClothObject::RegisterProperties()
{
    // The grid size, the sheet dimensions, the name and the pins are read while starting, so
    // changing them later does not reshape a running sheet. DampingFactor goes through a setter
    // because each particle keeps its own copy. Rigidness and SelfIntersect are read at every
    // step, which is why Simulate checks their cost again.
    AddProperty<&ClothObject::UniqueName>("UniqueName");
    AddProperty<&ClothObject::Rows>("Rows");
    AddProperty<&ClothObject::Columns>("Columns");
    AddProperty<&ClothObject::Width>("Width");
    AddProperty<&ClothObject::Height>("Height");
    AddProperty<&ClothObject::GetDampingFactor, &ClothObject::SetDampingFactor>("DampingFactor");
    AddProperty<&ClothObject::Rigidness>("Rigidness");
    AddProperty<&ClothObject::SelfIntersect, kPropBool>("SelfIntersect");
    AddProperty<&ClothObject::GravityEnabled, kPropBool>("GravityEnabled");
    AddProperty<&ClothObject::Gravity>("Gravity");
    AddProperty<&ClothObject::WindForce>("WindForce");
    AddProperty<&ClothObject::MovementMultiplier>("MovementMultiplier");
    AddProperty<&ClothObject::BindTimeStep, kPropBool>("BindTimeStep");
    AddProperty<&ClothObject::MaxTimeStep>("MaxTimeStep");
    AddProperty<&ClothObject::TimeStepAccum>("TimeStepAccum");
    AddProperty<&ClothObject::PinIndexOne>("PinIndexOne");
    AddProperty<&ClothObject::PinIndexTwo>("PinIndexTwo");
    AddProperty<&ClothObject::PinIndexThree>("PinIndexThree");
    AddProperty<&ClothObject::PinIndexFour>("PinIndexFour");
}

// Stores the raw value in the property and, on an active cloth, copies it to the particles clamped
// to 0..1: a value of 1.5 is kept as 1.5 but applied as 1, which removes all carried-over motion.
// While inactive only the property changes, and BuildGrid passes it on to new particles.
void ClothObject::SetDampingFactor(float damping)
{
    DampingFactor = damping;
    if (!IsActive())
        return;
    const float clamped = damping < 0.0f ? 0.0f : (damping > 1.0f ? 1.0f : damping);
    for (ClothParticle& p : m_particles)
        p.damping = clamped;
}

// Composes rotations from the transform up to its root, with each parent multiplied on the left:
// for parent P and grandparent G the result is G * (P * q). Reversing the factors would give a
// different orientation, since quaternion products do not commute.
Quaternion ClothObject::WorldRotationOf(const Transform& transform)
{
    Quaternion q = transform.GetRotation();
    for (const Transform* parent = transform.GetParent(); parent != nullptr; parent = parent->GetParent())
        q = Quaternion::Multiply(parent->GetRotation(), q);
    return q;
}

// ---- start ------------------------------------------------------------------------------------

void ClothObject::FailStart()
{
    // Undoes a start at whatever stage it stopped; a negative row means nothing was acquired yet.
    // It gives back the cloth's own hold on the mesh, so it must not run once Start has released
    // that hold itself.
    if (ModelRowTable* rows = ModelRows(); rows != nullptr && m_mesh.row >= 0)
        rows->ReleaseMesh(m_mesh.row, m_mesh.part);
    m_mesh = MeshHandle{};
    m_model = nullptr;
    // Swapping with an empty vector frees the memory, which clear() would keep. Constraints point
    // into the particles, so the two arrays have to go together.
    std::vector<ClothParticle>().swap(m_particles);
    std::vector<ClothConstraint>().swap(m_constraints);
    std::vector<uint32_t>().swap(m_cornerCounts);
    std::vector<uint32_t>().swap(m_frontIndices);
    m_vertexCount = 0;
    SetActive(false);
}

// Runs its checks from cheap to costly. Until the model is acquired, a failure just deactivates
// the component; from then on it goes through FailStart, so that the mesh hold and the grid arrays
// are given up as well.
void ClothObject::Start()
{
    if (UniqueName.empty() || Rows < 2 || Columns < 2) {  // a grid of one row or column has no triangles
        SetActive(false);
        return;
    }
    GameObject* owner = GetOwner() >= 0 ? GetGameObject() : nullptr;
    Transform* transform = owner ? owner->GetTransform() : nullptr;
    ModelRowTable* rows = ModelRows();
    if (owner == nullptr || transform == nullptr || rows == nullptr) {
        SetActive(false);
        return;
    }

    // The whole sheet (front and back vertices) must fit one mesh of the row table; a larger one
    // is refused before anything is made.
    Renderer* renderer = owner->GetRenderer();
    // Without a Renderer the size is computed for shader type 0, the type of the one added further
    // down.
    const int32_t format = renderer ? renderer->GetShaderType() : 0;
    // Widened before multiplying, because two 32-bit counts can overflow a 32-bit product.
    const uint64_t particles = static_cast<uint64_t>(Rows) * Columns;
    // A format without a vertex builder reports 0 bytes; the position-only size serves as a floor
    // and keeps the next division valid.
    const uint64_t vertexBytes = static_cast<uint64_t>(std::max(VertexBytesOf(format), kPositionOnlyVertexBytes));
    // Dividing the limit avoids the overflow that multiplying particles by bytes could cause. The
    // factor 2 covers the back side: with 32-byte vertices each particle takes 64 bytes.
    if (particles > GraphicsMgr::kScratchBytes / (2 * vertexBytes)) {
        std::fprintf(stderr,
                     "ClothObject on \"%s\": a %u x %u sheet needs %llu vertices, more than one mesh may hold "
                     "(%zu bytes); not started\n",
                     OwnerName(*this), Rows, Columns, static_cast<unsigned long long>(particles * 2),
                     GraphicsMgr::kScratchBytes);
        SetActive(false);
        return;
    }

    const uint64_t passes = std::min(Rigidness, kMaxRigidness);
    // Two triangles per quad: a 3 x 4 sheet has 2 * 2 * 3 = 12 triangles. With its 12 particles,
    // self-intersection would test 144 pairs a step.
    const uint64_t triangles = 2ull * (Rows - 1ull) * (Columns - 1ull);
    if (particles * passes > kMaxParticlePasses) {
        std::fprintf(stderr,
                     "ClothObject on \"%s\": a %u x %u sheet relaxed %u times a step is %llu particle passes, "
                     "more than the %llu a step may take; not started\n",
                     OwnerName(*this), Rows, Columns, static_cast<unsigned>(passes),
                     static_cast<unsigned long long>(particles * passes),
                     static_cast<unsigned long long>(kMaxParticlePasses));
        SetActive(false);
        return;
    }
    if (SelfIntersect && triangles * particles > kMaxSelfIntersectPairs) {
        std::fprintf(stderr,
                     "ClothObject on \"%s\": self-intersection of a %u x %u sheet tests %llu triangle and point "
                     "pairs a step, more than the %llu a step may take; not started\n",
                     OwnerName(*this), Rows, Columns, static_cast<unsigned long long>(triangles * particles),
                     static_cast<unsigned long long>(kMaxSelfIntersectPairs));
        SetActive(false);
        return;
    }

    // The cloth's own model: a procedural model of the cache named UniqueName, with one part of
    // that name that the grid fills. A part of that name already held means another cloth (or a
    // copy of one) draws it: its data must not be replaced under it.
    m_mesh = rows->AcquireDynamicModel(UniqueName.c_str());
    const ModelRow* row = rows->GetRow(m_mesh.row);
    if (row == nullptr || row->model == nullptr) {
        FailStart();
        return;
    }
    const int32_t hash = MeshNameHash(UniqueName);
    for (const MeshPartEntry& entry : row->parts) {
        if (entry.count > 0 && entry.nameHash == hash) {
            std::fprintf(stderr, "ClothObject on \"%s\": the mesh \"%s\" is already in use; not started\n",
                         OwnerName(*this), UniqueName.c_str());
            FailStart();
            return;
        }
    }
    Model* model = row->model;
    MeshPart& part = model->GetOrAddPart(UniqueName);
    const MeshHandle reserved = rows->ReserveMeshPart(UniqueName.c_str(), m_mesh.row);
    // m_mesh is overwritten only after this check, so on refusal it still names the acquired row
    // and FailStart can release it.
    if (reserved.part < 0) {
        FailStart();
        return;
    }
    m_mesh = reserved;
    BuildGrid(part);
    if (part.positions.empty() || part.normals.empty() || part.indices.empty()) {
        FailStart();
        return;
    }

    if (renderer == nullptr)
        renderer = owner->AddRenderer();  // shader type 0
    if (renderer == nullptr) {
        FailStart();
        return;
    }
    // Has to follow BuildGrid, since the build takes its vertices and indices from the part filled
    // there.
    const MeshHandle built = rows->BuildMeshPart(renderer->GetShaderType(), m_mesh.row, m_mesh.part);
    const MeshPartEntry* entry = rows->GetPart(built);
    if (!built.IsValid() || entry == nullptr || entry->bufferIndex < 0) {
        FailStart();
        return;
    }
    // The Renderer takes the model row and the part; a mesh it held before is given back first.
    if (renderer->m_mesh.row >= 0)
        renderer->ReleaseMesh();
    renderer->SetMeshPath(UniqueName);
    renderer->SetMeshName(UniqueName.c_str());
    // The Renderer finds the mesh by name, so the handle it ended up with is compared with the
    // cloth's own. If they differed, the simulation would be writing into a mesh that this
    // Renderer does not draw.
    if (renderer->m_mesh != m_mesh) {
        FailStart();
        return;
    }
    // Released only after the Renderer has taken the mesh, so that it stays held throughout the
    // handover. m_mesh keeps the row and part numbers without owning them, which is why
    // ResolvePart checks them before each use.
    rows->ReleaseMesh(m_mesh);  // the cloth's own hold: the Renderer keeps the mesh
    m_model = model;
    m_meshNameHash = hash;

    // Pins index the grid row by row from the top: on a 3 x 4 sheet, 0 and 3 are the two top
    // corners. An index beyond the sheet is ignored, which allows unused pins. Forces are divided
    // by weight, so the weight of zero given here must be kept out of those divisions by the
    // IsFree checks.
    for (const uint32_t pin : {PinIndexOne, PinIndexTwo, PinIndexThree, PinIndexFour}) {
        if (pin < m_particles.size())
            m_particles[pin].weight = 0.0f;
    }
    m_transform = CompHandle<Transform>::FromComponent(transform);
    // Starting from the current pose keeps the first step from treating the object's placement in
    // the world as a sudden movement or turn.
    m_lastWorldPosition = transform->GetWorldPosition();
    m_lastWorldRotation = WorldRotationOf(*transform);
}

// ---- grid -------------------------------------------------------------------------------------

void ClothObject::BuildGrid(MeshPart& part)
{
    // Vertices 0 to N-1 are the front and share their index with the particles; N to 2N-1 are the
    // back in the same order. WriteMesh relies on this layout. Both dimensions must be at least 2,
    // as the spacing divides by one less than each.
    const size_t R = Rows;
    const size_t C = Columns;
    const size_t N = R * C;
    const size_t quads = (R - 1) * (C - 1);
    const size_t frontCount = quads * 6;

    part.positions.clear();
    part.normals.clear();
    part.uvs.clear();
    part.tangents.clear();
    part.indices.assign(quads * 12, 0u);
    part.positions.reserve(2 * N);
    part.normals.reserve(2 * N);
    part.uvs.reserve(2 * N);
    m_particles.clear();
    m_particles.reserve(N);  // never grows past this: the constraints point into it
    // The reservation below matches the number of links exactly. A 3 x 4 sheet has 6 quads and
    // gets 24 + 3 + 4 + 3 + 2 = 36 constraints.
    m_constraints.clear();
    // Four per quad, the two-apart links along rows and columns, and the two far edges.
    m_constraints.reserve(4 * quads + (R - 2) * (C - 1) + (R - 1) * (C - 2) + (C - 1) + (R - 1));
    m_cornerCounts.assign(N, 0u);
    m_frontIndices.assign(frontCount, 0u);

    const float columnSpan = static_cast<float>(C - 1);
    const float rowSpan = static_cast<float>(R - 1);
    for (size_t r = 0; r < R; ++r) {
        for (size_t c = 0; c < C; ++c) {
            // Columns run along x from 0 to Width, and rows run down y from Height to 0. With
            // Width 3 and 4 columns, column 1 lies at x = 1.
            const Vector3 p{static_cast<float>(c) * Width / columnSpan,
                            Height - static_cast<float>(r) * Height / rowSpan, 0.0f};
            ClothParticle particle;
            particle.weight = 1.0f;
            particle.damping = DampingFactor;
            particle.position = p;
            particle.previousPosition = p;
            m_particles.push_back(particle);
            part.positions.push_back(p);
            part.normals.push_back({0.0f, 0.0f, 1.0f});
            part.uvs.push_back({static_cast<float>(c) / columnSpan, static_cast<float>(r) / rowSpan});
        }
    }
    // The back side: the same points facing the other way.
    part.positions.resize(2 * N);
    part.uvs.resize(2 * N);
    std::copy_n(part.positions.begin(), N, part.positions.begin() + static_cast<std::ptrdiff_t>(N));
    std::copy_n(part.uvs.begin(), N, part.uvs.begin() + static_cast<std::ptrdiff_t>(N));
    // resize fills only the added elements, so the front normals stay as they are and the back
    // half points along -z.
    part.normals.resize(2 * N, Vector3{0.0f, 0.0f, -1.0f});

    const uint32_t n = static_cast<uint32_t>(N);
    size_t q = 0;
    for (size_t r = 0; r + 1 < R; ++r) {
        for (size_t c = 0; c + 1 < C; ++c, ++q) {
            const uint32_t a = static_cast<uint32_t>(r * C + c);
            const uint32_t b = a + 1;
            const uint32_t d = a + static_cast<uint32_t>(C);
            const uint32_t e = d + 1;
            uint32_t front[6];
            uint32_t back[6];
            // The diagonal alternates like a checkerboard: quads whose row and column have equal
            // parity are split from b to d, the others from a to e. Each back triangle lists its
            // front corners in reverse order, so it faces the other way.
            if ((r & 1) == (c & 1)) {
                const uint32_t f[6] = {b, a, d, b, d, e};
                const uint32_t k[6] = {n + d, n + a, n + b, n + e, n + d, n + b};
                std::copy_n(f, 6, front);
                std::copy_n(k, 6, back);
            } else {
                const uint32_t f[6] = {a, d, e, e, b, a};
                const uint32_t k[6] = {n + e, n + d, n + a, n + a, n + b, n + e};
                std::copy_n(f, 6, front);
                std::copy_n(k, 6, back);
            }
            for (size_t i = 0; i < 6; ++i) {
                part.indices[6 * q + i] = front[i];
                // All front triangles come first and the back ones follow from frontCount on, so
                // m_frontIndices equals the first half of the index list.
                part.indices[frontCount + 6 * q + i] = back[i];
                m_frontIndices[6 * q + i] = front[i];
                // Counts the front triangles meeting at each particle, which WriteMesh uses as the
                // divisor for its normals. Because the diagonals alternate, the count varies:
                // particle 0 belongs to one triangle, its right-hand neighbour to two.
                ++m_cornerCounts[front[i]];
            }
        }
    }

    // The rest length is the distance in the flat layout, so the sheet starts with all its links
    // relaxed.
    const auto link = [this, C](size_t r0, size_t c0, size_t r1, size_t c1) {
        ClothParticle* pa = &m_particles[r0 * C + c0];
        ClothParticle* pb = &m_particles[r1 * C + c1];
        m_constraints.push_back({pa, pb, (pb->position - pa->position).Length()});
    };
    // Each quad links its left edge, its top edge and both diagonals. Right and bottom edges come
    // from the neighbouring quads, except at the border, where the last two conditions add them.
    // The links that skip one particle resist folding, which links between direct neighbours would
    // not prevent.
    for (size_t r = 0; r + 1 < R; ++r) {
        for (size_t c = 0; c + 1 < C; ++c) {
            link(r, c, r + 1, c);
            link(r, c, r, c + 1);
            link(r, c, r + 1, c + 1);
            link(r + 1, c, r, c + 1);
            if (r + 3 <= R)
                link(r, c, r + 2, c);
            if (c + 3 <= C)
                link(r, c, r, c + 2);
            if (r + 2 == R)
                link(r + 1, c, r + 1, c + 1);
            if (c + 2 == C)
                link(r, c + 1, r + 1, c + 1);
        }
    }
    // This is the number of particles; the mesh part holds twice as many vertices.
    m_vertexCount = N;
}

// ---- update -----------------------------------------------------------------------------------

void ClothObject::Update(float dt)
{
    // The transform is held through a handle and fetched again each frame, so a cloth whose
    // transform is gone does nothing.
    Transform* transform = m_transform.Get();
    if (transform == nullptr || m_particles.empty())
        return;
    float h = dt;
    if (BindTimeStep && MaxTimeStep > 0.0f && std::isfinite(MaxTimeStep)) {
        // Subtraction cannot bring an infinite or NaN sum back below the step, so gathering
        // restarts from zero.
        if (!std::isfinite(TimeStepAccum))
            TimeStepAccum = 0.0f;
        // With a step of 0.02, a frame of 0.045 is reduced twice to about 0.005 and runs one step
        // of 0.02. A frame that does not fill a step returns before simulating and leaves the mesh
        // unchanged.
        TimeStepAccum += dt;
        if (TimeStepAccum < MaxTimeStep)
            return;
        // One step however many gathered; only the remainder below one step is kept.
        for (int i = 0; i < kMaxStepSubtractions && TimeStepAccum >= MaxTimeStep; ++i)
            TimeStepAccum -= MaxTimeStep;
        // Reached only when the bounded loop was not enough, as after a long stall; fmod then
        // leaves the remainder in one operation.
        if (TimeStepAccum >= MaxTimeStep)
            TimeStepAccum = std::fmod(TimeStepAccum, MaxTimeStep);
        h = MaxTimeStep;
    }
    Simulate(h, WorldRotationOf(*transform), transform->GetWorldPosition());
    UpdateMesh();
}

// Advances the sheet by one step of h. The order matters: forces are summed first, the constraints
// then shift positions, and integration turns both into motion and clears the forces.
// Self-intersection comes last because it needs the start and end of the finished step.
void ClothObject::Simulate(float h, const Quaternion& worldRotation, const Vector3& worldPosition)
{
    if (m_particles.empty())
        return;
    Matrix4x4 toLocal;
    // The inverse of the world rotation takes world directions into the particles' local space, so
    // gravity keeps pointing the same way in the world however the object is turned.
    InvertMatrix4x4(Matrix4x4::FromQuaternion(worldRotation), toLocal);

    if (GravityEnabled) {
        const Vector3 g = toLocal.TransformVector(Gravity * h);
        for (ClothParticle& p : m_particles)
            if (p.IsFree())
                p.acceleration += Divide(g, p.weight);
    }
    if (!(WindForce == Vector3{}))
        ApplyWind(toLocal.TransformVector(WindForce * h));

    // Turn following: the turn since the last step swings every free particle about the
    // object's own origin (the particles are in its local space).
    if (!(worldRotation == m_lastWorldRotation)) {
        // For unit quaternions the conjugate is the inverse, so this product is the rotation
        // leading from the last orientation to the current one.
        const Quaternion turn = Quaternion::Multiply(worldRotation, m_lastWorldRotation.Conjugate());
        const Matrix4x4 turnMatrix = Matrix4x4::FromQuaternion(turn);
        for (ClothParticle& p : m_particles) {
            if (!p.IsFree())
                continue;
            const Vector3 v = p.position;
            // The offset a point would undergo in the turn acts as its acceleration: a turn taking
            // (1,0,0) to (0,1,0) adds (-1,1,0) at weight 1. Points near the origin are barely
            // affected.
            p.acceleration += Divide(turnMatrix.TransformVector(v) - v, p.weight);
        }
        m_lastWorldRotation = worldRotation;
    }
    if (!(worldPosition == m_lastWorldPosition)) {
        // Only the change since the last step counts. An unrotated object moved by 2 along x, with
        // multiplier 0.5 and h 0.02, adds 0.02 along x.
        const Vector3 m = toLocal.TransformVector((worldPosition - m_lastWorldPosition) * MovementMultiplier * h);
        for (ClothParticle& p : m_particles)
            if (p.IsFree())
                p.acceleration += Divide(m, p.weight);
        m_lastWorldPosition = worldPosition;
    }

    const uint64_t count = std::max<uint64_t>(m_particles.size(), 1);
    // Applies the limits again because Rigidness can change after the start. The last term shares
    // a fixed budget among the particles: a budget of 100 for 30 particles would allow 3 passes.
    const uint64_t passes = std::min<uint64_t>({Rigidness, kMaxRigidness, kMaxParticlePasses / count});
    // Each constraint works on positions already shifted by those before it, so one link's
    // correction disturbs its neighbours and repeated passes make the sheet stiffer. As this
    // precedes integration, the shifts also count as velocity.
    for (uint64_t pass = 0; pass < passes; ++pass)
        for (ClothConstraint& c : m_constraints)
            SatisfyClothConstraint(c);
    for (ClothParticle& p : m_particles)
        IntegrateClothParticle(p, h);
    if (SelfIntersect && (m_frontIndices.size() / 3) * count <= kMaxSelfIntersectPairs)
        SelfIntersectStep();
}

// Adds to each free corner the part of the wind perpendicular to its triangle. A particle shared
// by several triangles collects a share from each, and wind blowing along the surface adds
// nothing.
void ClothObject::ApplyWind(const Vector3& wind)
{
    for (size_t i = 0; i + 2 < m_frontIndices.size(); i += 3) {
        ClothParticle& a = m_particles[m_frontIndices[i]];
        ClothParticle& b = m_particles[m_frontIndices[i + 1]];
        ClothParticle& c = m_particles[m_frontIndices[i + 2]];
        const Vector3 n = Vector3::Cross(c.position - a.position, b.position - a.position);
        const float length = n.Length();
        if (!(length > kMathEpsilon))  // a collapsed triangle catches no wind
            continue;
        // The wind's share along the triangle's normal, scaled by the triangle's size.
        const Vector3 force = n * Vector3::Dot(wind, Divide(n, length));
        for (ClothParticle* p : {&a, &b, &c})
            if (p->IsFree())
                p->acceleration += Divide(force, p->weight);
    }
}

// Keeps particles from passing through the sheet's own triangles during the step just taken.
// Within the step a point moves as o + t * d (o its previous position, d its displacement), so
// t runs from 0 to 1 over the step.
void ClothObject::SelfIntersectStep()
{
    constexpr float kStepEnd = 1.0f;
    constexpr float eps = kMathEpsilon;
    const size_t count = m_particles.size();
    for (size_t tri = 0; tri + 2 < m_frontIndices.size(); tri += 3) {
        uint32_t ids[3] = {m_frontIndices[tri], m_frontIndices[tri + 1], m_frontIndices[tri + 2]};
        std::sort(ids, ids + 3);
        const uint32_t ia = ids[2];
        const uint32_t ib = ids[1];
        const uint32_t ic = ids[0];
        const ClothParticle& pa = m_particles[ia];
        const ClothParticle& pb = m_particles[ib];
        const ClothParticle& pc = m_particles[ic];
        const Vector3 oA = pa.previousPosition, oB = pb.previousPosition, oC = pc.previousPosition;
        const Vector3 dA = pa.position - oA, dB = pb.position - oB, dC = pc.position - oC;
        // n(t) = e1(t) x e2(t) = n0 + n1 t + n2 t^2.
        const Vector3 e1o = oA - oB, e1d = dA - dB;
        const Vector3 e2o = oA - oC, e2d = dA - dC;
        const Vector3 n0 = Vector3::Cross(e1o, e2o);
        const Vector3 n1 = Vector3::Cross(e1o, e2d) + Vector3::Cross(e1d, e2o);
        const Vector3 n2 = Vector3::Cross(e1d, e2d);

        for (size_t ip = 0; ip < count; ++ip) {
            // A triangle's own corners touch it at all times and would always register as hits.
            if (ip == ia || ip == ib || ip == ic)
                continue;
            ClothParticle& candidate = m_particles[ip];
            const Vector3 oP = candidate.previousPosition;
            const Vector3 dP = candidate.position - oP;
            float times[9];
            for (int k = 0; k < 3; ++k) {
                const float c0 = Axis(n0, k), c1 = Axis(n1, k), c2 = Axis(n2, k);
                const float p0 = Axis(oP, k), p1 = Axis(dP, k);
                const Vector3 roots = SolveCubic(c2 * p1, c2 * p0 + c1 * p1, c1 * p0 + c0 * p1, c0 * p0);
                times[3 * k] = roots.x;
                times[3 * k + 1] = roots.y;
                times[3 * k + 2] = roots.z;
            }
            // NaN has to be replaced before sorting, because it breaks the strict ordering that
            // std::sort requires.
            for (float& t : times)
                if (std::isnan(t))
                    t = kNoLinearRoot;  // past the step: never a candidate
            std::sort(times, times + 9, [](float x, float y) { return x < y; });
            const float* end = std::unique(times, times + 9);
            // Times are in ascending order, so the first one accepted is the earliest contact and
            // the loop can stop at the first time beyond the step.
            for (const float* it = times; it != end; ++it) {
                const float t = *it;
                if (!(t >= 0.0f))
                    continue;
                if (t > kStepEnd)
                    break;
                const Vector3 At = oA + dA * t, Bt = oB + dB * t, Ct = oC + dC * t, Pt = oP + dP * t;
                const Vector3 w = At - Pt, E1 = At - Bt, E2 = At - Ct;
                const auto usable = [&](int k) {
                    return std::fabs(Axis(E1, k)) > eps || std::fabs(Axis(E2, k)) > eps;
                };
                // Two coordinate axes are enough to solve for the two unknowns u and v. An axis on
                // which both edges are practically flat says nothing about them, so it is not
                // used.
                int first = -1, second = -1;
                if (usable(0)) {
                    if (usable(1)) {
                        first = 1;
                        second = 0;
                    } else if (usable(2)) {
                        first = 0;
                        second = 2;
                    }
                } else if (usable(1) && usable(2)) {
                    first = 1;
                    second = 2;
                }
                if (first < 0)
                    continue;
                const float a1 = Axis(E1, first), b1 = Axis(E2, first), w1 = Axis(w, first);
                const float a2 = Axis(E1, second), w2 = Axis(w, second);
                float b2 = Axis(E2, second);
                if ((std::fabs(a1) <= eps && std::fabs(a2) <= eps) || (std::fabs(b1) <= eps && std::fabs(b2) <= eps))
                    continue;
                // Solves w = u * E1 + v * E2 on the chosen axes, where u and v are the weights of
                // corners B and C. With a1 = 2, b1 = 1, a2 = 1, b2 = 2 and w1 = w2 = 1, D is 0.75
                // and both u and v come to 1/3, a point inside the triangle.
                float u = 0.0f, v = 0.0f;
                // The special cases divide safely from zero: a usable first axis means a1 and b1
                // are not both tiny, and the check above ensures the same for a1 with a2 and for
                // b1 with b2.
                if (std::fabs(a1) <= eps) {
                    v = w1 / b1;
                    u = (w2 - v * b2) / a2;
                } else if (std::fabs(b1) <= eps) {
                    u = w1 / a1;
                    v = (w2 - u * a2) / b2;
                } else {
                    if (std::fabs(b2) <= eps)
                        b2 = eps;
                    float D = 1.0f - (b1 * a2) / (b2 * a1);
                    if (std::fabs(D) < eps)
                        D = eps;
                    v = (w2 / b2 - (w1 * a2) / (b2 * a1)) / D;
                    u = (w1 - b1 * v) / a1;
                }
                // The negated form also rejects NaN, for which every comparison is false.
                if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f && u + v <= 1.0f))
                    continue;
                // Push-out: the candidate keeps its motion along the sheet, less what would carry
                // it through, and goes back against the sheet's normal.
                const Vector3 normal = Vector3::Cross(Ct - At, Bt - At);
                const float normalLength = normal.Length();
                if (!(normalLength > eps))
                    continue;
                const Vector3 nHat = Divide(normal, normalLength);
                const float k = Vector3::Dot(Divide(dA + dB + dC, 3.0f), nHat);
                const Vector3 Q = dP + nHat * k;
                const Vector3 Qn = nHat * Vector3::Dot(Q, nHat);
                const Vector3 Qt = Q - Qn;
                const float qt = Qt.Length();
                const float qn = Qn.Length();
                // Motion along the sheet is shortened by the length of the normal part: with 4
                // along and 1 across, 3 remain along and 1 goes back. If the normal part is
                // larger, or the sideways motion is almost zero, only the push back remains, which
                // also avoids dividing by a tiny qt.
                const Vector3 r = (qt < qn || !(qt > eps)) ? -Qn : Qt * (1.0f - qn / qt) - Qn;
                // Both ends of the path are rewritten, so the next integration derives its
                // velocity from r rather than from the original motion. Later triangles in this
                // step test the particle on its new path.
                candidate.previousPosition = Pt;
                candidate.position = Pt + r;
                break;
            }
        }
    }
}

// ---- mesh write-back --------------------------------------------------------------------------

void ClothObject::WriteMesh(MeshPart& part) const
{
    // Copies the particles to both sides and recomputes the normals. A part whose size does not
    // match the sheet is left untouched, since the loops below index it without further checks.
    const size_t N = m_particles.size();
    if (part.positions.size() != 2 * N || part.normals.size() != 2 * N)
        return;
    for (size_t i = 0; i < N; ++i) {
        part.positions[i] = m_particles[i].position;
        part.positions[N + i] = m_particles[i].position;
    }
    // The front normals double as the accumulator and therefore have to start at zero.
    std::fill_n(part.normals.begin(), N, Vector3{});
    for (size_t i = 0; i + 2 < m_frontIndices.size(); i += 3) {
        const uint32_t ia = m_frontIndices[i], ib = m_frontIndices[i + 1], ic = m_frontIndices[i + 2];
        const Vector3& A = m_particles[ia].position;
        const Vector3 n = Vector3::Cross(m_particles[ic].position - A, m_particles[ib].position - A);
        const float length = n.Length();
        if (!(length > kMathEpsilon))
            continue;
        // Normalizing first gives every triangle the same say in a vertex normal, whatever its
        // area.
        const Vector3 unit = Divide(n, length);
        part.normals[ia] += unit;
        part.normals[ib] += unit;
        part.normals[ic] += unit;
    }
    for (size_t i = 0; i < N; ++i) {
        const float corners = static_cast<float>(m_cornerCounts[i]);
        const Vector3 mean = corners > 0.0f ? Divide(part.normals[i], corners) : Vector3{};
        // With this cross product order a flat sheet yields (0,0,-1), so the front takes the
        // negated mean and the back takes it directly, matching the normals set in BuildGrid.
        part.normals[i] = -mean;
        part.normals[N + i] = mean;
    }
}

// Finds the mesh part again on each call instead of keeping a pointer, because the cloth no longer
// holds the mesh itself. The row must still be in use and carry the same model and name hash, and
// the part must have two vertices per particle; otherwise the result is null.
MeshPart* ClothObject::ResolvePart() const
{
    ModelRowTable* rows = ModelRows();
    const ModelRow* row = rows ? rows->GetRow(m_mesh.row) : nullptr;
    if (row == nullptr || row->count <= 0 || row->model == nullptr || row->model != m_model ||
        row->nameHash != m_meshNameHash)
        return nullptr;
    MeshPart* part = row->model->FindPartByHash(m_meshNameHash);
    if (part == nullptr || part->positions.size() != 2 * m_vertexCount || part->normals.size() != 2 * m_vertexCount)
        return nullptr;
    return part;
}

void ClothObject::UpdateMesh()
{
    MeshPart* part = ResolvePart();
    if (part == nullptr) {
        SetActive(false);  // the mesh went with its Renderer or its level
        return;
    }
    // Writing comes before the refresh, so that the refreshed buffers carry the positions of the
    // step just simulated.
    WriteMesh(*part);
    if (ModelRowTable* rows = ModelRows())
        rows->RefreshModelBuffers(m_mesh.row);
}
