// The GUI and icon effects: a GUI image's alpha pulsing between 0 and 1, and icons flying to
// their HUD point, bursting there and going back, under a still parent and under one that moved
// and turned on the way.
#include <gtest/gtest.h>

#include <string>

#include "EffectScene.h"
#include "EffectTest.h"
#include "engine/gui/GUIImageComp.h"
#include "engine/physics/Collision3DSystem.h"
#include "game/effects/Effect_GUIImgFadeInOut.h"
#include "game/effects/FlyingSphereIcon.h"

namespace {

// Updates of a quarter of a second (binary fractions: the steps land on 0 and 1 exactly).
class PulseTest : public GameTest {
protected:
    PulseTest() : GameTest(0.25f) {}
    void LoadImage(const char* fadeIn, float alpha)
    {
        Load(std::string(R"(
object "Warning"
    component GUIImageComp
        Color = 0.3 0.6 0.9 )") + std::to_string(alpha) + R"(
    component Effect_GUIImgFadeInOut
        FadeIn = )" + fadeIn + "\n");
    }
    static float Alpha() { return Get<GUIImageComp>("Warning")->GetColor().a; }
};

TEST_F(PulseTest, TheAlphaRisesToOneFallsToZeroAndRisesAgain)
{
    LoadImage("1", 0.9f);
    Step();
    EXPECT_EQ(Alpha(), 1.0f) << "held at exactly 1";
    EXPECT_FALSE(Get<Effect_GUIImgFadeInOut>("Warning")->m_fadeIn);
    Step();
    EXPECT_EQ(Alpha(), 0.75f);
    Step(3);
    EXPECT_EQ(Alpha(), 0.0f) << "held at exactly 0";
    EXPECT_TRUE(Get<Effect_GUIImgFadeInOut>("Warning")->m_fadeIn);
    Step();
    EXPECT_EQ(Alpha(), 0.25f);
    ExpectColour(Get<GUIImageComp>("Warning")->GetColor(), {0.3f, 0.6f, 0.9f, 0.25f}, "red, green and blue kept");

    LoadImage("0", 0.5f);
    Step();
    EXPECT_EQ(Alpha(), 0.25f) << "a pulse set to fade out starts by falling";
}

// An icon on a holder, its body to fly it 8 units a second along its forward axis, and a catcher
// at its target, 12 units up and 16 ahead in the holder's space.
class FlyingIconTest : public EffectScene {
protected:
    static constexpr float kFlight = 20.0f;  // the distance to the target

    void LoadIcon(int catcherLayer)
    {
        Load(R"(
object "Holder"
    position 5 0 -3
    object "Catcher"
        position 0 13 16
        component Collision3D
            Type = 0
            Dimensions = 0.5 0.5 0.5
            MaskLayer = )" + std::to_string(catcherLayer) + R"(
    object "Icon"
        position 0 1 0
        component RigidBody
            GravityEnabled = 0
            Velocity = 0 0 8
        component Collision3D
            Type = 0
            Dimensions = 0.3 0.3 0.3
            MaskLayer = 8
        component FlyingSphereIcon
            ExplosionPrefab = IconSparkle.pf
            TargetPos = 0 13 16
)");
        Collision3DSystem& collisions = engine().Collisions();
        collisions.EnableLayerPair(1, 8);
        collisions.EnableLayerPair(2, 8);
    }
    static RigidBody* Body() { return Find("Icon")->GetRigidBody(); }
    static Vector3 IconLocal() { return Find("Icon")->GetTransform()->GetPosition(); }
    // Switches the icon's body on, as the scene's toggle does, and steps until the icon bursts
    // (a sparkle appears) or frames run out; the frames taken.
    int Fly(int frames)
    {
        Body()->SetActive(true);
        for (int i = 1; i <= frames; ++i) {
            Step();
            if (Count("IconSparkle") > 0)
                return i;
        }
        return -1;
    }
};

TEST_F(FlyingIconTest, TheIconWaitsThenFliesToItsHudPointBurstsThereAndIsBack)
{
    LoadIcon(1);
    Step(8);
    EXPECT_FALSE(Body()->IsActive()) << "its body is off until something switches it on";
    ExpectNear(IconLocal(), {0.0f, 1.0f, 0.0f}, 0.0f, "it waits where it is");
    ExpectNear(WorldForward(Find("Icon")), Vector3{0.0f, 12.0f, 16.0f}.Normalized(), 1e-4f, "it faces its target");

    const int frames = Fly(3 * kStepsPerSecond);
    ASSERT_GT(frames, 0) << "it reached its HUD point";
    EXPECT_NEAR(static_cast<float>(frames) * kStepDt * 8.0f, kFlight, 1.0f) << "in a straight line";
    ExpectNear(Find("IconSparkle")->GetTransform()->GetWorldPosition(), {5.0f, 13.0f, 13.0f}, 1e-4f,
               "the burst at the target");
    EXPECT_FALSE(Body()->IsActive());
    ExpectNear(IconLocal(), {0.0f, 1.0f, 0.0f}, 0.0f, "back at the start in the same frame");

    // Switched on again it flies again.
    Step(kStepsPerSecond);
    ASSERT_EQ(Count("IconSparkle"), 0);
    EXPECT_GT(Fly(3 * kStepsPerSecond), 0);
}

TEST_F(FlyingIconTest, OnlyTheHullLayerCatchesIt)
{
    LoadIcon(2);
    Step();
    EXPECT_EQ(Fly(4 * kStepsPerSecond), -1) << "a layer 2 collider does not stop it";
    EXPECT_TRUE(Body()->IsActive());
    EXPECT_GT(IconLocal().z, 16.0f) << "flown on past the target";
}

TEST_F(FlyingIconTest, UnderAMovingParentItFliesToAndReturnsToItsPlaceOnTheParent)
{
    LoadIcon(1);
    Step();
    // The holder sails on and turns a quarter to the right before the icon goes.
    Transform* holder = Find("Holder")->GetTransform();
    holder->SetPosition({40.0f, 2.0f, 10.0f});
    holder->SetEulerAnglesDeg(0.0f, 90.0f, 0.0f);
    Step();
    ASSERT_GT(Fly(3 * kStepsPerSecond), 0);
    // (0, 13, 16) on the holder turned to the right: 16 along +X.
    ExpectNear(Find("IconSparkle")->GetTransform()->GetWorldPosition(), {56.0f, 15.0f, 10.0f}, 1e-3f,
               "the burst at the target where the holder now puts it");
    ExpectNear(IconLocal(), {0.0f, 1.0f, 0.0f}, 0.0f, "back at its start on the holder");
}

}  // namespace
