// Particle systems: where each emission shape puts new particles and where it sends them, emission
// timing and one-shot bursts, colour and size over a particle's life, drag, the published
// properties, pause, drawing in instance-buffer loads (recording backend) and the quad on GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/core/PrefabMgr.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformSystem.h"
#include "engine/graphics/render/Camera.h"
#include "engine/graphics/device/GraphicsMgr.h"
#include "engine/graphics/device/GraphicsResources.h"
#include "engine/graphics/particles/ParticleSS.h"
#include "engine/graphics/particles/ParticleSystem.h"
#include "engine/graphics/device/PipelineStates.h"
#include "engine/graphics/device/Shaders.h"
#include "tests/graphics/RenderTestSupport.h"
#include "support/EngineHarness.h"
#include "tests/support/GLTestContext.h"

namespace {

// Finds a property by comparing names as text, first match first. The result is -1 when no name
// fits, and both Read and Write check for that before they use the index.
int PropertyIndex(const Serializable& s, const char* name)
{
    for (int i = 0; i < s.PropertyCount(); ++i)
        if (std::string(s.PropertyName(i)) == name)
            return i;
    return -1;
}

// Sets a property from text through the component's own property reader, so its conversions and
// limits apply, which setting a field such as m_coneAngle directly would skip. A failed ASSERT_GE
// returns from this helper only: the test is marked as failed but goes on with the property unset.
void Read(ParticleSystem& p, const char* name, const std::string& text)
{
    const int i = PropertyIndex(p, name);
    ASSERT_GE(i, 0) << name;
    std::stringstream scratch;
    p.ReadProperty(i, text, scratch);
}

// The counterpart of Read: gives the property's value as the component writes it. A function that
// returns a value cannot use the ASSERT macros, so an unknown name yields a marker text that then
// shows up in the failed comparison.
std::string Write(const ParticleSystem& p, const char* name)
{
    const int i = PropertyIndex(p, name);
    if (i < 0)
        return "<no property>";
    std::stringstream scratch;
    std::string out;
    p.WriteProperty(i, out, scratch);
    return out;
}

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

float AngleBetween(const Vector3& a, const Vector3& b)
{
    // Rounding can push the quotient just beyond 1 or -1, where acos gives NaN, hence the clamp.
    // Neither vector may have zero length, since 0 / 0 would be NaN and pass through the clamp.
    return std::acos(std::clamp(Dot(a, b) / (a.Length() * b.Length()), -1.0f, 1.0f));
}

// A scene with transforms and particle systems and no graphics device.
class ParticleScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests look properties up by name, so the property tables have to be registered
        // before the first Read or Write.
        ComponentTypeRegistry::RegisterAllProperties();
        SetSceneMgr(&scene);
        // A fixed seed gives each run the same random directions and lifetimes, so limits such as
        // "the directions fill the cone" cannot pass on one run and fail on the next.
        Random::Generator().seed(20240611u);
    }
    void TearDown() override
    {
        // The objects go first, while the systems still hold the records of their components. The
        // global scene pointer is reset last, because it points at a member of this fixture and
        // must not outlive it.
        scene.Clear();
        particles.Clear();
        transforms.Clear();
        SetSceneMgr(nullptr);
    }

    // An object at position with a particle system that makes still particles, never on its own.
    ParticleSystem* Add(const Vector3& position = {}, const Quaternion& rotation = {}, const Vector3& scale = {1, 1, 1})
    {
        GameObject* o = scene.CreateObject("Emitter");
        Transform* t = o->GetTransform();
        t->SetPosition(position);
        t->SetRotation(rotation);
        t->SetScale(scale);
        // Tests call Emit straight after Add with no further transform update, so the position,
        // rotation and scale just set are brought up to date here.
        transforms.Update();
        ParticleSystem* p = o->AddEngineComponent<ParticleSystem>();
        if (p) {
            // The rate is an interval that the emit timer has to pass, not a number per second. At
            // 1000 it is far longer than the time these tests simulate, so particles come from
            // explicit Emit calls unless a test lowers it or primes the timer.
            p->m_emitRate = 1000.0f;
            p->m_minSpeed = p->m_maxSpeed = 0.0f;
        }
        return p;
    }

    SceneMgr scene;
    TransformSystem transforms;
    ParticleSS particles;
};

// ---- emission shapes -----------------------------------------------------------------------

