// The ship's shields on a small rig: one player's shield raised, aimed, broken by hits of layer 4
// and regenerating; the compartment controller raising each player's shield from pads and the
// keyboard, the combined shield of everyone holding (and what dropping it leaves of idle and
// broken shields), the level events that lock it, and the rig following the camera's heading.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/behaviours/BehaviourScene.h"
#include "game/ship/ShipCore.h"
#include "game/ship/ShipShield.h"
#include "game/ship/ShipShieldsController.h"
#include "support/EventRecorder.h"

namespace {

constexpr uint16_t kPadA = 0x1000;
constexpr int kKeySpace = 0x39;
constexpr int kKeyRight = 0xCD;
constexpr int kKeyLeft = 0xCB;

// Gives the scene text for one player's shield. Indentation sets the nesting, so these eight
// spaces make the block a child of "ShieldController". n counts from 1 while player indices count
// from 0. The plate sits 6 units ahead of the centre, so turning the centre swings the plate round
// a circle of that radius.
std::string ShieldCentre(int n)
{
    const std::string digit = std::to_string(n);
    return "        object \"ShieldCenterP" + digit + R"("
            component Audio
            component ShipShield
                ColorIdle = 0 0 1 0.2
                ColorActive = 0 1 1 0.6
                ColorOnHit = 1 1 1 1
            object "Shield"
                position 0 0 6
                object "ShieldMesh"
                    scale 3 3 0.4
                    component Renderer
                        ShaderType = 0
                        MeshPath = Primitives.obj
                        MeshName = Box
                    component Collision3D
                        Type = 1
                        Dimensions = 0.5 0.5 0.5
                        MaskLayer = 7
                    component ShipShieldSubCollider
)";
}

// The ship rig turned by yaw degrees; the shot (layer 4, or layer shotLayer) waits far off until
// a test sets it moving.
std::string RigText(float yaw = 0.0f, int shotLayer = 4)
{
    // A turn about y is the quaternion (cos(half), 0, sin(half), 0), with w first. For yaw = 90
    // both terms print as 0.707107; to_string keeps six decimals, which is well within the 1e-4
    // that ExpectHeading allows.
    const float half = yaw * kDegToRad / 2.0f;
    std::string text = R"(
object "GameManager"
    component GameManager
object "ShipCameraPivot"
object "Ship"
    rotation )" + std::to_string(std::cos(half)) + " 0 " + std::to_string(std::sin(half)) + R"( 0
    object "PlayerShipWavePivot"
        object "PlayerShipTiltPivot"
            object "pship_main"
)";
    // Sixteen spaces hang the dishes under "pship_main", inside the ship's own frame and outside
    // the shield controller's rig. This is why the aim test expects the dish's local heading to
    // change with the ship's yaw.
    for (int n = 1; n <= 4; ++n)
        text += "                object \"pship_shield" + std::to_string(n) + "\"\n" +
                "                    object \"shield_dish\"\n";
    text += R"(    object "ShieldController"
        component ShipShieldsController
            ShieldBtn = X_BTN_A
            ShieldDirThb = X_THB_LEFT
            Enable2ndAbiStr = BubbleOn
            Disable2ndAbiStr = BubbleOff
)";
    // The centres must follow the controller's block directly, because their depth alone makes
    // them its children. "ShieldSphere" comes next at the same depth.
    for (int n = 1; n <= 4; ++n)
        text += ShieldCentre(n);
    text += R"(        object "ShieldSphere"
            scale 20 20 20
            component Renderer
                ShaderType = 0
                MeshPath = Primitives.obj
                MeshName = Sphere
                Color = 0 1 1 0.1
            component Collision3D
                Type = 0
                Dimensions = 0.5 0.5 0.5
                MaskLayer = 7
            component Effect_ScaleFadeDestroy
                StartScale = 2 2 2
                EndScale = 20 20 20
                StartAlpha = 0.3
                EndAlpha = 0
                ScaleEndTime = 0.5
                EndAlphaTime = 0.5
