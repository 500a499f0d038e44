// The collision pass and the rigid-body passes allocate nothing in a running level: every buffer
// is reserved at the level start. Counted through the program's operator new (AllocationCounter).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "PhysicsFixture.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {

class AllocationTest : public PhysicsFixture {};

TEST_F(AllocationTest, RunningFramesAllocateNothing)
{
    if (!AllocationsCounted())
        GTEST_SKIP() << "allocations are counted in the plain build";
    for (bool broadPhase : {true, false}) {
        SCOPED_TRACE(broadPhase);
        collisions.SetBroadPhaseEnabled(broadPhase);
        collisions.EnableLayerPair(0, 1);
        collisions.EnableLayerPair(1, 1);
        std::mt19937 rng(7u);
        std::uniform_real_distribution<float> position(-20.0f, 20.0f);
        std::uniform_int_distribution<int> layer(0, 1);
        for (int i = 0; i < 600; ++i) {
            GameObject* o = Make("c", {position(rng), 0, position(rng)}, {0, position(rng) * 9, 0});
            Collision3D* c = (i % 2) ? AddSphere(o, 0.8f, layer(rng)) : AddBox(o, {0.7f, 0.7f, 0.7f}, layer(rng));
            c->SetRaycastable(true);
            AddRecorder(o, "c");
            RigidBody* body = AddBody(o);
            body->SetAngularVelocity({0, 0.01f, 0});  // turns in place: its contacts stay the same
        }
        RunFrame();
        CollisionLog().reserve(1 << 16);
        CollisionLog().clear();

        const uint64_t before = AllocationCount();
        for (int f = 0; f < 4; ++f) {
            collisions.Update(0.016f);
            bodies.ApplyVelocity(0.016f);
            bodies.ApplyForces(0.016f);
            CollisionLog().clear();
        }
        EXPECT_EQ(AllocationCount() - before, 0u);
        EXPECT_GT(collisions.PairTestsLastFrame(), 100);

        RestartLevel();
    }
}

// Contacts that come and go: bodies circle through a crowd of resting colliders for 600 frames, so
// contact lists keep reaching new lengths long after the start. The lists' room comes from the
// store reserved at the level start.
TEST_F(AllocationTest, ContactListsGrowWithoutAllocating)
{
    if (!AllocationsCounted())
        GTEST_SKIP() << "allocations are counted in the plain build";
    std::mt19937 rng(11u);
    std::uniform_real_distribution<float> position(-12.0f, 12.0f);
    std::uniform_real_distribution<float> speed(2.0f, 6.0f);
    for (int i = 0; i < 400; ++i) {
        GameObject* o = Make("c", {position(rng), 0, position(rng)}, {0, position(rng) * 15, 0});
        if (i % 2)
            AddSphere(o, 0.6f);
        else
            AddBox(o, {0.5f, 0.5f, 0.5f});
        if (i % 3 == 0) {
            RigidBody* body = AddBody(o, {0, 0, speed(rng)});
            body->SetAngularVelocity({0, 0.7f, 0});  // round and round through the crowd
        }
    }
    RunFrame();
    auto longest = [this] {
        std::size_t n = 0;
        for (int32_t i = 0; i < collisions.PoolSize(); ++i)
            n = std::max(n, collisions.Get(i)->Contacts().size());
        return n;
    };
    const std::size_t atStart = longest();
    const uint64_t before = AllocationCount();
    for (int f = 0; f < 600; ++f)
        RunFrame();
    EXPECT_EQ(AllocationCount() - before, 0u);
    // The lists did grow in those frames, past their first room of four.
    EXPECT_GT(longest(), atStart);
    EXPECT_GT(longest(), 4u);
}

}  // namespace
