// The animation database, the Animation3D component and its system: collections and key look-up,
// the time and frame rules, binding by name, rigid posing, skinning against positions computed
// here from the fixture's own bone motion, and objects that go away while an animation plays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/PrefabMgr.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/System.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/graphics/animation/Animation3D.h"
#include "engine/graphics/animation/Animation3DSystem.h"
#include "engine/graphics/animation/AnimationDatabase.h"
#include "engine/graphics/models/FbxModel.h"
#include "engine/graphics/models/ModelCache.h"
#include "engine/graphics/render/RenderSystem.h"
#include "engine/graphics/render/Renderer.h"
#include "engine/runtime/FrameSteps.h"
#include "graphics/models/ModelFixtures.h"
#include "support/EngineHarness.h"

namespace {

constexpr float kDegToRadians = 0.017453292f;

// ---- database ----

struct Named {
    std::string name;
    int value = 0;
};

TEST(DataSet, FreedSlotsAreReusedLastFreedFirst)
{
    DataSet<Named> set;
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(set.Add(Named{"n" + std::to_string(i), i}, "n" + std::to_string(i)), i);
    set.Remove("n2");
    set.Remove("n5");
    set.Remove("unknown");  // nothing
    EXPECT_EQ(set.Find("n2"), nullptr);
    EXPECT_EQ(set.At(5), nullptr);
    EXPECT_EQ(set.Add(Named{"a", 10}, "a"), 5);
    EXPECT_EQ(set.Add(Named{"b", 11}, "b"), 2);
    EXPECT_EQ(set.Add(Named{"c", 12}, "c"), 7);
    // A name already there keeps its item; the new one is left with the caller.
    Named again{"a", 99};
    EXPECT_EQ(set.Add(std::move(again), "a"), 5);
    EXPECT_EQ(set.Find("a")->value, 10);
    EXPECT_EQ(set.Count(), 8);
    set.Clear();
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(set.SlotCount(), 0);
    EXPECT_EQ(set.Add(Named{"z", 1}, "z"), 0);
}

// An info with one take and a track with keys at the given frames.
struct Entry {
    std::unique_ptr<AnimationInfo> info = std::make_unique<AnimationInfo>();
    Animation3DTrack track;
    Entry(int32_t takeFrames, std::vector<int32_t> keyFrames, int32_t rate = 30)
    {
        info->SetFrameRate(rate);
        info->AddTake("Take");
        info->SetTakeFrames("Take", takeFrames);
        track.SetName("Take");
        track.info = info.get();
        track.keyCount = static_cast<int32_t>(keyFrames.size());
        track.Allocate();
        for (std::size_t i = 0; i < keyFrames.size(); ++i)
            track.keys[i].frame = keyFrames[i];
    }
};

TEST(AnimationDatabase, FindKeysBracketsTheFrame)
{
    Entry e(11, {0, 5, 10});
    const std::pair<int32_t, int32_t> want[][2] = {
        {{0, 0}, {0, 1}}, {{3, 0}, {0, 1}}, {{5, 0}, {1, 2}}, {{10, 0}, {2, -1}}, {{11, 0}, {-1, -1}}, {{-1, 0}, {-1, -1}},
    };
    for (const auto& w : want)
        EXPECT_EQ(e.track.FindKeys(w[0].first), w[1]) << "frame " << w[0].first;
    // A track of a take the info does not know never finds keys.
    e.track.SetName("Other");
    EXPECT_EQ(e.track.FindKeys(0), (std::pair<int32_t, int32_t>{-1, -1}));
}

TEST(AnimationDatabase, InfoTakesTracksAndEntries)
{
    AnimationInfo info;
    info.AddTake("Run");
    EXPECT_EQ(info.GetTakeFrames("Run"), -1);
    EXPECT_FLOAT_EQ(info.GetTakeSeconds("Run"), -1.0f);
    info.SetFrameRate(-1);
    info.SetTakeFrames("Run", 20);
    info.SetTakeFrames("Walk", 5);  // unknown: ignored
    EXPECT_EQ(info.GetTakeFrames("Run"), 20);
    EXPECT_FLOAT_EQ(info.GetTakeSeconds("Run"), -1.0f);  // no rate, no seconds
    EXPECT_FLOAT_EQ(info.SecondsPerFrame(), -1.0f);
    info.SetFrameRate(20);
    EXPECT_FLOAT_EQ(info.GetTakeSeconds("Run"), 1.0f);
    EXPECT_EQ(info.GetTakeFrames("Walk"), -1);

    Animation3DSet root(&info);
    Animation3DTrack& t = root.GetOrAddTrack("Run");
    EXPECT_EQ(t.clusterCount, -1);
    EXPECT_EQ(t.info, nullptr);
    t.keyCount = 3;
    EXPECT_EQ(&root.GetOrAddTrack("Run"), &t);  // the same track, unchanged
    EXPECT_EQ(root.GetOrAddTrack("Run").keyCount, 3);
    Animation3DSet& child = root.GetOrAddChildSet("Arm");
    EXPECT_EQ(child.info, &info);
    EXPECT_EQ(child.Name(), "");  // named by the caller
    EXPECT_EQ(root.FindChildSet("Leg"), nullptr);

    Animation3DDatabase db;
    EXPECT_EQ(db.Add(nullptr, nullptr), nullptr);
    auto a = std::make_unique<AnimationInfo>();
    a->SetName("m.fbx");
    Animation3DDatabase::Data* first = db.Add(std::move(a), std::make_unique<Animation3DSet>());
    ASSERT_NE(first, nullptr);
    const uint32_t serial = first->serial;
    auto b = std::make_unique<AnimationInfo>();
    b->SetName("m.fbx");
    b->kind = kAnimationSkinned;
    db.Add(std::move(b), nullptr);
    EXPECT_EQ(db.Count(), 1);
    EXPECT_EQ(db.Find("m.fbx")->info->kind, kAnimationSkinned);
    EXPECT_NE(db.Find("m.fbx")->serial, serial);
    db.Clear();
    EXPECT_EQ(db.Find("m.fbx"), nullptr);
}

// ---- the component in a scene ----

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ComponentTypeRegistry::RegisterAllProperties();
        SetSceneMgr(&scene);
        animations.Init();  // engine start: components created from now on wait to be bound
        // Prefab instances are bound as the engine's start-up arranges it.
        PrefabMgr::Instance().PostLoad().Add(&Animation3DSystem::BindPendingOfInstance);
    }
    void TearDown() override
    {
        scene.Clear();
        renderers.Clear();
        animations.Clear();
        transforms.Clear();
        db.Clear();
        PrefabMgr::Instance().PostLoad().Remove(&Animation3DSystem::BindPendingOfInstance);
        SetSceneMgr(nullptr);
    }

    GameObject* Object(const char* name, GameObject* parent = nullptr)
    {
        GameObject* o = scene.CreateObject(name);
        if (parent)
            o->GetTransform()->SetParentObject(parent);
        return o;
    }

    Animation3D* Animate(GameObject* owner, const std::string& entry)
    {
        Animation3D* a = static_cast<Animation3D*>(owner->AddComponent(HashName("Animation3D")));
        EXPECT_NE(a, nullptr);
        if (a)
            a->SetName(entry);
        return a;
    }

    bool LoadFixture(const std::string& file)
    {
        Model model;
        model.name = file;
        return LoadFbxModel(modelfix::FixtureDir() + file, model);
    }

    // A hand-made rigid entry "rigid.fbx": one node "Node" whose take "Take" has count frames
    // over count / rate seconds, with keys at frame 0 (identity, x = 0) and the last frame
    // (x = last).
    void AddRigidEntry(int32_t count, int32_t rate)
    {
        auto info = std::make_unique<AnimationInfo>();
        info->kind = kAnimationRigid;
        info->SetName("rigid.fbx");
        info->SetFrameRate(rate);
        info->AddTake("Take");
        info->SetTakeFrames("Take", count);
        auto root = std::make_unique<Animation3DSet>(info.get());
        root->SetName("rigid.fbx");
        Animation3DSet& node = root->GetOrAddChildSet("Node");
        node.SetName("Node");
        Animation3DTrack& t = node.GetOrAddTrack("Take");
        t.SetName("Take");
        t.info = info.get();
        t.keyCount = count > 1 ? 2 : 1;
        t.Allocate();
        for (int32_t k = 0; k < t.keyCount; ++k) {
            AnimationKey& key = t.keys[static_cast<std::size_t>(k)];
            key.frame = k == 0 ? 0 : count - 1;
            key.translation[0] = static_cast<float>(key.frame);
            key.rotation[0] = key.rotation[1] = key.rotation[2] = 0.0f;
            key.rotation[3] = 1.0f;  // x y z w: the identity
            key.scale[0] = key.scale[1] = key.scale[2] = 1.0f;
        }
        info->root = root.get();
        db.Add(std::move(info), std::move(root));
    }

    std::string Property(Animation3D& a, const char* name)
    {
        std::stringstream ss;
        std::string out;
        for (int i = 0; i < a.PropertyCount(); ++i)
            if (std::string(a.PropertyName(i)) == name)
                a.WriteProperty(i, out, ss);
        return out;
    }
    void SetProperty(Animation3D& a, const char* name, const std::string& text)
    {
        std::stringstream ss;
        for (int i = 0; i < a.PropertyCount(); ++i)
            if (std::string(a.PropertyName(i)) == name)
                a.ReadProperty(i, text, ss);
    }

    // The running frame's steps for these systems (the scene, world matrices, then animation), as
    // the engine runs them; then the world matrices again, as the next frame would see them.
    void Frame(float dt)
    {
        const FrameSystems systems{.scene = &scene, .transforms = &transforms, .animations = &animations};
        RunUpdateSteps(systems, dt);
        RunEndOfFrame(systems);
        transforms.Update();
    }

    SceneMgr scene;
    RenderSystem renderers;
    TransformSystem transforms;
    Animation3DSystem animations;
    Animation3DDatabase db;
};