object "Shot"
    position 0 0 500
    scale 0.5 0.5 0.5
    component Collision3D
        Type = 0
        Dimensions = 0.5 0.5 0.5
        MaskLayer = )" + std::to_string(shotLayer) + R"(
    component RigidBody
        GravityEnabled = 0
)";
    return text;
}

// Shared fixture. A test calls Start first, which fills the three pointers below, then Occupy to
// place players at the shield. Pad, LeftStick and key changes only set the simulated input, so a
// Step has to follow before the controller can react to them.
class ShieldsTest : public BehaviourScene {
protected:
    void Start(std::initializer_list<int> pads = {}, float yaw = 0.0f, int shotLayer = 4)
    {
        // The pads are connected before the scene loads, so the first frame already sees them.
        for (int p : pads)
            harness.input().connected[p] = true;
        Load(RigText(yaw, shotLayer));
        Step();
        controller = Get<ShipShieldsController>("ShieldController");
        ASSERT_NE(controller, nullptr);
        for (int p = 0; p < 4; ++p) {
            shields[p] = controller->Shield(p);
            ASSERT_NE(shields[p], nullptr) << p;
        }
        shot = Get<Collision3D>("Shot");
        ASSERT_NE(shot, nullptr);
    }
    // The ship tells who stands at the shield; the controller hears it kEventDelay frames on.
    void Occupy(uint32_t mask, int32_t compartment = kShieldCompartment)
    {
        // Bit p of the mask stands for player p, so 0b10 means that only player 1 is there. The
        // mask is the whole new occupancy: a player whose bit is missing has left.
        ShipShieldsController::QueueEvent(new ShipEventType(kShipOccupancyEvent, new ShipEventData(compartment, mask)));
        Step(kEventDelay + 1);
    }
    void LevelEvent(const std::string& name)
    {
        // The name is what matters here: the rig's controller is set up with "BubbleOn" to enable
        // the combined shield and "BubbleOff" to disable it.
        ShipShieldsController::QueueEvent(new LevelEventType(LEVEL_EVENT_END, new LevelEventData(name)));
        Step(kEventDelay + 1);
    }
    void Pad(int p, bool a)
    {
        // Writes the whole button word, so any other button held on this pad is released too. The
        // packet number goes up with each change, as XInput does for a new pad state.
        harness.input().pads[p].buttons = a ? kPadA : 0;
        harness.input().pads[p].packet++;
    }
    void LeftStick(int p, float x, float y)
    {
        // x and y run from -1 to 1. Scaling by 32767 keeps -1 at -32767, inside int16_t. The cast
        // drops the fraction: 0.1 becomes 3276, a hair under a tenth, which keeps the dead zone
        // check on the inner side of its limit.
        harness.input().pads[p].leftX = static_cast<int16_t>(x * 32767);
        harness.input().pads[p].leftY = static_cast<int16_t>(y * 32767);
        harness.input().pads[p].packet++;
    }
    // Hits shield p n times with the shot's collider (as the mesh's contact would).
    void Hit(int p, int n = 1)
    {
        // Calls the handler directly with no frame in between, so health, scale and colour can be
        // checked at once and no regeneration time passes between the hits.
        for (int i = 0; i < n; ++i)
            shields[p]->OnCollisionEnter(shot);
    }
    static GameObject* Mesh(int p)
    {
        // All four plates are named "ShieldMesh", so the search starts below this player's own
        // centre. Player 0 maps to "ShieldCenterP1".
        Transform* centre = TransformSystem::Instance()->FindByName(
            FindGameObject(("ShieldCenterP" + std::to_string(p + 1)).c_str())->GetTransform(), "ShieldMesh");
        return centre ? centre->GetGameObject() : nullptr;
    }
    // Shown is about drawing and Live about collision, and they differ by state: an idle shield is
    // shown but not live, a raised one is both, a broken one is neither. While the combined shield
    // is up, the single shields are neither as well.
    static bool Shown(int p) { return Mesh(p)->GetComponent<Renderer>()->IsActive(); }
    static bool Live(int p) { return Mesh(p)->GetComponent<Collision3D>()->IsActive(); }
    static Color Colour(int p) { return Mesh(p)->GetComponent<Renderer>()->GetColor(); }
    static float ScaleX(int p) { return Mesh(p)->GetTransform()->GetScale().x; }
    static bool SphereUp()
    {
        GameObject* sphere = FindGameObject("ShieldSphere");
        return sphere->GetComponent<Renderer>()->IsActive() && sphere->GetComponent<Collision3D>()->IsActive();
    }
    // The heading of a rotation's forward axis about y, in (-pi, pi].
    static float Heading(const Quaternion& q)
    {
        // With x as the first argument, heading 0 points along +z and pi/2 along +x.
        const Vector3 f = q.ForwardAxis();
        return std::atan2(f.x, f.z);
    }
    static void ExpectHeading(const Quaternion& q, float expected)
    {
        // The remainder folds the difference into [-pi, pi], so headings a full turn apart count
        // as equal. If pi is expected and -pi is measured, the difference of -2 pi becomes 0.
        EXPECT_NEAR(std::remainder(Heading(q) - expected, 2.0f * kPi), 0.0f, 1e-4f) << Heading(q) << " vs " << expected;
    }

