// The gate: the first contact swings the grill in its hierarchy open over RotationTime to
// EndAngle about UpVector, exactly, then the component is done; later contacts change nothing.
// Contacts come from the real collision system.
#include "game/behaviours/GateOpenTrigger.h"

#include <gtest/gtest.h>

#include <string>

#include "BehaviourFixture.h"

namespace {

class GateOpenTriggerTest : public BehaviourFixture {
protected:
    // A gate with a box collider and the grill two levels down, and a ball that touches it from
    // the first frame unless placed elsewhere.
    GateOpenTrigger* MakeGate(float yawDeg, const Vector3& ballAt = {0, 0, 0.5f})
    {
        gate = Make("Gate", {}, yawDeg);
        AddBox(gate, {1, 1, 0.25f});
        GameObject* frame = Make("Frame", {}, 0.0f, gate);
        grill = Make(GateOpenTrigger::kGrillName, {-1, 0, 0}, 0.0f, frame);
        ball = Make("Ball", ballAt);
        AddSphere(ball, 0.5f);
        return gate->AddComponent<GateOpenTrigger>();
    }
    void Clear()
    {
        engine().Scene().DestroyObject(gate->m_index);
        engine().Scene().DestroyObject(ball->m_index);
        Step();
    }
    static void ExpectRotation(const Transform* t, const Vector3& degrees, const std::string& what)
    {
        const Quaternion q = Quaternion::FromEuler(degrees.x * kDegToRad, degrees.y * kDegToRad, degrees.z * kDegToRad);
        const Quaternion r = t->GetRotation();
        EXPECT_NEAR(r.w, q.w, 1e-5f) << what;
        EXPECT_NEAR(r.x, q.x, 1e-5f) << what;
        EXPECT_NEAR(r.y, q.y, 1e-5f) << what;
        EXPECT_NEAR(r.z, q.z, 1e-5f) << what;
    }

    GameObject* gate = nullptr;
    GameObject* grill = nullptr;
    GameObject* ball = nullptr;
};

TEST_F(GateOpenTriggerTest, TheFirstContactSwingsTheGrillOpenToExactlyTheEndAngle)
{
    struct Case {
        const char* name;
        float gateYawDeg;
        float endAngle, rotationTime;
        Vector3 up;
        float halfwayAngle;  // after 0.5 s
    } cases[] = {
        {"a quarter turn in a second", 0, 90, 1, {0, 1, 0}, 45},
        {"the same on a turned gate", 90, 90, 1, {0, 1, 0}, 45},
        {"about x, slower", 0, 60, 2, {1, 0, 0}, 15},
        {"no opening time: open at once", 0, 90, 0, {0, 1, 0}, 90},
    };
    for (const Case& c : cases) {
        GateOpenTrigger* trigger = MakeGate(c.gateYawDeg);
        trigger->m_endAngle = c.endAngle;
        trigger->m_rotationTime = c.rotationTime;
        trigger->m_up = c.up;
        Step(8);
        EXPECT_TRUE(trigger->IsTriggered()) << c.name;
        EXPECT_NEAR(trigger->Angle(), c.halfwayAngle, 1e-4f) << c.name;
        ExpectRotation(grill->GetTransform(), c.up * c.halfwayAngle, c.name);
        Step(40);
        EXPECT_EQ(trigger->Angle(), c.endAngle) << c.name;
        ExpectRotation(grill->GetTransform(), c.up * c.endAngle, c.name);
        EXPECT_FALSE(trigger->IsActive()) << c.name << ": done once open";
        Clear();
    }
}

TEST_F(GateOpenTriggerTest, OnlyTheFirstContactCountsAndOnlyTheGatesOwnGrillTurns)
{
    GameObject* elsewhere = Make(GateOpenTrigger::kGrillName, {10, 0, 0});
    GateOpenTrigger* trigger = MakeGate(0.0f, {0, 0, 5});
    Step(8);
    EXPECT_FALSE(trigger->IsTriggered()) << "nothing touched it";
    ExpectRotation(grill->GetTransform(), {}, "shut");

    // Touched for four frames, then again two frames later: the opening runs on undisturbed.
    Place(ball, {0, 0, 0.5f});
    Step(4);
    Place(ball, {0, 0, 5});
    Step(2);
    Place(ball, {0, 0, 0.5f});
    Step(2);
    EXPECT_NEAR(trigger->Angle(), 45.0f, 1e-4f);
    Step(20);
    EXPECT_EQ(trigger->Angle(), 90.0f);
    ExpectRotation(elsewhere->GetTransform(), {}, "another gate's grill");
}

TEST_F(GateOpenTriggerTest, AGateWithoutAGrillSaysSoAndOpensNothing)
{
    gate = Make("Gate");
    AddBox(gate, {1, 1, 0.25f});
    ball = Make("Ball", {0, 0, 0.5f});
    AddSphere(ball, 0.5f);
    GateOpenTrigger* trigger = gate->AddComponent<GateOpenTrigger>();
    testing::internal::CaptureStderr();
    Step(20);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "GateOpenTrigger on \"Gate\": no object named \"TilePark_Gate_Grill\" in its hierarchy\n");
    EXPECT_TRUE(trigger->IsTriggered());
    ExpectRotation(gate->GetTransform(), {}, "the gate itself");
}

}  // namespace
