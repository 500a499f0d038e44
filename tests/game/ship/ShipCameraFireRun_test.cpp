// The shipped Ship scene's camera station and fires, played by the keyboard as player 1: HOME + D
// walks to the camera, the arrows swing the view around the ship, SPACE scans and shows the
// hidden mines, a hit (HOME + NUMPAD_9) sets a compartment burning, and the player walks there
// and puts it out with O.
#include <gtest/gtest.h>

#include "ShipScene.h"
#include "game/ship/Scanner.h"
#include "game/ship/ShipCamera.h"
#include "game/ship/ShipCore.h"
#include "game/ship/ShipFire.h"

namespace {

using namespace shipkeys;

class ShipCameraFireRunTest : public ShipScene {
protected:
    void SetUp() override
    {
        ship = LoadShipScene();
        ASSERT_NE(ship, nullptr);
    }
    void Hold(int key, int frames)
    {
        harness.input().Key(key, true);
        Step(frames);
        harness.input().Key(key, false);
        Step();
    }

    ShipCore* ship = nullptr;
};

TEST_F(ShipCameraFireRunTest, TheCameraPlayerTurnsScansAndPutsOutAFire)
{
    Walk(kD);
    ASSERT_EQ(ship->CurrentCompartment(0), kCameraCompartment);
    ASSERT_NE(Get<ShipCamera>("ShipCameraPivot"), nullptr);
    EXPECT_EQ(Get<ShipCamera>("ShipCameraPivot")->Occupants(), 1u);

    // The arrows swing the view: the rig turns about the ship.
    Transform* rig = Find("ShipCameraPivot")->GetTransform();
    Hold(kLeft, 16);
    EXPECT_LT(rig->GetEulerAnglesDeg().y, -20.0f);

    // SPACE: every hidden mine shows, each marked once.
    for (const char* mine : {"HiddenMine1", "HiddenMine2", "HiddenMine3"})
        EXPECT_FALSE(Get<Renderer>(mine)->IsActive()) << mine;
    Press(kSpace);
    EXPECT_TRUE(Get<Scanner>("CameraScanSphere")->IsScanning());
    Step(4);
    for (const char* mine : {"HiddenMine1", "HiddenMine2", "HiddenMine3"})
        EXPECT_TRUE(Get<Renderer>(mine)->IsActive()) << mine;
    EXPECT_EQ(Count("Scanned Mark"), 3);

    // A hit lights one compartment's fire, its flames showing.
    harness.input().Key(kHome, true);
    Press(kNumpad9);
    harness.input().Key(kHome, false);
    int burning = -1;
    for (int k = 0; k < ship->CompartmentCount(); ++k)
        if (ship->FireOf(k) && ship->FireOf(k)->IsBurning())
            burning = k;
    ASSERT_GE(burning, 0);
    ShipFire* fire = ship->FireOf(burning);

    // Walk there (A steps forward through the compartments) and press O until it is out.
    while (ship->CurrentCompartment(0) != burning)
        Walk(kA);
    for (int i = 0; i < 20 && fire->IsBurning(); ++i)
        Press(kO);
    EXPECT_FALSE(fire->IsBurning());
    EXPECT_FALSE(ship->CanCatchFire(burning)) << "cooling down";
    Step(6 * kStepsPerSecond);
    EXPECT_TRUE(ship->CanCatchFire(burning));
}

}  // namespace
