// The fire grill's cycle, lid and burst, the knock-back post and the stun zone, on the headless
// engine with real contacts. Every push is also checked with its target turned a quarter, where a
// body-frame mistake would show.
#include "game/enemies/FireTrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ship/ShipScene.h"
#include "game/enemies/ObjectKnockBack.h"
#include "game/enemies/StunOnTrigger.h"

namespace {

std::string Particles(const std::string& name)
{
    return "        object \"" + name + "\"\n"
           "            component ParticleSystem\n"
           "                Active = 0\n"
           "                MaxParticles = 20\n"
           "                EmitRate = 0.1\n";
}

// A grill at the origin, a box of half-size 2 on layer 0, with its lid 1 above it. Interval,
// charge and fire of 0.5, 0.5 and 1 s, a rattle every 0.125 s, a lid flight of 0.25 s to 4 up.
std::string Grill(const std::string& properties = "")
{
    return "object \"Grill\"\n"
           "    component Collision3D\n"
           "        Type = 1\n"
           "        Dimensions = 2 2 2\n"
           "        MaskLayer = 0\n"
           "    component FireTrap\n"
           "        Damage = 3\n"
           "        KnockbackForce = 10\n"
           "        KnockbackHeight = 2\n"
           "        Interval = 0.5\n"
           "        ChargeDuration = 0.5\n"
           "        Duration = 1\n"
           "        VibrateInterval = 0.125\n"
           "        VibratePower = 2\n"
           "        Height = 4\n"
           "        FlyDuration = 0.25\n" +
           properties +
           "    object \"TilePark_BBQ_Lid\"\n"
           "        position 0 1 0\n" +
           Particles("SmokePS") + Particles("FirePS");
}

// A target standing still at x (turned a quarter about y when yawDeg is 90) with a small box on
// layer 0 and a body without gravity.
std::string Standing(const std::string& name, float x, float yawDeg = 0.0f, bool withStatus = true)
{
    return "object \"" + name + "\"\n    position " + std::to_string(x) + " 0 0\n" +
           (yawDeg == 0.0f ? "" : "    rotation 0.7071068 0 0.7071068 0\n") +
           "    component Event\n"
           "    component GenericHealth\n"
           "        Health = 30\n" +
           (withStatus ? "    component GenericEffectStatus\n    component GenericStatsChange\n" : "") +
           "    component RigidBody\n"
           "        GravityEnabled = 0\n"
           "    component Collision3D\n"
           "        Type = 1\n"
           "        Dimensions = 0.5 0.5 0.5\n"
           "        MaskLayer = 0\n";
}

class FireTrapTest : public ShipScene {
protected:
    void StartGrill(const std::string& text, const char* listen = "Near")
    {
        Start(text, listen);
        trap = Get<FireTrap>("Grill");
        ASSERT_NE(trap, nullptr);
        lid = Find("TilePark_BBQ_Lid")->GetTransform();
    }
    static ParticleSystem* Smoke() { return Get<ParticleSystem>("SmokePS"); }
    static ParticleSystem* Fire() { return Get<ParticleSystem>("FirePS"); }
    // Runs until the trap is in state s (at most 5 s); the number of frames it took.
    int RunUntil(FireTrap::State s)
    {
        int n = 0;
        while (trap->GetState() != s && n < kStepsPerSecond * 5) {
            Step();
            ++n;
        }
        return n;
    }