    ShipShieldsController* controller = nullptr;
    ShipShield* shields[4] = {};
    Collision3D* shot = nullptr;
};

TEST_F(ShieldsTest, FiveHitsBreakAShieldThatIdlesAgainAndRegenerates)
{
    // Player 1 is present but never presses, so player 0's button raises only the single shield
    // and the hits can be seen on its own plate.
    Start({0, 1});
    Occupy(0b11);
    EXPECT_EQ(shields[0]->GetState(), ShipShield::kIdle);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Live(0));
    Pad(0, true);
    Step();
    ASSERT_EQ(shields[0]->GetState(), ShipShield::kRaised);
    EXPECT_TRUE(Live(0));

    // The plate's width follows health: 3 x 4/5 = 2.4 after the first of five hits, then 0.6 less
    // for each further one.
    for (const float scale : {2.4f, 1.8f, 1.2f, 0.6f}) {
        Hit(0);
        EXPECT_NEAR(ScaleX(0), scale, 1e-5f);
        EXPECT_EQ(shields[0]->GetState(), ShipShield::kRaised);
    }
    Hit(0);
    EXPECT_EQ(ScaleX(0), 0.0f);
    EXPECT_EQ(shields[0]->CurrentHealth(), 0.0f);
    EXPECT_EQ(shields[0]->GetState(), ShipShield::kBroken);
    EXPECT_FALSE(Shown(0));
    EXPECT_FALSE(Live(0));

    // Releasing while broken leaves it broken; pressing again does not raise it.
    Pad(0, false);
    Step();
    Pad(0, true);
    Step();
    EXPECT_EQ(shields[0]->GetState(), ShipShield::kBroken);
    Pad(0, false);
    // The two steps above and these 44 make 46 frames since the break, 2.875 s at 16 frames a
    // second. The next two reach 48 frames, the 3 s after which the shield idles again.
    Step(3 * 16 - 4);
    EXPECT_EQ(shields[0]->GetState(), ShipShield::kBroken);
    Step(2);
    EXPECT_EQ(shields[0]->GetState(), ShipShield::kIdle);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Live(0));
    // Ten seconds bring back one health, or 0.1 a second, and the plate grows to 3 x 1/5 = 0.6.
    // One frame's gain is about 0.006, so the 0.01 tolerance allows for a frame more or less.
    Step(16 * 10);
    EXPECT_NEAR(shields[0]->CurrentHealth(), 1.0f, 0.01f);
    EXPECT_NEAR(ScaleX(0), 0.6f, 0.01f);
    // A raised shield does not regenerate.
    Pad(0, true);
    // The press is only read during these frames, so the reference health is taken after them.
    // From then on it must stay exactly equal.
    Step(16);
    const float held = shields[0]->CurrentHealth();
    Step(16);
    EXPECT_EQ(shields[0]->CurrentHealth(), held);
}