TEST_F(ParticleScene, EveryEmissionShapePutsItsParticlesInsideItsShape)
{
    // The cone angle is the full opening: at 40 degrees a direction may lean at most 20 degrees
    // away from the up axis, which is why the checks below use half of it.
    const float cone = 40.0f * kDegToRad;
    const Vector3 origin{1.0f, 2.0f, -3.0f};
    const Vector3 scale{2.0f, 0.5f, 1.5f};
    // Identity (up +Y) and turned 90 degrees about Z (up -X): the shapes follow the object's up.
    const Quaternion turned{0.70710677f, 0.0f, 0.0f, 0.70710677f};
    for (const Quaternion& rotation : {Quaternion{}, turned}) {
        // A shape added to the enum is picked up by this loop, but without a case of its own in
        // the switch only its speed and particle count are checked.
        for (int shape = 0; shape < kEmitShapeCount; ++shape) {
            SCOPED_TRACE("shape " + std::to_string(shape) + (rotation == Quaternion{} ? " upright" : " turned"));
            ParticleSystem* p = Add(origin, rotation, scale);
            ASSERT_NE(p, nullptr);
            // The array has to grow before Emit, as the default of 30 could not hold the 250
            // particles asked for. 300 is also the most the property accepts.
            Read(*p, "MaxParticles", "300");
            Read(*p, "ParticlesPerEmit", "250");
            Read(*p, "EmitShape", std::to_string(shape));
            // The field holds radians, while the ConeAngle property takes degrees, so the value
            // goes in directly here.
            p->m_coneAngle = cone;
            // At speed 1 the velocity is itself the unit direction, so it can be compared with the
            // up axis and with the ellipsoid's direction without normalising.
            p->m_minSpeed = p->m_maxSpeed = 1.0f;
            const Vector3 up = p->GetTransform()->GetUp();
            p->Emit();
            ASSERT_EQ(p->Count(), 250u);

            // Holds the largest angle from the axis for the cone and the largest distance from the
            // centre for the ellipse. The other shapes leave it at 0.
            float widest = 0.0f;
            for (uint32_t i = 0; i < p->Count(); ++i) {
                const Particle& q = p->Particles()[i];
                const Vector3 offset = q.position - origin;
                const Vector3& v = q.velocity;
                ASSERT_NEAR(v.Length(), 1.0f, 1e-4f);
                switch (shape) {
                case kEmitSphere:
                    ASSERT_LT(offset.Length(), 1e-5f);
                    break;
                case kEmitCone:
                    ASSERT_LT(offset.Length(), 1e-5f);
                    ASSERT_LE(AngleBetween(v, up), cone * 0.5f + 1e-3f);
                    widest = std::max(widest, AngleBetween(v, up));
                    break;
                case kEmitRing:
                    ASSERT_LT(offset.Length(), 1e-5f);
                    ASSERT_NEAR(Dot(v, up), 0.0f, 1e-4f);
                    break;
                case kEmitEllipse:
                    // The ellipse lies in the plane across the up axis. Its limit comes from the x
                    // and y scale: with 2 and 0.5 no particle may start further than 2 from the
                    // centre.
                    ASSERT_NEAR(Dot(offset, up), 0.0f, 1e-4f);
                    ASSERT_LE(offset.Length(), std::max(scale.x, scale.y) + 1e-4f);
                    ASSERT_LE(AngleBetween(v, up), cone * 0.5f + 1e-3f);
                    widest = std::max(widest, offset.Length());
                    break;
                case kEmitEllipsoid: {
                    // Dividing by the scale maps the ellipsoid onto the unit sphere: an offset of
                    // (2, 0, 0) with scale.x 2 becomes (1, 0, 0). The rotation is not undone
                    // first, so for the turned object too the ellipsoid's axes are expected along
                    // the world axes.
                    const Vector3 d{offset.x / scale.x, offset.y / scale.y, offset.z / scale.z};
                    ASSERT_NEAR(d.Length(), 1.0f, 1e-4f);
                    // The direction is that of the point on the unit sphere before scaling. It is
                    // neither the surface normal of the ellipsoid nor the direction of the scaled
                    // offset.
                    ASSERT_NEAR((v - d).Length(), 0.0f, 1e-4f) << "outwards from the centre";
                    break;
                }
                }
            }
            // The limits above would also hold if each particle went straight up. This asks that
            // at least one of the 250 leans more than 16 of the 20 degrees allowed.
            if (shape == kEmitCone) {
                EXPECT_GT(widest, cone * 0.4f) << "the directions fill the cone";
            }
            if (shape == kEmitEllipse) {
                // A distance above 0.5, the shorter radius, shows that the longer axis is used as
                // well and that the shape is not a circle of the short radius.
                EXPECT_GT(widest, std::min(scale.x, scale.y)) << "the positions fill the ellipse";
            }
        }
    }
}

TEST_F(ParticleScene, NothingIsEmittedWithoutTransformOrWithAnUnknownShape)
{
    // A record made directly in the system with -1 belongs to no object, so there is no transform
    // to emit from. Emit has to return quietly instead of failing.
    ParticleSystem* orphan = particles.AddComponent(-1);
    orphan->Emit();
    EXPECT_EQ(orphan->Count(), 0u);

    ParticleSystem* p = Add();
    Read(*p, "EmitShape", "7");
    EXPECT_EQ(Write(*p, "EmitShape"), "0") << "read as shape 0";
    // The property reader turns an unknown shape into 0, but the public field has no such guard,
    // so Emit itself has to cope with 7 and makes nothing.
    p->m_emitShape = 7;  // set by code
    p->Emit();
    EXPECT_EQ(p->Count(), 0u);
}

// ---- emission timing -------------------------------------------------------------------------

TEST_F(ParticleScene, AtMostOneEmissionPerUpdate)
{
    ParticleSystem* p = Add();
    // Each step of 0.1 spans two intervals of 0.05. A timer that caught up would emit twice, 4
    // particles, in one update; the rule is one emission of 2, with the surplus time not made up.
    p->m_emitRate = 0.05f;
    // No particle may die during the test, because a death would lower the count and hide an extra
    // emission.
    p->m_minLifeTime = p->m_maxLifeTime = 100.0f;
    Read(*p, "ParticlesPerEmit", "2");
    p->Update(0.1f);
    EXPECT_EQ(p->Count(), 0u) << "the first frame only runs the timer";
    p->Update(0.1f);
    EXPECT_EQ(p->Count(), 2u);
    uint32_t last = p->Count();
    for (int frame = 0; frame < 20; ++frame) {
        p->Update(0.1f);
        // The counts are unsigned, so a falling count would wrap to a huge difference and fail
        // too. 20 more frames of 2 would pass the default array size of 30, so the later frames
        // also cover a full array, where the count stops growing.
        EXPECT_LE(p->Count() - last, 2u) << "frame " << frame;
        last = p->Count();
    }
}

