// The character on foot, driven by pad 1's left stick and A: it walks relative to the game
// camera's heading (also with the camera turned 90 degrees) in world axes whatever way its own
// root is turned, faces the way it walks, jumps once per jump, lands on a floor of its hit layer
// (or ends the jump below height 0) and only then jumps again, is frozen and released by its
// entity events 11 and 12, is left to the physics under knockback, stun and entanglement, and
// comes back stunned and healed when killed.
#include "game/behaviours/CharacterController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "BehaviourFixture.h"
#include "game/GameTest.h"
#include "game/ship/GenericEffectStatus.h"
#include "game/ship/GenericHealth.h"

namespace {

constexpr float kTol = 1e-4f;
constexpr int kPad = 1;
constexpr float kSpeed = 4.0f;
constexpr float kJump = 8.0f;

const char* const kYaw0 = "1 0 0 0";
const char* const kYaw90 = "0.7071068 0 0.7071068 0";

// A floor of layer 5 whose top is at height 2, the character standing on it (or the floor on
// layer 9, which nothing meets); the game camera's heading and the character's own root turn are
// filled in.
const char* const kScene = R"(
object "GM"
    component GameManager
object "GameCamera"
    rotation %CAMERA%
object "Floor"
    position 0 1.5 0
    component Collision3D
        Type = 1
        Dimensions = 50 0.5 50
        MaskLayer = %FLOOR%
object "Hero"
    position 0 2 0
    rotation %ROOT%
    component Event
    component RigidBody
        GravityEnabled = 0
    component Collision3D
        Type = 1
        Dimensions = 0.3 0.8 0.3
        Offset = 0 0.8 0
        MaskLayer = 5
    component DisableGravityOnHitLayer
        HitLayer = 5
    component GenericEffectStatus
    component GenericHealth
        Health = 10
    component CharacterController
        PlayerIndex = 1
        MoveInput = X_THB_LEFT
        Speed = 4
        JumpBtn = X_BTN_A
        JumpForce = 8
    object "body"
)";

std::string Scene(const char* camera, const char* root, bool floor = true)
{
    return Filled(kScene, {{"%CAMERA%", camera}, {"%ROOT%", root}, {"%FLOOR%", floor ? "5" : "9"}});
}

class CharacterControllerTest : public GameTest {
protected:
    void SetUp() override { harness.input().connected[kPad] = true; }
    void Stick(float x, float y)
    {
        harness.input().pads[kPad].leftX = static_cast<int16_t>(x * 32767.0f);
        harness.input().pads[kPad].leftY = static_cast<int16_t>(y * 32767.0f);
    }
    void Jump(bool down)
    {
        uint16_t& buttons = harness.input().pads[kPad].buttons;
        buttons = down ? (buttons | kPadA) : (buttons & ~kPadA);
    }
    GameObject* Hero() { return Find("Hero"); }
    CharacterController* Controller() { return Get<CharacterController>("Hero"); }
    RigidBody* Body() { return Hero()->GetComponent<RigidBody>(); }
    Vector3 Position() { return Hero()->GetTransform()->GetWorldPosition(); }
    void Raise(int32_t id) { Hero()->GetEvent()->Dispatch(GenericEventType(id)); }
    // Frames until the character has landed (its jump over); false when it never does.
    bool StepUntilLanded(int most = 128)
    {
        for (int i = 0; i < most && Controller()->IsJumping(); ++i)
            Step();
        return !Controller()->IsJumping();
    }
};

struct Turn {
    const char* name;
    const char* rotation;
};
constexpr Turn kRootTurns[] = {{"", kYaw0}, {", root turned 90 degrees", kYaw90}};