TEST_F(ShieldsTest, AHitFlashesForAMomentAndOtherLayersDoNothing)
{
    Start({0, 1});
    Occupy(0b01);
    Pad(0, true);
    Step();
    Hit(0);
    // Red tells the two colours apart: ColorOnHit has red 1 and ColorActive red 0, while green and
    // blue are 1 in both.
    EXPECT_EQ(Colour(0).r, 1.0f);
    Step();
    EXPECT_EQ(Colour(0).r, 1.0f);
    Step();  // 0.125 s: past the 0.1 s flash
    EXPECT_EQ(Colour(0).r, 0.0f);
    EXPECT_EQ(Colour(0).g, 1.0f);

    // Five hits of layer 4 would finish this shield. On layer 3 they leave it at 4, the value
    // after the single hit above.
    shot->SetMaskLayer(3);
    Hit(0, 5);
    EXPECT_EQ(shields[0]->CurrentHealth(), 4.0f);
    EXPECT_EQ(shields[0]->GetState(), ShipShield::kRaised);
}

// Unlike the tests that call Hit, this one lets the physics produce the contact, so it also covers
// the plate's collider and the path from there to the shield's health.
TEST_F(ShieldsTest, AMovingShotOfLayer4IsStoppedOnlyByARaisedShield)
{
    Start({0, 1});
    Occupy(0b01);
    // The stick turns the plate to the right; the shot comes from the right, along -x.
    LeftStick(0, 1.0f, 0.0f);
    Step();
    GameObject* shotObject = Find("Shot");
    RigidBody* body = shotObject->GetComponent<RigidBody>();
    const auto fire = [&] {
        // Position and velocity are both set again, so the second shot does not depend on how the
        // first ended. Unhindered, it moves half a unit a frame and ends at x = -2.
        shotObject->GetTransform()->SetPosition({14.0f, 0.0f, 0.0f});
        body->SetVelocity({-8.0f, 0.0f, 0.0f});
        Step(2 * 16);  // 16 units: through where the plate stands at x = 6
    };
    fire();
    EXPECT_EQ(shields[0]->CurrentHealth(), 5.0f) << "an idle shield lets it through";
    Pad(0, true);
    Step();
    fire();
    EXPECT_EQ(shields[0]->CurrentHealth(), 4.0f);
    EXPECT_EQ(shields[1]->CurrentHealth(), 5.0f);
}

// The shield faces the stick in the rig's frame, and the rig follows the (still) camera pivot, so
// on a ship turned by yaw the dish, which lives in the ship's frame, turns by yaw less.
class ShieldsAimTest : public ShieldsTest, public ::testing::WithParamInterface<float> {};

TEST_P(ShieldsAimTest, TheStickTurnsTheShieldAndItsDishOutsideTheDeadZone)
{
    const float yaw = GetParam();
    Start({0, 1}, yaw);
    Occupy(0b01);
    Transform* centre = Find("ShieldCenterP1")->GetTransform();
    Transform* dish = TransformSystem::Instance()->FindByName(Find("pship_shield1")->GetTransform(), "shield_dish");
    ASSERT_NE(dish, nullptr);
    // The rig cancels the ship's yaw and keeps world heading 0. That is why the centre's local and
    // world headings below must agree for either yaw.
    ExpectHeading(Find("ShieldController")->GetTransform()->GetWorldRotation(), 0.0f);
    LeftStick(0, 1.0f, 0.0f);
    Step(2);
    ExpectHeading(centre->GetRotation(), kPi / 2.0f);
    ExpectHeading(centre->GetWorldRotation(), kPi / 2.0f);
    // The dish stands a quarter turn on from the plate: pi/2 for the plate, plus pi/2, less the
    // ship's yaw. On the ship turned by 90 degrees that leaves pi/2.
    ExpectHeading(dish->GetRotation(), kPi - yaw * kDegToRad);
    // Inside the dead zone (0.1 x 0.1 = 0.01, not above it): nothing moves.
    LeftStick(0, 0.0f, 0.1f);
    Step(2);
    ExpectHeading(centre->GetRotation(), kPi / 2.0f);
    ExpectHeading(dish->GetRotation(), kPi - yaw * kDegToRad);
    // Up on the stick is the rig's forward.
    LeftStick(0, 0.0f, 1.0f);
    Step(2);
    ExpectHeading(centre->GetRotation(), 0.0f);
    ExpectHeading(dish->GetRotation(), kPi / 2.0f - yaw * kDegToRad);
}