TEST_F(ParticleScene, OneShotBurstsWhenAllItsParticlesHaveDied)
{
    ParticleSystem* p = Add();
    p->m_emitRate = 0.05f;
    p->m_minLifeTime = 0.25f;
    p->m_maxLifeTime = 0.35f;
    // Reading IsOneShot primes the emit timer, which is why the burst comes in the very first
    // update and not, as for a steady emitter, in the second. The burst fills the array of 30
    // although ParticlesPerEmit is 1.
    Read(*p, "IsOneShot", "1");
    p->Update(0.1f);
    EXPECT_EQ(p->Count(), 30u) << "the whole array at the first update";
    // Counting starts at 1 because the first update already ages the particles it makes. The ages
    // after each update are 0.1, 0.2, 0.3 and 0.4, so a life between 0.3 and 0.35 ends in the
    // fourth. The limit of 100 frames only keeps a failing test from looping for good.
    int frames = 1;
    while (p->Count() > 0 && frames < 100) {
        p->Update(0.1f);
        ++frames;
        if (p->Count() > 0) {
            EXPECT_LE(p->Count(), 30u);
        }
    }
    ASSERT_EQ(p->Count(), 0u);
    EXPECT_EQ(frames, 4) << "the longest life is 0.35 s";
    p->Update(0.1f);
    EXPECT_EQ(p->Count(), 30u) << "the next burst in the update after the last death";

    // A larger array set afterwards bursts whole as well.
    Read(*p, "MaxParticles", "50");
    // Setting the timer well beyond the interval of 0.05 makes the next update due for an
    // emission, so the check is about the size of the burst and not about its timing.
    p->m_emitTimer = 1.0f;
    p->Update(0.1f);
    EXPECT_EQ(p->Count(), 50u);
}

// A dead particle takes the last live one, which has been updated already in that pass.
TEST_F(ParticleScene, DeathsMoveTheLastParticleWithoutUpdatingItTwice)
{
    ParticleSystem* p = Add();
    // The live count is set by hand instead of through Emit, so that each slot gets a chosen life.
    // Slots 0 and 3 die in the first step, which covers both a dead particle with a live one
    // behind it and a dead particle at the end.
    p->m_count = 4;
    const float lives[4] = {0.05f, 1.0f, 2.0f, 0.05f};
    for (int i = 0; i < 4; ++i) {
        p->Particles()[i].life = p->Particles()[i].totalLife = lives[i];
        p->Particles()[i].position = Vector3{static_cast<float>(i), 0, 0};
    }
    // Going from the last slot to the first: 3 dies and the count drops to 3, 2 falls to 1.9, 1
    // falls to 0.9, then 0 dies and takes over the particle with 1.9. Updating that one again
    // after the move would leave 1.8.
    p->Update(0.1f);
    ASSERT_EQ(p->Count(), 2u);
    std::vector<float> left = {p->Particles()[0].life, p->Particles()[1].life};
    // Filling gaps from the end changes the order of the particles, so the lives are sorted before
    // the comparison.
    std::sort(left.begin(), left.end());
    EXPECT_NEAR(left[0], 0.9f, 1e-6f);
    EXPECT_NEAR(left[1], 1.9f, 1e-6f);
}

// ---- over a particle's life --------------------------------------------------------------------

TEST_F(ParticleScene, ColourAndSizeBlendThroughStartMiddleAndEnd)
{
    ParticleSystem* p = Add();
    Read(*p, "StartColor", "1 0 0 1");
    Read(*p, "MidColor", "0 1 0 0.5");
    Read(*p, "EndColor", "0 0 1 0");
    Read(*p, "StartSize", "1");
    Read(*p, "MidSize", "3");
    Read(*p, "EndSize", "0");
    // The middle values are reached at a quarter of the life, which splits it into two blends of
    // unequal length: 0 to 0.25 from start to middle and 0.25 to 1 from middle to end.
    Read(*p, "MidColorPercentage", "0.25");
    // With a life of 4 s a step of 0.5 s is an eighth of it. The steps are sums of powers of two,
    // so the age meets the quarter point, and later the end, without rounding error.
    p->m_minLifeTime = p->m_maxLifeTime = 4.0f;
    Read(*p, "ParticlesPerEmit", "1");
    p->Emit();
    ASSERT_EQ(p->Count(), 1u);

    struct Step {
        float dt;  // the particle's age afterwards is the sum so far
        Color colour;
        float size;
    };
    // In the second blend the position is (age - 0.25) / 0.75. At age 0.625 that is 0.5, so the
    // size is half way from 3 to 0, 1.5. At 0.90625 it is 0.875, which leaves an eighth of the
    // middle values: size 0.375, green 0.125.
    const Step steps[] = {
        {0.5f, {0.5f, 0.5f, 0, 0.75f}, 2.0f},      // age 0.125: half way to the middle
        {0.5f, {0, 1, 0, 0.5f}, 3.0f},             // age 0.25: exactly the middle values
        {1.5f, {0, 0.5f, 0.5f, 0.25f}, 1.5f},      // age 0.625: half way to the end
        {1.125f, {0, 0.125f, 0.875f, 0.0625f}, 0.375f},  // age 0.90625
    };
    for (const Step& s : steps) {
        p->Update(s.dt);
        ASSERT_EQ(p->Count(), 1u);
        const Particle& q = p->Particles()[0];
        EXPECT_NEAR(q.color.r, s.colour.r, 1e-5f);
        EXPECT_NEAR(q.color.g, s.colour.g, 1e-5f);
        EXPECT_NEAR(q.color.b, s.colour.b, 1e-5f);
        EXPECT_NEAR(q.color.a, s.colour.a, 1e-5f);
        EXPECT_NEAR(q.size, s.size, 1e-5f);
    }
    // The steps now add up to exactly 4 s, so the remaining life is 0 and not below it. A particle
    // with no life left counts as dead.
    p->Update(0.375f);
    EXPECT_EQ(p->Count(), 0u) << "dead at the end of its life";
}

