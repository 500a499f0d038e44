// The boss's burst attack: its charge, pause and explosion over time, what it sets off as it
// bursts (the pads' vibration, the camera shake, the warning at its start), its life without the
// objects it looks up, and the shipped prefab's blast on the player ship.
#include "game/enemies/EnemyBoss_BurstAtk.h"

#include <cmath>
#include <string>

#include "../behaviours/BehaviourScene.h"
#include "game/ship/GenericHealth.h"
#include "support/AttachLogic.h"

namespace {

// A burst with both children; the extra text goes under its component, scenery after it.
std::string BurstScene(const std::string& properties = "", const std::string& scenery = "")
{
    return "object \"Burst\"\n"
           "    component EnemyBoss_BurstAtk\n" +
           properties +
           "    object \"ChargePE\"\n"
           "        component ParticleSystem\n"
           "            EmitRate = 0.05\n"
           "    object \"Explosion\"\n"
           "        component Renderer\n"
           "            MeshPath = Primitives.obj\n"
           "            MeshName = Sphere\n"
           "            Color = 1 0.5 0.25 0.6\n" +
           scenery;
}

const char* const kCameraAndWarning = R"(
object "ShipCameraMount"
    object "ShipCamera"
        component CameraShake
object "WarningGUI"
    component GUIImageComp
    component Audio
        AudioClip = Warning.wav
        3DSound = 0
    component WarningGUI
)";

// What the burst showed in its last frame, read as its object is destroyed.
struct LastFrame {
    bool destroyed = false;
    float alpha = -1.0f;
    float scale = -1.0f;
};

// Attached to the burst's object last, so it is destroyed (and deleted) before the burst.
struct LastFrameProbe : LogicComponent {
    const EnemyBoss_BurstAtk* burst = nullptr;
    LastFrame* out = nullptr;
    void OnDestroy() override { *out = {true, burst->Alpha(), burst->Scale()}; }
};

class BurstTest : public BehaviourScene {
protected:
    void Start(const std::string& text, float dt = kStepDt)
    {
        Load(text);
        harness.Step(1, dt);  // the start frame: Start and the first update
        burst = Get<EnemyBoss_BurstAtk>("Burst");
        ASSERT_NE(burst, nullptr);
        model = Find("Explosion")->GetTransform();
        renderer = Get<Renderer>("Explosion");
        particles = Get<ParticleSystem>("ChargePE");
        auto* probe = AttachLogic(*LogicSystem::Instance(), Find("Burst"), new LastFrameProbe);
        probe->burst = burst;
        probe->out = &last;
        probe->MarkStarted();
    }
    // Steps until the update numbered n since the load (the start frame is update 1).
    void StepTo(int n)
    {
        Step(n - updates);
        updates = n;
    }
    float ModelScale() const { return model->GetScale().x; }
    static const std::vector<VibrationRequest>& Vibrations() { return InputMgr::Instance().VibrationRequests(); }

    EnemyBoss_BurstAtk* burst = nullptr;
    Transform* model = nullptr;
    Renderer* renderer = nullptr;
    ParticleSystem* particles = nullptr;
    LastFrame last;
    int updates = 1;
};

