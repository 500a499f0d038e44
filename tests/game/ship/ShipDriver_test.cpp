// The ship's helm: rowing speeds and top speeds by crew and connected pads, arming the ram,
// steering by the sign of the sticks' average and by the arrows, the speed-limited turn, the slow
// event and the ramming switches, the anchor, the rowing pulse on the pads, riding the waves, and
// the ship moving along its own forward axis when turned a quarter turn.
#include "game/ship/ShipDriver.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ShipHelm.h"

namespace {

using namespace shiphelm;

struct RowCase {
    const char* name;
    std::initializer_list<int> pads;
    uint32_t helm;
    uint32_t rowers;
    float accel;  // speed gained per second
    float vmax;
    bool rams;  // the ram arms at top speed
};

const RowCase kRowCases[] = {
    {"OnePadAlone", {0}, 0b1, 0b1, 5.0f, 40.0f, true},
    {"TwoPadsOneRowing", {0, 1}, 0b11, 0b01, 5.0f, 50.0f, true},
    {"TwoPadsBothRowing", {0, 1}, 0b11, 0b11, 10.0f, 50.0f, true},
    {"TwoPadsOneAtTheHelm", {0, 1}, 0b01, 0b01, 5.0f, 20.0f, false},
};

class RowingTest : public HelmScene, public testing::WithParamInterface<RowCase> {};

TEST_P(RowingTest, TheCrewSetsTheAccelerationTheTopSpeedAndTheRam)
{
    const RowCase& c = GetParam();
    Start(HelmRig(), c.pads, c.helm);
    for (int p = 0; p < 4; ++p)
        if (c.rowers & (1u << p))
            HoldA(p, true);
    Step(16);
    EXPECT_NEAR(driver->m_velocity, c.accel, 1e-4f);
    EXPECT_FALSE(RamCollider()->IsActive());

    // Row on to the top speed: the ram arms on the first frame at 90% of it, if at all.
    int armedAt = -1;
    float speedWhenArmed = 0.0f;
    for (int frame = 0; frame < 16 * 12; ++frame) {
        Step();
        if (armedAt < 0 && RamCollider()->IsActive()) {
            armedAt = frame;
            speedWhenArmed = driver->m_velocity;
        }
    }
    EXPECT_NEAR(driver->m_velocity, c.vmax, 1e-4f);
    EXPECT_EQ(RamCollider()->IsActive(), c.rams);
    if (c.rams) {
        // Armed in the update after the speed reached 90% of the top speed.
        EXPECT_GE(speedWhenArmed, 0.9f * c.vmax);
        EXPECT_LT(speedWhenArmed - 2.0f * c.accel * kStepDt, 0.9f * c.vmax);
    }

    // Letting go: the speed falls by 1 a second; the ram stays armed while it is still fast.
    for (int p = 0; p < 4; ++p)
        HoldA(p, false);
    Step();
    const float before = driver->m_velocity;
    Step(16);
    EXPECT_NEAR(driver->m_velocity, before - 1.0f, 1e-3f);
    EXPECT_EQ(RamCollider()->IsActive(), c.rams);
    driver->m_velocity = 0.85f * c.vmax;
    Step();
    EXPECT_FALSE(RamCollider()->IsActive());
}

INSTANTIATE_TEST_SUITE_P(Crews, RowingTest, testing::ValuesIn(kRowCases),
                         [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

// Headings 0 and 90 degrees: the ship moves along its own forward axis, whichever way that points.
class KeyboardHelmTest : public HelmScene, public testing::WithParamInterface<float> {};

TEST_P(KeyboardHelmTest, EnterRowsAlongTheShipsForwardAndTheArrowsTurnAndLeanIt)
{
    const float heading = GetParam();
    const float half = heading * kDegToRad / 2.0f;
    Start(HelmRig("    rotation " + std::to_string(std::cos(half)) + " 0 " + std::to_string(std::sin(half)) + " 0\n"),
          {}, 0b1);
    const Vector3 forward = root->GetRotation().ForwardAxis();
    const Vector3 start = root->GetPosition();

    // No pad: the keyboard helmsman is the whole crew (x2), so the top speed is 40.
    harness.input().Key(kKeyEnter, true);
    Step(16);
    EXPECT_NEAR(driver->m_velocity, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(driver->Multiplier(), 2.0f);
    // Speeds 5/16, 10/16 ... 80/16 over the 16 frames, each for a sixteenth of a second.
    const float travelled = 5.0f * kStepDt * kStepDt * (16 * 17 / 2);
    const Vector3 moved = root->GetPosition() - start;
    EXPECT_NEAR(moved.x, forward.x * travelled, 1e-3f);
    EXPECT_NEAR(moved.z, forward.z * travelled, 1e-3f);
    EXPECT_NEAR(std::fabs(forward.x), heading == 0.0f ? 0.0f : 1.0f, 1e-5f);

    // Right arrow: the turn rate grows by TurnAccel x speed / MaxFwdVelocity a second, the root
    // yaws by it and the tilt pivot rolls by rate / MaxTurnVelocity x MaxZTilt.
    harness.input().Key(kKeyRight, true);
    const float v0 = driver->m_velocity;
    Step();
    const float f = (v0 + 5.0f * kStepDt) / 20.0f;
    EXPECT_NEAR(driver->TurnRate(), 0.3f * kStepDt * f, 1e-6f);
    Step(15);
    EXPECT_GT(driver->TurnRate(), 0.0f);
    Transform* tilt = Find("PlayerShipTiltPivot")->GetTransform();
    EXPECT_NEAR(tilt->GetRotation().ToEuler().z, driver->TurnRate(), 1e-5f);
    const Vector3 turned = root->GetRotation().ForwardAxis();
    const float yaw = std::atan2(Vector3::Cross(forward, turned).y, Vector3::Dot(forward, turned));
    EXPECT_GT(yaw, 0.0f);

    // Left and right together cancel: the turn decays by TurnDecel a second.
    harness.input().Key(kKeyLeft, true);
    const float rate = driver->TurnRate();
    Step(4);
    EXPECT_NEAR(driver->TurnRate(), rate - 0.1f * 4 * kStepDt, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Headings, KeyboardHelmTest, testing::Values(0.0f, 90.0f),
                         [](const testing::TestParamInfo<float>& info) { return "Heading" + std::to_string(int(info.param)); });

class HelmTest : public HelmScene {};

TEST_F(HelmTest, OnlyTheSignOfTheSticksAverageSteersAndTheTurnFadesWithTheSpeed)
{
    Start(HelmRig(), {0, 1}, 0b11);
    driver->m_velocity = 20.0f;
    StickX(0, 0.8f);
    StickX(1, -0.2f);
    Step();
    // No one rows: the speed first drops by FwdDecel x dt, then the turn grows at the full rate.
    const float f = (20.0f - kStepDt) / 20.0f;
    EXPECT_NEAR(driver->TurnRate(), 0.3f * kStepDt * f, 1e-6f);
    Step(7);
    const float rate = driver->TurnRate();
    StickX(0, 0.2f);
    StickX(1, -0.2f);
    Step(2);
    EXPECT_NEAR(driver->TurnRate(), rate - 0.1f * 2 * kStepDt, 1e-6f);

    // Steering hard as the ship coasts to a stop: the limit follows the speed down to nothing,
    // and a last braking step that overshoots below 0 neither reverses the limit nor the ship.
    StickX(0, 1.0f);
    StickX(1, 1.0f);
    driver->m_velocity = 0.03f;
    Step();
    EXPECT_LT(driver->m_velocity, 0.0f);
    EXPECT_EQ(driver->TurnRate(), 0.0f);
    Step();
    EXPECT_EQ(driver->m_velocity, 0.0f);
    EXPECT_EQ(driver->TurnRate(), 0.0f);
    EXPECT_TRUE(std::isfinite(root->GetPosition().x));
}

TEST_F(HelmTest, TheSlowEventAndTheLevelsRammingSwitches)
{
    Start(HelmRig(), {0}, 0b1);
    LevelEventEnd("Disable2ndAbi");
    driver->m_velocity = 39.0f;
    HoldA(0, true);
    Step(4);
    EXPECT_FALSE(RamCollider()->IsActive());
    LevelEventEnd("Enable2ndAbi");
    EXPECT_TRUE(RamCollider()->IsActive());

    // Halved once, at the start of the frame it arrives in; the rowing goes on from there at once.
    GameplayComponent::QueueEvent(new ShipEventType(kShipSlowEvent, new ShipEventData(0, 0, 0.5f)));
    float before = driver->m_velocity;
    int frames = 0;
    for (; frames < kEventDelay + 2; ++frames) {
        before = driver->m_velocity;
        Step();
        if (driver->m_velocity < before)
            break;
    }
    EXPECT_EQ(frames + 1, kEventDelay);
    EXPECT_NEAR(driver->m_velocity, before * 0.5f + 5.0f * kStepDt, 1e-4f);
    EXPECT_FALSE(RamCollider()->IsActive()) << "below 90% of the top speed";
    const float slowed = driver->m_velocity;
    Step();
    EXPECT_NEAR(driver->m_velocity, slowed + 5.0f * kStepDt, 1e-4f);
}

TEST_F(HelmTest, TheAnchorCrewHoldingTheButtonDropsTheAnchor)
{
    Start(HelmRig(), {0, 1}, 0b11);
    driver->m_velocity = 30.0f;
    HoldA(0, true);
    HoldA(1, true);
    Step(16 * 6);
    EXPECT_FALSE(driver->IsAnchored()) << "without an anchor crew the anchor never drops";

    Announce(kAnchorCompartment, 0b10);
    EXPECT_TRUE(driver->IsAnchored());
    const float v = driver->m_velocity;
    Step(16);
    EXPECT_NEAR(driver->m_velocity, v - 10.0f, 1e-3f) << "no rowing while anchored";
    Step(16 * 3);
    EXPECT_FALSE(driver->IsAnchored()) << "lifted after AnchorDuration";
    Step(16 * 4);
    EXPECT_FALSE(driver->IsAnchored()) << "not ready again before AnchorCD";
    Step(16 * 2);
    EXPECT_TRUE(driver->IsAnchored());
}

// A stroke (pressing the row button) pulses the helm pads' motors, fading over a second; a pad
// whose player is elsewhere feels nothing.
TEST_F(HelmTest, ARowingStrokePulsesTheHelmPadsForASecond)
{
    Start(HelmRig(), {0, 1}, 0b01);
    HoldA(0, true);
    Step(2);
    EXPECT_NEAR(driver->RowingPulse(), 1.0f - kStepDt, 1e-6f);
    EXPECT_GT(harness.input().LastRumble(0).low, 0);
    EXPECT_EQ(harness.input().LastRumble(1).low, 0);
    Step(16);
    EXPECT_EQ(driver->RowingPulse(), 0.0f);
    EXPECT_EQ(harness.input().LastRumble(0).low, 0);
}

// The root takes the wave height at its x and z; the wave pivot lies on the slope one unit ahead
// and one to the right (scaled by TiltCoeff), in the world, for both headings.
class RideWavesTest : public HelmScene, public testing::WithParamInterface<float> {};

TEST_P(RideWavesTest, TheHullRidesTheWaveHeightAndLiesOnItsSlope)
{
    const float heading = GetParam();
    const float half = heading * kDegToRad / 2.0f;
    Start(HelmRig("    position 2 0 5\n    rotation " + std::to_string(std::cos(half)) + " 0 " +
                  std::to_string(std::sin(half)) + " 0\n"),
          {}, 0);
    CosineSea(0.5f, 0.3f);
    const auto h = [](float x) { return std::cos(0.5f * x + 0.3f); };
    Step(3);
    const Vector3 p = root->GetPosition();
    EXPECT_FLOAT_EQ(p.y, WaterSurface::Instance()->GetWaveHeight(p.x, p.z));
    EXPECT_NEAR(p.y, h(2.0f), 1e-5f);

    const Vector3 f = root->GetRotation().ForwardAxis();
    const Vector3 r = root->GetRotation().RightAxis();
    const Vector3 wantForward = Vector3{f.x, 0.5f * (h(2.0f + f.x) - h(2.0f)), f.z}.Normalized();
    const Vector3 wantRight = Vector3{r.x, 0.5f * (h(2.0f + r.x) - h(2.0f)), r.z}.Normalized();
    const Quaternion world = root->GetRotation() * Find("PlayerShipWavePivot")->GetTransform()->GetRotation();
    const Vector3 gotForward = world.ForwardAxis();
    const Vector3 gotRight = world.RightAxis();
    for (const auto& [got, want] : {std::pair{gotForward, wantForward}, std::pair{gotRight, wantRight}}) {
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
    }
    // The sea slopes along x only: the ship heading +z rolls, the one heading along x pitches.
    EXPECT_GT(std::fabs(heading == 0.0f ? gotRight.y : gotForward.y), 0.05f);
    EXPECT_NEAR(heading == 0.0f ? gotForward.y : gotRight.y, 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Headings, RideWavesTest, testing::Values(0.0f, 90.0f),
                         [](const testing::TestParamInfo<float>& info) { return "Heading" + std::to_string(int(info.param)); });

}  // namespace