TEST_F(ParticleScene, DragForceAndSpinMoveTheParticles)
{
    struct Case {
        float drag;
        float expectedSpeed;  // of a particle at speed 10 after one 0.1 s frame without force
    };
    // drag 2 removes 20 % in a 0.1 s frame; a drag beyond 1 / dt stops the particle rather than
    // turning it round.
    const Case cases[] = {{0.0f, 10.0f}, {2.0f, 8.0f}, {10.0f, 0.0f}, {25.0f, 0.0f}};
    // Each round adds another emitter and leaves the earlier ones in the scene. That does no harm,
    // because Update is called on the new one alone and not on the whole system.
    for (const Case& c : cases) {
        ParticleSystem* p = Add();
        p->m_minLifeTime = p->m_maxLifeTime = 10.0f;
        p->m_minSpeed = p->m_maxSpeed = 10.0f;
        p->m_drag = c.drag;
        // Shape 1 with an angle of 0 leaves only the up axis as a direction, so velocity.y is the
        // whole speed and position.y the whole distance.
        Read(*p, "EmitShape", "1");
        Read(*p, "ConeAngle", "0");
        Read(*p, "ParticlesPerEmit", "1");
        p->Emit();
        p->Update(0.1f);
        const Particle& q = p->Particles()[0];
        EXPECT_NEAR(q.velocity.y, c.expectedSpeed, 1e-4f) << "drag " << c.drag;
        // The particle moves with the speed it has after the drag: for drag 2 it covers 8 * 0.1 =
        // 0.8 and not the 1.0 of its old speed.
        EXPECT_NEAR(q.position.y, c.expectedSpeed * 0.1f, 1e-4f) << "drag " << c.drag;
    }

    ParticleSystem* p = Add();
    p->m_minLifeTime = p->m_maxLifeTime = 10.0f;
    Read(*p, "WorldForce", "0 -10 0");
    Read(*p, "AngularVelocity", "90");
    p->Emit();
    // Here too the velocity changes before the position. The first step gives -1 and a move of
    // -0.1, the second -2 and a move of -0.2, together -0.3. Moving with the old velocity would
    // end at -0.1.
    p->Update(0.1f);
    p->Update(0.1f);
    const Particle& q = p->Particles()[0];
    EXPECT_NEAR(q.velocity.y, -2.0f, 1e-5f);
    EXPECT_NEAR(q.position.y, -0.3f, 1e-5f);
    // The property takes degrees per second and the particle keeps radians: 0.2 s at 90 degrees
    // per second is 18 degrees, about 0.314.
    EXPECT_NEAR(q.rotation, 0.2f * 90.0f * kDegToRad, 1e-5f);
}

// ---- properties --------------------------------------------------------------------------------

TEST_F(ParticleScene, DefaultsAndPropertyRules)
{
    // Built without the fixture's Add, which changes the emit rate and the speeds and so would
    // hide their defaults.
    ParticleSystem* p = scene.CreateObject("Emitter")->AddEngineComponent<ParticleSystem>();
    ASSERT_NE(p, nullptr);
    struct Default {
        const char* name;
        const char* text;
    };
    // The values are compared as written text. The cone angle is kept in radians and converted on
    // the way out, which is why it does not show as a round 60.
    const Default defaults[] = {
        {"MaxParticles", "30"},     {"EmitRate", "0.05"},        {"MinLifeTime", "2"},
        {"MaxLifeTime", "2"},       {"StartColor", "1 1 1 1"},   {"MidColorPercentage", "1"},
        {"MinSpeed", "1"},          {"StartSize", "1"},          {"TextureName", ""},
        {"BlendState", "1"},        {"IsOneShot", "0"},          {"AngularVelocity", "0"},
        {"EmitShape", "0"},         {"ConeAngle", "59.9994"},    {"WorldForce", "0 0 0"},
        {"ParticlesPerEmit", "1"},  {"Drag", "0"},               {"Active", "1"},
    };
    for (const Default& d : defaults)
        EXPECT_EQ(Write(*p, d.name), d.text) << d.name;
    EXPECT_EQ(p->m_textureId, 1);

    struct Rule {
        const char* name;
        const char* text;
        const char* readBack;
    };
    // The rules run in order on one component, and each pair is a value read in and the text it
    // gives back. Values out of range are pulled to a limit, as 1000 to 300, except the shape,
    // which goes back to 0.
    const Rule rules[] = {
        {"MaxParticles", "1000", "300"},
        {"MaxParticles", "0", "0"},
        {"MidColorPercentage", "1", "1"},       // stored as 0.99999988
        {"MidColorPercentage", "0", "0"},       // stored as 2^-23
        {"MidColorPercentage", "-3", "0"},
        {"MidColorPercentage", "0.4", "0.4"},
        {"AngularVelocity", "180", "180"},
        {"EmitShape", "4", "4"},
        {"EmitShape", "-1", "0"},
        {"TextureName", "", ""},                // no texture table here: id 1, no name
    };
    for (const Rule& r : rules) {
        Read(*p, r.name, r.text);
        EXPECT_EQ(Write(*p, r.name), r.readBack) << r.name << " " << r.text;
    }
    Read(*p, "MidColorPercentage", "1");
    // The text shows 1 and 0 at the two ends, so only the fields reveal that the stored value
    // stays strictly between them. A middle at exactly 0 or 1 would leave one of the two blends
    // with no length to divide by.
    EXPECT_EQ(p->m_midColorPercentage, 0.99999988f);
    Read(*p, "MidColorPercentage", "0");
    EXPECT_EQ(p->m_midColorPercentage, 1.1920929e-7f);
    Read(*p, "AngularVelocity", "180");
    EXPECT_NEAR(p->m_angularVelocity, 3.14159f, 1e-4f);
    EXPECT_EQ(p->m_textureId, 1);

    // MaxParticles and IsOneShot restart the system with no live particle.
    Read(*p, "MaxParticles", "20");
    p->m_minLifeTime = p->m_maxLifeTime = 5.0f;
    Read(*p, "ParticlesPerEmit", "5");
    p->Emit();
    ASSERT_EQ(p->Count(), 5u);
    // The same value as before still counts as a change: it is the reading that restarts the
    // system and drops the five particles, not a difference in size.
    Read(*p, "MaxParticles", "20");
    EXPECT_EQ(p->Count(), 0u);
    p->Emit();
    Read(*p, "IsOneShot", "0");
    EXPECT_EQ(p->Count(), 0u);
    EXPECT_GT(p->m_emitTimer, p->m_emitRate) << "primed for the next update";
    // Floats near 5 lie 2^-21 apart, so 5 + 2^-23 rounds back to 5 and a timer primed that way
    // would not exceed the rate. The rate is set before the read because priming works from the
    // rate of that moment.
    p->m_emitRate = 5.0f;
    Read(*p, "IsOneShot", "1");
    EXPECT_GT(p->m_emitTimer, p->m_emitRate) << "primed also where 2^-23 is below the rounding step";
}