// At 0 the ship's frame and the rig's coincide, so mixing them up would go unnoticed; 90 degrees
// separates them.
INSTANTIATE_TEST_SUITE_P(ShipTurned, ShieldsAimTest, ::testing::Values(0.0f, 90.0f));

TEST_F(ShieldsTest, TwoPadsHoldingRaiseTheCombinedShieldAndOneReleaseDropsIt)
{
    Start({0, 1});
    Occupy(0b11);
    Pad(0, true);
    Step();
    EXPECT_FALSE(controller->CombinedShieldOn());
    Pad(1, true);
    Step();
    EXPECT_TRUE(controller->CombinedShieldOn());
    EXPECT_TRUE(SphereUp());
    for (int p : {0, 1}) {
        EXPECT_FALSE(Shown(p)) << p;
        EXPECT_FALSE(Live(p)) << p;
    }
    // One release ends the combined shield for both. Each player then falls back to what their own
    // button says: player 0 idles, and player 1, still holding, has a raised single shield.
    Pad(0, false);
    Step();
    EXPECT_FALSE(controller->CombinedShieldOn());
    EXPECT_FALSE(SphereUp());
    EXPECT_EQ(shields[0]->GetState(), ShipShield::kIdle);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Live(0));
    EXPECT_EQ(shields[1]->GetState(), ShipShield::kRaised);
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(Live(1));
}

TEST_F(ShieldsTest, ABrokenShieldBlocksTheCombinedShieldAndLosesItsHolderBit)
{
    Start({0, 1});
    Occupy(0b11);
    Pad(1, true);
    Step();
    // Player 1's button stays down through the break and beyond. Both buttons are therefore
    // pressed below, yet only player 0 counts as a holder.
    Hit(1, 5);
    ASSERT_EQ(shields[1]->GetState(), ShipShield::kBroken);
    Pad(0, true);
    Step();
    EXPECT_FALSE(controller->CombinedShieldOn());
    EXPECT_EQ(controller->Holders(), 0b01u);
    EXPECT_EQ(shields[0]->GetState(), ShipShield::kRaised);
}

TEST_F(ShieldsTest, TheKeyboardRaisesTheCombinedShieldAloneAndDroppingItKeepsIdleAndBrokenShieldsInert)
{
    Start();
    // Two other occupants beside the keyboard player: one idle, one broken.
    Occupy(0b111);
    // Player 2 has no connected pad to press, so the state is set directly.
    shields[2]->SetState(ShipShield::kRaised);
    Hit(2, 5);
    ASSERT_EQ(shields[2]->GetState(), ShipShield::kBroken);

    // No pad is connected: the pad button path can never match the holders.
    harness.input().Key(kKeySpace, true);
    Step();
    EXPECT_TRUE(controller->CombinedShieldOn());
    EXPECT_TRUE(SphereUp());
    harness.input().Key(kKeySpace, false);
    Step();
    EXPECT_FALSE(controller->CombinedShieldOn());
    EXPECT_FALSE(SphereUp());
    EXPECT_EQ(shields[0]->GetState(), ShipShield::kIdle);
    EXPECT_TRUE(Shown(0));
    for (int p = 0; p < 3; ++p)
        EXPECT_FALSE(Live(p)) << p;
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(2)) << "a broken shield stays hidden";
    // The broken one still mends on its own time, then shows.
    Step(3 * 16 + 1);
    EXPECT_EQ(shields[2]->GetState(), ShipShield::kIdle);
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(Live(2));
}

