// The cloth component over the graphics manager on a recording backend: the grid it builds and
// hands to its Renderer, pins that hold, free points that fall and settle, wind, following the
// owner's moves and turns, the fixed time step, self-intersection push-out, and bad property
// values (which leave the component inactive or harmless, never crash).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HashName.h"
#include "engine/core/LogicSystem.h"
#include "engine/core/PrefabMgr.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/graphics/render/Camera.h"
#include "engine/graphics/render/CameraSystem.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/models/Model.h"
#include "engine/graphics/models/ModelCache.h"
#include "engine/graphics/models/Primitives.h"
#include "engine/graphics/render/Renderer.h"
#include "engine/physics/ClothObject.h"
#include "tests/support/EngineOnScreen.h"
#include "tests/graphics/RenderTestSupport.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

void SetProperty(Component* c, const char* name, const std::string& text)
{
    Serializable* s = nullptr;
    c->GetSerializable(s);
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < s->PropertyCount(); ++i) {
        if (s->PropertyHash(i) == HashName(name)) {
            std::stringstream scratch;
            s->ReadProperty(i, text, scratch);
            return;
        }
    }
    FAIL() << "no property " << name;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class ClothTest : public rendertest::RecordedScene {
protected:
    void TearDown() override
    {
        logic.Clear();
        RecordedScene::TearDown();
    }

    // An object at position with a cloth of rows x columns over width x height; configure runs
    // before the start.
    template <class F>
    ClothObject* Make(const char* name, uint32_t rows, uint32_t columns, float width, float height, F configure,
                      const Vector3& position = Vector3{})
    {
        GameObject* o = scene.CreateObject(name);
        o->GetTransform()->SetPosition(position);
        auto* cloth = static_cast<ClothObject*>(o->AddComponent(ClothObject::TypeId()));
        EXPECT_NE(cloth, nullptr);
        cloth->UniqueName = name;
        cloth->Rows = rows;
        cloth->Columns = columns;
        cloth->Width = width;
        cloth->Height = height;
        configure(*cloth, *o);
        logic.StartAndEarlyUpdate(0.0f);
        return cloth;
    }
    ClothObject* Make(const char* name, uint32_t rows, uint32_t columns, float width, float height)
    {
        return Make(name, rows, columns, width, height, [](ClothObject&, GameObject&) {});
    }
    static GameObject* Owner(ClothObject* cloth) { return cloth->GetGameObject(); }
    MeshPart* PartOf(const char* name)
    {
        Model* model = ModelCache::Instance()->Find(name);
        return model ? model->FindPart(name) : nullptr;
    }
    // Live rows named name (0 when the cloth gave everything back).
    int RowHolders(const char* name)
    {
        for (const ModelRow& row : rows().Rows())
            if (row.count > 0 && row.name == name)
                return row.count;
        return 0;
    }
    void Run(int frames, float dt = kStep)
    {
        for (int i = 0; i < frames; ++i)
            logic.Update(dt);
    }

    LogicSystem logic;
};