TEST_F(ParticleScene, RemoveAndClearFreeTheParticles)
{
    ParticleSystem* a = Add();
    // Copied before the removal, since the same record is handed out again below and a and b then
    // name the same slot.
    const int32_t index = a->m_index;
    const int32_t generation = a->m_generation;
    // Removal frees the particle array and marks the record as unused, but the record stays in the
    // pool. That is why the lines below may still look at it through a.
    SystemRow(kTypeParticleSystem).Remove(&particles, index);
    EXPECT_EQ(a->Particles(), nullptr);
    EXPECT_FALSE(a->m_inUse);
    ParticleSystem* b = particles.AddComponent(-1);
    EXPECT_EQ(b->m_index, index) << "the freed index is reused";
    // The generation rises when an index is used again, so an old pair of index and generation can
    // be told from the new component in the same slot.
    EXPECT_EQ(b->m_generation, generation + 1);
    EXPECT_EQ(b->GetMaxParticles(), 30u);
    EXPECT_NE(b->Particles(), nullptr);
    // An index outside the pool gives null, so a caller can pass a stale or wrong one and test the
    // result.
    EXPECT_EQ(SystemRow(kTypeParticleSystem).Get(&particles, 9999), nullptr);
    // Clear empties the pool itself, records included, so a and b must not be used after this.
    particles.Clear();
    EXPECT_EQ(particles.PoolSize(), 0);
}

// ---- the system's frame step on a recording backend --------------------------------------------

class ParticleDrawing : public rendertest::RecordedScene {
protected:
    void SetUp() override
    {
        // The base class sets up the scene, the transforms, the graphics manager and the call log
        // that these tests use, so it has to run first.
        RecordedScene::SetUp();
        Random::Generator().seed(7u);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the particles go while the scene and the device of the base class
        // are still there.
        particles.Clear();
        RecordedScene::TearDown();
    }

    // A one-shot system of still particles that live 10 s.
    ParticleSystem* AddBurst(uint32_t maxParticles)
    {
        GameObject* o = scene.CreateObject("Burst");
        transforms.Update();
        ParticleSystem* p = o->AddEngineComponent<ParticleSystem>();
        p->m_minSpeed = p->m_maxSpeed = 0.0f;
        p->m_minLifeTime = p->m_maxLifeTime = 10.0f;
        // The size goes in before IsOneShot, which restarts the system once more and primes the
        // timer. The next UpdateAndDraw then makes and draws the whole array in one go.
        Read(*p, "MaxParticles", std::to_string(maxParticles));
        Read(*p, "IsOneShot", "1");
        return p;
    }

    ParticleSS particles;
};

TEST_F(ParticleDrawing, ABurstLargerThanTheInstanceBufferDrawsInLoads)
{
    struct Case {
        int32_t bufferInstances;  // 0: the particle program the shader loader made
        std::vector<std::string> loads;
    };
    // An instance takes 48 bytes, so a buffer for 8 splits 30 particles into 8 + 8 + 8 + 6, three
    // loads of 384 bytes and one of 288. Each upload is followed by its own draw before the buffer
    // is filled again. With room for 10 the loads come out even, and no empty fourth one may
    // follow.
    const Case cases[] = {
        {0, {"instances 1440", "quad 4 x30"}},
        {8, {"instances 384", "quad 4 x8", "instances 384", "quad 4 x8", "instances 384", "quad 4 x8",
             "instances 288", "quad 4 x6"}},
        {10, {"instances 480", "quad 4 x10", "instances 480", "quad 4 x10", "instances 480", "quad 4 x10"}},
    };
    // The loader's program is kept so that each round can start from it and the graphics manager
    // has it back at the end.
    const int32_t loaded = gfx().particleVertexShader;
    ASSERT_GE(loaded, 0);
    for (const Case& c : cases) {
        gfx().particleVertexShader = loaded;
        if (c.bufferInstances > 0) {
            std::string source = "void main() {}", compileLog;
            const std::string name = "shaders/SmallParticles" + std::to_string(c.bufferInstances);
            // The size of the program's instance buffer is what decides how many particles fit
            // into one load. The shader body can stay empty, since the recording backend only
            // notes the calls.
            gfx().particleVertexShader = gfx().device->AddVertexShader(
                name, &source, c.bufferInstances * kParticleInstanceBytes, compileLog);
            ASSERT_GE(gfx().particleVertexShader, 0);
        }
        ParticleSystem* p = AddBurst(30);
        // Empties the log, so that it holds the calls of the next frame alone.
        log.Take();
        particles.UpdateAndDraw(0.1f);
        std::vector<std::string> loads;
        // Only uploads and draws are kept. They stay in call order, so an upload that came after
        // its draw would fail the comparison as well.
        for (const std::string& call : log.calls)
            if (call.rfind("instances", 0) == 0 || call.rfind("quad", 0) == 0)
                loads.push_back(call);
        EXPECT_EQ(loads, c.loads) << c.bufferInstances;
        // No instance may be left waiting after the frame, or it would turn up in a later draw.
        EXPECT_EQ(gfx().instanceCount, 0);
        // Without the removal the next round would draw this round's 30 particles too.
        SystemRow(kTypeParticleSystem).Remove(&particles, p->m_index);
    }
    gfx().particleVertexShader = loaded;
}