// dt 1/16 with the defaults: 48 updates of charge, 28 of pause, 48 of explosion, 7.75 s.
TEST_F(BurstTest, ChargesPausesExplodesAndIsGoneAfterSevenAndThreeQuarterSeconds)
{
    Start(BurstScene("", kCameraAndWarning));
    EXPECT_FLOAT_EQ(ModelScale(), 1.0f + 17.0f / 48.0f) << "the charge grows 17 in 3 s";
    StepTo(24);
    EXPECT_FLOAT_EQ(ModelScale(), 9.5f);
    EXPECT_EQ(burst->CurrentStage(), EnemyBoss_BurstAtk::kCharge);
    EXPECT_FLOAT_EQ(particles->m_emitRate, 0.05f) << "the charge particles stream in";

    StepTo(48);
    EXPECT_NEAR(ModelScale(), 18.0f, 1e-4f);
    EXPECT_EQ(burst->CurrentStage(), EnemyBoss_BurstAtk::kPause);
    EXPECT_FLOAT_EQ(particles->m_emitRate, 99999.0f) << "no more charge particles";
    EXPECT_FLOAT_EQ(renderer->GetColor().a, 0.6f) << "the model keeps its own alpha until it bursts";

    StepTo(75);
    EXPECT_EQ(burst->CurrentStage(), EnemyBoss_BurstAtk::kPause) << "1.75 s of pause";
    EXPECT_NEAR(ModelScale(), 18.0f, 1e-4f) << "held";
    EXPECT_TRUE(Vibrations().empty());
    auto* shake = Get<CameraShake>("ShipCamera");
    EXPECT_FALSE(shake->IsShaking());

    StepTo(76);
    EXPECT_EQ(burst->CurrentStage(), EnemyBoss_BurstAtk::kExplosion);
    EXPECT_NEAR(ModelScale(), 18.0f, 1e-4f) << "the burst's first frame only starts it";
    EXPECT_TRUE(shake->IsShaking());
    EXPECT_FLOAT_EQ(shake->m_duration, 3.0f);
    EXPECT_FLOAT_EQ(shake->m_radius, 20.0f);
    EXPECT_FLOAT_EQ(shake->m_interval, 0.015f);
    ASSERT_EQ(Vibrations().size(), 4u) << "every pad index, none of them connected";
    for (int pad = 0; pad < 4; ++pad) {
        const VibrationRequest& v = Vibrations()[pad];
        EXPECT_EQ(v.pad, pad);
        EXPECT_EQ(v.low, 1.0f);
        EXPECT_EQ(v.high, 1.0f);
        EXPECT_FLOAT_EQ(v.remaining, 3.0f - kStepDt) << "aged by the frame that queued it";
        EXPECT_FLOAT_EQ(v.fade, 2.25f) << "full strength for the first quarter";
    }

    StepTo(100);
    EXPECT_NEAR(renderer->GetColor().a, 0.5f, 1e-5f) << "half faded after 1.5 s";
    EXPECT_FLOAT_EQ(renderer->GetColor().r, 1.0f);
    EXPECT_FLOAT_EQ(renderer->GetColor().g, 0.5f) << "the colour kept";
    EXPECT_NEAR(ModelScale(), 22.5f, 1e-4f) << "3 a second";

    StepTo(123);
    ASSERT_NE(Find("Burst"), nullptr);
    EXPECT_NEAR(renderer->GetColor().a, 1.0f / 48.0f, 1e-5f);
    StepTo(124);
    EXPECT_EQ(Find("Burst"), nullptr) << "gone at the end of the frame the explosion ends in";
    EXPECT_EQ(Find("Explosion"), nullptr) << "with its children";
    EXPECT_TRUE(last.destroyed);
    EXPECT_NEAR(last.alpha, 0.0f, 1e-5f) << "faded out in its last frame";
    EXPECT_NEAR(last.scale, 27.0f, 1e-4f);
}

TEST_F(BurstTest, StartFlashesTheWarningAndAStageOverrunIsDropped)
{
    // The warning comes first in the scene, which starts the burst before it: the warning
    // flashes all the same. Updates of 0.4 s: the charge of 1 s ends in the third (1.2 s); the
    // 0.2 s past its end is dropped, so the pause of 0.5 s ends in the second update after it,
    // not in the first.
    Start(kCameraAndWarning +
              BurstScene("        FuseDuration = 1\n        PauseDuration = 0.5\n        ExplosionDuration = 0.5\n"),
          0.4f);
    auto* warning = Get<WarningGUI>("WarningGUI");
    EXPECT_EQ(warning->CurrentState(), WarningGUI::kFadingIn);
    EXPECT_TRUE(Get<Audio>("WarningGUI")->IsPlaying());

    harness.Step(2, 0.4f);
    EXPECT_EQ(burst->CurrentStage(), EnemyBoss_BurstAtk::kPause);
    harness.Step(1, 0.4f);
    EXPECT_EQ(burst->CurrentStage(), EnemyBoss_BurstAtk::kPause) << "0.4 s into the pause, not 0.6";
    harness.Step(1, 0.4f);
    EXPECT_EQ(burst->CurrentStage(), EnemyBoss_BurstAtk::kExplosion);
    harness.Step(1, 0.4f);
    EXPECT_NE(Find("Burst"), nullptr) << "0.4 s into the explosion of 0.5";
    EXPECT_NEAR(renderer->GetColor().a, 0.2f, 1e-5f);
    harness.Step(1, 0.4f);
    EXPECT_EQ(Find("Burst"), nullptr);
    EXPECT_EQ(last.alpha, 0.0f) << "its last frame is drawn clear, not below zero";
}