TEST_F(ClothTest, BuildsADoubleSidedGridAndHandsItToTheRenderer)
{
    ClothObject* cloth = Make("Sheet", 3, 3, 2.0f, 2.0f);
    ASSERT_TRUE(cloth->IsActive());
    const auto& particles = cloth->Particles();
    ASSERT_EQ(particles.size(), 9u);
    for (uint32_t r = 0; r < 3; ++r) {
        for (uint32_t c = 0; c < 3; ++c) {
            const ClothParticle& p = particles[r * 3 + c];
            EXPECT_EQ(p.position, (Vector3{static_cast<float>(c), 2.0f - static_cast<float>(r), 0.0f}));
            EXPECT_EQ(p.previousPosition, p.position);
            // The default pins are 0 and 999: only particle 0 of nine is held.
            EXPECT_EQ(p.weight, r == 0 && c == 0 ? 0.0f : 1.0f) << r << " " << c;
            EXPECT_FLOAT_EQ(p.damping, 0.01f);
        }
    }

    MeshPart* part = PartOf("Sheet");
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->positions.size(), 18u);
    ASSERT_EQ(part->normals.size(), 18u);
    ASSERT_EQ(part->uvs.size(), 18u);
    ASSERT_EQ(part->indices.size(), 48u);
    for (uint32_t i = 0; i < 9; ++i) {
        const Vector2 uv{static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
        EXPECT_EQ(part->uvs[i], uv);
        EXPECT_EQ(part->uvs[9 + i], uv);
        EXPECT_EQ(part->positions[9 + i], part->positions[i]);
        EXPECT_EQ(part->normals[i], (Vector3{0, 0, 1}));
        EXPECT_EQ(part->normals[9 + i], (Vector3{0, 0, -1}));
    }
    // Quads alternate their diagonal; the back half repeats the front reversed, 9 vertices on.
    const std::vector<uint32_t> front{1, 0, 3, 1, 3, 4, 1, 4, 5, 5, 2, 1, 3, 6, 7, 7, 4, 3, 5, 4, 7, 5, 7, 8};
    EXPECT_EQ(std::vector<uint32_t>(part->indices.begin(), part->indices.begin() + 24), front);
    EXPECT_EQ(cloth->FrontIndices(), front);
    const std::vector<uint32_t> backOfFirstQuad{12, 9, 10, 13, 12, 10};
    EXPECT_EQ(std::vector<uint32_t>(part->indices.begin() + 24, part->indices.begin() + 30), backOfFirstQuad);
    EXPECT_EQ(cloth->CornerCounts(), (std::vector<uint32_t>{1, 4, 1, 4, 4, 4, 1, 4, 1}));

    // Four per quad, two-apart links from the first row and column, and the far edges closed.
    const auto& constraints = cloth->Constraints();
    ASSERT_EQ(constraints.size(), 24u);
    EXPECT_EQ(constraints[0].a, &particles[0]);
    EXPECT_EQ(constraints[0].b, &particles[3]);
    EXPECT_FLOAT_EQ(constraints[2].restLength, std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(constraints[4].restLength, 2.0f);  // (0, 0)-(2, 0)

    // The Renderer (added with shader type 0) draws the part; it alone holds the row and part.
    Renderer* renderer = Owner(cloth)->GetRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetShaderType(), 0);
    EXPECT_EQ(renderer->m_mesh, cloth->GetMesh());
    EXPECT_EQ(renderer->GetMeshPath(), "Sheet");
    EXPECT_EQ(renderer->GetMeshName(), "Sheet");
    const MeshPartEntry* entry = rows().GetPart(cloth->GetMesh());
    ASSERT_NE(entry, nullptr);
    EXPECT_GE(entry->bufferIndex, 0);
    EXPECT_EQ(entry->count, 1);
    EXPECT_EQ(RowHolders("Sheet"), 1);
}

TEST_F(ClothTest, AnExistingRendererKeepsItsShaderType)
{
    ClothObject* cloth = Make("Textured", 4, 4, 1.0f, 1.0f, [](ClothObject&, GameObject& o) {
        o.AddRenderer()->SetShaderType(static_cast<int32_t>(ShaderType::TextureDiffuse));
    });
    ASSERT_TRUE(cloth->IsActive());
    const MeshPartEntry* entry = rows().GetPart(cloth->GetMesh());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->format, static_cast<int32_t>(ShaderType::TextureDiffuse));
    EXPECT_EQ(Owner(cloth)->GetRenderer()->m_mesh, cloth->GetMesh());
}