TEST_F(AnimationTest, RowTwoAndPublishedPropertiesWithTheirDefaults)
{
    const SystemOps& row = SystemRow(kTypeAnimation3D);
    EXPECT_EQ(row.system, &animations);
    EXPECT_EQ(Animation3D::kTypeIndex, 2);
    GameObject* o = Object("Owner");
    Animation3D* a = Animate(o, "");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(o->EngineEntry(kTypeAnimation3D), a->m_index);
    EXPECT_EQ(row.Get(row.system, a->m_index), a);
    std::vector<std::string> names;
    for (int i = 0; i < a->PropertyCount(); ++i)
        names.push_back(a->PropertyName(i));
    EXPECT_EQ(names, (std::vector<std::string>{"Active", "AnimationName", "InstanceId", "Looping", "Playing",
                                               "AnimationTime", "AnimationFrame", "Name"}));
    EXPECT_EQ(Property(*a, "InstanceId"), "-1");
    EXPECT_EQ(Property(*a, "Looping"), "1");
    EXPECT_EQ(Property(*a, "Playing"), "0");
    EXPECT_EQ(Property(*a, "AnimationTime"), "0");
    SetProperty(*a, "Name", "Radar.fbx");
    SetProperty(*a, "AnimationName", "Other.fbx");  // read is ignored
    EXPECT_EQ(Property(*a, "AnimationName"), "Radar.fbx");
    EXPECT_EQ(animations.PendingList(), (std::vector<int32_t>{a->m_index}));
}

