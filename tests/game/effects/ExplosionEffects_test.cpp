// The explosion effects: debris bursts (their piece counts and launch velocities, replayed from a
// fixed Random state), the burst a damageable object sets off on contact, the staged death
// explosion's stages, events and timings, and the ring-sphere's growth, turn, fade and end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EffectScene.h"
#include "EffectTest.h"
#include "engine/audio/Audio.h"
#include "engine/core/Event.h"
#include "engine/core/EventType.h"
#include "engine/graphics/render/Renderer.h"
#include "engine/physics/Collision3DSystem.h"
#include "engine/physics/RigidBodySystem.h"
#include "game/effects/DebrisBurst.h"
#include "game/effects/Effect_ExplosionEffect.h"
#include "game/effects/Effect_ManyExplosion.h"
#include "game/effects/Effect_PrefabExplosion.h"
#include "game/effects/Explosion_RingSphere.h"
#include "game/ship/GenericHealth.h"
#include "support/EventRecorder.h"

namespace {

// Drives the explosion components through scenes written as text and checks what they leave
// behind: pieces, sounds, events, scales and alphas. Random results are predicted, not just
// bounded: NextDraws copies the generator before the code under test runs, and ExpectedLaunch or
// the count formula turns those draws into the exact outcome. The draws must therefore be taken
// after the scene is loaded and before the step that uses them. The derived fixtures add a mine
// with a visitor, a staged explosion with its event trace, and a ring-sphere with named parts.
// Timings are counted in updates of 1/16 s.
class ExplosionTest : public EffectScene {
protected:
    // The world velocity a piece must get for the next three draws.
    static Vector3 ExpectedLaunch(const std::vector<int>& draws, std::size_t first, float minForce, float maxForce)
    {
        // The three draws are used in the order pitch, yaw, speed, and changing that order breaks
        // every prediction. A negative pitch points upward: a draw of 0 gives -30 degrees and the
        // top draw of 32767 gives -80.
        const float pitch = Fraction(draws[first]) * -50.0f - 30.0f;
        const float yaw = Fraction(draws[first + 1]) * 360.0f;
        // The speed runs linearly between the forces: with 14 and 20, a fraction of 0.5 gives 17.
        const float speed = minForce + Fraction(draws[first + 2]) * (maxForce - minForce);
        return debris::LaunchDirection(pitch, yaw) * speed;
    }
};

TEST_F(ExplosionTest, LaunchDirectionTable)
{
    struct Case {
        float pitch, yaw;
        Vector3 direction;
    };
    // Sine and cosine of 30 degrees, from which the table's directions are put together.
    const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2.0f;
    // Yaw 0 heads along +z and yaw 90 along +x, while a negative pitch lifts the direction. At
    // pitch -90 the horizontal part vanishes, so the yaw of 45 must make no difference.
    const Case cases[] = {
        {-30.0f, 0.0f, {0.0f, s30, c30}},
        {-30.0f, 90.0f, {c30, s30, 0.0f}},
        {-90.0f, 45.0f, {0.0f, 1.0f, 0.0f}},
        {-60.0f, 180.0f, {0.0f, c30, -s30}},
    };
    for (const Case& c : cases)
        ExpectNear(debris::LaunchDirection(c.pitch, c.yaw), c.direction, 1e-5f,
                   "pitch " + std::to_string(c.pitch) + " yaw " + std::to_string(c.yaw));
}

TEST_F(ExplosionTest, PiecesGetTheReplayedWorldLaunchVelocityAndThePoint)
{
    // Debris.pf's root is turned a quarter about y, so a velocity written in the body frame
    // where the world one belongs would show.
    const int32_t debrisPrefab = PrefabIndex("Debris.pf");
    // A negative index means the prefab was not found, and the launches below would then have
    // nothing to make.
    ASSERT_GE(debrisPrefab, 0);
    for (int i = 0; i < 20; ++i) {
        // Copied before the launch, because LaunchPiece moves the real generator on by these three
        // draws.
        const std::vector<int> draws = NextDraws(3);
        GameObject* piece = debris::LaunchPiece(debrisPrefab, {3, 1, -2}, 14.0f, 20.0f);
        ASSERT_NE(piece, nullptr);
        const std::string what = "piece " + std::to_string(i);
        const Vector3 expected = ExpectedLaunch(draws, 0, 14.0f, 20.0f);
        // No step has run since the launch, so the velocity holds no gravity yet and can be
        // compared directly.
        ExpectNear(piece->GetRigidBody()->GetRelativeVelocity(), expected, 1e-4f, what);
        ExpectNear(piece->GetTransform()->GetPosition(), {3, 1, -2}, 1e-6f, what);
        // Always upward, 30 to 80 degrees above the horizontal, at a speed inside the range.
        const float speed = expected.Length();
        // The bounds are checked on the predicted velocity, which the comparison above has already
        // tied to the piece's own. The small margins allow for float rounding at the ends of the
        // ranges.
        EXPECT_GE(speed, 14.0f - 1e-4f) << what;
        EXPECT_LE(speed, 20.0f + 1e-4f) << what;
        EXPECT_GE(expected.y / speed, std::sin(30.0f * kDegToRad) - 1e-5f) << what;
        EXPECT_LE(expected.y / speed, std::sin(80.0f * kDegToRad) + 1e-5f) << what;
    }
    // An index of -1 makes no piece and returns null, so a caller has to be ready for a null
    // result.
    EXPECT_EQ(debris::LaunchPiece(-1, {}, 1.0f, 2.0f), nullptr);
}

TEST_F(ExplosionTest, ExplosionEffectThrowsItsCountOnceAndGoesTable)
{
    // The bounds are inclusive. For a range whose maximum lies below its minimum, both hold
    // MinCount.
    struct Case {
        const char* properties;
        int fewest, most;
    };
    const Case cases[] = {
        {"            MinCount = 7\n            MaxCount = 7\n", 7, 7},
        {"", 5, 10},  // the defaults
        {"            MinCount = 4\n            MaxCount = 2\n", 4, 4},  // an empty range: MinCount
        {"            MinCount = 0\n            MaxCount = 0\n", 0, 0},
    };
    for (const Case& c : cases) {
        // Each run asks for the draws afresh, so the expected count follows the generator from
        // wherever it stands.
        for (int run = 0; run < 4; ++run) {
            Load("object \"Blast\"\n    position 2 3 4\n    component Effect_ExplosionEffect\n"
                 "            SpawnObj = Debris.pf\n" +
                 std::string(c.properties));
            // The count takes the first draw of the update, before any piece takes its three, so
            // one value is enough.
            const std::vector<int> draws = NextDraws(1);
            Step();
            const int count = Count("Debris");
            const std::string what = std::string(c.properties) + " run " + std::to_string(run);
            // The object must go in its first update even when the count is 0 and nothing was
            // thrown.
            EXPECT_EQ(Find("Blast"), nullptr) << what;
            EXPECT_GE(count, c.fewest) << what;
            EXPECT_LE(count, c.most) << what;
            // The exact count: with the defaults 5 to 10 there are 6 choices, so a draw of 20
            // gives 5 + 20 % 6 = 7. When both bounds are equal the remainder is taken by 1 and
            // adds nothing.
            EXPECT_EQ(count, c.fewest + draws[0] % (c.most - c.fewest + 1)) << what;
        }
    }
}

TEST_F(ExplosionTest, ExplosionEffectWithoutAPrefabThrowsNothingAndStillGoes)
{
    // SpawnObj is left out while the count is a plain 3, so the missing prefab alone must account
    // for there being no pieces.
    Load("object \"Blast\"\n    component Effect_ExplosionEffect\n        MinCount = 3\n        MaxCount = 3\n");
    Step();
    EXPECT_EQ(Find("Blast"), nullptr);
    EXPECT_EQ(Count("Debris"), 0);
}

TEST_F(ExplosionTest, AnAbsurdPieceCountIsCutToTheBurstLimit)
{
    // A damaged prefab once asked for four billion pieces: the frame must still end.
    Load("object \"Blast\"\n    component Effect_ExplosionEffect\n        SpawnObj = Debris.pf\n"
         "        MinCount = 4000000000\n        MaxCount = 4000000000\n");
    // Four billion fits in 32 unsigned bits but lies past the signed limit of 2147483647, so this
    // step also shows that the count is not taken for a negative one.
    Step();
    EXPECT_EQ(Find("Blast"), nullptr);
    EXPECT_EQ(Count("Debris"), static_cast<int>(debris::kMaxPiecesPerBurst));
}

TEST_F(ExplosionTest, ThePiecesOfABurstFlyFromTheWorldPositionWithTheirDraws)
{
    // The burst sits under a moved and turned parent, so using its local position or the parent's
    // frame for the launch would put the pieces in the wrong place. Equal bounds fix the count at
    // 2 but still use up one draw.
    Load(R"(
object "Holder"
    position 10 0 0
    rotation 0.7071068 0 0.7071068 0
    object "Blast"
        position 0 2 3
        component Effect_ExplosionEffect
            SpawnObj = Debris.pf
            MinCount = 2
            MaxCount = 2
            MinForce = 14
            MaxForce = 20
)");
    // The count's draw, then three per piece.
    const std::vector<int> draws = NextDraws(7);
    Step();
    std::vector<GameObject*> pieces = All("Debris");
    ASSERT_EQ(pieces.size(), 2u);
    // The holder turned a quarter about y: local (0, 2, 3) lies at world (13, 2, 0).
    std::vector<Vector3> expected{ExpectedLaunch(draws, 1, 14.0f, 20.0f), ExpectedLaunch(draws, 4, 14.0f, 20.0f)};
    // Gravity is added with the sign the system reports. The pieces are made during the step and
    // get one frame of it in their velocity, though they are still at the launch point when it
    // ends.
    const float g = RigidBodySystem::Instance()->GetGravity() * kStepDt;  // one frame of gravity after the launch
    for (GameObject* piece : pieces) {
        ExpectNear(piece->GetTransform()->GetPosition(), {13, 2, 0}, 1e-4f, "placed at the burst");
        const Vector3 v = piece->GetRigidBody()->GetRelativeVelocity();
        // The order in which All returns the pieces is not relied on, so each piece may match
        // either predicted velocity.
        bool matched = false;
        for (const Vector3& e : expected)
            matched = matched || (std::fabs(v.x - e.x) < 1e-3f && std::fabs(v.y - (e.y + g)) < 1e-3f &&
                                  std::fabs(v.z - e.z) < 1e-3f);
        EXPECT_TRUE(matched) << v.x << " " << v.y << " " << v.z;
    }
}

// Sets up a contact between a mine and a moving visitor. Build loads a new scene each time, so one
// test can run through many cases, and it has to come before Pass and SoundPlayed, which work on
// the objects it makes.
class PrefabExplosionTest : public ExplosionTest {
protected:
    // The burst object at the origin and an object coming at it from the side on a layer.
    void Build(const std::string& properties, int32_t layer, bool damageable)
    {
        // The Audio component has PlayOnAwake off, so a playing sound can only come from the
        // explosion. The case's properties come last, still inside the explosion component's
        // block.
        Load("object \"Mine\"\n    component Audio\n        PlayOnAwake = 0\n    component Effect_PrefabExplosion\n"
             "        SpawnObj = Debris.pf\n        Count = 3\n        ExplodeSound = Cannon.wav\n" +
             properties);
        GameObject* mine = Find("Mine");
        AddSphere(mine, 1.0f, 0);
        // The mine is on layer 0, and the pair with the visitor's layer is enabled here so that a
        // case without an explosion is down to the component's own settings and not to the
        // collision system.
        if (Collision3DSystem* collisions = Collision3DSystem::Instance())
            collisions->EnableLayerPair(0, layer);
        // The visitor starts 5 units to the side and moves at 8 units a second, half a unit an
        // update. Its path runs 1 unit above the mine's centre, within the 1.5 units of the two
        // radii together, so the spheres are sure to overlap.
        visitor = Make("Visitor", {5, 1, 0});
        AddSphere(visitor, 0.5f, layer);
        AddBody(visitor, {-8, 0, 0});
        // GenericHealth is what makes the visitor damageable. Without it the contact still plays
        // the sound but throws no pieces.
        if (damageable)
            visitor->AddComponent<GenericHealth>();
    }
    // Steps until the visitor has passed through the mine and gone on 3 units.
    void Pass() { Step(16); }
    bool SoundPlayed() const { return Find("Mine")->GetComponent<Audio>()->IsPlaying(); }