    FireTrap* trap = nullptr;
    Transform* lid = nullptr;
};

TEST_F(FireTrapTest, ItIdlesSmokesWithARattlingLidBurnsWithTheLidUpAndClosesInTurn)
{
    StartGrill(Grill() + Standing("Near", 20.0f));
    // The start frame's update was the first tick of the idle state.
    EXPECT_EQ(RunUntil(FireTrap::kCharge), 7);
    EXPECT_TRUE(Smoke()->IsActive());
    EXPECT_FALSE(Fire()->IsActive());
    std::vector<float> tilts;
    while (trap->GetState() == FireTrap::kCharge) {
        Step();
        tilts.push_back(lid->GetEulerAnglesDeg().x);
    }
    // A rattle every second tick, one way then the other. The eighth tick starts the fire, which
    // levels the lid, and rattles once more in the same call: the lid burns with that tilt.
    EXPECT_EQ(tilts.size(), 8u);
    const std::vector<float> expected{0, -2, -2, 2, 2, -2, -2, 2};
    for (std::size_t i = 0; i < tilts.size() && i < expected.size(); ++i)
        EXPECT_NEAR(tilts[i], expected[i], 1e-3f) << i;
    EXPECT_FALSE(Smoke()->IsActive()) << "the smoke is reset as the charge ends";
    EXPECT_EQ(Smoke()->Count(), 0u);
    EXPECT_GT(Smoke()->m_emitTimer, Smoke()->m_emitRate) << "it emits at once when next switched on";
    EXPECT_TRUE(Fire()->IsActive());
    // The lid rises 4 over 0.25 s (four ticks) from its rest at 1, and stays up.
    std::vector<float> heights{lid->GetPosition().y};
    for (int i = 0; i < 5; ++i) {
        Step();
        heights.push_back(lid->GetPosition().y);
    }
    EXPECT_EQ(heights, (std::vector<float>{1, 2, 3, 4, 5, 5}));
    EXPECT_EQ(RunUntil(FireTrap::kClose), 11);
    EXPECT_FALSE(Fire()->IsActive());
    heights = {lid->GetPosition().y};
    while (trap->GetState() == FireTrap::kClose) {
        Step();
        heights.push_back(lid->GetPosition().y);
    }
    EXPECT_EQ(heights, (std::vector<float>{5, 4, 3, 2, 1}));
    EXPECT_EQ(trap->GetState(), FireTrap::kIdle);
    EXPECT_EQ(RunUntil(FireTrap::kCharge), 8);
}

TEST_F(FireTrapTest, TheBurstThrowsUpAndAwayAndBurnsWhatTouchesTheTrapAsTheFireStarts)
{
    for (const float yaw : {0.0f, 90.0f}) {
        SCOPED_TRACE(::testing::Message() << "target turned " << yaw);
        StartGrill(Grill() + Standing("Near", 2.0f, yaw) + Standing("Far", 20.0f));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(trace.ListenObject(Find("Far")));
        RunUntil(FireTrap::kFire);
        EXPECT_TRUE(status->Holds(kEffectKnockback));
        EXPECT_FLOAT_EQ(status->m_knockbackRemaining, 2.0f - kStepDt) << "2 s, counted down in the same frame";
        EXPECT_FLOAT_EQ(health->m_health, 27.0f);
        // ((1, 0, 0) + (0, 2, 0)) x 10, as a world vector; gravity has had one tick since.
        const Vector3 v = body->GetRelativeVelocity();
        EXPECT_NEAR(v.x, 10.0f, 1e-3f);
        EXPECT_NEAR(v.z, 0.0f, 1e-3f);
        EXPECT_GT(v.y, 15.0f);
        EXPECT_LT(v.y, 20.0f);
        EXPECT_FLOAT_EQ(Get<GenericHealth>("Far")->m_health, 30.0f);
        // Walking in during the fire is safe.
        Find("Far")->GetTransform()->SetPosition({-2, 0, 0});
        RunUntil(FireTrap::kClose);
        EXPECT_FLOAT_EQ(Get<GenericHealth>("Far")->m_health, 30.0f);
    }
}

TEST_F(FireTrapTest, OneStillFlyingSitsTheBurstOutWithoutSparingTheOthers)
{
    StartGrill(Grill() + Standing("Near", 1.0f) + Standing("Second", -1.0f) + Standing("Plain", 0.5f, 0.0f, false) +
               Standing("Centre", 0.0f));
    status->ApplyEffect(kEffectKnockback, KnockbackEffect(10.0f, {}, 0.0f));
    RunUntil(FireTrap::kFire);
    EXPECT_FLOAT_EQ(health->m_health, 30.0f);
    EXPECT_FLOAT_EQ(Get<GenericHealth>("Second")->m_health, 27.0f);
    EXPECT_TRUE(Get<GenericEffectStatus>("Second")->Holds(kEffectKnockback));
    EXPECT_FLOAT_EQ(Get<GenericHealth>("Plain")->m_health, 27.0f) << "no status: burnt, not thrown";
    // Right over the trap's centre the push is straight up.
    const Vector3 v = Get<RigidBody>("Centre")->GetRelativeVelocity();
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_GT(v.y, 15.0f);
}

TEST_F(FireTrapTest, AGrillWithoutItsLidSaysSoOnceAndStillBurns)
{
    testing::internal::CaptureStderr();
    StartGrill("object \"Grill\"\n"
               "    component Collision3D\n"
               "        Type = 1\n"
               "        Dimensions = 2 2 2\n"
               "        MaskLayer = 0\n"
               "    component FireTrap\n"
               "        FlyDuration = 0\n"
               "object \"TilePark_BBQ_Lid\"\n" +  // not below the trap
               Standing("Near", 1.0f));
    Step(kStepsPerSecond * 3);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "FireTrap on \"Grill\": no object named \"TilePark_BBQ_Lid\" below it\n");
    EXPECT_FLOAT_EQ(health->m_health, 29.0f);
}

// A post at the origin, a sphere of radius 1 on layer 0.
std::string Post(const std::string& properties)
{
    return "object \"Post\"\n"
           "    component Collision3D\n"
           "        Type = 0\n"
           "        Dimensions = 1 1 1\n"
           "        MaskLayer = 0\n"
           "    component ObjectKnockBack\n" +
           properties;
}

class ObjectKnockBackTest : public FireTrapTest {};