TEST_F(AnimationTest, TimeAndFrameRules)
{
    AddRigidEntry(10, 5);  // 10 frames over 2 seconds
    GameObject* o = Object("Owner");
    Object("Node", o);
    Animation3D* a = Animate(o, "rigid.fbx");
    animations.BindPending();

    a->SetAnimationFrame(3);
    EXPECT_NEAR(a->m_time, 0.6f, 1e-6f);
    EXPECT_EQ(a->m_frame, 3);
    a->SetAnimationFrame(-10);
    EXPECT_EQ(a->m_frame, 0);
    a->SetAnimationFrame(13);
    EXPECT_EQ(a->m_frame, 3);
    a->SetAnimationTime(-2.0f);
    EXPECT_FLOAT_EQ(a->m_time, 0.0f);
    EXPECT_EQ(a->m_frame, 0);
    a->SetAnimationTime(5.0f);  // 2.5 durations
    EXPECT_NEAR(a->m_time, 1.0f, 1e-5f);
    EXPECT_EQ(a->m_frame, 5);
    for (int f = 0; f < 10; ++f) {  // a frame set through its time reads back unchanged
        a->SetAnimationFrame(f);
        EXPECT_EQ(a->m_frame, f);
    }

    // Looping: 2.5 durations of play continue at half the duration.
    a->SetAnimationTime(0.0f);
    a->SetPlaying(true);
    a->Evaluate(5.0f);
    EXPECT_NEAR(a->m_time, 1.0f, 1e-5f);
    EXPECT_TRUE(a->IsPlaying());
    // Not looping: stops at the duration on the last frame.
    a->SetLooping(false);
    a->Evaluate(1.5f);
    EXPECT_FLOAT_EQ(a->m_time, 2.0f);
    EXPECT_EQ(a->m_frame, 9);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(Property(*a, "Playing"), "0");
    // A stopped component does not advance.
    a->Evaluate(0.5f);
    EXPECT_FLOAT_EQ(a->m_time, 2.0f);

    // Without an entry both setters store what they are given.
    Animation3D* lost = Animate(Object("Lost"), "missing.fbx");
    animations.BindPending();
    lost->SetAnimationTime(-7.5f);
    lost->SetAnimationFrame(123);
    EXPECT_FLOAT_EQ(lost->m_time, -7.5f);
    EXPECT_EQ(lost->m_frame, 123);
    lost->SetPlaying(true);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(lost->m_time, -7.5f);
}

TEST_F(AnimationTest, TakesWithoutLengthNeitherDivideNorIndex)
{
    // One frame of a skinned file stores 0 frames; an unknown rate leaves seconds at -1.
    for (const auto& [count, rate] : {std::pair<int32_t, int32_t>{0, 30}, {5, -1}}) {
        db.Clear();
        AddRigidEntry(count, rate);
        GameObject* o = Object("Owner");
        GameObject* node = Object("Node", o);
        node->GetTransform()->SetPosition({7.0f, 7.0f, 7.0f});
        Animation3D* a = Animate(o, "rigid.fbx");
        animations.BindPending();
        a->SetPlaying(true);
        a->SetAnimationFrame(4);
        a->SetAnimationTime(1.0f);
        Frame(0.1f);
        EXPECT_TRUE(std::isfinite(a->m_time));
        // Frame 0 of a take with frames was posed at binding (key x = 0); nothing moves after.
        EXPECT_FLOAT_EQ(node->GetTransform()->GetPosition().x, count > 0 ? 0.0f : 7.0f);
        o->Destroy();
        Frame(0.0f);
    }
}

