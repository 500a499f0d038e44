// The turret aim: one frame's yaw and pitch toward the aim point (target + Offset + one unit up),
// the limits that refuse a whole step, the lock that lingers after the aim is lost, and a clone
// that aims where its source did.
#include "game/behaviours/LockOntoTarget.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "BehaviourFixture.h"

namespace {

class LockOntoTargetTest : public BehaviourFixture {
protected:
    LockOntoTarget* MakeTurret(float yawDeg = 0.0f)
    {
        turret = Make("Turret", {}, yawDeg);
        return turret->AddComponent<LockOntoTarget>();
    }
    GameObject* MakeTarget(const Vector3& at)
    {
        target = Make("Target", at);
        return target;
    }

    GameObject* turret = nullptr;
    GameObject* target = nullptr;
};

// The world forward axis of an object turned by yawDeg, then by yaw and pitch in its own frame.
Vector3 ForwardAfter(float yawDeg, float yaw, float pitch)
{
    const Quaternion q = Quaternion::FromEuler(0.0f, yawDeg * kDegToRad, 0.0f) *
                         Quaternion::FromEuler(0.0f, yaw, 0.0f) * Quaternion::FromEuler(pitch, 0.0f, 0.0f);
    return q.ForwardAxis();
}

struct FrameCase {
    const char* name;
    float turretYawDeg;
    Vector3 target;
    Vector3 offset;
    bool rotateX, rotateY;
    float yaw, pitch;  // the turn the frame makes (radians)
    bool locked;
};

// Speed 2 at 1/16 s: a step is 0.125 radians.
constexpr float kSpeed = 2.0f;
constexpr float kStep = 0.125f;

TEST_F(LockOntoTargetTest, OneFrameTurnsTowardTheAimByAtMostOneStep)
{
    const FrameCase cases[] = {
        // The aim point is one unit above target + Offset: these aim straight ahead.
        {"ahead", 0, {0, -1, 10}, {}, true, true, 0, 0, true},
        {"offset and rise", 0, {0, -3, 10}, {0, 2, 0}, true, true, 0, 0, true},
        {"small yaw is turned whole", 0, {1, -1, 10}, {}, false, true, std::atan2(1.0f, 10.0f), 0, true},
        {"large yaw is one step", 0, {10, -1, 10}, {}, false, true, kStep, 0, false},
        {"large yaw left", 0, {-10, -1, 10}, {}, false, true, -kStep, 0, false},
        {"behind to the right", 0, {1, -1, -10}, {}, false, true, kStep, 0, false},
        {"behind to the left", 0, {-1, -1, -10}, {}, false, true, -kStep, 0, false},
        {"aim above pitches up one step", 0, {0, 4, 10}, {}, true, false, 0, -kStep, false},
        {"aim above and behind pitches up", 0, {0, 4, -10}, {}, true, false, 0, -kStep, false},
        {"small pitch down is turned whole", 0, {0, -1.5f, 10}, {}, true, false, 0, std::atan2(0.5f, 10.0f), true},
        {"no axis locks without turning", 0, {10, 5, -3}, {}, false, false, 0, 0, true},
        {"yaw reached, pitch not", 0, {0, 4, 10}, {}, true, true, 0, -kStep, false},
        {"pitch reached, yaw not", 0, {10, -1, 10}, {}, true, true, kStep, 0, false},
        // Turned a quarter to the right: the aim is seen in the turret's own frame.
        {"turned turret, aim ahead", 90, {10, -1, 0}, {}, true, true, 0, 0, true},
        {"turned turret, aim on its left", 90, {0, -1, 10}, {}, false, true, -kStep, 0, false},
    };
    for (const FrameCase& c : cases) {
        LockOntoTarget* lock = MakeTurret(c.turretYawDeg);
        ASSERT_NE(lock, nullptr);
        lock->m_turnSpeedX = kSpeed;
        lock->m_turnSpeedY = kSpeed;
        lock->m_offset = c.offset;
        lock->SetRotateXAxis(c.rotateX);
        lock->SetRotateYAxis(c.rotateY);
        lock->SetTarget(ObjectHandle(MakeTarget(c.target)));
        Step();
        ExpectNear(WorldForward(turret), ForwardAfter(c.turretYawDeg, c.yaw, c.pitch), 1e-5f, c.name);
        EXPECT_EQ(lock->m_locked, c.locked) << c.name;
        engine().Scene().DestroyObject(turret->m_index);
        engine().Scene().DestroyObject(target->m_index);
        Step();
    }
}

TEST_F(LockOntoTargetTest, ALimitRefusesTheWholeStepThatWouldPassIt)
{
    // Steps of 0.375 against a limit of 1: two are taken, the third would pass it and is not
    // shortened to fit.
    for (const bool pitchAxis : {false, true}) {
        LockOntoTarget* lock = MakeTurret();
        lock->m_turnSpeedX = lock->m_turnSpeedY = 6.0f;
        lock->SetRotateXAxis(pitchAxis);
        lock->SetRotateYAxis(!pitchAxis);
        lock->m_clampX = pitchAxis;
        lock->m_clampY = !pitchAxis;
        lock->m_clampXAmount = lock->m_clampYAmount = 1.0f;
        // Far to the right, or far above, and a little ahead.
        lock->SetTarget(ObjectHandle(MakeTarget(pitchAxis ? Vector3{0, 20, 1} : Vector3{20, -1, 1})));
        Step(10);
        const char* axis = pitchAxis ? "pitch" : "yaw";
        EXPECT_FLOAT_EQ(pitchAxis ? lock->TotalPitch() : lock->TotalYaw(), pitchAxis ? -0.75f : 0.75f) << axis;
        const Vector3 forward = pitchAxis ? ForwardAfter(0, 0, -0.75f) : ForwardAfter(0, 0.75f, 0);
        ExpectNear(WorldForward(turret), forward, 1e-5f, axis);
        EXPECT_FALSE(lock->m_locked) << axis;
        engine().Scene().DestroyObject(turret->m_index);
        engine().Scene().DestroyObject(target->m_index);
        Step();
    }
}

TEST_F(LockOntoTargetTest, TheLockLingersForTheHoldTimeAndGoesWithTheTarget)
{
    LockOntoTarget* lock = MakeTurret();
    lock->SetRotateXAxis(false);
    lock->m_turnSpeedY = 0.1f;
    lock->SetTarget(ObjectHandle(MakeTarget({0, 0, 10})));
    constexpr float dt = 0.03f;
    harness.Step(1, dt);
    ASSERT_TRUE(lock->m_locked);

    // Out of reach from now on: the lock holds while less than 0.2 s have passed since the last
    // aimed frame, and clears in the first frame after.
    target->GetTransform()->SetPosition({10, 0, 0});
    for (int frame = 1; frame <= 6; ++frame) {
        harness.Step(1, dt);
        EXPECT_TRUE(lock->m_locked) << "frame " << frame;
    }
    harness.Step(1, dt);
    EXPECT_FALSE(lock->m_locked);

    // Aimed again, then the target is gone: the lock clears in the next frame.
    target->GetTransform()->SetPosition({0, 0, 10});
    lock->SetRotateYAxis(false);
    harness.Step(1, dt);
    ASSERT_TRUE(lock->m_locked);
    const ObjectHandle gone(target);
    engine().Scene().DestroyObject(target->m_index);
    harness.Step(1, dt);  // the object goes at the end of this frame
    harness.Step(1, dt);
    EXPECT_FALSE(lock->m_locked);

    // A handle that no longer resolves is not taken.
    const Transform* before = lock->m_target.Get();
    lock->SetTarget(gone);
    EXPECT_EQ(lock->m_target.Get(), before);
}

TEST_F(LockOntoTargetTest, StartLeavesTheOffsetAsConfiguredSoACloneAimsAlike)
{
    LockOntoTarget* lock = MakeTurret();
    std::stringstream scratch;
    int offsetIndex = -1;
    for (int i = 0; i < lock->PropertyCount(); ++i)
        if (std::string(lock->PropertyName(i)) == "Offset")
            offsetIndex = i;
    ASSERT_GE(offsetIndex, 0);
    lock->ReadProperty(offsetIndex, "0 2 0", scratch);
    lock->SetRotateXAxis(true);
    lock->SetRotateYAxis(false);
    lock->m_turnSpeedX = 10.0f;
    Step();
    std::string text;
    lock->WriteProperty(offsetIndex, text, scratch);
    EXPECT_EQ(text, "0 2 0");

    // The copy, started in its turn, locks on the point three units above the target.
    MakeTarget({0, -3, 10});
    const ObjectHandle copy = engine().Scene().CloneObject(ObjectHandle(turret), ObjectHandle());
    ASSERT_TRUE(copy.IsValid());
    auto* copied = copy.Resolve()->GetComponent<LockOntoTarget>();
    ASSERT_NE(copied, nullptr);
    copied->SetTarget(ObjectHandle(target));
    Step();
    EXPECT_TRUE(copied->m_locked);
    ExpectNear(WorldForward(copy.Resolve()), {0, 0, 1}, 1e-5f);
}

}  // namespace
