// Key 5 in the shipped Enemies scene sets off the boss's burst ahead of the player ship as its
// header says: the warning flashes twice with its alarm, the ball charges and holds, and as it
// bursts the ship camera shakes and every pad rumbles; the burst is gone 7.75 s after the key.
#include <gtest/gtest.h>

#include "game/behaviours/BehaviourScene.h"
#include "game/behaviours/CameraShake.h"
#include "game/enemies/EnemyBoss_BurstAtk.h"
#include "game/menus/WarningGUI.h"

namespace {

constexpr int kKey5 = 0x06;

class BossBurstSceneTest : public BehaviourScene {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        harness.LoadScene("Assets\\Scenes\\Enemies.scn");
        Step(kStepsPerSecond);
    }
};

TEST_F(BossBurstSceneTest, KeyFiveChargesAndBurstsABallUnderAFlashingWarning)
{
    auto* warning = Get<WarningGUI>("WarningGUI");
    auto* picture = Get<GUIImageComp>("WarningGUI");
    auto* alarm = Get<Audio>("WarningGUI");
    auto* shake = Get<CameraShake>("ShipCamera");
    ASSERT_TRUE(warning && picture && alarm && shake);
    EXPECT_EQ(picture->GetColor().a, 0.0f) << "no warning before the key";
    EXPECT_EQ(Count("BossBurst"), 0);

    harness.input().Key(kKey5, true);
    Step();  // the burst is placed; it starts in the next frame
    harness.input().Key(kKey5, false);
    ASSERT_EQ(Count("BossBurst"), 1);
    const Vector3 at = Find("BossBurst")->GetTransform()->GetWorldPosition();
    EXPECT_NEAR(at.z, 60.0f, 1e-3f) << "60 ahead of the ship";
    Step();
    EXPECT_EQ(warning->CurrentState(), WarningGUI::kFadingIn);
    EXPECT_TRUE(alarm->IsPlaying());

    auto* burst = Get<EnemyBoss_BurstAtk>("BossBurst");
    const Transform* ball = Find("Explosion")->GetTransform();
    Step(kStepsPerSecond);
    EXPECT_GT(picture->GetColor().a, 0.9f) << "fully shown after a second";
    Step(39);  // 3.5 s
    EXPECT_EQ(burst->CurrentStage(), EnemyBoss_BurstAtk::kPause);
    EXPECT_NEAR(ball->GetScale().x, 80.0f, 1e-3f) << "80 across at the end of the charge";
    EXPECT_FALSE(shake->IsShaking());
    EXPECT_FALSE(warning->CurrentState() == WarningGUI::kIdle) << "the second flash, as the ball holds";

    Step(10);  // past 4 s: the second flash over, the alarm off
    EXPECT_EQ(warning->CurrentState(), WarningGUI::kIdle);
    EXPECT_EQ(picture->GetColor().a, 0.0f);
    EXPECT_FALSE(alarm->IsPlaying());

    Step(12);  // past 4.75 s: burst
    EXPECT_EQ(burst->CurrentStage(), EnemyBoss_BurstAtk::kExplosion);
    EXPECT_TRUE(shake->IsShaking());
    EXPECT_EQ(InputMgr::Instance().VibrationRequests().size(), 4u);
    const Renderer* glow = Get<Renderer>("Explosion");
    EXPECT_LT(glow->GetColor().a, 1.0f) << "fading";

    Step(3 * kStepsPerSecond);  // past 7.75 s
    EXPECT_EQ(Count("BossBurst"), 0);
    EXPECT_EQ(Count("Explosion"), 0);
}

}  // namespace