TEST_F(AnimationTest, RigidModelPlaysLoopsAndStops)
{
    ASSERT_TRUE(LoadFixture("rigid_radar.fbx"));
    GameObject* radar = Object("Radar");
    radar->GetTransform()->SetPosition({10.0f, 0.0f, 0.0f});
    GameObject* mast = Object("Mast", radar);
    GameObject* dish = Object("Dish", radar);
    Animation3D* a = Animate(radar, "rigid_radar.fbx");
    a->SetPlaying(true);
    animations.BindPending();
    ASSERT_EQ(a->NodeBindings().size(), 2u);
    EXPECT_EQ(a->NodeBindings()[0].object, ObjectHandle(mast));
    EXPECT_EQ(a->NodeBindings()[1].object, ObjectHandle(dish));

    // 49 frames over 49/30 s: frame n shows at n/30 s. The sweep's keys: 0, +60, 0, -60, 0 degrees
    // at frames 0, 12, 24, 36, 48.
    auto dishTurn = [&]() {
        const Quaternion q = dish->GetTransform()->GetRotation();
        return 2.0f * std::atan2(q.y, q.w) / kDegToRadians;
    };
    EXPECT_NEAR(dishTurn(), 0.0f, 1e-3f);
    Frame(6.0f / 30.0f + 0.001f);
    EXPECT_EQ(a->m_frame, 6);
    EXPECT_NEAR(dishTurn(), 30.0f, 1e-2f);  // half way to the first key, by slerp
    Frame(6.0f / 30.0f);
    EXPECT_EQ(a->m_frame, 12);
    EXPECT_NEAR(dishTurn(), 60.0f, 1e-2f);
    Frame(24.0f / 30.0f);
    EXPECT_EQ(a->m_frame, 36);
    EXPECT_NEAR(dishTurn(), -60.0f, 1e-2f);
    // The posed local rotation reaches the world matrix; the parent's offset stays.
    EXPECT_NEAR(dish->GetTransform()->GetWorldMatrix().GetTranslation().x, 10.0f, 1e-5f);
    EXPECT_NEAR(mast->GetTransform()->GetRotation().w, 1.0f, 1e-5f);

    // Looping wraps past the end.
    Frame(19.0f / 30.0f);  // 55 frames in: 6 into the next round
    EXPECT_EQ(a->m_frame, 6);
    EXPECT_NEAR(dishTurn(), 30.0f, 1e-2f);
    EXPECT_TRUE(a->IsPlaying());

    // Not looping: it stops on the last frame and stays there.
    a->SetLooping(false);
    Frame(2.0f);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(a->m_frame, 48);
    EXPECT_NEAR(dishTurn(), 0.0f, 1e-2f);
    const float stopped = a->m_time;
    Frame(0.5f);
    EXPECT_FLOAT_EQ(a->m_time, stopped);

    // While paused nothing advances.
    a->SetPlaying(true);
    a->SetLooping(true);
    a->SetAnimationTime(0.0f);
    animations.SetPaused(true);
    Frame(0.3f);
    EXPECT_FLOAT_EQ(a->m_time, 0.0f);
    animations.SetPaused(false);
    Frame(0.3f);
    EXPECT_NEAR(a->m_time, 0.3f, 1e-6f);
}

// ---- skinning ----

// Independent of the engine's matrices: a point turned about z by degrees.
Vector3 TurnZ(const Vector3& p, float degrees)
{
    const float a = degrees * kDegToRadians;
    return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a), p.z};
}

// A bone's pose in the model: a turn about z by angle degrees, then a move to pivot.
struct BonePose {
    float angle = 0.0f;
    Vector3 pivot;
};

// The fixture's bones as the file keys them (global poses). Between keys the engine blends the
// global poses (turn and pivot), so the expected pose does too.
struct TentaclePose {
    BonePose bone1, bone2;
};

TentaclePose KeyPose(float a1, float a2)
{
    TentaclePose p;
    p.bone1 = {a1, {0.0f, 1.0f, 0.0f}};
    p.bone2 = {a1 + a2, Vector3{0.0f, 1.0f, 0.0f} + TurnZ({0.0f, 1.0f, 0.0f}, a1)};
    return p;
}

TentaclePose Blend(const TentaclePose& a, const TentaclePose& b, float u)
{
    auto mix = [u](const BonePose& x, const BonePose& y) {
        return BonePose{x.angle + (y.angle - x.angle) * u, x.pivot + (y.pivot - x.pivot) * u};
    };
    return {mix(a.bone1, b.bone1), mix(a.bone2, b.bone2)};
}

// Where a rest-pose vertex goes, following the fixture's weights by ring height (Bone0 never
// moves; bone n's rest pivot is (0, n, 0)).
Vector3 ExpectedTentacle(const Vector3& v, const TentaclePose& pose)
{
    auto by = [&](const BonePose& b, float restY) { return TurnZ(v - Vector3{0.0f, restY, 0.0f}, b.angle) + b.pivot; };
    const int ring = static_cast<int>(std::lround(v.y));
    if (ring == 0)
        return v;
    if (ring == 1)
        return (v + by(pose.bone1, 1.0f)) * 0.5f;
    if (ring == 2)
        return (by(pose.bone1, 1.0f) + by(pose.bone2, 2.0f)) * 0.5f;
    return by(pose.bone2, 2.0f);
}

