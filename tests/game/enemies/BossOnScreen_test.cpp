// The shipped Boss scene drawn as a player sees it from the ship's camera: the pale blue shield
// bubble over the fortress while its generators stand, and the red core risen out of the open
// well in the core phase. TW_KEEP_FRAME=1 keeps both frames as files for a look. Drawing is what
// takes the time here, so the test draws as few frames as the phases allow.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BossFixture.h"
#include "engine/core/SceneMgr.h"
#include "game/behaviours/LockOntoTarget.h"
#include "game/enemies/BossCinematicSpawner.h"
#include "game/enemies/EnemyBoss.h"
#include "game/enemies/EnemyBoss_LidSys.h"
#include "game/enemies/EnemyBoss_ShieldSys.h"
#include "game/ship/GenericHealth.h"
#include "support/EngineOnScreen.h"

namespace {

// Every frame is drawn, and drawing is what takes the time: the waits for the boss's phases step
// a fifth of a second a frame, and the frames read are drawn after a few steps at the game's own
// frame time (EngineHarness::kGameDt, which the camera shake's steps are made for).
constexpr float kWaitDt = 1.0f / 5.0f;
constexpr int kSecond = 5;  // frames at kWaitDt
constexpr int kSettleFrames = 3;

class BossOnScreenTest : public onscreen::EngineOnScreenTest {
protected:
    // Steps until done() holds (at most limit frames of kWaitDt), then a few at the game's frame
    // time before a frame is read.
    template <class F>
    bool StepUntil(F done, int limit)
    {
        for (int i = 0; i < limit && !done(); ++i)
            harness().Step(1, kWaitDt);
        harness().Step(kSettleFrames, EngineHarness::kGameDt);
        return done();
    }
    // The frame's pixel where the ship's camera sees a world point.
    bool PixelAt(const std::vector<uint8_t>& rgba, const Vector3& world, onscreen::Rgb8& out)
    {
        const GameObject* camera = FindGameObject("ShipCamera");
        int x = 0;
        int y = 0;
        if (!camera || !camera->GetCamera() || !ScreenPixel(*camera->GetCamera(), world, x, y))
            return false;
        out = FramePixel(rgba, x, y);
        return true;
    }
    void Keep(const std::vector<uint8_t>& rgba, const char* name, bool failed)
    {
        if (failed || std::getenv("TW_KEEP_FRAME"))
            std::printf("boss frame: %s\n", onscreen::WriteFramePpm(rgba, "tw-boss", name).c_str());
    }
};

TEST_F(BossOnScreenTest, TheShieldBubbleAndTheOpenCoreShow)
{
    harness().Step(1, EngineHarness::kGameDt);
    harness().LoadScene("Assets\\Scenes\\Boss.scn");
    // The boss drops in three times as fast.
    if (auto* spawner = ComponentOf<BossCinematicSpawner>("BossSpawner"))
        spawner->m_fallSpeed *= 3.0f;
    EnemyBoss* boss = nullptr;
    ASSERT_TRUE(StepUntil([&] { return (boss = ComponentOf<EnemyBoss>("Boss")) != nullptr; }, kSecond));
    // Drawing every frame is slow: the boss turns and fires in a fraction of its time here.
    ComponentOf<LockOntoTarget>("Boss")->m_turnSpeedY = 10.0f;
    boss->m_gunDuration = 0.5f;
    // The ship outlasts the fight: a sunk ship would end the level under its prompt.
    if (GenericHealth* hull = ComponentOf<GenericHealth>("PlayerShip"))
        hull->m_health = 100000.0f;
    ASSERT_TRUE(StepUntil([&] { return boss->GetState() == EnemyBoss::kGunFire; }, 20 * kSecond));

    // Above the fortress's crown, inside the bubble: sky before the shield, bubble after.
    const Vector3 aboveCrown{0.0f, 11.0f, 0.0f};
    std::vector<uint8_t> before;
    ASSERT_TRUE(ReadFrame(before));
    onscreen::Rgb8 sky{};
    ASSERT_TRUE(PixelAt(before, aboveCrown, sky));

    auto* shields = ComponentOf<EnemyBoss_ShieldSys>("Boss_Shields");
    ASSERT_NE(shields, nullptr);
    ASSERT_TRUE(StepUntil([&] { return shields->GetShieldState() == EnemyBoss_ShieldSys::kUp; }, 10 * kSecond));
    std::vector<uint8_t> shieldUp;
    ASSERT_TRUE(ReadFrame(shieldUp));
    onscreen::Rgb8 bubble{};
    ASSERT_TRUE(PixelAt(shieldUp, aboveCrown, bubble));
    const int change = std::abs(bubble[0] - sky[0]) + std::abs(bubble[1] - sky[1]) + std::abs(bubble[2] - sky[2]);
    EXPECT_GT(change, 24) << "sky " << sky[0] << " " << sky[1] << " " << sky[2] << ", bubble " << bubble[0] << " "
                          << bubble[1] << " " << bubble[2];
    Keep(shieldUp, "shield", HasFailure());

    // The generators taken down by hand here (the playthrough shoots them): the core phase.
    for (GameObject* c : GeneratorColliders())
        c->GetComponent<GenericHealth>()->m_health = 0.0f;
    auto* lids = ComponentOf<EnemyBoss_LidSys>("Boss");
    ASSERT_NE(lids, nullptr);
    // Open, and the burst's fireball gone from in front of it.
    ASSERT_TRUE(StepUntil(
        [&] { return lids->GetLidState() == EnemyBoss_LidSys::kOpen && !FindGameObject("BossBurst"); }, 20 * kSecond));
    std::vector<uint8_t> coreOpen;
    ASSERT_TRUE(ReadFrame(coreOpen));
    onscreen::Rgb8 core{};
    ASSERT_TRUE(PixelAt(coreOpen, {0.0f, 4.0f, 0.0f}, core));
    EXPECT_GT(core[0], core[1] + 60) << "the core's red";
    EXPECT_GT(core[0], core[2] + 60);
    Keep(coreOpen, "core", HasFailure());
}

}  // namespace