TEST_F(ParticleDrawing, PauseFreezesAndHidesTheParticles)
{
    ParticleSystem* p = AddBurst(12);
    // AddBurst makes still particles, so a speed is set here for the pause to have something to
    // stop. It has to happen before the first frame, in which the burst takes its speeds.
    p->m_minSpeed = p->m_maxSpeed = 3.0f;
    particles.UpdateAndDraw(0.1f);
    ASSERT_EQ(p->Count(), 12u);
    std::vector<Vector3> before;
    for (uint32_t i = 0; i < p->Count(); ++i)
        before.push_back(p->Particles()[i].position);
    const float lifeBefore = p->Particles()[0].life;

    // The pause is set on the system and not on the component, so it covers the update and the
    // drawing of all its particles together.
    SystemRow(kTypeParticleSystem).SetPaused(&particles, true);
    log.Take();
    for (int frame = 0; frame < 5; ++frame)
        particles.UpdateAndDraw(0.1f);
    EXPECT_TRUE(log.calls.empty()) << "nothing is drawn, not even the pass set-up";
    EXPECT_EQ(p->Particles()[0].life, lifeBefore);
    for (uint32_t i = 0; i < p->Count(); ++i)
        EXPECT_EQ(p->Particles()[i].position, before[i]);

    SystemRow(kTypeParticleSystem).SetPaused(&particles, false);
    particles.UpdateAndDraw(0.1f);
    // The same 12 particles carry on after the pause: they live 10 s, and none were lost or added
    // while time stood still.
    EXPECT_EQ(log.Only("quad"), std::vector<std::string>{"quad 4 x12"});
    EXPECT_NE(p->Particles()[0].position, before[0]);
}

TEST_F(ParticleDrawing, InactiveSystemsNeitherMoveNorDraw)
{
    ParticleSystem* p = AddBurst(5);
    particles.UpdateAndDraw(0.1f);
    const float life = p->Particles()[0].life;
    Read(*p, "Active", "0");
    log.Take();
    particles.UpdateAndDraw(0.1f);
    // Only the draws are checked here. An inactive component is skipped on its own, while a paused
    // system must not record any call at all.
    EXPECT_TRUE(log.Only("quad").empty());
    EXPECT_EQ(p->Particles()[0].life, life);
}

// The game's particle prefabs build one system each with the sprite, and keep emitting within
// their arrays.
TEST_F(ParticleDrawing, TheParticlePrefabsEmitWithTheirSprite)
{
    PrefabMgr& prefabs = PrefabMgr::Instance();
    // The prefab manager is a single shared instance, so it is started here before the first
    // Instantiate and shut down again at the end of the test.
    prefabs.Init();
    for (const char* name : {"Fountain.pf", "SmokeColumn.pf", "SparkBurst.pf"}) {
        SCOPED_TRACE(name);
        GameObject* o = prefabs.Instantiate(name);
        ASSERT_NE(o, nullptr);
        transforms.Update();
        ParticleSystem* p = o->GetParticleSystem();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetTextureName(), "ParticleSoft.png");
        uint32_t most = 0;
        // 300 frames of 1/60 s are five seconds. The emitters of earlier rounds stay in the scene
        // and run along, but the counts are those of this round's component.
        for (int frame = 0; frame < 300; ++frame) {
            particles.UpdateAndDraw(1.0f / 60.0f);
            ASSERT_LE(p->Count(), p->GetMaxParticles());
            most = std::max(most, p->Count());
        }
        // The highest count has to pass a quarter of the array, so a prefab that lets out only a
        // few stray particles does not pass.
        EXPECT_GT(most, p->GetMaxParticles() / 4);
        EXPECT_GT(p->Count(), 0u) << "still emitting after five seconds";
    }
    prefabs.Shutdown();
}

// ---- on GL ------------------------------------------------------------------------------------

class ParticlesOnGL : public ::testing::Test {
protected:
    // The size handed to the graphics manager and so that of the back buffer the tests read. The
    // window itself is opened at 64 x 64, so pixel positions follow these two values.
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    void SetUp() override
    {
        if (!m_context.Open(64, 64))
            GTEST_SKIP() << m_context.Error();
        ComponentTypeRegistry::RegisterAllProperties();
        SetSceneMgr(&scene);
        ASSERT_TRUE(gfx().Init(&m_context.GetWindow(), kWidth, kHeight));
        // A negative id means there is no particle program, and then none of the pixel checks
        // below could mean anything.
        ASSERT_GE(gfx().particleVertexShader, 0);
        m_started = true;
    }
    void TearDown() override
    {
        particles.Clear();
        scene.Clear();
        transforms.Clear();
        SetSceneMgr(nullptr);
        // The graphics manager is shut down only if SetUp got as far as starting it. The particles
        // and the scene have gone by then, while the GL context stays open until the fixture is
        // destroyed.
        if (m_started) {
            gfx().ClearSceneResources();
            gfx().Shutdown();
        }
    }

    GraphicsMgr& gfx() { return GraphicsMgr::Instance(); }