TEST_F(ClothTest, PinnedPointsStayAndFreePointsFallAndSettle)
{
    // The sheet lies flat (its local y turned onto world z), held along its top edge by two
    // corner pins: it swings down under gravity and comes to rest hanging below the pins.
    const uint32_t n = 5;
    ClothObject* cloth = Make("Hanging", n, n, 4.0f, 4.0f, [](ClothObject& c, GameObject& o) {
        c.PinIndexTwo = 4;  // the top row's other corner
        c.Gravity = {0.0f, -98.0f, 0.0f};
        c.DampingFactor = 0.05f;
        o.GetTransform()->SetRotation(Quaternion::FromAxisAngle({1, 0, 0}, kHalfPi));
    });
    ASSERT_TRUE(cloth->IsActive());
    const Vector3 pinA = cloth->Particles()[0].position;
    const Vector3 pinB = cloth->Particles()[4].position;
    Run(3000);
    const std::vector<ClothParticle> before = cloth->Particles();
    Run(1);
    const auto& p = cloth->Particles();
    EXPECT_EQ(p[0].position, pinA);
    EXPECT_EQ(p[4].position, pinB);
    float motion = 0.0f;  // between one step's end and the next's: at rest, gravity's pull is undone each step
    for (size_t i = 0; i < p.size(); ++i)
        motion = std::max(motion, (p[i].position - before[i].position).Length());
    EXPECT_LT(motion, 2e-5f) << "the sheet has come to rest";
    // Local +z is world down: the bottom row hangs about the sheet's height below the pinned
    // edge, under it.
    for (uint32_t c = 0; c < n; ++c) {
        const Vector3& bottom = p[(n - 1) * n + c].position;
        EXPECT_GT(bottom.z, 3.6f) << c;
        EXPECT_NEAR(bottom.y, 4.0f, 0.4f) << c;
    }
    // The mesh shows the particles.
    MeshPart* part = PartOf("Hanging");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->positions[n * n - 1], p[n * n - 1].position);
    EXPECT_EQ(part->positions[2 * n * n - 1], p[n * n - 1].position);
}

TEST_F(ClothTest, WindPushesAlongTheSheetsNormalOnly)
{
    struct Case {
        const char* what;
        Vector3 wind;
        bool moves;
    };
    const Case cases[] = {
        {"no wind", {0, 0, 0}, false},
        {"wind along the sheet", {3, 0, 0}, false},
        {"wind across the sheet", {0, 0, 3}, true},
    };
    int i = 0;
    for (const Case& k : cases) {
        const std::string name = "Windy" + std::to_string(i++);
        ClothObject* cloth = Make(name.c_str(), 4, 4, 3.0f, 3.0f, [&](ClothObject& c, GameObject&) {
            c.GravityEnabled = 0;
            c.WindForce = k.wind;
            c.PinIndexTwo = 3;
        });
        ASSERT_TRUE(cloth->IsActive()) << k.what;
        const std::vector<ClothParticle> start = cloth->Particles();
        Run(30);
        float pushed = 0.0f;
        for (size_t j = 0; j < start.size(); ++j) {
            const ClothParticle& p = cloth->Particles()[j];
            if (!k.moves) {
                EXPECT_EQ(p.position, start[j].position) << k.what << " particle " << j;
            }
            pushed = std::max(pushed, p.position.z);
        }
        if (k.moves) {
            EXPECT_GT(pushed, 0.01f) << k.what << ": the free points go downwind";
        }
        EXPECT_EQ(cloth->Particles()[0].position, start[0].position) << k.what;
        EXPECT_EQ(cloth->Particles()[3].position, start[3].position) << k.what;
    }
}

TEST_F(ClothTest, FollowsItsOwnersMoves)
{
    // One step after a move of (1, 0, 0) with MovementMultiplier 10 and h = 1/60, each free
    // particle was accelerated by Mi (1/6, 0, 0): a still particle moved by that times h^2. A
    // turned owner turns the push into its own space.
    const Quaternion turned = Quaternion::FromAxisAngle({0, 1, 0}, kHalfPi);
    for (const Quaternion& rotation : {Quaternion{}, turned}) {
        ClothObject* cloth = Make(rotation == Quaternion{} ? "Mover" : "TurnedMover", 3, 3, 2.0f, 2.0f,
                                  [&](ClothObject& c, GameObject& o) {
                                      c.GravityEnabled = 0;
                                      c.Rigidness = 0;
                                      o.GetTransform()->SetRotation(rotation);
                                  },
                                  Vector3{5, 0, 0});
        ASSERT_TRUE(cloth->IsActive());
        const std::vector<ClothParticle> start = cloth->Particles();
        Owner(cloth)->GetTransform()->SetPosition({6, 0, 0});
        Run(1);
        Matrix4x4 toLocal;
        ASSERT_TRUE(InvertMatrix4x4(Matrix4x4::FromQuaternion(rotation), toLocal));
        const Vector3 expected = toLocal.TransformVector(Vector3{1.0f / 6.0f, 0, 0}) * (kStep * kStep);
        for (size_t j = 1; j < start.size(); ++j) {
            const Vector3 moved = cloth->Particles()[j].position - start[j].position;
            EXPECT_NEAR(moved.x, expected.x, 1e-7f) << j;
            EXPECT_NEAR(moved.y, expected.y, 1e-7f) << j;
            EXPECT_NEAR(moved.z, expected.z, 1e-7f) << j;
        }
        EXPECT_EQ(cloth->Particles()[0].position, start[0].position);
        EXPECT_EQ(cloth->LastWorldPosition(), (Vector3{6, 0, 0}));
    }
}

