// Steering through the move target: the mover that heads for a transform (its stop radius, its
// forward drive along the ship's own heading, turned or not), the race boss's hand-over, and the
// sensor that pushes the move target off what it touches.
#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "game/enemies/EnemyMoveToTrans.h"
#include "game/enemies/Enemy_EventRaceBoss.h"
#include "game/enemies/FlowField.h"

namespace {

class EnemyMoveToTransTest : public EnemyFixture {
protected:
    EnemyMoveToTrans* MakeMover(float yawDeg, const Vector3& targetAt)
    {
        ship = MakeShip("Ship", {0, 0, 0}, yawDeg);
        target = Make("Goal", targetAt);
        auto* mover = ship->AddComponent<EnemyMoveToTrans>();
        mover->m_target = CompHandle<Transform>::FromComponent(target->GetTransform());
        return mover;
    }
    GameObject* ship = nullptr;
    GameObject* target = nullptr;
};

TEST_F(EnemyMoveToTransTest, DrivesForwardAlongItsOwnHeadingUntilWithinOneUnit)
{
    struct Case {
        float yaw;
        float distance;
        float speed;
    };
    for (const Case c : {Case{0, 0.9f, 0}, Case{0, 1.0f, 5}, Case{90, 0.9f, 0}, Case{90, 1.0f, 5}, Case{90, 12, 5}}) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << ", target " << c.distance << " away");
        SetUp();
        EnemyMoveToTrans* mover = MakeMover(c.yaw, {0, 0, c.distance});
        Step();
        EXPECT_EQ(lock->m_target, CompHandle<Transform>::FromComponent(moveTarget->GetTransform()));
        ExpectNear(body->GetVelocity(), {0, 0, c.speed}, 1e-6f, "body frame");
        // In the world the drive runs along the ship's forward axis, whichever way it faces.
        ExpectNear(body->GetRelativeVelocity(), WorldForward(ship) * c.speed, 1e-4f, "world");
        EXPECT_FLOAT_EQ(mover->m_speed, 5.0f);
    }
}

TEST_F(EnemyMoveToTransTest, RestartsAtOnceWhenTheTargetMovesAwayAndHoldsWithoutOne)
{
    EnemyMoveToTrans* mover = MakeMover(90, {0.5f, 0, 0});
    Step();
    ExpectNear(body->GetVelocity(), {}, 1e-6f, "standing at the goal");
    Place(target, {6, 0, 0});
    Step();
    ExpectNear(body->GetVelocity(), {0, 0, 5}, 1e-6f, "off again");

    // The target goes: the move target and the drive are left as they were.
    const Vector3 held = WorldPosition(moveTarget);
    engine().Scene().DestroyObject(target->GetIndex());
    Step(3);
    EXPECT_EQ(mover->m_target.Get() ? mover->m_target.Get()->m_inUse : 0, 0);
    ExpectNear(body->GetVelocity(), {0, 0, 5}, 1e-6f, "kept");
    EXPECT_GT((WorldPosition(moveTarget) - held).Length(), 0.5f) << "a child, it moves on with the ship";
}

TEST_F(EnemyMoveToTransTest, TheRaceBossHandsItsTargetOnWhileChasing)
{
    EnemyMoveToTrans* mover = MakeMover(0, {0, 0, 10});
    auto* boss = ship->AddComponent<Enemy_EventRaceBoss>();
    GameObject* checkpoint = Make("Checkpoint", {20, 0, 0});
    boss->m_target = CompHandle<Transform>::FromComponent(checkpoint->GetTransform());
    Step(2);
    EXPECT_EQ(mover->m_target, boss->m_target) << "overwrites what was written before";

    boss->m_state = 2;
    mover->m_target = CompHandle<Transform>::FromComponent(target->GetTransform());
    Step();
    EXPECT_EQ(mover->m_target, CompHandle<Transform>::FromComponent(target->GetTransform())) << "other states do nothing";

    boss->m_state = Enemy_EventRaceBoss::kChase;
    boss->m_target.Clear();
    Step();
    EXPECT_EQ(mover->m_target.Get(), nullptr) << "a null target is handed on";
}