// What the skinning program computes for one vertex: the weighted mean of the vertex through
// each slot's skinning matrix (row vector times matrix).
Vector3 Skinned(const MeshPart& part, std::size_t v, const Matrix4x4* skin)
{
    const Vector3& p = part.positions[v];
    Vector3 sum;
    float total = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const float w = part.boneWeights[v][k];
        if (w == 0.0f)
            continue;
        const Matrix4x4& m = skin[part.boneIndices[v][k]];
        const Vector3 q{p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
                        p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
                        p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
        sum += q * w;
        total += w;
    }
    return total > 0.0f ? sum * (1.0f / total) : p;
}

class SkinnedTest : public AnimationTest {
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        cache = std::make_unique<ModelCache>(modelfix::FixtureDir());
        model = cache->Acquire("skinned_tentacle.fbx");
        ASSERT_NE(model, nullptr);
        owner = Object("Arm");
        GameObject* bones = Object("FBX_Bones", owner);
        GameObject* armature = Object("Armature", bones);
        bone0 = Object("Bone0", armature);
        bone1 = Object("Bone1", bone0);
        bone2 = Object("Bone2", bone1);
        GameObject* meshes = Object("FBX_Meshes", owner);
        mesh = Object("TentacleMesh", meshes);
        renderer = mesh->AddRenderer<Renderer>();
        ASSERT_NE(renderer, nullptr);
        anim = Animate(owner, "skinned_tentacle.fbx");
        animations.BindPending();
    }
    void TearDown() override
    {
        cache.reset();
        AnimationTest::TearDown();
    }

    void ExpectPose(const TentaclePose& pose, const char* where)
    {
        const Matrix4x4* skin = renderer->m_material.secondBoneMatrices;
        ASSERT_NE(skin, nullptr);
        const MeshPart& part = model->parts.at(0);
        for (std::size_t v = 0; v < part.positions.size(); ++v) {
            const Vector3 got = Skinned(part, v, skin);
            const Vector3 want = ExpectedTentacle(part.positions[v], pose);
            EXPECT_NEAR(got.x, want.x, 1e-4f) << where << " vertex " << v;
            EXPECT_NEAR(got.y, want.y, 1e-4f) << where << " vertex " << v;
            EXPECT_NEAR(got.z, want.z, 1e-4f) << where << " vertex " << v;
        }
    }

    std::unique_ptr<ModelCache> cache;
    Model* model = nullptr;
    GameObject* owner = nullptr;
    GameObject* bone0 = nullptr;
    GameObject* bone1 = nullptr;
    GameObject* bone2 = nullptr;
    GameObject* mesh = nullptr;
    Renderer* renderer = nullptr;
    Animation3D* anim = nullptr;
};

TEST_F(SkinnedTest, BindsBonesAndMeshByNameAndHandsTheMatricesToTheRenderer)
{
    ASSERT_EQ(anim->BoneBindings().size(), 3u);
    EXPECT_EQ(anim->BoneBindings()[0].object, ObjectHandle(bone0));
    EXPECT_EQ(anim->BoneBindings()[1].object, ObjectHandle(bone1));
    EXPECT_EQ(anim->BoneBindings()[2].object, ObjectHandle(bone2));
    ASSERT_EQ(anim->NodeBindings().size(), 1u);
    const NodeBinding& b = anim->NodeBindings()[0];
    EXPECT_EQ(b.object, ObjectHandle(mesh));
    EXPECT_EQ(renderer->m_material.boneCount, kAnimationBoneMatrices);
    EXPECT_EQ(renderer->m_material.boneMatrices, b.normalMatrices.get());
    EXPECT_EQ(renderer->m_material.secondBoneMatrices, b.skinMatrices.get());
    ExpectPose(KeyPose(0.0f, 0.0f), "rest");  // the bind pose leaves every vertex where it is
}

TEST_F(SkinnedTest, SkinnedVerticesAtKeyAndBetweenKeysMatchTheBoneMotion)
{
    // Keys: Bone1 0, 25, 0, -25, 0 and Bone2 0, 35, 0, -35, 0 degrees at frames 0, 10, 20, 30, 40.
    anim->SetAnimationFrame(10);
    ExpectPose(KeyPose(25.0f, 35.0f), "frame 10");
    anim->SetAnimationFrame(5);
    ExpectPose(Blend(KeyPose(0.0f, 0.0f), KeyPose(25.0f, 35.0f), 0.5f), "frame 5");
    anim->SetAnimationFrame(33);
    ExpectPose(Blend(KeyPose(-25.0f, -35.0f), KeyPose(0.0f, 0.0f), 0.3f), "frame 33");

    // The bone objects are posed relative to their parent bone.
    anim->SetAnimationFrame(10);
    transforms.Update();
    const Quaternion q1 = bone1->GetTransform()->GetRotation();
    const Quaternion q2 = bone2->GetTransform()->GetRotation();
    EXPECT_NEAR(2.0f * std::atan2(q1.z, q1.w) / kDegToRadians, 25.0f, 1e-3f);
    EXPECT_NEAR(2.0f * std::atan2(q2.z, q2.w) / kDegToRadians, 35.0f, 1e-3f);
    EXPECT_NEAR(bone2->GetTransform()->GetPosition().y, 1.0f, 1e-5f);
    // ... so the world matrix of the tip is the file's own: Bone1's pivot plus a turned unit.
    const Vector3 tip = bone2->GetTransform()->GetWorldMatrix().GetTranslation();
    EXPECT_NEAR(tip.x, -std::sin(25.0f * kDegToRadians), 1e-5f);
    EXPECT_NEAR(tip.y, 1.0f + std::cos(25.0f * kDegToRadians), 1e-5f);

    // Normals follow the inverse transpose: for these turns, the same turn.
    const Matrix4x4* normals = renderer->m_material.boneMatrices;
    const Matrix4x4* skin = renderer->m_material.secondBoneMatrices;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(normals[i].m[4 * k + c], skin[i].m[4 * k + c], 1e-5f);
}