TEST_F(ObjectKnockBackTest, ARunInStunsShovesAwayHorizontallyAndHurtsThenNotAgainWhileReeling)
{
    for (const float yaw : {0.0f, 90.0f}) {
        SCOPED_TRACE(::testing::Message() << "target turned " << yaw);
        Start(Post("        Damage = 4\n        KnockBackForce = 6\n        KnockBackDuration = 1\n") +
              Standing("Target", 30.0f, yaw));
        ASSERT_FALSE(HasFatalFailure());
        target->GetTransform()->SetPosition({0.6f, 0.3f, 0.8f});
        Step(2);  // a move reaches the collision pass in the frame after next
        EXPECT_TRUE(status->Holds(kEffectStun));
        EXPECT_FLOAT_EQ(health->m_health, 26.0f);
        // (0.6, 0, 0.8) x 6, whatever the height difference.
        const Vector3 v = body->GetRelativeVelocity();
        EXPECT_NEAR(v.x, 3.6f, 1e-4f);
        EXPECT_NEAR(v.y, 0.0f, 1e-4f);
        EXPECT_NEAR(v.z, 4.8f, 1e-4f);
        // Out and back in while still stunned: nothing more.
        target->GetTransform()->SetPosition({30, 0, 0});
        Step(2);
        target->GetTransform()->SetPosition({0.5f, 0, 0});
        Step(2);
        EXPECT_FLOAT_EQ(health->m_health, 26.0f);
        EXPECT_NEAR(body->GetRelativeVelocity().x, 3.6f, 1e-4f);
        // Once the stun is over, the next run-in counts again.
        target->GetTransform()->SetPosition({30, 0, 0});
        Step(16);
        EXPECT_FALSE(status->Holds(kEffectStun));
        target->GetTransform()->SetPosition({-0.5f, 0, 0});
        Step(2);
        EXPECT_FLOAT_EQ(health->m_health, 22.0f);
        EXPECT_NEAR(body->GetRelativeVelocity().x, -6.0f, 1e-4f);
    }
}

TEST_F(ObjectKnockBackTest, WithoutAStatusItOnlyHurtsAndStraightAboveItDoesNotPushSideways)
{
    Start(Post("        Damage = 2\n") + Standing("Plain", 0.5f, 0.0f, false) + Standing("Target", 0.0f));
    Step(2);
    EXPECT_FLOAT_EQ(Get<GenericHealth>("Plain")->m_health, 28.0f);
    EXPECT_EQ(Get<RigidBody>("Plain")->GetRelativeVelocity(), (Vector3{}));
    EXPECT_TRUE(status->Holds(kEffectStun));
    EXPECT_EQ(body->GetRelativeVelocity(), (Vector3{}));
}

class StunOnTriggerTest : public FireTrapTest {};

TEST_F(StunOnTriggerTest, OnlyTheLayersOfItsMaskAreStunned)
{
    struct Row {
        int32_t mask;
        int layer;
        bool stunned;
    };
    // The zone is on layer 8, which meets 1, 3 and 8.
    const Row rows[] = {{-1, 8, true}, {-1, 1, true}, {0, 1, false}, {2, 1, true},
                        {2, 3, false}, {8, 3, true},  {0x100, 8, true}};
    std::string text = "object \"GameManager\"\n    component GameManager\n";
    int i = 0;
    for (const Row& row : rows) {
        const std::string x = std::to_string(100 * i);
        text += "object \"Zone" + std::to_string(i) + "\"\n    position " + x + " 0 0\n" +
                "    component Collision3D\n        Type = 1\n        Dimensions = 3 1 3\n        MaskLayer = 8\n" +
                "    component StunOnTrigger\n        Duration = 1.5\n        BitMask = " +
                std::to_string(row.mask) + "\n";
        text += TargetObject("Visitor" + std::to_string(i), "    position " + x + " 0 20\n") +
                "    component Collision3D\n        Type = 1\n        Dimensions = 1 1 1\n        MaskLayer = " +
                std::to_string(row.layer) + "\n";
        ++i;
    }
    Start(text, "Visitor0");
    for (i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        const std::string name = "Visitor" + std::to_string(i);
        GameObject* v = Find(name.c_str());
        v->GetComponent<RigidBody>()->SetVelocity({});
        v->GetTransform()->SetPosition({100.0f * static_cast<float>(i), 0, 0});
    }
    Step(2);
    for (i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        const std::string name = "Visitor" + std::to_string(i);
        const auto* s = Get<GenericEffectStatus>(name.c_str());
        EXPECT_EQ(s->Holds(kEffectStun), rows[i].stunned) << "mask " << rows[i].mask << " layer " << rows[i].layer;
        if (rows[i].stunned) {
            EXPECT_FLOAT_EQ(s->m_stun.m_duration, 1.5f - kStepDt) << "counted down in the same frame";
        }
    }
}

}  // namespace