TEST_F(CharacterControllerTest, ItWalksRelativeToTheCameraInWorldAxesAndFacesItsWay)
{
    struct Case {
        const char* name;
        const char* camera;
        Vector2 stick;
        Vector3 direction;  // of travel, in world axes
    } cases[] = {
        {"forward", kYaw0, {0, 1}, {0, 0, 1}},
        {"right", kYaw0, {1, 0}, {1, 0, 0}},
        {"back", kYaw0, {0, -1}, {0, 0, -1}},
        {"forward, camera turned 90", kYaw90, {0, 1}, {1, 0, 0}},
        {"right, camera turned 90", kYaw90, {1, 0}, {0, 0, -1}},
        {"left, camera turned 90", kYaw90, {-1, 0}, {0, 0, 1}},
    };
    for (const Turn& root : kRootTurns)
        for (const Case& k : cases) {
            const std::string name = std::string(k.name) + root.name;
            Load(Scene(k.camera, root.rotation));
            Stick(k.stick.x, k.stick.y);
            Step();
            ExpectNear(Body()->GetRelativeVelocity(), k.direction * kSpeed, 1e-3f, name + ": velocity");
            const Vector3 before = Position();
            Step(16);
            ExpectNear(Position() - before, k.direction * (kSpeed * 16 * kFrameDt), 1e-3f, name + ": path");
            EXPECT_NEAR(Position().y, 2.0f, kTol) << name << ": it walks level";
            const Matrix4x4& body = Find("body")->GetTransform()->GetWorldMatrix();
            ExpectNear(body.TransformVector({0, 0, 1}).Normalized(), k.direction, 1e-3f, name + ": the body faces its way");
            // Let go: it stops and keeps facing the same way.
            Stick(0, 0);
            Step(2);
            ExpectNear(Body()->GetRelativeVelocity(), {}, kTol, name + ": stopped");
            ExpectNear(Find("body")->GetTransform()->GetWorldMatrix().TransformVector({0, 0, 1}).Normalized(),
                       k.direction, 1e-3f, name + ": still facing");
            Stick(0, 0);
        }
}

TEST_F(CharacterControllerTest, OneJumpPerPressItLandsOnTheFloorAndOnlyThenJumpsAgain)
{
    for (const Turn& root : kRootTurns) {
        Load(Scene(kYaw0, root.rotation));
        Step(2);
        Jump(true);
        Step();
        EXPECT_TRUE(Controller()->IsJumping()) << root.name;
        EXPECT_TRUE(Body()->IsGravityEnabled()) << root.name;
        EXPECT_NEAR(Body()->GetRelativeVelocity().y, kJump - 49.0f * kFrameDt, 1e-3f) << root.name;
        // A held button, and presses while in the air, give no second jump.
        float top = 0.0f;
        for (int i = 0; i < 8; ++i) {
            Jump(i % 2 == 1);
            Step();
            top = std::max(top, Position().y);
            EXPECT_LT(Body()->GetRelativeVelocity().y, kJump - 49.0f * kFrameDt) << root.name;
        }
        Jump(false);
        ASSERT_TRUE(StepUntilLanded()) << root.name;
        for (int i = 0; i < 8; ++i) {
            Step();
            top = std::max(top, Position().y);
        }
        // 8 up against 49 down: 64 / 98 = 0.65 above the floor at most.
        EXPECT_NEAR(top, 2.0f + kJump * kJump / 98.0f, 0.1f) << root.name;
        EXPECT_FALSE(Body()->IsGravityEnabled()) << root.name << ": the floor stopped the fall";
        EXPECT_NEAR(Body()->GetRelativeVelocity().y, 0.0f, kTol) << root.name;
        EXPECT_NEAR(Position().y, 2.0f, kJump * kFrameDt) << root.name << ": standing on the floor";
        // Landed: the next press jumps again.
        Jump(true);
        Step();
        EXPECT_TRUE(Controller()->IsJumping()) << root.name << ": a second jump";
        Jump(false);
    }
}

TEST_F(CharacterControllerTest, WithoutAFloorTheJumpEndsBelowHeightZero)
{
    Load(Scene(kYaw0, kYaw0, false));
    Step();
    Jump(true);
    Step();
    Jump(false);
    int frames = 0;
    while (Position().y >= 0.0f && frames < 256) {
        EXPECT_TRUE(Controller()->IsJumping());
        Step();
        ++frames;
    }
    ASSERT_LT(Position().y, 0.0f);
    Step();
    EXPECT_FALSE(Controller()->IsJumping()) << "below 0 the jump is over";
    // Another jump is taken (and, still below 0, over in the same update).
    const float falling = Body()->GetRelativeVelocity().y;
    Jump(true);
    Step();
    EXPECT_NEAR(Body()->GetRelativeVelocity().y, falling + kJump - 49.0f * kFrameDt, 1e-3f) << "a new jump";
}

