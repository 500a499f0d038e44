// Rigid bodies: the two passes (gravity, drag, impulses, constant acceleration, turning), the
// world-vector accessors and the published properties. Every mover runs unrotated and turned 90
// degrees, where a body-frame or world-frame mix-up shows.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

namespace {

// The name serves both as the object's name and as the trace label; the angles are in degrees.
struct Turn {
    const char* name;
    Vector3 eulerDeg;
};
// Unrotated, and a quarter turn about each axis.
const Turn kTurns[] = {{"none", {0, 0, 0}}, {"z90", {0, 0, 90}}, {"y90", {0, 90, 0}}, {"x90", {90, 0, 0}}};

// These tests call the passes directly and not through RunFrame, so each pass can be checked
// alone.
class RigidBodyTest : public PhysicsFixture {};

// Covers the order of the two passes: ApplyVelocity moves by the velocity already stored, and
// ApplyForces changes it for the next frame.
TEST_F(RigidBodyTest, GravityPullsTowardWorldDownWhateverTheTurn)
{
    for (const Turn& turn : kTurns) {
        SCOPED_TRACE(turn.name);
        GameObject* o = Make(turn.name, {0, 10, 0}, turn.eulerDeg);
        RigidBody* body = AddBody(o, {}, true);

        // One pass pair: the first pass moves nothing yet, the second sets the velocity.
        bodies.ApplyVelocity(0.016f);
        // The expected -0.784 over 0.016 s is a downward pull of 49 units per second squared.
        bodies.ApplyForces(0.016f);
        transforms.Update();
        ExpectVec(o->GetTransform()->GetWorldPositionCached(), 0, 10, 0);
        // GetRelativeVelocity gives the world vector, so the same numbers hold for every turn;
        // GetVelocity gives the stored body-frame one.
        ExpectVec(body->GetRelativeVelocity(), 0, -0.784f, 0);

        // The next frame's first pass moves the object straight down.
        bodies.ApplyVelocity(0.016f);
        transforms.Update();
        ExpectVec(o->GetTransform()->GetWorldPositionCached(), 0, 10.0f - 0.784f * 0.016f, 0);
        o->Destroy();
        // Completes the removal that Destroy asked for, so the next turn's system passes step only
        // its own body.
        scene.PostUpdate();
    }
}

// Reads the stored vector itself, since a world accessor would turn it back and hide the frame it
// is kept in.
TEST_F(RigidBodyTest, GravityIsStoredInTheBodyFrame)
{
    GameObject* o = Make("turned", {}, {0, 0, 90});
    RigidBody* body = AddBody(o, {}, true);
    body->ApplyForces(0.016f);
    // Turned 90 degrees about z the body's own -x axis points down.
    ExpectVec(body->GetVelocity(), -0.784f, 0, 0);
}

// An impulse changes velocity by impulse / mass with no dt factor: 4 / 2 = 2, however short the
// step.
TEST_F(RigidBodyTest, ImpulseIsDividedByMassAndAppliedOnce)
{
    for (const Turn& turn : kTurns) {
        SCOPED_TRACE(turn.name);
        GameObject* o = Make(turn.name, {}, turn.eulerDeg);
        RigidBody* body = AddBody(o);
        SetProperty(*body, "Mass", "2");
        // A world push along +x, whatever the turn.
        body->AddRelativeForce({4, 0, 0});
        ExpectVec(body->GetRelativeForce(), 4, 0, 0);
        body->ApplyForces(0.016f);
        ExpectVec(body->GetRelativeVelocity(), 2, 0, 0);
        ExpectVec(body->GetForce(), 0, 0, 0);
        // The first pass spent the impulse, and gravity and constant acceleration are off, so a
        // second pass must change nothing.
        body->ApplyForces(0.016f);
        ExpectVec(body->GetRelativeVelocity(), 2, 0, 0);

        // The published impulse is in the body frame: 4 0 0 pushes along the body's own x.
        SetProperty(*body, "Force/Impulse", "4 0 0");
        // Clears the speed left by the world push, so the 2 below comes from the new impulse
        // alone.
        body->SetVelocity({});
        body->ApplyForces(0.016f);
        ExpectVec(body->GetVelocity(), 2, 0, 0);
        const Vector3 ownRight = o->GetTransform()->GetRight();
        // With the z90 turn the body's right is world +y, so the world velocity is (0, 2, 0) while
        // the stored one stays (2, 0, 0).
        ExpectVec(body->GetRelativeVelocity(), 2 * ownRight.x, 2 * ownRight.y, 2 * ownRight.z);
    }
}

// 5 units per second for 0.1 s is 0.5 along the body's forward. A turn about z leaves forward
// alone, so y90 and x90 are the cases that tell the frames apart.
TEST_F(RigidBodyTest, VelocityMovesAlongTheBodysOwnAxes)
{
    for (const Turn& turn : kTurns) {
        SCOPED_TRACE(turn.name);
        GameObject* o = Make(turn.name, {}, turn.eulerDeg);
        RigidBody* body = AddBody(o, {0, 0, 5});
        Transform* t = o->GetTransform();
        const Vector3 forward = t->GetForward();
        body->ApplyVelocity(0.1f);
        // The pass moves the transform; the cached world position read next needs this update to
        // follow.
        transforms.Update();
        ExpectVec(t->GetWorldPositionCached(), forward.x * 0.5f, forward.y * 0.5f, forward.z * 0.5f);
        ExpectVec(body->GetRelativeVelocity(), forward.x * 5, forward.y * 5, forward.z * 5);
    }
}

// A round trip alone would also pass if setter and getter both skipped the conversion, so the
// stored vector is checked separately.
TEST_F(RigidBodyTest, WorldAccessorsRoundTripAndConvert)
{
    for (const Turn& turn : kTurns) {
        SCOPED_TRACE(turn.name);
        GameObject* o = Make(turn.name, {}, turn.eulerDeg);
        RigidBody* body = AddBody(o);
        const Vector3 world{1, -2, 3};
        body->SetRelativeVelocity(world);
        ExpectVec(body->GetRelativeVelocity(), 1, -2, 3);
        body->SetRelativeForce(world);
        ExpectVec(body->GetRelativeForce(), 1, -2, 3);
        body->SetRelativeConstantAcceleration(world);
        ExpectVec(body->GetRelativeConstantAcceleration(), 1, -2, 3);
        // The stored values are world vectors turned into the body frame.
        const Transform* t = o->GetTransform();
        const Vector3 v = body->GetVelocity();
        // Summing the world axes weighted by the stored components turns the body vector back to
        // world without using the accessors under test.
        ExpectVec(t->GetRight() * v.x + t->GetUp() * v.y + t->GetForward() * v.z, 1, -2, 3);
    }
    // Known numbers for the quarter turn about z: world +y is the body's +x.
    GameObject* o = Make("z90", {}, {0, 0, 90});
    RigidBody* body = AddBody(o);
    // Right is world (0, 1, 0) here, so the x component is the dot product of (0, 3, 0) with it,
    // which is 3; the other two axes give 0.
    body->SetRelativeVelocity({0, 3, 0});
    ExpectVec(body->GetVelocity(), 3, 0, 0);
}

// Unlike gravity, this acceleration turns with the body: 10 * 0.5 s adds 5 along its own forward,
// whichever way that points.
TEST_F(RigidBodyTest, ConstantAccelerationPushesAlongTheBodyAxes)
{
    for (const Turn& turn : kTurns) {
        SCOPED_TRACE(turn.name);
        GameObject* o = Make(turn.name, {}, turn.eulerDeg);
        RigidBody* body = AddBody(o);
        SetProperty(*body, "Constant Acceleration", "0 0 10");
        body->ApplyForces(0.5f);
        const Vector3 f = o->GetTransform()->GetForward();
        ExpectVec(body->GetRelativeVelocity(), f.x * 5, f.y * 5, f.z * 5);
        ExpectVec(body->GetVelocity(), 0, 0, 5);
    }
}

// The second pass gives the bits of velocity + (R^T g + a) dt + impulse / mass, R from the owner's
// axes, with gravity on and off, turned and parented owners, and constant accelerations with
// zeros of either sign.
TEST_F(RigidBodyTest, SecondPassMatchesTheFullFormulaToTheBit)
{
    // A turned parent makes the world rotation differ from the local one, so a pass that used the
    // local rotation would fail the parented cases.
    GameObject* parent = Make("parent", {}, {0, 40, 0});
    struct Case {
        bool gravity;
        bool parented;
        Vector3 turn, velocity, acceleration, impulse;
    } cases[] = {
        {false, false, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {false, false, {30, 60, 90}, {-0.0f, 1, 0}, {0, -0.0f, 2}, {0, 0, 0}},
        {false, false, {10, 0, 0}, {1, 2, 3}, {0.5f, 0, 0}, {4, 0, 0}},
        {false, true, {0, 0, 20}, {1, 0, -1}, {0, 0, 0}, {0, 0, 0}},
        {true, false, {0, 90, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {true, true, {45, 45, 45}, {3, -2, 1}, {-0.0f, -0.0f, -0.0f}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        GameObject* o = Make("body", {}, c.turn);
        if (c.parented) {
            o->GetTransform()->SetParent(parent->GetTransform());
            // Settles the transform after the parent change, before the rotation is read and the
            // pass runs.
            transforms.Update();
        }
        RigidBody* b = AddBody(o, c.velocity, c.gravity);
        b->SetConstantAcceleration(c.acceleration);
        b->SetForce(c.impulse);
        // 2 is a power of two, so its inverse 0.5 is exact and the expected value can multiply by
        // it without a rounding difference.
        b->SetMass(2.0f);
        const float dt = 0.016f;
        const Matrix4x4 r = o->GetTransform()->WorldRotationMatrix();
        const Vector3 g{0.0f, c.gravity ? bodies.GetGravity() : 0.0f, 0.0f};
        // The order of operations is part of what is tested: the same terms grouped otherwise can
        // round to different bits.
        const Vector3 expected = c.velocity + (RotateToBody(r, g) + c.acceleration) * dt + c.impulse * 0.5f;
        bodies.ApplyForces(dt);
        const Vector3 v = b->GetVelocity();
        for (int k = 0; k < 3; ++k) {
            const float got = (&v.x)[k], want = (&expected.x)[k];
            // Since -0 == +0 is true, the sign bit is compared too. In the second case velocity x
            // starts at -0 and adding +0 makes it +0, so a shortcut that skips zero terms would
            // fail here.
            EXPECT_TRUE(got == want && std::signbit(got) == std::signbit(want))
                << "component " << k << ": " << got << " against " << want;
        }
        o->Destroy();
        scene.PostUpdate();
    }
}

// Drag acts in the ApplyVelocity pass and multiplies by 1 - drag * dt. Linear: 1 - 10 * 0.025 =
// 0.75, so 4, 3, 2.25. Angular: 1 - 20 * 0.025 = 0.5, so 2, 1, 0.5.
TEST_F(RigidBodyTest, DragScalesEachFrameWithoutClamp)
{
    GameObject* o = Make("drag");
    RigidBody* body = AddBody(o, {4, 0, 0});
    body->SetAngularVelocity({0, 2, 0});
    SetProperty(*body, "VelDrag", "10");
    SetProperty(*body, "AngularDrag", "20");
    body->ApplyVelocity(0.025f);
    ExpectVec(body->GetVelocity(), 3, 0, 0);
    ExpectVec(body->GetAngularVelocity(), 0, 1, 0);
    body->ApplyVelocity(0.025f);
    ExpectVec(body->GetVelocity(), 2.25f, 0, 0);
    ExpectVec(body->GetAngularVelocity(), 0, 0.5f, 0);
    // A drag beyond 1/dt reverses the motion.
    body->SetVelocityDrag(80);
    // The factor is 1 - 80 * 0.025 = -1, which flips 2.25 to -2.25.
    body->ApplyVelocity(0.025f);
    ExpectVec(body->GetVelocity(), -2.25f, 0, 0);
}

TEST_F(RigidBodyTest, AngularVelocityTurnsTheObjectAndIsPublishedInDegrees)
{
    GameObject* o = Make("spinner");
    RigidBody* body = AddBody(o);
    SetProperty(*body, "AngularVelocity", "0 90 0");
    EXPECT_FLOAT_EQ(body->GetAngularVelocity().y, 1.5707964f);
    EXPECT_EQ(GetProperty(*body, "AngularVelocity"), "0 90 0");
    SetProperty(*body, "AngularVelocity", "90 0 0");
    EXPECT_FLOAT_EQ(body->GetAngularVelocity().x, 1.5707964f);
    body->SetAngularVelocity({0, kHalfPi, 0});
    // Ten steps of 0.1 s at half pi per second add up to a quarter turn. Rounding builds up over
    // the steps, hence the looser tolerance below.
    for (int i = 0; i < 10; ++i)
        body->ApplyVelocity(0.1f);
    // A quarter turn about y: forward now points along world +x.
    ExpectVec(o->GetTransform()->GetForward(), 1, 0, 0, 1e-4f);
}

// The body exposes the inverse of its mass: 4 gives 0.25, and the text is derived back from that.
TEST_F(RigidBodyTest, MassTextForms)
{
    GameObject* o = Make("mass");
    RigidBody* body = AddBody(o);
    EXPECT_EQ(GetProperty(*body, "Mass"), "1");
    SetProperty(*body, "Mass", "4");
    EXPECT_FLOAT_EQ(body->GetInverseMass(), 0.25f);
    EXPECT_EQ(GetProperty(*body, "Mass"), "4");
    // A mass of 0 or less makes the body immovable by impulses instead of infinite or reversed.
    for (const char* text : {"0", "-2"}) {
        SCOPED_TRACE(text);
        SetProperty(*body, "Mass", text);
        EXPECT_EQ(body->GetInverseMass(), 0.0f);
        // Both texts read back as "0", so a negative mass is not preserved.
        EXPECT_EQ(GetProperty(*body, "Mass"), "0");
        body->SetVelocity({});
        body->SetForce({5, 5, 5});
        // AddBody left gravity off, so only the impulse could move the body. In the formula tested
        // above mass divides the impulse alone, not gravity or the constant acceleration.
        body->ApplyForces(0.016f);
        ExpectVec(body->GetVelocity(), 0, 0, 0);
        EXPECT_TRUE(std::isfinite(body->GetVelocity().x));
    }
}

TEST_F(RigidBodyTest, PropertyListAndDefaults)
{
    GameObject* o = Make("props");
    RigidBody* body = AddBody(o);
    Serializable* s = nullptr;
    body->GetSerializable(s);
    ASSERT_NE(s, nullptr);
    const char* expected[] = {"Active", "Velocity", "AngularVelocity", "Constant Acceleration", "VelDrag",
                              "AngularDrag", "Mass", "GravityEnabled", "Force/Impulse"};
    // The count is asserted first so that the loop below stays within the property list.
    ASSERT_EQ(s->PropertyCount(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_STREQ(s->PropertyName(i), expected[i]);
    EXPECT_STREQ(s->TypeName(), "RigidBody");
    EXPECT_EQ(body->GetTypeId(), HashName("RigidBody"));
}

// The first body gets values unlike the defaults (gravity off, mass 3, a velocity), so anything
// left in the reused record would show.
TEST_F(RigidBodyTest, ReusedRecordStartsFresh)
{
    GameObject* a = Make("first");
    RigidBody* body = AddBody(a, {1, 2, 3}, false);
    body->SetMass(3);
    const int32_t index = body->m_index;
    const int32_t generation = body->m_generation;
    bodies.Remove(index);
    // The generation check below expects exactly one step, so this repeat must not advance it.
    bodies.Remove(index);  // a second removal changes nothing
    GameObject* b = Make("second");
    RigidBody* reused = bodies.AddComponent(b->m_index);
    EXPECT_EQ(reused->m_index, index);
    // The index is the same but the generation has moved on, which lets a holder of the old pair
    // tell that the record changed hands.
    EXPECT_EQ(reused->m_generation, generation + 1);
    EXPECT_TRUE(reused->IsGravityEnabled());
    EXPECT_EQ(reused->GetInverseMass(), 1.0f);
    ExpectVec(reused->GetVelocity(), 0, 0, 0);
    EXPECT_EQ(reused->OwnerTransform(), b->GetTransform());
}

TEST_F(RigidBodyTest, BodyWithoutTransformIsLeftAlone)
{
    // Owner index -1 names no object, so the body has no transform. Gravity is on by default, yet
    // neither pass may touch it.
    RigidBody* body = bodies.AddComponent(-1);
    body->SetVelocity({1, 0, 0});
    body->SetForce({1, 0, 0});
    bodies.ApplyVelocity(0.016f);
    bodies.ApplyForces(0.016f);
    ExpectVec(body->GetVelocity(), 1, 0, 0);
    // The impulse is kept, not spent, because the pass leaves the body before using it.
    ExpectVec(body->GetForce(), 1, 0, 0);
    // Without axes there is nothing to convert with: the world getter gives zero and the world
    // setter below is ignored.
    ExpectVec(body->GetRelativeVelocity(), 0, 0, 0);
    body->SetRelativeVelocity({5, 5, 5});
    ExpectVec(body->GetVelocity(), 1, 0, 0);
}

// Gravity and a velocity are both set so that either pass would leave a trace: a move of 0.1 along
// x, or a downward speed.
TEST_F(RigidBodyTest, InactiveBodiesSkipBothPasses)
{
    GameObject* o = Make("still");
    RigidBody* body = AddBody(o, {1, 0, 0}, true);
    body->SetActive(false);
    bodies.ApplyVelocity(0.1f);
    bodies.ApplyForces(0.1f);
    transforms.Update();
    ExpectVec(o->GetTransform()->GetWorldPositionCached(), 0, 0, 0);
    ExpectVec(body->GetVelocity(), 1, 0, 0);
}

}  // namespace