TEST_F(ClothTest, FollowsItsOwnersTurnsAboutItsOwnOrigin)
{
    // A turn about one axis from the identity (two components stay 0) is followed. The swing is
    // about the object's own origin, so the same turn gives the same push wherever the object is.
    const Quaternion turn = Quaternion::FromAxisAngle({0, 1, 0}, 0.1f);
    std::vector<std::vector<Vector3>> moves;
    for (const Vector3& place : {Vector3{0, 0, 0}, Vector3{400, 30, -250}}) {
        const std::string name = "Turner" + std::to_string(moves.size());
        ClothObject* cloth = Make(name.c_str(), 3, 3, 2.0f, 2.0f,
                                  [](ClothObject& c, GameObject&) {
                                      c.GravityEnabled = 0;
                                      c.Rigidness = 0;
                                  },
                                  place);
        ASSERT_TRUE(cloth->IsActive());
        const std::vector<ClothParticle> start = cloth->Particles();
        Owner(cloth)->GetTransform()->SetRotation(turn);
        Run(1);
        EXPECT_EQ(cloth->LastWorldRotation(), turn);
        std::vector<Vector3> moved;
        const Matrix4x4 m = Matrix4x4::FromQuaternion(turn);
        for (size_t j = 0; j < start.size(); ++j) {
            moved.push_back(cloth->Particles()[j].position - start[j].position);
            const Vector3 v = start[j].position;
            const Vector3 expected = j == 0 ? Vector3{} : (m.TransformVector(v) - v) * (kStep * kStep);
            EXPECT_NEAR(moved.back().x, expected.x, 1e-7f) << j;
            EXPECT_NEAR(moved.back().z, expected.z, 1e-7f) << j;
        }
        EXPECT_GT(std::fabs(moved.back().z), 1e-5f);
        moves.push_back(moved);
    }
    for (size_t j = 0; j < moves[0].size(); ++j) {
        EXPECT_NEAR(moves[0][j].x, moves[1][j].x, 1e-7f) << j;
        EXPECT_NEAR(moves[0][j].z, moves[1][j].z, 1e-7f) << j;
    }
}

TEST_F(ClothTest, WorldRotationComposesEveryAncestorOnce)
{
    const Quaternion local = Quaternion::FromAxisAngle({1, 0, 0}, 0.3f);
    const Quaternion parents[3] = {Quaternion::FromAxisAngle({0, 1, 0}, 0.5f),
                                   Quaternion::FromAxisAngle({0, 0, 1}, -0.7f),
                                   Quaternion::FromAxisAngle({1, 0, 0}, 1.1f)};
    GameObject* objects[4];
    for (int i = 0; i < 4; ++i) {
        objects[i] = scene.CreateObject(("Link" + std::to_string(i)).c_str());
        objects[i]->GetTransform()->SetRotation(i == 0 ? local : parents[i - 1]);
        if (i > 0) {
            ASSERT_TRUE(objects[i - 1]->GetTransform()->SetParent(objects[i]->GetTransform()));
        }
    }
    const Quaternion q = ClothObject::WorldRotationOf(*objects[0]->GetTransform());
    const Quaternion expected =
        Quaternion::Multiply(parents[2], Quaternion::Multiply(parents[1], Quaternion::Multiply(parents[0], local)));
    EXPECT_FLOAT_EQ(q.w, expected.w);
    EXPECT_FLOAT_EQ(q.x, expected.x);
    EXPECT_FLOAT_EQ(q.y, expected.y);
    EXPECT_FLOAT_EQ(q.z, expected.z);
    // The same turn as the world matrix applies.
    objects[0]->GetTransform()->GetWorldPosition();  // refreshes the chain
    const Vector3 v{0.3f, -1.0f, 2.0f};
    const Vector3 byMatrix = objects[0]->GetTransform()->GetWorldMatrix().TransformVector(v);
    const Vector3 byQuaternion = q.Rotate(v);
    EXPECT_NEAR(byMatrix.x, byQuaternion.x, 1e-5f);
    EXPECT_NEAR(byMatrix.y, byQuaternion.y, 1e-5f);
    EXPECT_NEAR(byMatrix.z, byQuaternion.z, 1e-5f);
}