TEST_F(CharacterControllerTest, FreezeStopsWalkingAndJumpingAndReleaseGivesThemBack)
{
    for (const Turn& root : kRootTurns) {
        Load(Scene(kYaw90, root.rotation));
        Step();
        // Mid-jump when frozen: it keeps its vertical velocity and falls as before.
        Jump(true);
        Step();
        Jump(false);
        Raise(11);
        EXPECT_TRUE(Controller()->IsFrozen());
        Stick(0, 1);
        const float vy = Body()->GetRelativeVelocity().y;
        Step();
        const Vector3 v = Body()->GetRelativeVelocity();
        EXPECT_NEAR(v.x, 0.0f, kTol) << root.name;
        EXPECT_NEAR(v.z, 0.0f, kTol) << root.name;
        EXPECT_NEAR(v.y, vy - 49.0f * kFrameDt, 1e-3f) << root.name << ": the fall goes on";
        ASSERT_TRUE(StepUntilLanded()) << root.name;
        // Landed but frozen: no walking, no jump.
        Jump(true);
        Step(4);
        Jump(false);
        EXPECT_FALSE(Controller()->IsJumping()) << root.name;
        ExpectNear(Body()->GetRelativeVelocity(), {}, kTol, std::string("frozen") + root.name);
        Raise(12);
        EXPECT_FALSE(Controller()->IsFrozen());
        Step();
        ExpectNear(Body()->GetRelativeVelocity(), {kSpeed, 0, 0}, 1e-3f, std::string("released") + root.name);
        Jump(true);
        Step();
        EXPECT_TRUE(Controller()->IsJumping()) << root.name;
        Jump(false);
        Stick(0, 0);
    }
}

TEST_F(CharacterControllerTest, KnockbackStunAndEntanglementLeaveTheBodyToThePhysics)
{
    struct Case {
        const char* name;
        unsigned kind;
        bool blocks;
    } cases[] = {
        {"knockback", kEffectKnockback, true},
        {"stun", kEffectStun, true},
        {"entangle", kEffectEntangle, true},
        {"slow", kEffectSlow, false},
    };
    for (const Case& k : cases) {
        Load(Scene(kYaw0, kYaw0));
        Step();
        auto* status = Hero()->GetComponent<GenericEffectStatus>();
        switch (k.kind) {
        case kEffectKnockback: status->ApplyEffect(k.kind, KnockbackEffect(1.0f, {}, 0.0f)); break;
        case kEffectStun: status->ApplyEffect(k.kind, StunEffect(1.0f)); break;
        case kEffectEntangle: status->ApplyEffect(k.kind, EntangleEffect(1.0f, 5)); break;
        default: status->ApplyEffect(k.kind, SlowEffect(1.0f, 10.0f)); break;
        }
        Body()->SetRelativeVelocity({3, 0, 0});
        Stick(0, 1);
        Jump(true);
        Step();
        Jump(false);
        if (k.blocks) {
            ExpectNear(Body()->GetRelativeVelocity(), {3, 0, 0}, 1e-3f, k.name);
            EXPECT_FALSE(Controller()->IsJumping()) << k.name;
        } else {
            EXPECT_NEAR(Body()->GetRelativeVelocity().z, kSpeed, 1e-3f) << k.name;
            EXPECT_TRUE(Controller()->IsJumping()) << k.name;
        }
        Stick(0, 0);
    }
}

TEST_F(CharacterControllerTest, AKilledCharacterIsStunnedForThreeSecondsAndHealed)
{
    Load(Scene(kYaw0, kYaw0));
    Step();
    auto* health = Hero()->GetComponent<GenericHealth>();
    auto* status = Hero()->GetComponent<GenericEffectStatus>();
    health->TakeDamage(4);
    EXPECT_FALSE(status->Holds(kEffectStun)) << "hurt, not killed";
    EXPECT_EQ(health->GetHealth(), 6.0f);
    health->TakeDamage(6);
    EXPECT_TRUE(status->Holds(kEffectStun));
    EXPECT_EQ(health->GetHealth(), 10.0f) << "back to full";
    Stick(1, 0);
    Step(3 * 64 - 2);
    EXPECT_TRUE(status->Holds(kEffectStun)) << "still stunned";
    ExpectNear(Body()->GetRelativeVelocity(), {}, kTol, "no walking while stunned");
    Step(4);
    EXPECT_FALSE(status->Holds(kEffectStun));
    EXPECT_NEAR(Body()->GetRelativeVelocity().x, kSpeed, 1e-3f) << "walking again";
}

}  // namespace