    // An 8 x 8 texture in the table, one colour a quadrant: red top-left, green top-right, blue
    // bottom-left, white bottom-right. Returns its texture id.
    int32_t QuadrantTexture()
    {
        const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
        std::vector<uint8_t> texels;
        // Texels go row by row from the top. The index is the quadrant: x 5, y 2 gives 0 * 2 + 1,
        // green, and x 1, y 6 gives 1 * 2 + 0, blue.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                texels.insert(texels.end(), colours[(y / 4) * 2 + x / 4], colours[(y / 4) * 2 + x / 4] + 4);
        TextureDesc desc;
        desc.width = desc.height = 8;
        // The level only points at the texels, so the vector has to stay alive until the texture
        // has been created.
        TextureLevel level{8, 8, texels.data(), 0};
        const GpuId texture = gfx().device->Backend()->CreateTexture2D(desc, &level);
        TextureEntry entry;
        entry.name = "quadrants";
        entry.viewSlot = gfx().device->AddTextureView(texture);
        entry.count = 1;
        gfx().resources->textures.push_back(entry);
        // A texture id is the position in the table, hence the index of the entry just added. Each
        // call adds a new entry.
        return static_cast<int32_t>(gfx().resources->textures.size() - 1);
    }

    // Reads the back buffer with y counted from the top, so a smaller y is higher on the screen.
    gltest::Rgba8 Pixel(int x, int y)
    {
        return gltest::ReadPixel(*gfx().device->Backend(), gfx().device->BackBuffer(), x, y);
    }

    // Members are destroyed in reverse order, so the context, declared first, is closed after
    // everything that may still use it.
    gltest::GLTestContext m_context;
    bool m_started = false;
    SceneMgr scene;
    TransformSystem transforms;
    ParticleSS particles;
};

