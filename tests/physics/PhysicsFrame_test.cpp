// Physics inside the engine's running frame: where collision and the two rigid-body passes sit
// between the logic passes, what a pause holds, and the game manager's layer pairs at every level
// start.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "game/levels/GameManager.h"
#include "engine/core/SceneMgr.h"
#include "support/EngineHarness.h"
#include "support/AttachLogic.h"

namespace {

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Logs its passes and collision calls; in Update also its object's height and body velocity.
class FrameProbe : public LogicComponent {
public:
    explicit FrameProbe(std::string name, bool pausable = true) : m_name(std::move(name)) { SetPausable(pausable); }
    void EarlyUpdate(float) override { Calls().push_back(m_name + ".EarlyUpdate"); }
    void Update(float) override
    {
        Calls().push_back(m_name + ".Update");
        GameObject* o = GetGameObject();
        if (Transform* t = o ? o->GetTransform() : nullptr)
            heights.push_back(t->GetWorldPosition().y);
        if (RigidBody* b = o ? o->GetRigidBody() : nullptr)
            speeds.push_back(b->GetRelativeVelocity().y);
    }
    void OnCollisionEnter(Collision3D*) override { Calls().push_back(m_name + ".Enter"); }
    void OnCollisionStay(Collision3D*) override { Calls().push_back(m_name + ".Stay"); }
    void OnCollisionExit(Collision3D*) override { Calls().push_back(m_name + ".Exit"); }
    const char* TypeName() const override { return "FrameProbe"; }

    std::vector<float> heights, speeds;

private:
    std::string m_name;
};

class PhysicsFrameTest : public ::testing::Test {
protected:
    PhysicsFrameTest()
    {
        Calls().clear();
        harness.Step();  // level start: the collision system sets up its layers
    }
    ~PhysicsFrameTest() override { SetSystemsPaused(false); }

    GameObject* Make(const char* name, const Vector3& position, const Vector3& eulerDeg = {})
    {
        GameObject* o = harness.engine().Scene().CreateObject(name);
        o->GetTransform()->SetPosition(position);
        o->GetTransform()->SetEulerAnglesDeg(eulerDeg.x, eulerDeg.y, eulerDeg.z);
        harness.engine().Transforms().Update();
        return o;
    }
    FrameProbe* Probe(GameObject* o, const std::string& name, bool pausable = true)
    {
        return AttachLogic(harness.engine().Logic(), o, new FrameProbe(name, pausable));
    }

    EngineHarness harness;
};

constexpr float kDt = 0.016f;

TEST_F(PhysicsFrameTest, BodiesMoveBeforeTheUpdateAndTakeNewVelocityAfterIt)
{
    ASSERT_TRUE(harness.Ok());
    for (const Vector3 turn : {Vector3{0, 0, 0}, Vector3{0, 0, 90}}) {
        SCOPED_TRACE(turn.z);
        GameObject* o = Make("faller", {0, 10, 0}, turn);
        RigidBody* body = o->AddEngineComponent<RigidBody>();
        ASSERT_NE(body, nullptr);
        FrameProbe* probe = Probe(o, "p");
        harness.Step(1, kDt);  // start
        harness.Step(2, kDt);
        // The first update sees a body that has not moved and has no velocity yet; each later
        // one sees this frame's move by the velocity the frame before set.
        ASSERT_EQ(probe->heights.size(), 3u);
        EXPECT_FLOAT_EQ(probe->heights[0], 10.0f);
        EXPECT_FLOAT_EQ(probe->speeds[0], 0.0f);
        EXPECT_NEAR(probe->heights[1], 10.0f - 0.784f * kDt, 1e-5f);
        EXPECT_NEAR(probe->speeds[1], -0.784f, 1e-5f);
        EXPECT_NEAR(probe->heights[2], 10.0f - (0.784f + 1.568f) * kDt, 1e-5f);
        EXPECT_NEAR(probe->speeds[2], -1.568f, 1e-5f);
        o->Destroy();
        harness.Step(1, kDt);
        Calls().clear();
    }
}

TEST_F(PhysicsFrameTest, CollisionCallbacksComeBetweenTheLogicPasses)
{
    GameObject* a = Make("A", {0, 0, 0});
    GameObject* b = Make("B", {0.8f, 0, 0});
    a->AddEngineComponent<Collision3D>();
    b->AddEngineComponent<Collision3D>();
    Probe(a, "a");
    harness.Step(1, kDt);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a.EarlyUpdate", "a.Enter", "a.Update"}));
}

TEST_F(PhysicsFrameTest, PauseHoldsBodiesImpulsesAndContacts)
{
    GameObject* a = Make("A", {0, 0, 0});
    GameObject* b = Make("B", {0.8f, 0, 0});
    a->AddEngineComponent<Collision3D>();
    b->AddEngineComponent<Collision3D>();
    RigidBody* body = a->AddEngineComponent<RigidBody>();
    body->SetGravityEnabled(false);
    body->SetVelocity({0, 1, 0});
    Probe(a, "a");
    Probe(b, "b", false);
    harness.Step(1, kDt);
    Calls().clear();

    SetSystemsPaused(true);
    body->AddRelativeForce({0, 0, 3});
    const Vector3 before = a->GetTransform()->GetWorldPosition();
    harness.Step(3, kDt);
    // No collision calls, only the unpausable component's passes, nothing moved, impulse kept.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"b.EarlyUpdate", "b.Update", "b.EarlyUpdate", "b.Update",
                                                 "b.EarlyUpdate", "b.Update"}));
    EXPECT_EQ(a->GetTransform()->GetWorldPosition(), before);
    EXPECT_FLOAT_EQ(body->GetForce().z, 3.0f);

    SetSystemsPaused(false);
    Calls().clear();
    harness.Step(1, kDt);
    EXPECT_FLOAT_EQ(body->GetRelativeVelocity().z, 3.0f);
    EXPECT_FLOAT_EQ(body->GetForce().z, 0.0f);
    EXPECT_NEAR(a->GetTransform()->GetWorldPosition().y, before.y + kDt, 1e-6f);
    // The contact was never lost: it continues.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"b.EarlyUpdate", "a.EarlyUpdate", "a.Stay", "b.Stay", "b.Update",
                                                 "a.Update"}));
}