TEST_F(BurstTest, RunsThroughWithoutWarningOrCameraAndSaysWhatItNeeds)
{
    struct Case {
        const char* what;
        std::string scene;
        std::string stderrText;
    };
    const Case cases[] = {
        {"no warning and no camera: silent", BurstScene(), ""},
        {"a camera without its shake",
         BurstScene("", "object \"ShipCamera\"\n"),
         "EnemyBoss_BurstAtk on \"Burst\": object \"ShipCamera\" has no CameraShake\n"},
        {"no children",
         "object \"Burst\"\n    component EnemyBoss_BurstAtk\n",
         "EnemyBoss_BurstAtk on \"Burst\": no ParticleSystem \"ChargePE\" below it\n"
         "EnemyBoss_BurstAtk on \"Burst\": no Renderer \"Explosion\" below it\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        Load(c.scene);
        Step(100);
        EXPECT_EQ(Vibrations().size(), 4u) << c.what << ": the pads rumble all the same";
        Step(23);
        ASSERT_NE(Find("Burst"), nullptr) << c.what;
        Step();
        EXPECT_EQ(Find("Burst"), nullptr) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrText) << c.what;
    }
}

TEST_F(BurstTest, ZeroDurationsSkipTheirStageWithoutDividingByZero)
{
    Start(BurstScene("        FuseDuration = 0\n        PauseDuration = 0\n        ExplosionDuration = 0\n"));
    EXPECT_FLOAT_EQ(ModelScale(), 18.0f) << "a charge of no length starts at its end";
    EXPECT_EQ(burst->CurrentStage(), EnemyBoss_BurstAtk::kPause);
    Step();
    EXPECT_EQ(burst->CurrentStage(), EnemyBoss_BurstAtk::kExplosion);
    Step();
    EXPECT_EQ(Find("Burst"), nullptr) << "an explosion of no length lasts a frame";
    EXPECT_EQ(last.alpha, 0.0f);
    EXPECT_TRUE(std::isfinite(last.scale));
}

// The shipped prefab's blast: the ship inside the charging ball is not touched; the blast hurts
// it once as the ball bursts, and leaves a ship beyond its reach alone.
TEST_F(BurstTest, TheShippedBlastHurtsTheShipOnceAsItBursts)
{
    // A player ship's hull (layer 1) with 100 health, z ahead of the burst.
    const auto hull = [](const char* name, const char* z) {
        return std::string("object \"") + name + "\"\n    position 0 0 " + z + "\n" +
               "    component GenericHealth\n        Health = 100\n"
               "    component Collision3D\n        Type = 1\n        Dimensions = 3 1 6\n        MaskLayer = 1\n"
               "    component RigidBody\n        GravityEnabled = 0\n";
    };
    testing::internal::CaptureStderr();  // the shield controller alone, without its shields
    Load("object \"GameManager\"\n    component GameManager\n"
         "object \"ShieldController\"\n    component ShipShieldsController\n" +
         hull("Near Ship", "25") + hull("Far Ship", "200") + "include \"BossBurst.pf\"\n");
    auto* nearHealth = Get<GenericHealth>("Near Ship");
    auto* farHealth = Get<GenericHealth>("Far Ship");
    Step(4 * kStepsPerSecond);  // charge and most of the pause, the ship inside the ball
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(nearHealth->GetHealth(), 100.0f) << "the charging ball does not hurt";
    Step(2 * kStepsPerSecond);
    EXPECT_EQ(nearHealth->GetHealth(), 75.0f) << "the burst hurts once";
    Step(3 * kStepsPerSecond);
    EXPECT_EQ(Find("BossBurst"), nullptr);
    EXPECT_EQ(nearHealth->GetHealth(), 75.0f) << "once only";
    EXPECT_EQ(farHealth->GetHealth(), 100.0f) << "beyond the blast's reach";
}

}  // namespace
