// The ship camera rig and its scan on a small scene: the crew of the camera compartment turn the
// view (sign-only input, opposite players cancel, the pitch limit stops only the spin that would
// pass it), the rig keeps to the ship and starts along its heading, the field of view eases with
// the ship's speed, and a scan reveals a hidden layer-12 object once, sized by how many press.
#include "game/ship/ShipCamera.h"

#include <gtest/gtest.h>

#include <string>

#include "ShipScene.h"
#include "game/ship/Scanner.h"
#include "game/ship/ShipCore.h"
#include "game/ship/ShipDriver.h"
#include "support/EventRecorder.h"

namespace {

using namespace shipkeys;
constexpr uint16_t kPadA = 0x1000;

std::string RigText(const std::string& shipRotation = "", const std::string& mineAt = "0 0 10")
{
    return R"(
object "GameManager"
    component GameManager
object "PlayerShip"
    position 0 0.5 0
)" + shipRotation + R"(
    object "PlayerShipWavePivot"
        # Switched off, it never runs: the tests set its speed.
        component ShipDriver
            Active = 0
object "Rig"
    position 5 5 5
    component ShipCamera
        CamRotInput = X_THB_LEFT
        CamRotSpeed = 90
        CamRotDrag = 2
        ScanBtn = X_BTN_A
        BaseScanRadius = 12
        ScanIncremental = 4
        ScanDuration = 0.5
        ScanCooldown = 1
    object "ShipCameraParent"
        object "ShipCamera"
            position 0 10 -16
            component Camera
                FieldOfVision = 60
    object "ShipCameraLookAt"
        position 0 0 6
    object "ShipCameraRotX"
        component RigidBody
            GravityEnabled = 0
    object "ShipCameraRotY"
        component RigidBody
            GravityEnabled = 0
    object "CameraScanSphere"
        scale 0.5 0.5 0.5
        component Scanner
        component Collision3D
            Type = 0
            Dimensions = 0.5 0.5 0.5
            MaskLayer = 13
object "Mine"
    position )" + mineAt + R"(
    component Renderer
        Active = 0
        MeshPath = Primitives.obj
        MeshName = Sphere
        Color = 0.2 0.2 0.2 0
    component Collision3D
        Type = 0
        Dimensions = 0.5 0.5 0.5
        MaskLayer = 12
)";
}

class ShipCameraTest : public ShipScene {
protected:
    void StartRig(const std::string& text, uint32_t crew = 1)
    {
        Load(text);
        Step();
        camera = Get<ShipCamera>("Rig");
        scanner = Get<Scanner>("CameraScanSphere");
        rig = Find("Rig")->GetTransform();
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(scanner, nullptr);
        ShipCore::QueueEvent(new ShipEventType(kShipOccupancyEvent, new ShipEventData(kCameraCompartment, crew)));
        Step(kEventDelay + 1);
        ASSERT_EQ(camera->Occupants(), crew);
    }
    float Yaw() const { return rig->GetEulerAnglesDeg().y; }
    float Fov() const { return Get<Camera>("ShipCamera")->m_fieldOfView; }
    void HoldKey(int key, int frames)
    {
        harness.input().Key(key, true);
        Step(frames);
        harness.input().Key(key, false);
    }
    void PadA(int pad, bool down)
    {
        harness.input().pads[pad].buttons = down ? kPadA : 0;
        harness.input().pads[pad].packet++;
    }
    void LeftStick(int pad, float x)
    {
        harness.input().pads[pad].leftX = static_cast<int16_t>(x * 32767);
        harness.input().pads[pad].packet++;
    }

    ShipCamera* camera = nullptr;
    Scanner* scanner = nullptr;
    Transform* rig = nullptr;
};

TEST_F(ShipCameraTest, TheRigSitsOnTheShipAndTheCameraLooksAtItsPoint)
{
    StartRig(RigText());
    EXPECT_EQ(rig->GetParent(), nullptr);
    const Vector3 at = rig->GetWorldPosition();
    EXPECT_NEAR(at.x, 0.0f, 1e-5f);
    EXPECT_NEAR(at.y, 0.5f, 1e-5f);
    EXPECT_NEAR(at.z, 0.0f, 1e-5f);
    // Turned toward (0, 0, 6) from (0, 10, -16): down by atan(10 / 22).
    const Vector3 f = Find("ShipCamera")->GetTransform()->GetRotation().ForwardAxis();
    EXPECT_NEAR(std::atan2(-f.y, f.z) * kRadToDeg, std::atan2(10.0f, 22.0f) * kRadToDeg, 1e-3f);
    EXPECT_NEAR(camera->BaseFieldOfView(), 60.0f * kDegToRad, 1e-5f);
}