// One particle 5 units in front of cameras that look along +X and along a diagonal: with a
// vertical field of view of 90 degrees its quad of size 2 covers 96 x 96 pixels around the screen's
// centre, upright, with the texture the right way round, tinted by its colour; turned by 45
// degrees it is a diamond.
TEST_F(ParticlesOnGL, QuadFacesTheCameraAndShowsItsColour)
{
    const int cx = kWidth / 2;
    const int cy = kHeight / 2;
    struct Case {
        Vector3 forward;
        float turnDegrees;
    };
    const Case cases[] = {{{1, 0, 0}, 0.0f}, {{0.6f, 0.0f, 0.8f}, 0.0f}, {{1, 0, 0}, 45.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("forward " + std::to_string(c.forward.x) + " " + std::to_string(c.forward.z) + ", turned " +
                     std::to_string(c.turnDegrees));
        const Vector3 up{0, 1, 0};
        // In a left-handed frame right is up x forward. For a camera along +X that is (0, 0, -1);
        // with the factors swapped the texture would come out mirrored.
        const Vector3 right = Vector3::Cross(up, c.forward);
        gfx().SetView(Vector3{}, right, up, c.forward);
        // At 90 degrees the view reaches 5 units up at a distance of 5, so 240 pixels stand for 5
        // units, 48 each. A quad of size 2 is therefore 96 pixels wide.
        gfx().SetProjection(90.0f * kDegToRad, 0.5f, 100.0f);
        // Cleared to zero in all four channels, alpha included, so a pixel the quad does not touch
        // equals the black used below.
        gfx().device->clearColour = Color{0, 0, 0, 0};
        gfx().device->BeginMainPass();

        GameObject* o = scene.CreateObject("Spark");
        o->GetTransform()->SetPosition(c.forward * 5.0f);
        transforms.Update();
        ParticleSystem* p = o->AddEngineComponent<ParticleSystem>();
        ASSERT_NE(p, nullptr);
        Read(*p, "MaxParticles", "1");
        Read(*p, "MinSpeed", "0");
        Read(*p, "MaxSpeed", "0");
        Read(*p, "StartSize", "2");
        Read(*p, "MidSize", "2");
        Read(*p, "EndSize", "2");
        // Three different factors show a mix-up of channels: white becomes 255, 153, 204. Start,
        // middle and end are alike, so the particle's age has no effect on the colour.
        Read(*p, "StartColor", "1 0.6 0.8 1");
        Read(*p, "MidColor", "1 0.6 0.8 1");
        Read(*p, "EndColor", "1 0.6 0.8 1");
        Read(*p, "BlendState", "0");
        // The property is in degrees per second and one step of 0.1 s follows, so ten times the
        // angle turns the quad by exactly that angle.
        Read(*p, "AngularVelocity", std::to_string(c.turnDegrees * 10.0f));
        Read(*p, "IsOneShot", "1");
        // The id is set directly because the texture exists only as an entry in the table and not
        // as a file to be named.
        p->m_textureId = QuadrantTexture();

        particles.UpdateAndDraw(0.1f);
        ASSERT_EQ(p->Count(), 1u);
        const gltest::Rgba8 black{0, 0, 0, 0};
        if (c.turnDegrees == 0.0f) {
            // Texture quadrants: red and green above, blue and white below, each tinted.
            EXPECT_TRUE(gltest::Near(Pixel(cx - 24, cy - 24), {255, 0, 0, 255}, 3));
            EXPECT_TRUE(gltest::Near(Pixel(cx + 24, cy - 24), {0, 153, 0, 255}, 3));
            EXPECT_TRUE(gltest::Near(Pixel(cx - 24, cy + 24), {0, 0, 204, 255}, 3));
            EXPECT_TRUE(gltest::Near(Pixel(cx + 24, cy + 24), {255, 153, 204, 255}, 3));
            // The square's edges, 48 pixels from the centre on every side.
            for (const auto& [dx, dy] : {std::pair{44, 0}, {-44, 0}, {0, 44}, {0, -44}, {44, 44}})
                EXPECT_FALSE(gltest::Near(Pixel(cx + dx, cy + dy), black, 3)) << dx << " " << dy;
            // 44 lies inside and 53 outside the edge at 48, which leaves a few pixels for rounding
            // at the border.
            for (const auto& [dx, dy] : {std::pair{53, 0}, {-53, 0}, {0, 53}, {0, -53}})
                EXPECT_TRUE(gltest::Near(Pixel(cx + dx, cy + dy), black, 3)) << dx << " " << dy;
        } else {
            // A diamond: its tips reach 68 pixels along the axes, its sides cut the square's corners.
            for (const auto& [dx, dy] : {std::pair{62, 0}, {-62, 0}, {0, 62}, {0, -62}})
                EXPECT_FALSE(gltest::Near(Pixel(cx + dx, cy + dy), black, 3)) << dx << " " << dy;
            // A point is inside the diamond while |dx| + |dy| is below 68. At (42, 42) the sum is
            // 84, outside, though an upright square would cover it, so this tells a turned quad
            // from one that is not.
            for (const auto& [dx, dy] : {std::pair{42, 42}, {-42, 42}, {42, -42}, {-42, -42}})
                EXPECT_TRUE(gltest::Near(Pixel(cx + dx, cy + dy), black, 3)) << dx << " " << dy;
        }
        // The particle and its object go before the next round, so that only one quad stands in
        // front of the camera when the pixels are read.
        SystemRow(kTypeParticleSystem).Remove(&particles, p->m_index);
        o->Destroy();
        scene.PostUpdate();
    }
}


// ---- in the engine's frame ----------------------------------------------------------------------

// A still particle system of one quad before the camera.
ParticleSystem* AddEngineParticle(Engine& engine, const Vector3& position)
{
    GameObject* o = engine.Scene().CreateObject("Glow");
    o->GetTransform()->SetPosition(position);
    ParticleSystem* p = o->AddEngineComponent<ParticleSystem>();
    if (!p)
        return nullptr;
    Read(*p, "MaxParticles", "1");
    // A slow drift and not a standstill: a changed position is how the pause test sees that a
    // frame has run, while the quad of size 4 still covers the centre of the screen.
    Read(*p, "MinSpeed", "0.5");
    Read(*p, "MaxSpeed", "0.5");
    for (const char* size : {"StartSize", "MidSize", "EndSize"})
        Read(*p, size, "4");
    for (const char* colour : {"StartColor", "MidColor", "EndColor"})
        Read(*p, colour, "1 0 1 1");
    // Long enough that the particle does not die while a test steps the engine, since a one-shot
    // system would then burst anew.
    Read(*p, "MinLifeTime", "100");
    Read(*p, "MaxLifeTime", "100");
    Read(*p, "TextureName", "ParticleSoft.png");
    Read(*p, "BlendState", "0");
    // Read last, after the size of the array, so that the system is primed and the next frame
    // makes its single particle.
    Read(*p, "IsOneShot", "1");
    return p;
}

// Without graphics the frame still runs the particles, and the engine's pause holds them.
TEST(ParticlesInTheEngine, RunEveryFrameAndHoldStillWhilePaused)
{
    EngineHarness harness;
    ASSERT_TRUE(harness.Ok());
    harness.Step();  // level start
    ParticleSystem* p = AddEngineParticle(harness.engine(), {0, 0, 5});
    ASSERT_NE(p, nullptr);
    harness.Step();
    ASSERT_EQ(p->Count(), 1u);
    // The position after the first frame is the reference: three paused steps must keep it
    // exactly, and one step after the pause must change it.
    const Vector3 moved = p->Particles()[0].position;
    SetSystemsPaused(true);
    harness.Step(3);
    EXPECT_EQ(p->Particles()[0].position, moved);
    SetSystemsPaused(false);
    harness.Step();
    EXPECT_NE(p->Particles()[0].position, moved);
}

// On GL the particles are drawn over the main pass and under the GUI, and not at all while paused.
TEST(ParticlesInTheEngine, DrawnAfterTheMainPassUnlessPaused)
{
    EngineHarness::Options options;
    options.window = true;
    options.width = 640;  // the smallest display size: the viewport covers the back buffer
    options.height = 480;
    EngineHarness harness(options);
    if (!harness.Ok())
        GTEST_SKIP() << "no GL context on this machine";
    GraphicsMgr& gfx = GraphicsMgr::Instance();
    harness.Step();  // level start
    gfx.SetDepthColor(Color{0, 0, 0, 1});
    GameObject* eye = harness.engine().Scene().CreateObject("Eye");
    eye->GetTransform()->SetPosition({0, 5, 0});
    ASSERT_NE(eye->AddEngineComponent<Camera>(), nullptr);
    // The particle is 6 units straight ahead of the camera, which looks along +Z when it is not
    // turned, so it covers the centre pixel read below.
    ASSERT_NE(AddEngineParticle(harness.engine(), {0, 5, 6}), nullptr);

    // Reads the centre pixel of the back buffer. Alpha is set to 255, so only the colour counts,
    // and a read that does not give four bytes returns -1, which is no real colour.
    auto centre = [&] {
        std::vector<uint8_t> rgba;
        gfx.device->Backend()->ReadPixels(gfx.device->BackBuffer(), 320, 240, 1, 1, rgba);
        return rgba.size() == 4 ? gltest::Rgba8{rgba[0], rgba[1], rgba[2], 255} : gltest::Rgba8{-1, -1, -1, -1};
    };
    harness.Step();
    EXPECT_TRUE(gltest::Near(centre(), {255, 0, 255, 255}, 3));
    SetSystemsPaused(true);
    harness.Step();
    // The tolerance is wider than in the other checks because this one must not match: a pixel
    // that is still nearly magenta fails as well.
    EXPECT_FALSE(gltest::Near(centre(), {255, 0, 255, 255}, 30)) << "not drawn while paused";
    SetSystemsPaused(false);
    harness.Step();
    EXPECT_TRUE(gltest::Near(centre(), {255, 0, 255, 255}, 3));
}

}  // namespace