TEST_F(ClothTest, TheFixedStepSimulatesOncePerGatheredStep)
{
    ClothObject* cloth = Make("Stepper", 3, 3, 1.0f, 1.0f);
    ASSERT_TRUE(cloth->IsActive());
    ASSERT_EQ(cloth->MaxTimeStep, 0.016666668f);
    const auto moved = [&](const Vector3& before) { return !(cloth->Particles()[8].position == before); };

    // Frames of 1/120 s: a step (and a mesh write-back) every second frame.
    for (int frame = 1; frame <= 6; ++frame) {
        const Vector3 before = cloth->Particles()[8].position;
        const Vector3 drawn = PartOf("Stepper")->positions[8];
        Run(1, 1.0f / 120.0f);
        EXPECT_EQ(moved(before), frame % 2 == 0) << frame;
        EXPECT_EQ(!(PartOf("Stepper")->positions[8] == drawn), frame % 2 == 0) << frame;
    }
    // A slow frame simulates once and keeps only the remainder below one step.
    cloth->TimeStepAccum = 0.0f;
    Vector3 before = cloth->Particles()[8].position;
    Run(1, 0.05f);
    EXPECT_TRUE(moved(before));
    EXPECT_FLOAT_EQ(cloth->TimeStepAccum, 0.016666664f);
    EXPECT_LT(cloth->TimeStepAccum, cloth->MaxTimeStep);
    before = cloth->Particles()[8].position;
    Run(1, 1.0f / 120.0f);
    EXPECT_TRUE(moved(before));

    // A frame of any length never runs more than one step, and the remainder stays below it.
    Run(1, 1.0e6f);
    EXPECT_LT(cloth->TimeStepAccum, cloth->MaxTimeStep);
    EXPECT_GE(cloth->TimeStepAccum, 0.0f);
    // Without the fixed step the frame's own length is the step.
    cloth->BindTimeStep = 0;
    before = cloth->Particles()[8].position;
    Run(1, 1.0f / 240.0f);
    EXPECT_TRUE(moved(before));
}

TEST_F(ClothTest, DampingFactorReachesTheParticlesWhileActive)
{
    // Set before the start: stored as given, and the particles start with it unclamped.
    ClothObject* cloth = Make("Damped", 3, 3, 1.0f, 1.0f,
                              [](ClothObject& c, GameObject&) { SetProperty(&c, "DampingFactor", "1.5"); });
    ASSERT_TRUE(cloth->IsActive());
    for (const ClothParticle& p : cloth->Particles())
        EXPECT_FLOAT_EQ(p.damping, 1.5f);

    // Set while Active: every particle gets it clamped to 0..1; the property keeps the value.
    struct Case {
        const char* text;
        float particles;
    };
    for (const Case& k : {Case{"1.5", 1.0f}, Case{"-2", 0.0f}, Case{"0.25", 0.25f}}) {
        SetProperty(cloth, "DampingFactor", k.text);
        EXPECT_FLOAT_EQ(cloth->DampingFactor, std::stof(k.text));
        for (const ClothParticle& p : cloth->Particles())
            EXPECT_FLOAT_EQ(p.damping, k.particles) << k.text;
    }
    // While inactive it is only stored.
    cloth->SetActive(false);
    SetProperty(cloth, "DampingFactor", "0.5");
    EXPECT_FLOAT_EQ(cloth->Particles()[4].damping, 0.25f);
}

