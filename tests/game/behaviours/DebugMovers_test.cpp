// The debug movers. The free-fly camera moves along its own axes from its move and rise inputs,
// looks with the mouse or its look input with the tilt held between straight up and down, levels
// itself while R is held, drops its prefab ahead of it, and flips the first pad's right-stick sign
// on the second pad's B. The object mover sets its body's world velocity from T, F, G and H (T
// first), also with the body turned 90 degrees.
#include "game/behaviours/FirstPersonFreeFly.h"
#include "game/behaviours/InputObjMover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BehaviourFixture.h"
#include "game/GameTest.h"

namespace {

constexpr float kTol = 1e-4f;
constexpr int kR = 0x13, kT = 0x14, kF = 0x21, kG = 0x22, kH = 0x23;
constexpr int kUp = 0xC8, kDown = 0xD0, kLeft = 0xCB, kRight = 0xCD, kPageUp = 0xC9, kB = 0x30;

// The numbers checked in the FreeFlyTest cases come from here: RotationFactor turns each unit of
// mouse movement into 0.01 rad, Speed sets the path of one frame and SpawnDistance the drop point.
const char* const kFlyer = R"(
object "Flyer"
    position 1 2 3
    component FirstPersonFreeFly
        RotationFactor = 0.01
        SpawnObject = PopBuoy.pf
        SpawnDistance = 8
        UseMouse = %MOUSE%
        MoveInput = KEYBOARD_ARROWS
        RiseInput = FREEFLY_RISE
        SpawnButton = B
        RotateInput = X_THB_RIGHT
        Speed = 16
)";

// The flag decides whether the mouse or RotateInput turns the flyer; everything else in the scene
// stays the same.
std::string Flyer(bool mouse)
{
    return Filled(kFlyer, {{"%MOUSE%", mouse ? "1" : "0"}});
}

class FreeFlyTest : public GameTest {
protected:
    Transform* T() { return Find("Flyer")->GetTransform(); }
    FirstPersonFreeFly* Fly() { return Get<FirstPersonFreeFly>("Flyer"); }
    void Key(int code, bool down) { harness.input().Key(code, down); }
    // The movement stays set and counts again on every step, so a test has to zero it to stop the
    // turning.
    void Mouse(int x, int y)
    {
        harness.input().mouse.x = x;
        harness.input().mouse.y = y;
    }
};

TEST_F(FreeFlyTest, ItMovesAlongItsOwnAxes)
{
    Load(Flyer(true));
    Step();
    // Turned a quarter to the right (mouse x 157 x 0.01 = 1.57 rad): forward is now +x.
    Mouse(157, 0);
    Step();
    Mouse(0, 0);
    // The path of one frame at full speed, which scales both the expected step and its tolerance.
    const float d = 16.0f * kFrameDt;
    struct Case {
        const char* name;
        int key;
        Vector3 step;  // world, for the turned flyer
    } cases[] = {
        {"up arrow: forward", kUp, {1, 0, 0}},
        {"down arrow: back", kDown, {-1, 0, 0}},
        {"right arrow: its right", kRight, {0, 0, -1}},
        {"left arrow: its left", kLeft, {0, 0, 1}},
        {"page up: its up", kPageUp, {0, 1, 0}},
    };
    for (const Case& k : cases) {
        // Measured afresh for each key, because the flyer keeps the ground it gained in the cases
        // before.
        const Vector3 before = T()->GetWorldPosition();
        Key(k.key, true);
        Step();
        Key(k.key, false);
        // The turn of 1.57 rad falls about 0.0008 short of a true quarter, so each step leaks
        // about 0.0008 d sideways; the 0.002 d tolerance leaves room for that.
        ExpectNear(T()->GetWorldPosition() - before, k.step * d, 2e-3f * d, k.name);
    }
}

TEST_F(FreeFlyTest, TheMouseTurnsAndTiltsItAndTheTiltStopsAtStraightUpOrDown)
{
    Load(Flyer(true));
    Step();
    Mouse(30, -20);
    Step();
    EXPECT_NEAR(Fly()->Yaw(), 0.3f, kTol);
    EXPECT_NEAR(Fly()->Pitch(), -0.2f, kTol);
    // The rotation is Euler (pitch, yaw, 0): a negative tilt looks up.
    const Vector3 forward = T()->GetForward();
    EXPECT_NEAR(forward.y, std::sin(0.2f), 1e-3f);
    EXPECT_NEAR(forward.x, std::cos(0.2f) * std::sin(0.3f), 1e-3f);
    // 5000 x 0.01 asks for 50 rad of tilt on each of three steps, so the limit has to hold again
    // on every frame.
    Mouse(0, 5000);
    Step(3);
    EXPECT_FLOAT_EQ(Fly()->Pitch(), FirstPersonFreeFly::kPitchLimit);
    // One step asks for -400 rad, which takes the tilt from the upper limit to the lower in a
    // single frame.
    Mouse(0, -40000);
    Step();
    EXPECT_FLOAT_EQ(Fly()->Pitch(), -FirstPersonFreeFly::kPitchLimit);
    // Two steps of 1000 x 0.01 add 20 rad to the 0.3 already turned.
    Mouse(1000, 0);
    Step(2);
    EXPECT_NEAR(Fly()->Yaw(), 20.3f, 1e-3f) << "the turn is not limited";
}

TEST_F(FreeFlyTest, WithoutTheMouseItLooksWithItsLookInput)
{
    Load(Flyer(false));
    harness.input().connected[0] = true;
    Step();
    // The mouse must be ignored here: had it counted, each step would turn the flyer 5 rad.
    Mouse(500, 500);
    harness.input().pads[0].rightX = 32767;
    harness.input().pads[0].rightY = -32767;
    Step(4);
    // A full stick turns by RotationFactor once a frame, not scaled by the frame time: 4 x 0.01 =
    // 0.04.
    EXPECT_NEAR(Fly()->Yaw(), 0.04f, 1e-4f) << "four frames of a full stick";
    EXPECT_NEAR(Fly()->Pitch(), -0.04f, 1e-4f);
}