    // Set anew by each Build; the pointer from an earlier scene must not be used after that.
    GameObject* visitor = nullptr;
};

TEST_F(PrefabExplosionTest, ContactTable)
{
    struct Case {
        const char* properties;
        int32_t layer;
        bool damageable;
        int pieces;
        bool sound;
    };
    // BitMask has one bit per layer: 8 is 1 << 3 and lets layer 3 through, while 16 is 1 << 4 and
    // shuts it out. With no mask given, the default of -1 has every bit set. A contact that is
    // masked out or switched off gives neither pieces nor sound, unlike one with a plain object.
    const Case cases[] = {
        {"", 3, true, 3, true},
        {"", 3, false, 0, true},                                   // sound, no pieces
        {"        BitMask = 8\n", 3, true, 3, true},               // bit 3 is layer 3
        {"        BitMask = 16\n", 3, true, 0, false},             // layer 4 only
        {"        ActivateOnCollide = 0\n", 3, true, 0, false},
    };
    for (const Case& c : cases) {
        Build(c.properties, c.layer, c.damageable);
        Pass();
        const std::string what = std::string(c.properties) + (c.damageable ? " damageable" : " plain");
        EXPECT_EQ(Count("Debris"), c.pieces) << what;
        EXPECT_EQ(SoundPlayed(), c.sound) << what;
        EXPECT_NE(Find("Mine"), nullptr) << "the mine stays";
    }
}

TEST_F(PrefabExplosionTest, EveryContactThatBeginsThrowsAgain)
{
    Build("", 3, true);
    Pass();
    ASSERT_EQ(Count("Debris"), 3);
    // The first pass left the visitor clear of the mine, so that contact has ended. Put back at
    // its start with its velocity kept, it begins a second one, and three more pieces join the
    // first three.
    visitor->GetTransform()->SetPosition({5, 1, 0});
    Step();
    Pass();
    EXPECT_EQ(Count("Debris"), 6);
}

// The staged explosion over a hulk's box collider: small explosions every 0.25 s for 1 s, the big
// one at 1.5 s, the end at 2.5 s; at 1/16 s a frame that is updates 16, 24 and 40 after Play.
class ManyExplosionTest : public ExplosionTest {
protected:
    // The base SetUp runs first, since it prepares the engine and seeds Random. The one step after
    // loading lets the components start before a test calls Play, and the trace listens only from
    // then on.
    void SetUp() override
    {
        ExplosionTest::SetUp();
        Load(R"(
object "Hulk"
    position 5 0 2
    rotation 0.7071068 0 0.7071068 0
    component Event
    component Collision3D
        Type = 1
        Dimensions = 3 1 1.5
        Offset = 0 0.5 0
    component Effect_ManyExplosion
        SmallExplosionPrefab = SmallExplosion.pf
        SmallExplosionTotalDuration = 1
        SmallExplosionInterval = 0.25
        BigExplosionStart = 1.5
        BigExplosionPrefab = BigExplosion.pf
        BigExplosionEnd = 2.5
)");
        Step();
        hulk = Find("Hulk");
        explosion = hulk->GetComponent<Effect_ManyExplosion>();
        ASSERT_NE(explosion, nullptr);
        trace.ListenObject(hulk);
    }
    // Plays the sequence; its updates count from the next frame.
    void PlayNow()
    {
        // Noted before any further step, so the nth update after Play has the frame number played
        // + n. The expected event lines are built from this.
        played = harness.frame();
        explosion->Play();
    }
    // The small explosions made so far (each lives 0.8 s, so count them as they appear).
    void StepCounting(int n)
    {
        // Compares the objects before and after each update instead of their number, because a new
        // explosion may appear in the same update in which an old one ends, and the count would
        // then stay the same.
        for (int i = 0; i < n; ++i) {
            std::vector<GameObject*> now = All("SmallExplosion");
            Step();
            std::vector<GameObject*> after = All("SmallExplosion");
            for (GameObject* o : after)
                if (std::find(now.begin(), now.end(), o) == now.end()) {
                    smallFrames.push_back(harness.frame() - played);
                    // Kept as a handle because the object destroys itself after 0.8 s, when a
                    // plain pointer would dangle.
                    smallObjects.push_back(ObjectHandle(o));
                }
        }
    }

