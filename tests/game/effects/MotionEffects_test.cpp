// The motion effects on a sea the tests set: Bobble's swing and drift and its clock's wrap,
// BellAnim resting a turned object, FloatOnWater holding its height over the waves and WaveTilt
// lying a body on the slope (flat water cancels the pivot's own turn; water one unit higher
// ahead tilts the forward axis up by 45 degrees).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/behaviours/BehaviourScene.h"
#include "game/effects/BellAnim.h"
#include "game/effects/Bobble.h"
#include "game/effects/FloatOnWater.h"
#include "game/effects/MotionTime.h"
#include "game/effects/WaveTilt.h"

namespace {

class MotionEffectsTest : public BehaviourScene {
protected:
    void Start(const std::string& text)
    {
        Load(text);
        WaterSurface* water = WaterSurface::Instance();
        water->waveHeight1 = 0.0f;
        water->waveHeight2 = 0.0f;
        water->waveVel1 = {0.0f, 0.0f};
        water->waveVel2 = {0.0f, 0.0f};
    }
    // Sea height cos(pi/2 z + phase).
    static void SeaAlongZ(float phase)
    {
        WaterSurface* water = WaterSurface::Instance();
        water->waveHeight2 = 1.0f;
        water->waveFreq2 = {0.0f, kPi / 2.0f};
        water->wavePhase2 = {0.0f, phase};
    }
    static Transform* T(const char* name) { return Find(name)->GetTransform(); }
};

TEST_F(MotionEffectsTest, BobbleSwingsAboutItsStartAndDriftsOnAnAxisWithoutSpeed)
{
    Start(R"(
object "Float"
    position 0 2 0
    component Bobble
        Magnitude = 0.5 1 0
        Speed = 0 6.2831855 0
)");
    float lowest = 2.0f, highest = 2.0f;
    for (int frame = 0; frame < 32; ++frame) {
        Step();
        lowest = std::min(lowest, T("Float")->GetPosition().y);
        highest = std::max(highest, T("Float")->GetPosition().y);
    }
    // Swings about 1/(2 pi) either side of the start, back there at each second's end.
    // (Stepped at a sixteenth of a second, the swing comes out a little smaller.)
    EXPECT_NEAR(highest - 2.0f, 1.0f / kTwoPi, 0.04f);
    EXPECT_NEAR(2.0f - lowest, 1.0f / kTwoPi, 0.04f);
    EXPECT_NEAR(T("Float")->GetPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(T("Float")->GetPosition().x, 0.5f * 2.0f, 1e-4f);

    Bobble* bobble = Get<Bobble>("Float");
    bobble->SetTime(kMotionTimeWrap - 0.01f);
    Step();
    EXPECT_NEAR(bobble->Time(), kStepDt - 0.01f, 1e-2f);
    EXPECT_GT(bobble->Time(), 0.0f);
}

TEST_F(MotionEffectsTest, ABellNeverSwingsAndLosesTheTurnItWasGiven)
{
    Start(R"(
object "Bell"
    rotation 0.9238795 0.2 0 0.3826834
    component BellAnim
)");
    Step();
    const Quaternion q = T("Bell")->GetRotation();
    EXPECT_EQ(q.ToEuler(), (Vector3{0.0f, 0.0f, 0.0f}));
    Step(8);
    EXPECT_EQ(Get<BellAnim>("Bell")->Amplitude(), 0.0f);
    EXPECT_EQ(T("Bell")->GetRotation().ToEuler(), (Vector3{0.0f, 0.0f, 0.0f}));
}

TEST_F(MotionEffectsTest, FloatOnWaterKeepsItsOffsetAboveTheWaveAtItsXAndZ)
{
    Start(R"(
object "Buoy"
    position 3 7 0.5
    component FloatOnWater
        YOffSet = 0.5
)");
    SeaAlongZ(0.0f);
    for (float z : {0.5f, 1.0f, 1.7f}) {
        Vector3 p = T("Buoy")->GetPosition();
        p.z = z;
        T("Buoy")->SetPosition(p);
        Step();
        EXPECT_NEAR(T("Buoy")->GetPosition().y, 0.5f + std::cos(kPi / 2.0f * z), 1e-5f) << z;
        EXPECT_EQ(T("Buoy")->GetPosition().x, 3.0f);
    }
}

// The body's own rotation undoes the pivot's, so that its world orientation is the flat heading.
TEST_F(MotionEffectsTest, WaveTiltOnFlatWaterCancelsThePivotsTurn)
{
    Start(R"(
object "Pivot"
    position 4 0 -2
    rotation 0.8660254 0 0.5 0
    component WaveTilt
    object "ShipBody"
)");
    Step(2);
    EXPECT_NEAR(std::fabs(T("ShipBody")->GetRotation().w), 1.0f, 1e-5f);
    const Quaternion world = T("Pivot")->GetRotation() * T("ShipBody")->GetRotation();
    EXPECT_NEAR(world.ForwardAxis().x, std::sin(kPi / 3.0f), 1e-5f);
    EXPECT_NEAR(world.ForwardAxis().y, 0.0f, 1e-5f);
    EXPECT_EQ(T("Pivot")->GetPosition().y, 0.0f);
}

TEST_F(MotionEffectsTest, WaveTiltPitchesTheBodyUp45DegreesWhenTheWaterAheadIsOneUnitHigher)
{
    Start(R"(
object "Pivot"
    component WaveTilt
        ShipWavePivot = Body
    object "Body"
)");
    SeaAlongZ(-kPi / 2.0f);  // height 0 under the pivot, 1 one unit ahead
    Step();
    const Vector3 forward = T("Body")->GetRotation().ForwardAxis();
    EXPECT_NEAR(forward.y, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-5f);
    const Vector3 right = T("Body")->GetRotation().RightAxis();
    EXPECT_NEAR(right.x, 1.0f, 1e-5f);
    EXPECT_NEAR(T("Pivot")->GetPosition().y, 0.0f, 1e-6f);
}

}  // namespace