TEST_F(FreeFlyTest, HoldingRLevelsItUntilLetGo)
{
    Load(Flyer(true));
    Step();
    Mouse(40, 30);
    Step();
    Mouse(0, 0);
    Key(kR, true);
    // The up arrow is held along with R so that the position check below shows R suppresses
    // movement too.
    Key(kUp, true);
    const Vector3 at = T()->GetWorldPosition();
    Step(3);
    const Quaternion q = T()->GetRotation();
    EXPECT_NEAR(q.w, 1.0f, kTol);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z, 0.0f, kTol);
    ExpectNear(T()->GetWorldPosition(), at, kTol, "nothing else moves while R is held");
    Key(kUp, false);
    Key(kR, false);
    Step();
    // R levels only the rotation shown; the tilt of 30 x 0.01 = 0.3 is kept and applied again on
    // the first step without R.
    EXPECT_NEAR(T()->GetForward().y, -std::sin(0.3f), 1e-3f) << "the look it had comes back";
}

TEST_F(FreeFlyTest, BDropsTheBuoyAheadOfIt)
{
    Load(Flyer(true));
    Step();
    Mouse(0, 20);  // tilted 0.2 down
    Step();
    Mouse(0, 0);
    EXPECT_EQ(Count("Pop Buoy"), 0);
    Key(kB, true);
    Step();
    Step();  // held: one drop
    Key(kB, false);
    ASSERT_EQ(Count("Pop Buoy"), 1);
    const Vector3 p = Find("Pop Buoy")->GetTransform()->GetPosition();
    // With a tilt of 0.2 down, 8 units ahead is about (0, -1.59, 7.84), so the buoy belongs near
    // (1, 0.41, 10.84).
    ExpectNear(p, Vector3{1, 2, 3} + Vector3{0, -std::sin(0.2f), std::cos(0.2f)} * 8.0f, 1e-3f, "8 ahead");
}

TEST_F(FreeFlyTest, TheSecondPadsBFlipsTheFirstPadsRightStickAndRumblesIt)
{
    Load(Flyer(true));
    harness.input().connected[0] = harness.input().connected[1] = true;
    Step();
    PadStates& pads = InputMgr::Instance().Pads();
    EXPECT_EQ(pads.rightStickYSign[0], 1);
    harness.input().pads[1].buttons = kPadB;
    Step();
    EXPECT_EQ(pads.rightStickYSign[0], -1);
    EXPECT_GT(harness.input().LastRumble(0).low, 0) << "the first pad rumbles";
    // The odd count matters: a flip on every held frame would go 1, -1, 1 and fail the next check,
    // while two steps would hide it.
    Step(3);  // held: once
    EXPECT_EQ(pads.rightStickYSign[0], -1);
    EXPECT_EQ(harness.input().LastRumble(0).low, 0) << "for one frame";
    // One step with the button up is needed before the next press counts as new.
    harness.input().pads[1].buttons = 0;
    Step();
    harness.input().pads[1].buttons = kPadB;
    Step();
    EXPECT_EQ(pads.rightStickYSign[0], 1) << "and back";
}

class InputObjMoverTest : public GameTest {};

TEST_F(InputObjMoverTest, TFGAndHSetTheWorldVelocityTFirstAndNoneStopsIt)
{
    // The second rotation is a quarter turn about the vertical axis. The expected velocities are
    // the same for both, so a mover that used the body's own axes would send G and H along z and
    // fail.
    for (const char* rotation : {"1 0 0 0", "0.7071068 0 0.7071068 0"}) {
        // The body starts with a velocity of its own, so the case without keys shows that the
        // mover writes zero rather than leaving the body alone; gravity is off so that it cannot
        // change the velocity.
        Load(std::string(R"(
object "Plim"
    rotation )") + rotation + R"(
    component RigidBody
        GravityEnabled = 0
        Velocity = 1 2 3
    component InputObjMover
)");
        const bool turned = rotation[0] != '1';
        struct Case {
            const char* name;
            std::vector<int> keys;
            Vector3 velocity;
        } cases[] = {
            {"none: stopped", {}, {0, 0, 0}},
            {"T: up", {kT}, {0, 10, 0}},
            {"F: down", {kF}, {0, -10, 0}},
            {"G: toward -x", {kG}, {-10, 0, 0}},
            {"H: toward +x", {kH}, {10, 0, 0}},
            {"T and H: up only", {kT, kH}, {0, 10, 0}},
            {"F, G and H: down", {kF, kG, kH}, {0, -10, 0}},
            {"G and H: toward -x", {kG, kH}, {-10, 0, 0}},
        };
        GameObject* plim = Find("Plim");
        for (const Case& k : cases) {
            const std::string name = std::string(k.name) + (turned ? ", body turned 90 degrees" : "");
            for (const int key : k.keys)
                harness.input().Key(key, true);
            Step();
            // Taken after the first step, when the velocity is already set, so that the second
            // step covers one whole frame at that velocity.
            const Vector3 before = plim->GetTransform()->GetWorldPosition();
            ExpectNear(plim->GetComponent<RigidBody>()->GetRelativeVelocity(), k.velocity, kTol, name);
            Step();
            ExpectNear(plim->GetTransform()->GetWorldPosition() - before, k.velocity * kFrameDt, 1e-4f, name + ": path");
            for (const int key : k.keys)
                harness.input().Key(key, false);
        }
    }
}

}  // namespace