// The game manager --------------------------------------------------------------------------------

bool LoadGameManagerScene(const std::string&)
{
    GameObject* o = GetSceneMgr()->CreateObject("Game Manager");
    return o->AddComponent(HashName("GameManager")) != nullptr;
}

TEST_F(PhysicsFrameTest, GameManagerEnablesTheGamesPairsAtEveryLevelStart)
{
    Collision3DSystem& c = harness.engine().Collisions();
    uint32_t expected[kCollisionLayerCount] = {};
    for (const GameManager::LayerPair& p : GameManager::kLayerPairs) {
        expected[p.a] |= 1u << p.b;
        expected[p.b] |= 1u << p.a;
    }
    EXPECT_EQ(std::size(GameManager::kLayerPairs), 25u);

    // Inactive, it enables nothing; once active, its first logic pass does.
    GameObject* o = Make("Game Manager", {});
    Component* gm = o->AddComponent(HashName("GameManager"));
    ASSERT_NE(gm, nullptr);
    gm->SetActive(false);
    harness.Step(2, kDt);
    for (int layer = 0; layer < kCollisionLayerCount; ++layer)
        EXPECT_EQ(c.LayerMask(layer), layer == 0 ? 1u : 0u);
    gm->SetActive(true);
    harness.Step(1, kDt);
    for (int layer = 0; layer < kCollisionLayerCount; ++layer)
        EXPECT_EQ(c.LayerMask(layer), expected[layer]) << layer;
    EXPECT_TRUE(c.IsLayerPairEnabled(2, 3));
    EXPECT_FALSE(c.IsLayerPairEnabled(1, 1));

    // A new level starts with (0, 0) only, and the new scene's game manager enables them again.
    const SceneMgr::SceneLoader previous = SceneMgr::GetSceneLoader();
    SceneMgr::SetSceneLoader(&LoadGameManagerScene);
    RequestSceneLoad("Next.scn", false);
    harness.Step(2, kDt);  // the frame that notices, then the unload
    EXPECT_EQ(c.LayerMask(1), 0u);
    harness.Step(1, kDt);  // level start and scene load
    for (int layer = 0; layer < kCollisionLayerCount; ++layer)
        EXPECT_EQ(c.LayerMask(layer), layer == 0 ? 1u : 0u);
    harness.Step(1, kDt);  // the first running frame starts the game manager
    for (int layer = 0; layer < kCollisionLayerCount; ++layer)
        EXPECT_EQ(c.LayerMask(layer), expected[layer]) << layer;
    SceneMgr::SetSceneLoader(previous);

    Serializable* s = nullptr;
    gm = GetSceneMgr()->FindObject("Game Manager")->GetLogicComponent(HashName("GameManager"));
    ASSERT_NE(gm, nullptr);
    gm->GetSerializable(s);
    ASSERT_EQ(s->PropertyCount(), 2);
    EXPECT_STREQ(s->PropertyName(0), "Active");
    EXPECT_STREQ(s->PropertyName(1), "Pausable");
}

}  // namespace