TEST_F(SkinnedTest, PlaysThroughTheSystemAndLoops)
{
    anim->SetPlaying(true);
    Frame(10.0f / 30.0f + 0.001f);
    EXPECT_EQ(anim->m_frame, 10);
    ExpectPose(KeyPose(25.0f, 35.0f), "played to frame 10");
    // 40 stored frames: frame 40 is never shown; 45 frames in is frame 5.
    Frame(35.0f / 30.0f);
    EXPECT_EQ(anim->m_frame, 5);
    ExpectPose(Blend(KeyPose(0.0f, 0.0f), KeyPose(25.0f, 35.0f), 0.5f), "wrapped to frame 5");
}

TEST_F(SkinnedTest, ABoneDestroyedMidPlayIsSkippedAndItsSlotIsNotPosed)
{
    anim->SetPlaying(true);
    Frame(5.0f / 30.0f + 0.001f);
    bone1->Destroy();  // takes Bone2 with it
    Frame(1.0f / 30.0f);
    // New objects take the freed slots: the old handles must not reach them.
    GameObject* a = Object("Stranger A");
    GameObject* b = Object("Stranger B");
    a->GetTransform()->SetPosition({5.0f, 5.0f, 5.0f});
    b->GetTransform()->SetPosition({5.0f, 5.0f, 5.0f});
    for (int i = 0; i < 10; ++i)
        Frame(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(a->GetTransform()->GetPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(b->GetTransform()->GetPosition().x, 5.0f);
    EXPECT_NEAR(a->GetTransform()->GetRotation().w, 1.0f, 1e-6f);
    // The mesh goes on being skinned; the lost bones keep their last pose.
    const Matrix4x4* skin = renderer->m_material.secondBoneMatrices;
    ASSERT_NE(skin, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isfinite(skin[i].m[0]));
    EXPECT_EQ(anim->m_frame, 16);
}

TEST_F(SkinnedTest, RemovingTheComponentDetachesTheRenderer)
{
    ASSERT_NE(renderer->m_material.secondBoneMatrices, nullptr);
    const SystemOps& row = SystemRow(kTypeAnimation3D);
    row.Remove(row.system, anim->m_index);
    EXPECT_EQ(renderer->m_material.boneCount, 0);
    EXPECT_EQ(renderer->m_material.boneMatrices, nullptr);
    EXPECT_EQ(renderer->m_material.secondBoneMatrices, nullptr);
    EXPECT_FALSE(anim->m_inUse);
    EXPECT_TRUE(anim->NodeBindings().empty());
}

TEST_F(SkinnedTest, AnEntryReadAgainIsBoundAfresh)
{
    const Matrix4x4* before = renderer->m_material.secondBoneMatrices;
    ASSERT_TRUE(LoadFixture("skinned_tentacle.fbx"));  // replaces the entry and its sets
    anim->SetPlaying(true);
    Frame(10.0f / 30.0f + 0.001f);
    ASSERT_EQ(anim->NodeBindings().size(), 1u);
    EXPECT_EQ(anim->m_boundSerial, db.Find("skinned_tentacle.fbx")->serial);
    EXPECT_NE(renderer->m_material.secondBoneMatrices, nullptr);
    EXPECT_EQ(renderer->m_material.secondBoneMatrices, anim->NodeBindings()[0].skinMatrices.get());
    (void)before;
    Frame(0.0f);
    anim->SetAnimationFrame(10);
    ExpectPose(KeyPose(25.0f, 35.0f), "after the reload");
}

TEST_F(AnimationTest, WithoutMeshesTheBonesArePosedAndNoMeshIsBound)
{
    ASSERT_TRUE(LoadFixture("skinned_tentacle.fbx"));
    GameObject* arm = Object("Arm");
    GameObject* bones = Object("FBX_Bones", arm);
    GameObject* bone0 = Object("Bone0", Object("Armature", bones));
    GameObject* bone1 = Object("Bone1", bone0);
    Animation3D* a = Animate(arm, "skinned_tentacle.fbx");
    animations.BindPending();
    a->SetAnimationFrame(10);
    EXPECT_TRUE(a->NodeBindings().empty());
    const Quaternion q = bone1->GetTransform()->GetRotation();
    EXPECT_NEAR(2.0f * std::atan2(q.z, q.w) / kDegToRadians, 25.0f, 1e-3f);
    EXPECT_TRUE(a->BoneBindings()[2].object.IsNull());  // Bone2 has no object
}

TEST_F(AnimationTest, ClustersWithoutABoneAndSingularSkinsStaySafe)
{
    // A skinned entry by hand: two bones, a mesh with three clusters: bone 0, bone 7 (outside
    // the bones) and -1. Bone 0's key scales z to 0.
    auto info = std::make_unique<AnimationInfo>();
    info->kind = kAnimationSkinned;
    info->SetName("hand.fbx");
    info->SetFrameRate(10);
    info->boneCount = 2;
    info->AddTake("T");
    info->SetTakeFrames("T", 5);
    auto root = std::make_unique<Animation3DSet>(info.get());
    auto addKeys = [&](Animation3DTrack& t, float sz, int clusters) {
        t.SetName("T");
        t.info = info.get();
        t.keyCount = 1;
        t.clusterCount = clusters;
        t.Allocate();
        t.keys[0].frame = 0;
        t.keys[0].rotation[0] = t.keys[0].rotation[1] = t.keys[0].rotation[2] = 0.0f;
        t.keys[0].rotation[3] = 1.0f;
        t.keys[0].scale[0] = t.keys[0].scale[1] = 2.0f;
        t.keys[0].scale[2] = sz;
    };
    Animation3DSet& boneSet = root->GetOrAddChildSet(kFbxBoneSetName);
    boneSet.SetName(kFbxBoneSetName);
    Animation3DSet& b0 = boneSet.GetOrAddChildSet("B0");
    b0.SetName("B0");
    b0.boneIndex = 0;
    addKeys(b0.GetOrAddTrack("T"), 0.0f, 0);
    Animation3DSet& meshRoot = root->GetOrAddChildSet(kFbxMeshSetName);
    meshRoot.SetName(kFbxMeshSetName);
    Animation3DSet& m = meshRoot.GetOrAddChildSet("Body");
    m.SetName("Body");
    Animation3DTrack& mt = m.GetOrAddTrack("T");
    addKeys(mt, 1.0f, 3);
    mt.keys[0].scale[0] = mt.keys[0].scale[1] = 1.0f;
    mt.clusters[0].boneIndex = 0;
    mt.clusters[1].boneIndex = 7;
    mt.clusters[2].boneIndex = -1;
    info->root = root.get();
    db.Add(std::move(info), std::move(root));

    GameObject* o = Object("Owner");
    Object("B0", Object("FBX_Bones", o));
    GameObject* body = Object("Body", Object("FBX_Meshes", o));
    Renderer* r = body->AddRenderer<Renderer>();
    Animation3D* a = Animate(o, "hand.fbx");
    animations.BindPending();
    ASSERT_EQ(a->NodeBindings().size(), 1u);
    const Matrix4x4* skin = a->NodeBindings()[0].skinMatrices.get();
    const Matrix4x4* normals = a->NodeBindings()[0].normalMatrices.get();
    EXPECT_EQ(r->m_material.secondBoneMatrices, skin);
    // Bone 0: scale (2, 2, 0) has no inverse, so the normal matrix is the transposed adjugate:
    // only its z row survives, as 2 x 2 = 4.
    EXPECT_FLOAT_EQ(skin[0].m[0], 2.0f);
    EXPECT_FLOAT_EQ(skin[0].m[10], 0.0f);
    EXPECT_FLOAT_EQ(normals[0].m[0], 0.0f);
    EXPECT_FLOAT_EQ(normals[0].m[10], 4.0f);
    // Clusters whose bone is not there follow nothing.
    EXPECT_EQ(skin[1], Matrix4x4{});
    EXPECT_EQ(skin[2], Matrix4x4{});
    EXPECT_EQ(normals[1], Matrix4x4{});
}

TEST_F(AnimationTest, SharedInstanceIdsAreBoundedAndLeftOnRemoval)
{
    GameObject* o = Object("Owner");
    Animation3D* a = Animate(o, "");
    a->SetInstanceId(3);
    ASSERT_EQ(animations.InstanceCount(), 4);
    EXPECT_EQ(animations.InstanceAt(3)->objects, (std::vector<int32_t>{o->m_index}));
    EXPECT_TRUE(animations.InstanceAt(3)->flags & kInstanceInUse);
    testing::internal::CaptureStderr();
    a->SetInstanceId(2000000000);  // from a scene file: no giant array
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(a->m_instanceId, -1);
    EXPECT_EQ(animations.InstanceCount(), 4);
    EXPECT_EQ(animations.InstanceAt(3)->flags, 0u);  // emptied, so freed
    a->SetInstanceId(1);
    const SystemOps& row = SystemRow(kTypeAnimation3D);
    row.Remove(row.system, a->m_index);
    EXPECT_TRUE(animations.InstanceAt(1)->objects.empty());
    EXPECT_TRUE(animations.PendingList().empty());
}

// The prefab trees of the game's two animated models (content/Assets/Prefabs), compiled by the
// content compiler and instantiated: the registry's binder binds them against the models.
TEST_F(AnimationTest, TheAnimatedPrefabsCompileAndBindWhenInstantiated)
{
    namespace fs = std::filesystem;
    modelfix::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const fs::path root(dir.File(""));
    const fs::path source(TW_SOURCE_DIR);
    fs::create_directories(root / "Assets" / "Prefabs");
    fs::create_directories(root / "Assets" / "Models");
    const std::string contentc = (fs::path(TW_RUN_DIR).parent_path() / "tools" / "contentc").string();
    for (const char* name : {"RadarMast", "Tentacle"}) {
        const fs::path src = source / "content" / "Assets" / "Prefabs" / (std::string(name) + ".pf.txt");
        const fs::path out = root / "Assets" / "Prefabs" / (std::string(name) + ".pf");
        const std::string cmd = "'" + contentc + "' --root '" + (source / "content").string() + "' '" + src.string() +
                                "' '" + out.string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        fs::copy_file(source / "content" / "Assets" / "Models" / (std::string(name) + ".fbx"),
                      root / "Assets" / "Models" / (std::string(name) + ".fbx"));
    }
    const fs::path oldCwd = fs::current_path();
    fs::current_path(root);
    {
        // In the game the mesh renderers load the models; here the cache does it beforehand.
        ModelCache cache;
        ASSERT_NE(cache.Acquire("RadarMast.fbx"), nullptr);
        ASSERT_NE(cache.Acquire("Tentacle.fbx"), nullptr);

        GameObject* radar = PrefabMgr::Instance().Instantiate("RadarMast.pf");
        ASSERT_NE(radar, nullptr);
        Animation3D* ra = radar->GetEngineComponent<Animation3D>();
        ASSERT_NE(ra, nullptr);
        EXPECT_TRUE(ra->IsPlaying());
        EXPECT_EQ(ra->NodeBindings().size(), 2u);

        GameObject* arm = PrefabMgr::Instance().Instantiate("Tentacle.pf");
        ASSERT_NE(arm, nullptr);
        Animation3D* ta = arm->GetEngineComponent<Animation3D>();
        ASSERT_NE(ta, nullptr);
        ASSERT_EQ(ta->BoneBindings().size(), 3u);
        for (const BoneBinding& b : ta->BoneBindings())
            EXPECT_TRUE(b.object.IsValid());
        ASSERT_EQ(ta->NodeBindings().size(), 1u);
        Renderer* r = ta->NodeBindings()[0].object.Resolve()->GetRenderer<Renderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_material.shaderType, 8);
        EXPECT_EQ(r->m_material.secondBoneMatrices, ta->NodeBindings()[0].skinMatrices.get());
        EXPECT_TRUE(animations.PendingList().empty());
    }
    PrefabMgr::Instance().Shutdown();
    fs::current_path(oldCwd);
}

// In the engine: row 2 is the engine's animation system, the running frame advances playing
// components by the frame time after the transforms (not while paused), and a level unload
// empties the database and the pool.
TEST(AnimationInEngine, RunsInTheFrameWaitsWhilePausedAndGoesWithTheLevel)
{
    EngineHarness harness;
    ASSERT_TRUE(harness.Ok());
    Engine& e = harness.engine();
    EXPECT_EQ(SystemRow(kTypeAnimation3D).system, &e.Animations());
    EXPECT_EQ(Animation3DDatabase::Instance(), &e.AnimationData());
    harness.Step();  // level start

    auto info = std::make_unique<AnimationInfo>();
    info->kind = kAnimationRigid;
    info->SetName("clock.fbx");
    info->SetFrameRate(5);
    info->AddTake("Tick");
    info->SetTakeFrames("Tick", 10);
    auto root = std::make_unique<Animation3DSet>(info.get());
    info->root = root.get();
    e.AnimationData().Add(std::move(info), std::move(root));

    GameObject* o = e.Scene().CreateObject("Clock");
    auto* a = static_cast<Animation3D*>(o->AddComponent(HashName("Animation3D")));
    ASSERT_NE(a, nullptr);
    a->SetName("clock.fbx");
    a->SetPlaying(true);
    EXPECT_EQ(e.Animations().PendingList().size(), 1u);
    Animation3DSystem::BindPendingOfInstance();
    EXPECT_TRUE(e.Animations().PendingList().empty());

    harness.Step(1, 0.25f);
    EXPECT_NEAR(a->m_time, 0.25f, 1e-6f);
    SetSystemsPaused(true);
    harness.Step(3, 0.25f);
    EXPECT_NEAR(a->m_time, 0.25f, 1e-6f);
    SetSystemsPaused(false);
    harness.Step(1, 0.25f);
    EXPECT_NEAR(a->m_time, 0.5f, 1e-6f);

    RequestSceneLoad("missing.scn", true);
    testing::internal::CaptureStderr();
    harness.Step(2);  // the running frame that sees the request, then the unload
    EXPECT_EQ(e.AnimationData().Count(), 0);
    EXPECT_EQ(e.Animations().PoolSize(), 0);
    harness.Step();  // the next level starts (its scene file is missing)
    testing::internal::GetCapturedStderr();
}

}  // namespace