TEST_F(ClothTest, SelfIntersectionPushesAPointBackThroughTheSheet)
{
    // Every point but one is pinned; the free one crosses the flat sheet from +z to -z within
    // the step. With the self-intersection step on it is put back on the side it came from.
    for (const bool selfIntersect : {false, true}) {
        ClothObject cloth;
        cloth.Rows = 3;
        cloth.Columns = 3;
        cloth.Width = 2.0f;
        cloth.Height = 2.0f;
        cloth.DampingFactor = 0.0f;
        cloth.GravityEnabled = 0;
        cloth.Rigidness = 0;
        cloth.SelfIntersect = selfIntersect ? 1 : 0;
        MeshPart part;
        cloth.BuildGrid(part);
        auto& particles = cloth.Particles();
        for (ClothParticle& p : particles)
            p.weight = 0.0f;
        ClothParticle& centre = particles[4];
        centre.weight = 1.0f;
        // Inside the triangle (1, 0, 3) of the first quad, which does not use the centre point.
        centre.previousPosition = {0.25f, 1.75f, 0.75f};
        centre.position = {0.25f, 1.75f, 0.25f};
        cloth.Simulate(kStep, Quaternion{}, Vector3{});
        if (selfIntersect) {
            EXPECT_GT(centre.position.z, 0.0f);
            EXPECT_FLOAT_EQ(centre.position.z, 0.75f);
        } else {
            EXPECT_FLOAT_EQ(centre.position.z, -0.25f);
        }
        EXPECT_FLOAT_EQ(centre.position.x, 0.25f);
        EXPECT_FLOAT_EQ(centre.position.y, 1.75f);
    }
}

TEST_F(ClothTest, AWavingSheetWithSelfIntersectionStaysFinite)
{
    ClothObject* cloth = Make("Folding", 6, 6, 2.0f, 2.0f, [](ClothObject& c, GameObject&) {
        c.SelfIntersect = 1;
        c.WindForce = {0.0f, 40.0f, 60.0f};
        c.PinIndexTwo = 5;
    });
    ASSERT_TRUE(cloth->IsActive());
    Run(120);
    for (const ClothParticle& p : cloth->Particles())
        EXPECT_TRUE(Finite(p.position));
}

