// The battering ram's hits and the look of the armed ram: an enemy with health that begins
// touching the ram is hit once per contact with damage, shake, effect, rumble on every pad and
// sound; one without health, or on another layer, is not touched. The flash grows and fades to
// its end scale, then the steady effect shows; putting the ram away hides it all and the next
// arming starts the flash afresh.
#include "game/ship/Ram.h"

#include <gtest/gtest.h>

#include "game/behaviours/BehaviourScene.h"
#include "game/behaviours/CameraShake.h"
#include "game/ship/GenericHealth.h"
#include "game/ship/ShipRammingEffect.h"

namespace {

class RamTest : public BehaviourScene {
protected:
    // The ram at the origin; the target (box of half-size 1) at targetX, on layer, with or without
    // health.
    void Start(float targetX, int layer, bool health)
    {
        Load(R"(
object "GameManager"
    component GameManager
object "ShipCamera"
    component CameraShake
object "PlayerBatteringRam"
    position 0 1 0
    component Collision3D
        Type = 1
        Dimensions = 1 1 1
        MaskLayer = 2
    component Audio
    component Ram
        RamHitExplosion = SmallExplosion.pf
object "Target"
    position )" + std::to_string(targetX) + R"( 1 0
    component Collision3D
        Type = 1
        Dimensions = 1 1 1
        MaskLayer = )" + std::to_string(layer) + "\n" +
             (health ? "    component GenericHealth\n        Health = 100\n" : ""));
        Step(2);
    }
};

TEST_F(RamTest, AnEnemyTouchingTheRamIsHitOncePerContact)
{
    Start(1.5f, 3, true);
    GenericHealth* health = Get<GenericHealth>("Target");
    ASSERT_NE(health, nullptr);
    Step(4);  // the contact stays
    EXPECT_FLOAT_EQ(health->GetHealth(), 75.0f);
    EXPECT_TRUE(Get<CameraShake>("ShipCamera")->IsShaking());
    const auto& rumble = InputMgr::Instance().VibrationRequests();
    ASSERT_EQ(rumble.size(), 4u);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(rumble[p].pad, p);
        EXPECT_EQ(rumble[p].low, 1.0f);
        EXPECT_EQ(rumble[p].high, 1.0f);
        EXPECT_FLOAT_EQ(rumble[p].fade, 0.75f);
    }
    GameObject* effect = Find("SmallExplosion");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetTransform()->GetPosition(), (Vector3{0.0f, 1.0f, 0.0f}));

    // Apart and together again: a new contact, a new hit.
    Find("Target")->GetTransform()->SetPosition({10.0f, 1.0f, 0.0f});
    Step(2);
    Find("Target")->GetTransform()->SetPosition({1.5f, 1.0f, 0.0f});
    Step(2);
    EXPECT_FLOAT_EQ(health->GetHealth(), 50.0f);
}

TEST_F(RamTest, WithoutHealthNothingHappens)
{
    Start(1.5f, 3, false);
    Step(4);
    EXPECT_FALSE(Get<CameraShake>("ShipCamera")->IsShaking());
    EXPECT_TRUE(InputMgr::Instance().VibrationRequests().empty());
    EXPECT_EQ(Find("SmallExplosion"), nullptr);
}

TEST_F(RamTest, ADestructibleIsNotAnEnemy)
{
    Start(1.5f, 10, true);
    Step(4);
    EXPECT_FLOAT_EQ(Get<GenericHealth>("Target")->GetHealth(), 100.0f);
    EXPECT_TRUE(InputMgr::Instance().VibrationRequests().empty());
}

class RammingEffectTest : public BehaviourScene {
protected:
    // Growing 100 a second, the flash takes four frames from 0.01 to 25.
    void SetUp() override
    {
        Load(R"(
object "RamEffects"
    position 3 1 2
    rotation 0.7071068 0 0.7071068 0
    component ShipRammingEffect
        StartEffScaleSpd = 100
        StartEffPf = RamFlash.pf
    object "RamEffMid"
        rotation 0.9238795 0 0 0.3826834
        component RigidBody
            GravityEnabled = 0
        object "RamEffMidImg"
            component Renderer
                MeshPath = Primitives.obj
                MeshName = Box
)");
        Step();
        effect = Get<ShipRammingEffect>("RamEffects");
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(effect->Flash(), nullptr);
        flash = effect->Flash()->GetTransform();
        startImage = Get<Renderer>("RamEffStartImg");
        midImage = Get<Renderer>("RamEffMidImg");
        midBody = Get<RigidBody>("RamEffMid");
        ASSERT_NE(startImage, nullptr);
        ASSERT_NE(midImage, nullptr);
        ASSERT_NE(midBody, nullptr);
    }
    void ExpectIdle() const
    {
        EXPECT_FALSE(effect->IsGrowing());
        EXPECT_FALSE(startImage->IsActive());
        EXPECT_FALSE(midImage->IsActive());
        EXPECT_FALSE(midBody->IsActive());
    }

    ShipRammingEffect* effect = nullptr;
    Transform* flash = nullptr;
    Renderer* startImage = nullptr;
    Renderer* midImage = nullptr;
    RigidBody* midBody = nullptr;
};

TEST_F(RammingEffectTest, TheFlashGrowsAndFadesThenTheSteadyEffectShows)
{
    ExpectIdle();
    effect->SetRamming(true);
    EXPECT_EQ(flash->GetPosition(), (Vector3{3.0f, 1.0f, 2.0f}));
    EXPECT_NEAR(flash->GetRotation().y, 0.7071068f, 1e-5f);
    EXPECT_FLOAT_EQ(flash->GetScale().x, 0.01f);
    EXPECT_TRUE(startImage->IsActive());
    EXPECT_EQ(startImage->GetColor().a, 1.0f);

    const float fade = 100.0f / (25.0f - 0.01f);
    Step();
    EXPECT_FLOAT_EQ(flash->GetScale().x, 0.01f + 100.0f * kStepDt);
    EXPECT_NEAR(startImage->GetColor().a, 1.0f - fade * kStepDt, 1e-6f);
    Step(2);
    EXPECT_TRUE(effect->IsGrowing());
    EXPECT_FALSE(midImage->IsActive());
    Step();
    EXPECT_FALSE(effect->IsGrowing());
    EXPECT_EQ(flash->GetScale(), (Vector3{25.0f, 25.0f, 25.0f}));
    EXPECT_EQ(startImage->GetColor().a, 0.0f);
    EXPECT_FALSE(startImage->IsActive());
    EXPECT_TRUE(midImage->IsActive());
    EXPECT_TRUE(midBody->IsActive());
    EXPECT_EQ(Find("RamEffMid")->GetTransform()->GetRotation().ToEuler(), (Vector3{0.0f, 0.0f, 0.0f}));

    effect->SetRamming(false);
    ExpectIdle();
}

TEST_F(RammingEffectTest, PuttingTheRamAwayMidFlashHidesItAndTheNextArmingRestartsIt)
{
    effect->SetRamming(true);
    Step(2);
    effect->SetRamming(false);
    ExpectIdle();
    Step(4);
    ExpectIdle();
    effect->SetRamming(true);
    EXPECT_FLOAT_EQ(flash->GetScale().x, 0.01f);
    EXPECT_EQ(startImage->GetColor().a, 1.0f);
    EXPECT_TRUE(startImage->IsActive());
}

}  // namespace
