// The transform step over one trigger: the half circle and the sine ease at a quarter, half and
// the end, Euler angles blended angle by angle (the 190 to -170 case), offsets from the pose at
// the start, channels left alone, and the steps that end at once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "game/scenarios/TransformScenario.h"

namespace {

constexpr float kNear = 2e-5f;

// Targets, then the steps (each over 1 s, 64 frames, unless said), all started by "Go".
constexpr const char* kScene = R"(
object "Arm"
    position -1 0 0
object "Slider"
object "Wheel"
object "Gate"
    rotation -0.08715574 0 0.9961947 0
object "Crate"
    position 2 1 3
object "Bar"
object "Flag"
object "Peg"
object "Arc"
    component TransformScenario
        ShiftDuration = 1
        CircularTranslation = 1
        StartPosition = -1 0 0
        EndPosition = 1 0 0
        TargetName = Arm
        ScenarioTriggerId = Go
        ScenarioStringId = Arc
object "Ease"
    component TransformScenario
        ShiftDuration = 1
        QuadraticShift = 1
        EndPosition = 8 0 0
        TargetName = Slider
        ScenarioTriggerId = Go
        ScenarioStringId = Ease
object "Spin"
    component TransformScenario
        ShiftDuration = 1
        StartRotate = 0 190 0
        EndRotate = 0 -170 0
        TargetName = Wheel
        ScenarioTriggerId = Go
        ScenarioStringId = Spin
object "Swing"
    component TransformScenario
        ShiftDuration = 1
        IsOffset = 1
        EndRotate = 0 20 0
        TargetName = Gate
        ScenarioTriggerId = Go
        ScenarioStringId = Swing
object "Raise"
    component TransformScenario
        ShiftDuration = 1
        IsOffset = 1
        EndPosition = 0 5 0
        TargetName = Crate
        ScenarioTriggerId = Go
        ScenarioStringId = Raise
object "Line"
    component TransformScenario
        ShiftDuration = 1
        CircularTranslation = 1
        EndPosition = 0 4 0
        TargetName = Bar
        ScenarioTriggerId = Go
        ScenarioStringId = Line
object "Snap"
    component TransformScenario
        EndPosition = 0 3 0
        EndScale = 2 2 2
        TargetName = Flag
        ScenarioTriggerId = Go
        ScenarioStringId = Snap
object "Zero"
    component TransformScenario
        ShiftDuration = 0
        EndPosition = 1 1 1
        TargetName = Peg
        ScenarioTriggerId = Go
        ScenarioStringId = Zero
object "Idle"
    component TransformScenario
        ShiftDuration = 2
        ScenarioTriggerId = Go
        ScenarioStringId = Idle
object "Lost"
    component TransformScenario
        ShiftDuration = 1
        EndPosition = 1 0 0
        TargetName = Nobody
        ScenarioTriggerId = Go
        ScenarioStringId = Lost
object "Loaded"
    component TransformScenario
        IsOffset = 1
        InternalStates = 33686016
        ScenarioTriggerId = Never
)";

class TransformScenarioTest : public ScenarioFixture {
protected:
    static Transform* T(const char* name) { return FindGameObject(name)->GetTransform(); }
    static Vector3 Heading(float degrees)
    {
        const float r = degrees * kDegToRad;
        return {std::sin(r), 0.0f, std::cos(r)};
    }
};

TEST_F(TransformScenarioTest, PathsCurvesAndAnglesAtAQuarterHalfAndTheEnd)
{
    Load(kScene);
    RunTo(0);
    Say(LEVEL_EVENT_END, "Go");
    const int go = Frame() + kEventDelay;
    struct Case {
        int updates;             // since the trigger: 16 is a quarter of the time
        Vector3 arm;             // on the half circle about the origin, right-handed about +Y
        float slider;            // 8 x the sine ease
        float wheel;             // heading: 190 down to -170 degrees, through 10 halfway
        float gate;              // heading: from 190 (read as -170) on by 20 degrees
        float crate;             // height: 1 raised by 5
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {16, {-h, 0.0f, h}, 8.0f * (0.5f - 0.5f * h), 100.0f, 195.0f, 2.25f},
        {32, {0.0f, 0.0f, 1.0f}, 4.0f, 10.0f, 200.0f, 3.5f},
        {64, {1.0f, 0.0f, 0.0f}, 8.0f, -170.0f, 210.0f, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.updates);
        RunTo(go + c.updates - 1);
        ExpectNear(T("Arm")->GetPosition(), c.arm);
        EXPECT_NEAR(T("Slider")->GetPosition().x, c.slider, kNear);
        ExpectNear(T("Wheel")->GetRotation().ForwardAxis(), Heading(c.wheel));
        ExpectNear(T("Gate")->GetRotation().ForwardAxis(), Heading(c.gate));
        ExpectNear(T("Crate")->GetPosition(), Vector3{2.0f, c.crate, 3.0f});
        // The axis along the line leaves no circle: the bar goes straight up, never off the line.
        const Vector3 bar = T("Bar")->GetPosition();
        EXPECT_EQ(bar.x, 0.0f);
        EXPECT_EQ(bar.z, 0.0f);
        EXPECT_NEAR(bar.y, 2.0f - 2.0f * std::cos(c.updates / 64.0f * kPi), kNear);
        if (c.updates == 16) {
            // A channel with nothing to change is left to others.
            T("Crate")->SetEulerAnglesDeg(0.0f, 45.0f, 0.0f);
        }
    }
    ExpectNear(T("Crate")->GetRotation().ForwardAxis(), Heading(45.0f));
    auto* arc = Get<TransformScenario>("Arc");
    EXPECT_EQ(arc->m_internalStates, 0x00000104u) << "circular; the position changes, nothing else";
    ExpectNear(arc->m_midUpAxis, Vector3{0.0f, 1.0f, 0.0f});
    ExpectNear(arc->m_midOffset, Vector3{-1.0f, 0.0f, 0.0f});
    // The instant step is at its end pose at once, the step of no time after one update.
    EXPECT_EQ(T("Flag")->GetPosition(), (Vector3{0.0f, 3.0f, 0.0f}));
    EXPECT_EQ(T("Flag")->GetScale(), (Vector3{2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(T("Peg")->GetPosition(), (Vector3{1.0f, 1.0f, 1.0f}));
    // The stored state word wins over the flag read before it.
    EXPECT_FALSE(Get<TransformScenario>("Loaded")->IsOffset());

    RunTo(go + 63 + kEventDelay);
    // The instant step, the one with nothing to change and the one without a target end in their
    // trigger handler.
    std::vector<std::string> expected = {Line(go, kEnd, "Go")};
    for (const char* name : {"Lost", "Idle", "Zero", "Snap", "Line", "Raise", "Swing", "Spin", "Ease", "Arc"}) {
        expected.push_back(Line(go + 1, kStart, name));
        if (std::string(name) == "Lost" || std::string(name) == "Idle" || std::string(name) == "Snap")
            expected.push_back(Line(go + 1, kEnd, name));
    }
    expected.push_back(Line(go + kEventDelay, kEnd, "Zero"));
    for (const char* name : {"Line", "Raise", "Swing", "Spin", "Ease", "Arc"})
        expected.push_back(Line(go + 63 + kEventDelay, kEnd, name));
    EXPECT_EQ(ByFrame(Trace()), ByFrame(expected));
    EXPECT_EQ(Get<TransformScenario>("Idle")->m_shiftTimer, 2.0f);
}

}  // namespace