// A ship turned a quarter turn either way: the rig looks along it after its first updates.
class ShipCameraHeadingTest : public ShipCameraTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShipCameraHeadingTest, TheRigStartsAlongTheShipsHeading)
{
    StartRig(RigText(GetParam()));
    const Vector3 ship = Find("PlayerShip")->GetTransform()->GetForward();
    const Vector3 view = rig->GetForward();
    EXPECT_NEAR(view.x, ship.x, 1e-4f);
    EXPECT_NEAR(view.z, ship.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(EitherSide, ShipCameraHeadingTest,
                         ::testing::Values("    rotation 0.7071068 0 0.7071068 0\n",
                                           "    rotation 0.7071068 0 -0.7071068 0\n"));

TEST_F(ShipCameraTest, OnlyTheSignOfEachInputCountsAndOppositePlayersCancel)
{
    harness.input().connected[0] = true;
    harness.input().connected[1] = true;
    StartRig(RigText(), 0b11);
    // A slight and a full deflection turn alike.
    LeftStick(0, 0.3f);
    Step();
    const float slight = Get<RigidBody>("ShipCameraRotY")->GetAngularVelocity().y;
    LeftStick(0, 1.0f);
    Step();
    EXPECT_FLOAT_EQ(Get<RigidBody>("ShipCameraRotY")->GetAngularVelocity().y, slight);
    EXPECT_FLOAT_EQ(slight, 90.0f * kDegToRad);
    // Two players pushing opposite ways give no input: the spin is left to the drag.
    LeftStick(1, -1.0f);
    Step();
    const float before = Get<RigidBody>("ShipCameraRotY")->GetAngularVelocity().y;
    Step();
    EXPECT_LT(Get<RigidBody>("ShipCameraRotY")->GetAngularVelocity().y, before);
    EXPECT_GT(Get<RigidBody>("ShipCameraRotY")->GetAngularVelocity().y, 0.0f);
}

TEST_F(ShipCameraTest, TheKeyboardTurnsTheViewOnlyForTheCompartmentsCrew)
{
    StartRig(RigText(), 0);
    HoldKey(kLeft, 16);
    EXPECT_FLOAT_EQ(Yaw(), 0.0f) << "nobody at the camera";

    ShipCore::QueueEvent(new ShipEventType(kShipOccupancyEvent, new ShipEventData(kCameraCompartment, 1)));
    Step(kEventDelay + 1);
    HoldKey(kLeft, 16);
    EXPECT_LT(Yaw(), -30.0f);
    // Let go: the drag slows the spin down; the view keeps turning a while.
    const float released = Yaw();
    Step(4);
    EXPECT_LT(Yaw(), released);
}

TEST_F(ShipCameraTest, ThePitchLimitStopsOnlyTheSpinThatWouldPassIt)
{
    StartRig(RigText());
    // Down (up arrow: positive pitch) until the limit: the spin stops just past 100 degrees.
    HoldKey(kUp, 48);
    const float step = 90.0f * kStepDt;
    EXPECT_GT(camera->ForwardAngleFromUp(), 100.0f);
    EXPECT_LT(camera->ForwardAngleFromUp(), 100.0f + 2 * step + 0.01f);
    EXPECT_FLOAT_EQ(Get<RigidBody>("ShipCameraRotX")->GetAngularVelocity().x, 0.0f);
    const float held = camera->ForwardAngleFromUp();
    Step(8);
    EXPECT_FLOAT_EQ(camera->ForwardAngleFromUp(), held);
    // The other way still turns, up to 60 degrees from straight up.
    HoldKey(kDown, 48);
    EXPECT_LT(camera->ForwardAngleFromUp(), 60.0f);
    EXPECT_GT(camera->ForwardAngleFromUp(), 60.0f - 2 * step - 0.01f);
    // Turning away from the limit, then letting go: the spin coasts on under the drag, here back
    // past the lower limit, which only holds input back.
    HoldKey(kUp, 4);
    const float coasting = Get<RigidBody>("ShipCameraRotX")->GetAngularVelocity().x;
    EXPECT_GT(coasting, 0.0f);
    Step();
    EXPECT_LT(Get<RigidBody>("ShipCameraRotX")->GetAngularVelocity().x, coasting);
    EXPECT_GT(Get<RigidBody>("ShipCameraRotX")->GetAngularVelocity().x, 0.0f);
}

TEST_F(ShipCameraTest, TheFieldOfViewEasesTowardTheValueForTheShipsSpeed)
{
    StartRig(RigText());
    ShipDriver* driver = Get<ShipDriver>("PlayerShipWavePivot");
    ASSERT_NE(driver, nullptr);
    float& speed = driver->m_velocity;
    const float base = 60.0f * kDegToRad;
    speed = 4.0f;  // below MinSpeedForFOVChange
    Step(8);
    EXPECT_FLOAT_EQ(Fov(), base);

    // 17.5 is halfway from 5 to 30: the target is halfway to 1.3. Each frame closes 1/8 of the
    // gap (dt / FOVInterpolateTime), never passing the target.
    speed = 17.5f;
    const float target = base + (1.3f - base) * 0.5f;
    Step();
    Step();
    const float first = Fov();
    EXPECT_GT(first, base);
    float last = first;
    for (int i = 0; i < 120; ++i) {
        Step();
        EXPECT_GE(Fov(), last);
        EXPECT_LE(Fov(), target + 1e-6f);
        last = Fov();
    }
    EXPECT_NEAR(last, target, 1e-5f);
    // Full speed in the driver's last frame, then the driver is gone: the field of view stays.
    speed = 30.0f;
    Find("PlayerShipWavePivot")->Destroy();
    Step();
    const float left = Fov();
    EXPECT_GT(left, target);
    Step(4);
    EXPECT_FLOAT_EQ(Fov(), left);
}

TEST_F(ShipCameraTest, AScanRevealsAHiddenObjectOncePerScan)
{
    StartRig(RigText());
    Renderer* mine = Get<Renderer>("Mine");
    EXPECT_FALSE(mine->IsActive());
    HoldKey(kSpace, 1);
    EXPECT_TRUE(scanner->IsScanning());
    EXPECT_FLOAT_EQ(Find("CameraScanSphere")->GetTransform()->GetScale().x, 24.0f);
    Step(2);
    EXPECT_TRUE(mine->IsActive());
    EXPECT_FLOAT_EQ(mine->GetColor().a, 1.0f);
    EXPECT_EQ(Count("Scanned Mark"), 1);
    // Out of the sphere and back in during the same scan: no second mark.
    Transform* t = Find("Mine")->GetTransform();
    t->SetPosition({0.0f, 0.0f, 40.0f});
    Step(2);
    t->SetPosition({0.0f, 0.0f, 10.0f});
    Step(2);
    EXPECT_EQ(Count("Scanned Mark"), 1);
    EXPECT_EQ(scanner->RevealedCount(), 1u);
    // The scan ends: the sphere shrinks to 0.5 and forgets what it revealed; the mine stays shown.
    Step(8);
    EXPECT_FALSE(scanner->IsScanning());
    EXPECT_FLOAT_EQ(Find("CameraScanSphere")->GetTransform()->GetScale().x, 0.5f);
    EXPECT_EQ(scanner->RevealedCount(), 0u);
    EXPECT_TRUE(mine->IsActive());
}

TEST_F(ShipCameraTest, EveryPlayerPressingInOneFrameWidensTheScanAndTheCooldownHolds)
{
    harness.input().connected[0] = true;
    harness.input().connected[1] = true;
    StartRig(RigText("", "0 0 15"), 0b11);
    PadA(0, true);
    PadA(1, true);
    Step();
    PadA(0, false);
    PadA(1, false);
    Step();
    EXPECT_TRUE(scanner->IsScanning());
    EXPECT_FLOAT_EQ(Find("CameraScanSphere")->GetTransform()->GetScale().x, 2.0f * (12.0f + 4.0f));
    Step(2);
    EXPECT_TRUE(Get<Renderer>("Mine")->IsActive()) << "15 away: inside 16, outside 12";

    // ScanDuration 0.5, ScanCooldown 1: a press at 0.875 s, after the scan, does nothing; one at
    // 1.375 s scans again.
    Step(10);
    EXPECT_FALSE(scanner->IsScanning());
    PadA(0, true);
    Step();
    PadA(0, false);
    Step();
    EXPECT_FALSE(scanner->IsScanning());
    Step(6);
    PadA(0, true);
    Step();
    PadA(0, false);
    EXPECT_TRUE(scanner->IsScanning());
    EXPECT_FLOAT_EQ(Find("CameraScanSphere")->GetTransform()->GetScale().x, 24.0f);
}

TEST_F(ShipCameraTest, LevelEventsForbidAndAllowScanning)
{
    StartRig(RigText());
    ShipCore::QueueEvent(new LevelEventType(LEVEL_EVENT_END, new LevelEventData("Disable2ndAbi")));
    Step(kEventDelay + 1);
    EXPECT_FALSE(camera->ScanningAllowed());
    HoldKey(kSpace, 1);
    Step();
    EXPECT_FALSE(scanner->IsScanning());
    ShipCore::QueueEvent(new LevelEventType(LEVEL_EVENT_END, new LevelEventData("Enable2ndAbi")));
    Step(kEventDelay + 1);
    HoldKey(kSpace, 1);
    EXPECT_TRUE(scanner->IsScanning());
}

}  // namespace