    GameObject* hulk = nullptr;
    Effect_ManyExplosion* explosion = nullptr;
    EventRecorder trace{harness};
    int played = 0;
    // Update numbers after Play, in step with smallObjects: entry i of both describes the same
    // explosion.
    std::vector<int> smallFrames;
    std::vector<ObjectHandle> smallObjects;
};

TEST_F(ManyExplosionTest, NothingHappensUntilPlay)
{
    // Sixty updates are 3.75 s, longer than the whole 2.5 s sequence, so one that had started by
    // itself would show.
    StepCounting(60);
    EXPECT_TRUE(trace.Entries().empty());
    EXPECT_TRUE(smallFrames.empty());
    EXPECT_EQ(explosion->m_elapsed, 0.0f);
}

TEST_F(ManyExplosionTest, StagesTheirEventsAndTimings)
{
    PlayNow();
    // Fifty updates go past the end at 40, so anything sent or spawned too late would be caught as
    // well.
    StepCounting(50);
    // Small explosions in updates 1, 5, 9 and 13; none once the elapsed time passes 1 s.
    EXPECT_EQ(smallFrames, (std::vector<int>{1, 5, 9, 13}));
    std::vector<std::string> expected;
    // The update number and event id of each stage: 1 s is 16 updates, 1.5 s is 24 and 2.5 s is
    // 40. The first entry names std::pair so that the braced ones after it take the same type.
    for (const auto& [update, id] : {std::pair{16, 3}, {24, 4}, {40, 5}})
        expected.push_back(std::to_string(played + update) + " Hulk GenericEventType " + std::to_string(id));
    EXPECT_EQ(trace.Lines(), expected);
    // Once the last stage is entered the component stops and switches itself off, but keeps its
    // stage at 3.
    EXPECT_EQ(explosion->m_stage, 3);
    EXPECT_FALSE(explosion->m_running);
    EXPECT_FALSE(explosion->IsActive());
}

TEST_F(ManyExplosionTest, SmallOnesGoOffNearTheColliderSurfaceAndTheBigOneAtTheObject)
{
    PlayNow();
    StepCounting(13);  // each lives 0.8 s: the first goes in update 14
    ASSERT_EQ(smallObjects.size(), 4u);
    Matrix4x4 toLocal;
    // The inverse of the collider's world matrix undoes the hulk's position and quarter turn and
    // the collider's offset, so each axis can be checked by itself.
    ASSERT_TRUE(InvertMatrix4x4(hulk->GetCollision3D()->GetWorldMatrix(), toLocal));
    const Vector3 d{3, 1, 1.5f};
    for (const ObjectHandle& h : smallObjects) {
        GameObject* o = h.Resolve();
        ASSERT_NE(o, nullptr);
        const Vector3 local = toLocal.TransformPoint(o->GetTransform()->GetPosition());
        // On each axis the distance from the centre lies in the outer quarter of the dimension, on
        // either side: 2.25 to 3 for x, 0.75 to 1 for y and 1.125 to 1.5 for z.
        for (const auto& [value, extent] : {std::pair{local.x, d.x}, {local.y, d.y}, {local.z, d.z}}) {
            EXPECT_GE(std::fabs(value), 0.75f * extent - 1e-4f);
            EXPECT_LE(std::fabs(value), extent + 1e-4f);
        }
    }
    StepCounting(11);  // update 24: the big explosion
    GameObject* big = Find("BigExplosion");
    ASSERT_NE(big, nullptr);
    // The big one is at the object's own position, not at the collider's centre, which is half a
    // unit higher.
    ExpectNear(big->GetTransform()->GetPosition(), {5, 0, 2}, 1e-5f);
}

TEST_F(ManyExplosionTest, PlayAgainAfterTheEndChangesNothing)
{
    PlayNow();
    StepCounting(40);
    trace.Clear();
    smallFrames.clear();
    explosion->Play();
    // A restarted sequence would make a small explosion in its first update and send events in its
    // 16th and 24th, all within these 30.
    StepCounting(30);
    EXPECT_TRUE(trace.Entries().empty());
    EXPECT_TRUE(smallFrames.empty());
    EXPECT_EQ(explosion->m_stage, 3);
}

TEST_F(ManyExplosionTest, ALongFrameEntersOnlyTheLatestStage)
{
    PlayNow();
    StepCounting(2);
    // One more update brings the time to 2.5125 s, past the thresholds at 1, 1.5 and 2.5 s
    // together.
    explosion->m_elapsed = 2.45f;  // the next update passes every threshold at once
    trace.Clear();
    StepCounting(1);
    EXPECT_EQ(trace.Lines(), (std::vector<std::string>{std::to_string(harness.frame()) + " Hulk GenericEventType 5"}));
    EXPECT_EQ(Find("BigExplosion"), nullptr) << "the big explosion is skipped";
}

TEST_F(ManyExplosionTest, WithoutAColliderTheSmallOnesGoOffAtTheObject)
{
    // This object has neither a collider nor an Event component, and no big prefab is named; the
    // sequence must still run.
    Load(R"(
object "Wreck"
    position -4 1 6
    component Effect_ManyExplosion
        SmallExplosionPrefab = SmallExplosion.pf
        SmallExplosionTotalDuration = 1
        SmallExplosionInterval = 0.25
        BigExplosionStart = 1.5
        BigExplosionEnd = 2.5
)");
    Step();
    Find("Wreck")->GetComponent<Effect_ManyExplosion>()->Play();
    Step(2);
    GameObject* small = Find("SmallExplosion");
    ASSERT_NE(small, nullptr);
    ExpectNear(small->GetTransform()->GetPosition(), {-4, 1, 6}, 1e-5f);
}

// Builds an explosion from text, with its parts as child objects found by name. LoadBlast already
// uses up one update, so a test's own steps count from the second.
class RingSphereTest : public ExplosionTest {
protected:
    void LoadBlast(const std::string& properties, const std::string& parts)
    {
        Load("object \"Blast\"\n    component Explosion_RingSphere\n" + properties + parts);
        Step();  // starts, and takes one step
    }
    static std::string Part(const char* name, float alpha)
    {
        // The indent nests the part under the Blast object, which is why parts must follow the
        // component's properties in the text. The three colour values differ so that a fade
        // touching more than alpha would show.
        return std::string("    object \"") + name +
               "\"\n        component Renderer\n            ShaderType = 0\n            Color = 1 0.5 0.25 " +
               std::to_string(alpha) + "\n";
    }
};

TEST_F(RingSphereTest, PartsGrowTurnAndFadeWithinOneAndZero)
{
    LoadBlast("        RingScaleSpeed = 2\n        RingFadeSpeed = 4\n        InnerScaleSpeed = 1\n"
              "        InnerFadeSpeed = -4\n        InnerRotateSpeed = 90\n        OuterScaleSpeed = 0.5\n"
              "        OuterFadeSpeed = 1\n        OuterRotateSpeed = -45\n        DestroyTime = 10\n",
              Part("exp_ring", 0.5f) + Part("exp_inner", 0.5f) + Part("exp_outer", 0.5f));
    Step(15);  // 16 updates: one second
    // After one second at speed 2 the ring's scale has gone from 1 to 1 + 2 = 3, while y stays at
    // 1 because the ring is flat.
    ExpectNear(Find("exp_ring")->GetTransform()->GetScale(), {3, 1, 3}, 1e-4f, "ring: x and z only");
    ExpectNear(Find("exp_inner")->GetTransform()->GetScale(), {2, 2, 2}, 1e-4f, "inner");
    ExpectNear(Find("exp_outer")->GetTransform()->GetScale(), {1.5f, 1.5f, 1.5f}, 1e-4f, "outer");
    EXPECT_NEAR(Find("exp_inner")->GetTransform()->GetEulerAnglesDeg().y, 90.0f, 1e-2f);
    EXPECT_NEAR(Find("exp_outer")->GetTransform()->GetEulerAnglesDeg().y, -45.0f, 1e-2f);
    // Unclamped, the ring's alpha would be 0.5 - 4 = -3.5 and the inner part's 0.5 + 4 = 4.5. The
    // exact comparisons hold because the limits themselves are stored.
    EXPECT_EQ(RendererOf("exp_ring")->GetColor().a, 0.0f) << "faded out, not below";
    EXPECT_EQ(RendererOf("exp_inner")->GetColor().a, 1.0f) << "a negative fade brightens, not above";
    EXPECT_NEAR(RendererOf("exp_outer")->GetColor().a, 0.0f, 1e-5f);
    EXPECT_EQ(RendererOf("exp_ring")->GetColor().r, 1.0f);
    EXPECT_EQ(RendererOf("exp_ring")->GetColor().g, 0.5f);
    EXPECT_NE(Find("Blast"), nullptr);
}

TEST_F(RingSphereTest, DestroyTimeCountsDownAndTheLastStepStillAnimates)
{
    LoadBlast("        RingScaleSpeed = 16\n        DestroyTime = 0.25\n", Part("exp_ring", 1.0f));
    Step(2);
    ASSERT_NE(Find("Blast"), nullptr);
    // Three updates have passed, one of them in LoadBlast, so 0.25 - 3 * 0.0625 = 0.0625 s is
    // left, and the next update uses it up.
    EXPECT_NEAR(Find("Blast")->GetComponent<Explosion_RingSphere>()->m_destroyTime, 0.0625f, 1e-6f);
    Step();  // the fourth update: 0.25 s
    EXPECT_EQ(Find("Blast"), nullptr);
}

TEST_F(RingSphereTest, TheDefaultGoesAfterOneStepAndMissingPartsAreLeftAlone)
{
    // DestroyTime is left at its default of 0, so the first update already ends the explosion.
    // There is no exp_ring or exp_outer, and exp_other is not a name the component knows, so the
    // update has to cope with parts that are not there.
    Load("object \"Blast\"\n    component Explosion_RingSphere\n        InnerScaleSpeed = 16\n" +
         Part("exp_inner", 1.0f) + Part("exp_other", 1.0f));
    Step();
    EXPECT_EQ(Find("Blast"), nullptr);
    EXPECT_EQ(Find("exp_inner"), nullptr) << "destroyed with its explosion";
}

}  // namespace
