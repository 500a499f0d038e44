// The ground chase through a rigid body, for a chaser facing along +z and one turned a quarter
// to the right (its body frame then differs from the world's): the heading, the vertical
// velocity kept while chasing and lost on stopping, the stop at the chase limit, and the landing
// on the target without one.
#include "game/behaviours/FollowTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BehaviourFixture.h"

namespace {

class FollowTargetTest : public BehaviourFixture {
protected:
    FollowTarget* MakeChaser(float yawDeg, const Vector3& velocity, const Vector3& targetAt, bool useLimit)
    {
        chaser = Make("Chaser", {}, yawDeg);
        body = AddBody(chaser, velocity);
        target = Make("Target", targetAt);
        auto* follow = chaser->AddComponent<FollowTarget>();
        follow->m_target = CompHandle<Transform>::FromComponent(target->GetTransform());
        follow->m_useChaseLimit = useLimit;
        return follow;
    }
    void Clear()
    {
        engine().Scene().DestroyObject(chaser->m_index);
        engine().Scene().DestroyObject(target->m_index);
        Step();
    }

    GameObject* chaser = nullptr;
    GameObject* target = nullptr;
    RigidBody* body = nullptr;
};

constexpr float kYaws[] = {0.0f, 90.0f};

TEST_F(FollowTargetTest, OneFrameSetsTheChaseVelocityInWorldAxes)
{
    struct Case {
        const char* name;
        Vector3 target, velocity, expected;  // world velocities
        bool useLimit;
    } cases[] = {
        {"far target on x", {20, 0, 0}, {}, {10, 0, 0}, true},
        {"far target on a diagonal", {12, 0, 16}, {}, {6, 0, 8}, true},
        {"behind, the vertical velocity kept", {0, 5, -20}, {0, 2, 0}, {0, 2, -10}, true},
        {"inside the limit everything stops", {4, 0, 0}, {3, 2, 1}, {0, 0, 0}, true},
        {"no limit: a near target is still chased", {4, 0, 0}, {}, {10, 0, 0}, false},
        {"no limit, right below the target: stopped", {0, 5, 0}, {0, 2, 0}, {0, 0, 0}, false},
    };
    for (const float yaw : kYaws)
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (yaw != 0.0f ? ", turned chaser" : "");
            MakeChaser(yaw, c.velocity, c.target, c.useLimit);
            Step();
            ExpectNear(body->GetRelativeVelocity(), c.expected, 1e-4f, name);
            // The next frame moves the chaser along it.
            const Vector3 before = WorldPosition(chaser);
            Step();
            if (c.expected.LengthSquared() > 0.0f && c.useLimit)
                ExpectNear(WorldPosition(chaser) - before, c.expected * kStepDt, 1e-4f, name);
            Clear();
        }
}

TEST_F(FollowTargetTest, TheChaseStopsWithinTheLimitOrLandsOnTheTarget)
{
    for (const float yaw : kYaws) {
        // With the limit: it drives up and stops within 5 units, and stays there.
        MakeChaser(yaw, {}, {0, 0, 20}, true);
        Step(60);
        const Vector3 stop = WorldPosition(chaser);
        EXPECT_NEAR(stop.x, 0.0f, 1e-4f) << yaw;
        EXPECT_LE(20.0f - stop.z, 5.0f) << yaw;
        EXPECT_GT(20.0f - stop.z, 5.0f - 10.0f * kStepDt) << yaw;
        ExpectNear(body->GetRelativeVelocity(), {}, 1e-6f);
        Step(10);
        ExpectNear(WorldPosition(chaser), stop, 1e-6f);
        Clear();

        // Without: it lands on the target, the target's height included, and stays there.
        MakeChaser(yaw, {}, {20.3f, 3, 0}, false);
        Step(60);
        ExpectNear(WorldPosition(chaser), {20.3f, 3, 0}, 1e-3f);
        Step();
        ExpectNear(WorldPosition(chaser), {20.3f, 3, 0}, 1e-3f);
        Clear();
    }
}

TEST_F(FollowTargetTest, WithoutATargetTheBodyIsLeftAlone)
{
    FollowTarget* follow = MakeChaser(0.0f, {1, 0, 2}, {20, 0, 0}, true);
    follow->m_target.Clear();
    Step();
    ExpectNear(body->GetRelativeVelocity(), {1, 0, 2});

    body->SetRelativeVelocity({});
    chaser->GetTransform()->SetPosition({});
    follow->m_target = CompHandle<Transform>::FromComponent(target->GetTransform());
    Step();
    ExpectNear(body->GetRelativeVelocity(), {10, 0, 0});
    engine().Scene().DestroyObject(target->m_index);
    Step();
    body->SetRelativeVelocity({1, 0, 2});
    Step(2);
    ExpectNear(body->GetRelativeVelocity(), {1, 0, 2});
    engine().Scene().DestroyObject(chaser->m_index);
}

}  // namespace
