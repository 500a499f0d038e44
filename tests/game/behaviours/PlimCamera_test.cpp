// The follow camera: its goal stays put while the player moves inside the ring and is dragged or
// pushed onto the ring's circles when the player leaves it; the camera eases toward the goal by
// the frame's share of the reach time, lands at once for a reach time of a frame or less (or none),
// ends on the world point when it hangs below a turned parent, and faces the player every frame.
#include "game/behaviours/PlimCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BehaviourFixture.h"
#include "game/GameTest.h"

namespace {

constexpr float kTol = 1e-4f;

// The player at the origin; the camera 20 behind and 5 up. Ring 4 to 8, goal 3 above the player on
// the outer circle and 6 above on the inner one, reach time %T% s.
const char* const kScene = R"(
object "Plim"
object "Mount"
    position 0 0 0
    object "Cam"
        position 0 5 -20
        component PlimCamera
            CameraReachTimeTaken = %T%
            MinDist = 4
            MaxDist = 8
            ReverseOffsetY = 6
            OffsetY = 3
)";

std::string Scene(const char* reach = "0.5")
{
    return Filled(kScene, {{"%T%", reach}});
}

class PlimCameraTest : public GameTest {
protected:
    PlimCamera* Follow() { return Get<PlimCamera>("Cam"); }
    Transform* T(const char* name) { return Find(name)->GetTransform(); }
    void MovePlayer(const Vector3& p)
    {
        T("Plim")->SetPosition(p);
        harness.engine().Transforms().Update();
    }
    // The camera's forward axis points at the player.
    void ExpectFacesPlayer(const std::string& what)
    {
        Transform* cam = T("Cam");
        const Vector3 toPlayer = (T("Plim")->GetWorldPosition() - cam->GetWorldPosition()).Normalized();
        ExpectNear(cam->GetForward(), toPlayer, 1e-4f, what);
    }
};

TEST_F(PlimCameraTest, TheGoalMovesOnlyWhenThePlayerLeavesTheRing)
{
    struct Case {
        const char* name;
        Vector3 player;
        Vector3 goal;
        bool moving;
    } cases[] = {
        {"still on the start goal", {0, 0, 0}, {0, 3, 0}, false},
        {"only higher: the ring looks at x and z", {0, 7, 0}, {0, 3, 0}, false},
        {"inside the ring", {6, 0, 0}, {0, 3, 0}, false},
        {"on the outer circle still inside", {0, 0, -8}, {0, 3, 0}, false},
        {"beyond 8: dragged onto the outer circle, 3 up", {10, 1, 0}, {2, 4, 0}, true},
        {"beyond 8 on a diagonal", {-6, 0, 8}, {-1.2f, 3, 1.6f}, true},
        {"within 4: pushed onto the inner circle, 6 up", {2, 0, 0}, {-2, 6, 0}, true},
        {"on the inner circle: pushed all the same", {0, 0, 4}, {0, 6, 0}, true},
    };
    for (const Case& k : cases) {
        Load(Scene());
        Step();  // starts: the goal 3 above the player
        ExpectNear(Follow()->Goal(), {0, 3, 0}, kTol, "start");
        MovePlayer(k.player);
        Step();
        ExpectNear(Follow()->Goal(), k.goal, 1e-4f, k.name);
        EXPECT_EQ(Follow()->IsMoving(), k.moving) << k.name;
        ExpectFacesPlayer(k.name);
    }
}

TEST_F(PlimCameraTest, UntilThePlayerFirstLeavesTheRingTheCameraOnlyTurns)
{
    Load(Scene());
    Step();
    for (const Vector3 p : {Vector3{1, 0, 5}, Vector3{-5, 2, 3}, Vector3{3, 0, -6}}) {
        MovePlayer(p);
        Step();
        ExpectNear(T("Cam")->GetWorldPosition(), {0, 5, -20}, kTol, "kept where the scene put it");
        ExpectFacesPlayer("turned to the player");
    }
    // Once moved it keeps being placed, also while the player stands inside the ring.
    MovePlayer({12, 0, 0});
    Step();
    EXPECT_TRUE(Follow()->IsMoving());
    const Vector3 before = T("Cam")->GetWorldPosition();
    Step();
    EXPECT_GT((T("Cam")->GetWorldPosition() - before).Length(), 0.01f);
}

TEST_F(PlimCameraTest, TheCameraCoversTheFramesShareOfTheReachTime)
{
    struct Case {
        const char* reach;
        float share;
    } cases[] = {
        {"0.5", kFrameDt / 0.5f},
        {"0.03125", 0.5f},  // two frames: half the gap
        {"0.0078125", 1.0f},  // shorter than a frame: lands
        {"0", 1.0f},          // none: lands
        {"-1", 1.0f},
    };
    for (const Case& k : cases) {
        Load(Scene(k.reach));
        Step();
        MovePlayer({10, 0, 0});  // goal (2, 3, 0)
        const Vector3 c = T("Cam")->GetWorldPosition();
        Step();
        const Vector3 expected = c + (Vector3{2, 3, 0} - c) * k.share;
        ExpectNear(T("Cam")->GetWorldPosition(), expected, 1e-4f, std::string("reach ") + k.reach);
        EXPECT_TRUE(std::isfinite(T("Cam")->GetPosition().x));
    }
}

TEST_F(PlimCameraTest, ACameraBelowATurnedParentEndsOnTheWorldPoint)
{
    Load(Scene("0"));
    Transform* mount = T("Mount");
    mount->SetPosition({5, 2, 7});
    mount->SetRotation(Quaternion::FromEuler(0.3f, 1.2f, 0.0f));
    harness.engine().Transforms().Update();
    Step();
    MovePlayer({-10, 0, 10});
    Step();
    const Vector3 goal = Follow()->Goal();
    ExpectNear(T("Cam")->GetWorldPosition(), goal, 1e-3f, "on the goal");
    ExpectFacesPlayer("facing the player");
}

TEST_F(PlimCameraTest, ANamedCameraIsMovedAndMissingPartnersStopNothing)
{
    Load(R"(
object "Plim"
    position 0 0 0
object "Lens"
    position 0 4 -30
object "Director"
    component PlimCamera
        CameraName = Lens
        CameraReachTimeTaken = 0
object "Lost"
    component PlimCamera
        PlayerName = Nobody
)");
    ExpectQuietStderr();
    Step();
    MovePlayer({0, 0, 20});
    Step(2);
    ExpectNear(T("Lens")->GetWorldPosition(), Get<PlimCamera>("Director")->Goal(), 1e-3f, "the named camera moves");
    ExpectNear(T("Director")->GetWorldPosition(), {}, kTol, "its own object does not");
    ExpectNear(T("Lost")->GetWorldPosition(), {}, kTol, "no player: nothing moves");
}

}  // namespace