TEST_F(ShieldsTest, TheKeyboardArrowsTurnPlayerZerosShield)
{
    Start();
    Occupy(0b01);
    Transform* centre = Find("ShieldCenterP1")->GetTransform();
    // With both arrows down the expected heading is the left one's. The keys are let go after each
    // check so that the next pair starts without them.
    for (const auto& [keys, heading] : std::initializer_list<std::pair<std::vector<int>, float>>{
             {{kKeyRight}, kPi / 2.0f}, {{kKeyLeft}, -kPi / 2.0f}, {{kKeyLeft, kKeyRight}, -kPi / 2.0f}}) {
        for (int k : keys)
            harness.input().Key(k, true);
        Step();
        ExpectHeading(centre->GetRotation(), heading);
        for (int k : keys)
            harness.input().Key(k, false);
    }
}

TEST_F(ShieldsTest, LevelEventsLockAndUnlockTheCombinedShieldByName)
{
    Start();
    Occupy(0b01);
    struct Case {
        const char* event;
        bool combined;
    };
    // The cases share one controller, so their order matters. An empty name keeps whatever the
    // case before it left: locked after "BubbleOff", unlocked after "BubbleOn". "bubbleon" differs
    // in case and unlocks nothing.
    for (const Case& c : {Case{"BubbleOff", false}, Case{"", false}, Case{"bubbleon", false}, Case{"BubbleOn", true},
                          Case{"", true}}) {
        LevelEvent(c.event);
        harness.input().Key(kKeySpace, true);
        Step();
        EXPECT_EQ(controller->CombinedShieldOn(), c.combined) << '"' << c.event << '"';
        // The lock concerns the combined shield alone; the player's own shield reaches the raised
        // state in every case.
        EXPECT_EQ(shields[0]->GetState(), ShipShield::kRaised);
        harness.input().Key(kKeySpace, false);
        Step();
    }
}

TEST_F(ShieldsTest, LeavingDropsTheCombinedShieldAndTheOthersShowAgain)
{
    Start({0, 1});
    Occupy(0b11);
    Pad(0, true);
    Pad(1, true);
    Step();
    ASSERT_TRUE(controller->CombinedShieldOn());
    // Player 0 leaves with the button still down. Leaving outweighs holding: the shield goes off,
    // not idle, and the holder bit is cleared, while player 1 keeps a raised shield.
    Occupy(0b10);
    EXPECT_FALSE(controller->CombinedShieldOn());
    EXPECT_FALSE(SphereUp());
    EXPECT_EQ(shields[0]->GetState(), ShipShield::kOff);
    EXPECT_FALSE(Shown(0));
    EXPECT_EQ(shields[1]->GetState(), ShipShield::kRaised);
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(Live(1));
    EXPECT_EQ(controller->Holders(), 0b10u);
    // Another compartment's occupancy changes nothing.
    Occupy(0b01, 1);
    EXPECT_EQ(controller->Occupants(), 0b10u);
    EXPECT_EQ(shields[0]->GetState(), ShipShield::kOff);
}

TEST_F(ShieldsTest, TheRigFollowsTheCameraPivotsHeadingWhileTheCompartmentIsEmpty)
{
    Start({}, 90.0f);
    Find("ShipCameraPivot")->GetTransform()->SetEulerAngles(0.0f, 2.0f, 0.0f);
    Step();
    const Transform* rig = Find("ShieldController")->GetTransform();
    // The pivot's 2 radians are a world heading and the rig's rotation is local to a ship turned
    // by pi/2, so about 0.43 remains.
    ExpectHeading(rig->GetRotation(), 2.0f - kPi / 2.0f);
    EXPECT_EQ(controller->Occupants(), 0u);
}

}  // namespace
