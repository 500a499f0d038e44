// Riding a platform: "Plim" becomes the platform's child while it touches it and goes back to the
// root when it leaves, keeping its world position and its body's world velocity across both
// changes, on a platform turned a quarter (where a frame mix-up shows). Other objects, a Plim
// without a body, and a Plim that someone else took are left alone.
#include "game/behaviours/MountOnCollide.h"

#include <gtest/gtest.h>

#include <string>

#include "BehaviourFixture.h"

namespace {

class MountOnCollideTest : public BehaviourFixture {
protected:
    GameObject* MakePlatform()
    {
        platform = Make("Platform", {10, 0, 0}, 90.0f);
        AddBox(platform, {2, 0.5f, 2});
        platform->AddComponent<MountOnCollide>();
        return platform;
    }
    // A rider starting left of the platform, crossing it along +x at 4 units a second.
    RigidBody* MakeRider(const char* name, GameObject*& out, bool withBody = true)
    {
        out = Make(name, {5, 0, 0});
        AddSphere(out, 0.5f);
        return withBody ? AddBody(out, {4, 0, 0}) : nullptr;
    }
    Transform* ParentOf(GameObject* o) { return o->GetTransform()->GetParent(); }

    GameObject* platform = nullptr;
};

TEST_F(MountOnCollideTest, PlimRidesWhileItTouchesAndKeepsItsWorldMotion)
{
    MakePlatform();
    GameObject* plim = nullptr;
    RigidBody* body = MakeRider(MountOnCollide::kRiderName, plim);
    const Vector3 start = WorldPosition(plim);
    int mountedFrames = 0;
    bool leftAgain = false;
    for (int frame = 1; frame <= 48; ++frame) {
        Step();
        const std::string what = "frame " + std::to_string(frame);
        // A straight line at the body's speed, whatever the parent.
        ExpectNear(WorldPosition(plim), start + Vector3{4, 0, 0} * (kStepDt * frame), 1e-4f, what);
        ExpectNear(body->GetRelativeVelocity(), {4, 0, 0}, 1e-4f, what);
        if (ParentOf(plim) == platform->GetTransform())
            ++mountedFrames;
        else if (mountedFrames > 0)
            leftAgain = true;
    }
    // It touches from x = 7.5 to 12.5: 1.25 s, 20 frames.
    EXPECT_NEAR(mountedFrames, 20, 1);
    EXPECT_TRUE(leftAgain);
    EXPECT_EQ(ParentOf(plim), nullptr);
}

TEST_F(MountOnCollideTest, AMountedPlimIsCarriedByThePlatform)
{
    MakePlatform();
    GameObject* plim = nullptr;
    MakeRider(MountOnCollide::kRiderName, plim)->SetRelativeVelocity({});
    Place(plim, {10, 0.5f, 0});
    Step();
    ASSERT_EQ(ParentOf(plim), platform->GetTransform());
    ExpectNear(WorldPosition(plim), {10, 0.5f, 0}, 1e-5f);
    Place(platform, {11, 0, 0.5f});
    Step();
    ExpectNear(WorldPosition(plim), {11, 0.5f, 0.5f}, 1e-5f);
}

TEST_F(MountOnCollideTest, OthersAndABodilessPlimAreLeftAloneAndATakenPlimIsNotDetached)
{
    MakePlatform();
    GameObject* crate = nullptr;
    MakeRider("Crate", crate);
    GameObject* plim = nullptr;
    MakeRider(MountOnCollide::kRiderName, plim, false);
    Place(plim, {10, 0, 0});
    Step(10);
    EXPECT_EQ(ParentOf(crate), nullptr) << "another name";
    EXPECT_EQ(ParentOf(plim), nullptr) << "no body";
    engine().Scene().DestroyObject(crate->m_index);
    engine().Scene().DestroyObject(plim->m_index);
    Step();

    // Mounted, then hooked by something else while still touching: leaving keeps the hook.
    RigidBody* body = MakeRider(MountOnCollide::kRiderName, plim);
    Step(14);
    ASSERT_EQ(ParentOf(plim), platform->GetTransform());
    GameObject* hook = Make("Hook", {10, 3, 0});
    plim->GetTransform()->SetParentObject(hook);
    body->SetRelativeVelocity({0, 0, 0});
    Place(hook, {10, 10, 0});
    Step(5);
    EXPECT_EQ(ParentOf(plim), hook->GetTransform());
}

}  // namespace