class FlowFieldTest : public EnemyFixture {
protected:
    // A ship whose sensor child (radius 20, its X scale) sits on the ship's origin; the move
    // target a child 5 ahead.
    FlowField* MakeSensor(float yawDeg)
    {
        EnablePair(3, 3);
        ship = MakeShip("Ship", {0, 0, 0}, yawDeg);
        sensor = Make("Sensor", {}, 0.0f, ship);
        sensor->GetTransform()->SetScale({20, 1, 20});
        AddSphere(sensor, 1.0f, 3);
        return sensor->AddComponent<FlowField>();
    }
    GameObject* Rock(const char* name, const Vector3& at)
    {
        GameObject* rock = Make(name, at);
        AddSphere(rock, 1.5f, 3);
        return rock;
    }
    GameObject* ship = nullptr;
    GameObject* sensor = nullptr;
};

TEST_F(FlowFieldTest, PushesTheMoveTargetAwayByTheReachOverTheDistance)
{
    struct Case {
        float yaw;
        Vector3 rock;
        Vector3 push;
    };
    for (const Case c : {Case{0, {21, 0, 0}, {-1, 0, 0}}, Case{0, {0, 0, 10.5f}, {0, 0, -2}},
                         Case{90, {0, 0, -21}, {0, 0, 1}}, Case{90, {-10.5f, 0, 0}, {2, 0, 0}}}) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << ", rock at " << c.rock.x << " " << c.rock.z);
        SetUp();
        FlowField* field = MakeSensor(c.yaw);
        Rock("Rock", c.rock);
        Step();  // start; the contact begins in this frame's collision pass
        const Vector3 before = WorldPosition(moveTarget);
        Step();
        EXPECT_FLOAT_EQ(field->Radius(), 20.0f);
        ExpectNear(WorldPosition(moveTarget) - before, c.push, 1e-4f, "one frame's push");
    }
}

TEST_F(FlowFieldTest, WithTwoContactsTheLaterOneDecides)
{
    MakeSensor(0);
    Rock("Near", {0, 0, 10.5f});
    Rock("Far", {21, 0, 0});
    Step();
    const Vector3 before = WorldPosition(moveTarget);
    std::vector<ObjectHandle> contacts;
    sensor->GetEngineComponent<Collision3D>()->GetContactObjects(contacts);
    ASSERT_EQ(contacts.size(), 2u);
    Step();
    // Every push starts from the same old position; only the last one in the list lands.
    const Vector3 moved = WorldPosition(moveTarget) - before;
    const bool nearLast = contacts.back().Resolve() == FindGameObject("Near");
    ExpectNear(moved, nearLast ? Vector3{0, 0, -2} : Vector3{-1, 0, 0}, 1e-4f);
}

TEST_F(FlowFieldTest, ItsRadiusIsTakenAtStartAndWithoutAShipItDoesNothing)
{
    MakeSensor(0);
    Rock("Rock", {21, 0, 0});
    Step();
    sensor->GetTransform()->SetScale({40, 1, 40});
    Step();
    const Vector3 before = WorldPosition(moveTarget);
    Step();
    ExpectNear(WorldPosition(moveTarget) - before, {-1, 0, 0}, 1e-4f, "still radius 20");

    GameObject* loose = Make("Loose Sensor", {50, 0, 0});
    AddSphere(loose, 5.0f, 3);
    loose->AddComponent<FlowField>();
    GameObject* far = Make("MoveTarget", {53, 0, 0});
    Rock("Rock2", {52, 0, 0});
    Step(3);
    ExpectNear(WorldPosition(far), {53, 0, 0}, 1e-6f, "a sensor without a parent finds no move target");
}

}  // namespace
