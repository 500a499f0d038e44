// The shipped Behaviours scene's aiming and mover half does what its header says: the turret
// locks on at the boat's left-hand end and not past its limit, its lamp showing the lock; the
// searchlight, the gull and the signpost keep to their targets; Plim rides the ferry and walks
// off; the chaser opens the gate, stops 5 units short of the beacon and follows it again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BehaviourScene.h"
#include "engine/graphics/render/Renderer.h"
#include "game/behaviours/GateOpenTrigger.h"
#include "game/behaviours/LockOntoTarget.h"

namespace {

constexpr float kBoatStep = 12.0f / 5.0f / kStepsPerSecond + 1e-3f;  // a frame of the boat's travel

class BehavioursSceneMoversTest : public BehaviourScene {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        harness.LoadScene("Assets\\Scenes\\Behaviours.scn");
    }
    static Vector3 At(const char* name) { return Find(name)->GetTransform()->GetWorldPosition(); }
    static Vector3 Forward(const char* name)
    {
        return Find(name)->GetTransform()->GetWorldMatrix().TransformVector({0, 0, 1}).Normalized();
    }
};

TEST_F(BehavioursSceneMoversTest, TheTurretLocksOnWithinItsLimitAndTheOthersKeepToTheirTargets)
{
    auto* lock = Get<LockOntoTarget>("Turret");
    Renderer* lamp = Find("Lock Lamp")->GetRenderer();
    ASSERT_NE(lock, nullptr);
    ASSERT_NE(lamp, nullptr);
    const Color green{0.1f, 1.0f, 0.2f, 1.0f}, red{1.0f, 0.15f, 0.1f, 1.0f};
    int lockedAtLeftEnd = 0, lockedAtRightEnd = 0, crossing = 0, lockedCrossing = 0;
    std::string wrong;  // the first frame that breaks a rule, and how
    testing::internal::CaptureStdout();
    for (int frame = 1; frame <= 16 * kStepsPerSecond && wrong.empty(); ++frame) {
        Step();
        const Vector3 boat = At("Target Boat");
        const bool atLeft = boat.x < 0.5f, atRight = boat.x > 11.5f;
        lockedAtLeftEnd += atLeft && lock->m_locked;
        lockedAtRightEnd += atRight && lock->m_locked;
        if (!atLeft && !atRight) {
            ++crossing;
            lockedCrossing += lock->m_locked;
        }
        // The gull on the mast top, the searchlight at the water below the boat (each may see
        // where the boat was at the start of the frame).
        const Vector3 light = At("Searchlight");
        const Vector3 toWater = (Vector3{boat.x, 0.0f, boat.z} - light).Normalized();
        const std::string at = "frame " + std::to_string(frame) + ": ";
        if (std::fabs(lock->TotalYaw()) > 0.6f + 1e-5f)
            wrong = at + "the turret passed its limit";
        else if (lamp->GetColor() != (lock->m_locked ? green : red))
            wrong = at + "the lamp does not show the lock";
        else if (Horizontal(At("Gull"), At("Boat Mast Top")) > kBoatStep)
            wrong = at + "the gull left the mast top";
        else if (Vector3::Dot(Forward("Searchlight"), toWater) < 0.999f)
            wrong = at + "the searchlight looks elsewhere";
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(wrong, "");
    EXPECT_GT(lockedAtLeftEnd, kStepsPerSecond) << "locked on for more than a second at the left-hand end";
    EXPECT_EQ(lockedAtRightEnd, 0) << "the right-hand end lies past the limit";
    EXPECT_LT(lockedCrossing, crossing / 2) << "the boat crosses faster than the turret turns";
    EXPECT_NE(out.find("Turret: locked on\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Turret: lock lost\n"), std::string::npos) << out;
    EXPECT_GT(Vector3::Dot(Forward("Signpost"), (Vector3{20, 1.5f, 18} - At("Signpost")).Normalized()), 0.9999f);
}

TEST_F(BehavioursSceneMoversTest, PlimRidesTheFerryAndTheChaserStopsShortOfTheBeaconEachTime)
{
    GameObject* plim = Find("Plim");
    const Transform* ferry = Find("Ferry")->GetTransform();
    auto* gate = Get<GateOpenTrigger>("Gate");
    ASSERT_NE(gate, nullptr);
    int ridden = 0;
    bool walkedOff = false;
    float gateWhenThrough = -1.0f;
    // The beacon rests 6 s after each 1.5 s move: just before it moves on, the chaser has stopped
    // short of it, at its first place, its second, and its first again.
    const int checks[] = {118, 238, 358};
    int next = 0;
    for (int frame = 1; frame <= checks[2]; ++frame) {
        Step();
        if (plim->GetTransform()->GetParent() == ferry)
            ++ridden;
        else if (ridden > 0)
            walkedOff = true;
        if (gateWhenThrough < 0.0f && At("Chaser").x < 20.0f)
            gateWhenThrough = gate->Angle();
        if (frame == checks[next]) {
            const float d = Horizontal(At("Chaser"), At("Beacon"));
            EXPECT_LE(d, 5.0f) << "frame " << frame;
            EXPECT_GT(d, 4.5f) << "frame " << frame;
            ++next;
        }
    }
    EXPECT_GT(ridden, kStepsPerSecond) << "Plim rode the ferry for more than a second";
    EXPECT_TRUE(walkedOff);
    EXPECT_GT(gateWhenThrough, 60.0f) << "the grill was well open when the chaser went through";
    EXPECT_EQ(gate->Angle(), 90.0f);
}

}  // namespace