TEST_F(ClothTest, BadSizesLeaveTheComponentInactive)
{
    struct Case {
        const char* name;
        const char* rows;
        const char* columns;
        bool reported;  // one stderr line naming the object
        const char* rigidness = "2";
        bool selfIntersect = false;
    };
    const Case cases[] = {
        {"NoRows", "0", "10", false},
        {"NoColumns", "10", "0", false},
        {"OneRow", "1", "10", false},
        {"OneColumn", "10", "1", false},
        {"MinusOneRows", "-1", "10", true},  // reads as 4294967295
        {"Huge", "4294967295", "4294967295", true},
        {"Default", "1000", "1000", true},
        {"JustTooLarge", "257", "256", true},  // colour vertices: 32 bytes, 65536 points fit
        // A step's work is bounded: particles x passes, and triangles x particles for
        // self-intersection.
        {"RowsLeftOutRigidnessAtItsCap", "1000", "18", true, "1024"},
        {"TooManyPassesForItsSize", "128", "128", true, "9"},  // 16384 x 9 > 131072
        {"SelfIntersectingTooLarge", "17", "17", true, "2", true},
    };
    for (const Case& k : cases) {
        testing::internal::CaptureStderr();
        ClothObject* cloth = Make(k.name, 2, 2, 1.0f, 1.0f, [&](ClothObject& c, GameObject&) {
            SetProperty(&c, "Rows", k.rows);
            SetProperty(&c, "Columns", k.columns);
            SetProperty(&c, "Rigidness", k.rigidness);
            c.SelfIntersect = k.selfIntersect ? 1 : 0;
        });
        Run(2);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(cloth->IsActive()) << k.name;
        EXPECT_TRUE(cloth->Particles().empty()) << k.name;
        EXPECT_EQ(RowHolders(k.name), 0) << k.name << ": nothing is kept";
        if (k.reported) {
            EXPECT_NE(err.find(std::string("\"") + k.name + "\""), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        } else {
            EXPECT_TRUE(err.empty()) << err;
        }
    }
    // The largest sheet that fits starts, at the most passes its size allows; so do the largest
    // self-intersecting sheet and a sheet of the default passes.
    ClothObject* largest = Make("Largest", 256, 256, 10.0f, 10.0f, [](ClothObject& c, GameObject&) { c.Rigidness = 2; });
    EXPECT_TRUE(largest->IsActive());
    EXPECT_EQ(largest->Particles().size(), 65536u);
    EXPECT_TRUE(Make("LargestSelfIntersecting", 16, 16, 1.0f, 1.0f, [](ClothObject& c, GameObject&) {
                    c.SelfIntersect = 1;
                })->IsActive());
    EXPECT_TRUE(Make("DefaultPasses", 64, 128, 1.0f, 1.0f)->IsActive());  // 8192 x 15 passes

    // An empty name.
    ClothObject* unnamed = Make("Unnamed", 3, 3, 1.0f, 1.0f, [](ClothObject& c, GameObject&) { c.UniqueName.clear(); });
    EXPECT_FALSE(unnamed->IsActive());
}

TEST_F(ClothTest, OddValuesRunWithoutHarm)
{
    struct Case {
        const char* name;
        const char* property;
        const char* value;
    };
    const Case cases[] = {
        {"ZeroWidth", "Width", "0"},
        {"NegativeHeight", "Height", "-3"},
        {"EndlessRigidness", "Rigidness", "-1"},  // capped passes: the frame still ends
        {"ZeroStep", "MaxTimeStep", "0"},        // the frame's length is the step
        {"NegativeStep", "MaxTimeStep", "-1"},
        {"PinsOutside", "PinIndexOne", "4294967295"},
        {"HugeWind", "WindForce", "1e30 1e30 1e30"},
    };
    for (const Case& k : cases) {
        ClothObject* cloth = Make(k.name, 4, 4, 2.0f, 2.0f, [&](ClothObject& c, GameObject&) {
            SetProperty(&c, k.property, k.value);
            c.WindForce = c.WindForce == Vector3{} ? Vector3{0, 0, 2} : c.WindForce;
        });
        EXPECT_TRUE(cloth->IsActive()) << k.name;
        Run(5);
        EXPECT_EQ(cloth->Particles().size(), 16u) << k.name;
    }
    ClothObject* unpinned = static_cast<ClothObject*>(FindGameObject("PinsOutside")->GetLogicComponent(ClothObject::TypeId()));
    for (const ClothParticle& p : unpinned->Particles())
        EXPECT_EQ(p.weight, 1.0f);
}

TEST_F(ClothTest, RefusesAMeshAnotherClothDraws)
{
    ClothObject* first = Make("Banner", 3, 3, 1.0f, 1.0f);
    ASSERT_TRUE(first->IsActive());
    testing::internal::CaptureStderr();
    GameObject* o = scene.CreateObject("Second Banner");
    auto* second = static_cast<ClothObject*>(o->AddComponent(ClothObject::TypeId()));
    second->UniqueName = "Banner";
    second->Rows = 5;
    second->Columns = 5;
    logic.StartAndEarlyUpdate(0.0f);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(second->IsActive());
    EXPECT_NE(err.find("\"Second Banner\""), std::string::npos) << err;
    EXPECT_NE(err.find("\"Banner\""), std::string::npos) << err;
    // The first cloth's mesh is untouched and still simulated.
    EXPECT_EQ(PartOf("Banner")->positions.size(), 18u);
    EXPECT_EQ(RowHolders("Banner"), 1);
    Run(3);
    EXPECT_TRUE(first->IsActive());
    EXPECT_EQ(PartOf("Banner")->positions[8], first->Particles()[8].position);
}

TEST_F(ClothTest, StopsWhenItsMeshGoes)
{
    ClothObject* cloth = Make("Lost", 3, 3, 1.0f, 1.0f);
    ASSERT_TRUE(cloth->IsActive());
    Owner(cloth)->GetRenderer()->ReleaseMesh();  // the only holder: the row and its model go
    EXPECT_EQ(RowHolders("Lost"), 0);
    EXPECT_EQ(ModelCache::Instance()->Find("Lost"), nullptr);
    Run(3);
    EXPECT_FALSE(cloth->IsActive());
}

TEST_F(ClothTest, ARefusedBuildGivesEverythingBack)
{
    rows().SetMaxVertexBytes(1000);  // a 10 x 10 sheet has 200 vertices of 32 bytes
    testing::internal::CaptureStderr();
    ClothObject* cloth = Make("Tight", 10, 10, 1.0f, 1.0f);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(cloth->IsActive());
    EXPECT_NE(err.find("Tight"), std::string::npos) << err;
    EXPECT_EQ(RowHolders("Tight"), 0);
    EXPECT_EQ(ModelCache::Instance()->Find("Tight"), nullptr);
    EXPECT_TRUE(cloth->Particles().empty());
}

// ---- the showcase scene's flag on the GL driver ----------------------------------------------

class ShowcaseFlag : public onscreen::EngineOnScreenTest {};

TEST_F(ShowcaseFlag, HangsFromItsPinsAndWaves)
{
    harness().LoadScene("Assets\\Scenes\\Showcase.scn");
    harness().Step();  // the components start in the first running frame
    GameObject* flag = FindGameObject("Flag");
    ASSERT_NE(flag, nullptr);
    auto* cloth = flag->GetLogicComponent<ClothObject>();
    ASSERT_NE(cloth, nullptr);
    ASSERT_TRUE(cloth->IsActive()) << "the flag's cloth started";
    const uint32_t columns = cloth->Columns;
    const uint32_t pins[] = {cloth->PinIndexOne, cloth->PinIndexTwo, cloth->PinIndexThree, cloth->PinIndexFour};
    std::vector<Vector3> pinned;
    for (const uint32_t pin : pins) {
        ASSERT_LT(pin, cloth->Particles().size());
        ASSERT_EQ(pin % columns, 0u) << "pinned along the hoist edge";
        pinned.push_back(cloth->Particles()[pin].position);
    }

    harness().Step(240);
    const std::vector<ClothParticle> earlier = cloth->Particles();
    harness().Step(15);
    const auto& now = cloth->Particles();
    float waved = 0.0f;
    for (size_t i = 0; i < now.size(); ++i) {
        ASSERT_TRUE(Finite(now[i].position)) << i;
        waved = std::max(waved, (now[i].position - earlier[i].position).Length());
        // Every point stays within the sheet's reach of the hoist edge it hangs from.
        EXPECT_LT(std::fabs(now[i].position.x), cloth->Width * 1.1f) << i;
    }
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(now[pins[k]].position, pinned[k]) << "pin " << k;
    EXPECT_GT(waved, 0.05f) << "the flag keeps moving in a steady wind";

    // The sheet is drawn: a point of its lower (teal) field shows something other than the sky.
    Camera* camera = engine().Cameras().GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    const Vector3 world = flag->GetTransform()->GetWorldMatrix().TransformPoint(now[9 * columns + 4].position);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ScreenPixel(*camera, world, x, y)) << x << " " << y;
    const onscreen::Rgb8 px = Pixel(x, y);
    ASSERT_GE(px[0], 0) << "the back buffer cannot be read";
    const float sky[3] = {0.1f * 255.0f, 0.15f * 255.0f, 0.3f * 255.0f};
    float difference = 0.0f;
    for (int c = 0; c < 3; ++c)
        difference = std::max(difference, std::fabs(px[static_cast<size_t>(c)] - sky[c]));
    EXPECT_GT(difference, 12.0f) << px[0] << " " << px[1] << " " << px[2];

    // The prefab flies too; a second copy at the same time keeps its mesh name, so its cloth is
    // refused and says so.
    GameObject* first = PrefabMgr::Instance().Instantiate("Flag.pf");
    ASSERT_NE(first, nullptr);
    harness().Step(2);
    auto* prefabCloth = first->GetLogicComponent<ClothObject>();
    ASSERT_NE(prefabCloth, nullptr);
    EXPECT_TRUE(prefabCloth->IsActive());
    EXPECT_EQ(prefabCloth->Particles().size(), 12u * 18u);
    ASSERT_NE(first->GetRenderer(), nullptr);
    EXPECT_EQ(first->GetRenderer()->GetMeshName(), "Flag");
    testing::internal::CaptureStderr();
    GameObject* second = PrefabMgr::Instance().Instantiate("Flag.pf");
    ASSERT_NE(second, nullptr);
    harness().Step(2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(second->GetLogicComponent<ClothObject>()->IsActive());
    EXPECT_NE(err.find("already in use"), std::string::npos) << err;
    EXPECT_TRUE(prefabCloth->IsActive());
}

}  // namespace
