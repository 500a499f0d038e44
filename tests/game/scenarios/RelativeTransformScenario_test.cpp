// The relative slide: the four time curves at a quarter, half and the end, the offset taken along
// the target's own axes, a slide that keeps its world line while the parent moves, and the curve
// names read and written.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "game/scenarios/RelativeTransformScenario.h"

namespace {

// Absolute tolerance in world units: the checked positions reach 10, and the sines and the rounded
// quaternion 0.7071068 leave small float errors.
constexpr float kNear = 2e-5f;

using RelativeTransformScenarioTest = ScenarioFixture;

// Four sliders facing +X, each slid 8 forward over 1 s (64 frames) with one curve; a fifth under a
// barge that moves during the slide; one of no time.
constexpr const char* kScene = R"(
object "Linear"
    rotation 0.7071068 0 0.7071068 0
    component RelativeTransformScenario
        ShiftOffset = 0 0 8
        ScenarioTriggerId = Go
        ScenarioStringId = Linear
object "Ease in"
    rotation 0.7071068 0 0.7071068 0
    component RelativeTransformScenario
        ShiftOffset = 0 0 8
        ShiftEasing = EASE_IN
        ScenarioTriggerId = Go
        ScenarioStringId = "Ease in"
object "Ease out"
    rotation 0.7071068 0 0.7071068 0
    component RelativeTransformScenario
        ShiftOffset = 0 0 8
        ShiftEasing = EASE_OUT
        ScenarioTriggerId = Go
        ScenarioStringId = "Ease out"
object "Ease in out"
    rotation 0.7071068 0 0.7071068 0
    component RelativeTransformScenario
        ShiftOffset = 0 0 8
        ShiftEasing = ease_in_out
        ScenarioTriggerId = Go
        ScenarioStringId = "Ease in out"
object "Barge"
    position 0 0 10
    object "Deck"
object "Deck slide"
    component RelativeTransformScenario
        ShiftOffset = 0 4 0
        TargetName = Deck
        ScenarioTriggerId = Go
        ScenarioStringId = "Deck slide"
object "Snap"
    component RelativeTransformScenario
        ShiftDuration = 0
        ShiftOffset = 1 0 0
        ScenarioTriggerId = Go
        ScenarioStringId = Snap
object "Lost"
    component RelativeTransformScenario
        TargetName = Nobody
        ScenarioTriggerId = Go
        ScenarioStringId = Lost
)";

// One trigger starts every step, and the same run is then carried forward from case to case, so
// the cases must stay in ascending order of updates.
TEST_F(RelativeTransformScenarioTest, TheFourCurvesAtAQuarterHalfAndTheEnd)
{
    Load(kScene);
    RunTo(0);
    Say(LEVEL_EVENT_END, "Go");
    // The frame in which "Go" is delivered; all later frame numbers count from it.
    const int go = Frame() + kEventDelay;
    const float pi = kPi;
    struct Case {
        int updates;
        float linear, easeIn, easeOut, easeInOut;  // distance along +X
    };
    // At a quarter of the 8 units EASE_IN is ahead of linear (8 sin(pi/8), about 3.06 against 2),
    // EASE_OUT is behind (about 0.61) and EASE_IN_OUT lies between them (about 1.17). All meet at
    // 8 after 64 updates.
    const Case cases[] = {
        {16, 2.0f, 8.0f * std::sin(pi / 8), 8.0f * (1.0f - std::cos(pi / 8)), 8.0f * (0.5f - 0.5f * std::sin(pi / 4))},
        {32, 4.0f, 8.0f * std::sin(pi / 4), 8.0f * (1.0f - std::cos(pi / 4)), 4.0f},
        {64, 8.0f, 8.0f, 8.0f, 8.0f},
    };
    // The sliders have no parent, so their local position is also their world position.
    auto x = [](const char* name) { return FindGameObject(name)->GetTransform()->GetPosition().x; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.updates);
        // The first update falls in frame go itself, so 16 updates are done by go + 15; hence the
        // - 1.
        RunTo(go + c.updates - 1);
        EXPECT_NEAR(x("Linear"), c.linear, kNear);
        EXPECT_NEAR(x("Ease in"), c.easeIn, kNear);
        EXPECT_NEAR(x("Ease out"), c.easeOut, kNear);
        EXPECT_NEAR(x("Ease in out"), c.easeInOut, kNear);
        // The offset is 8 along the slider's own Z, which its quarter turn points along +X; taken
        // along world axes it would show up here.
        EXPECT_NEAR(FindGameObject("Linear")->GetTransform()->GetPosition().z, 0.0f, kNear);
        // The deck slides up its world line from (0, 0, 10) while the barge drifts away.
        const Vector3 deck = FindGameObject("Deck")->GetTransform()->GetWorldPosition();
        EXPECT_NEAR(deck.x, 0.0f, kNear);
        EXPECT_NEAR(deck.y, 4.0f * c.updates / 64.0f, kNear);
        EXPECT_NEAR(deck.z, 10.0f, kNear);
        Transform* barge = FindGameObject("Barge")->GetTransform();
        // Moved only after the checks, because the deck is carried along until the step's next
        // update puts it back on its line. The barge stands at z 13 for the second case and 16 for
        // the third, yet the deck must still read 10.
        barge->SetPosition(barge->GetPosition() + Vector3{0.0f, 0.0f, 3.0f});
    }
    // With no duration the whole offset lands in one update, without a curve, so the comparison
    // can be exact.
    EXPECT_EQ(FindGameObject("Snap")->GetTransform()->GetPosition(), (Vector3{1.0f, 0.0f, 0.0f}));
    RunTo(go + 63 + kEventDelay);
    std::vector<std::string> expected = {Line(go, kEnd, "Go")};
    for (const char* name : {"Lost", "Snap", "Deck slide", "Ease in out", "Ease out", "Ease in", "Linear"}) {
        expected.push_back(Line(go + 1, kStart, name));
        // Without its target the step ends while handling the trigger, so its end arrives in the
        // same frame as its start.
        if (std::string(name) == "Lost")
            expected.push_back(Line(go + 1, kEnd, name));
    }
    // Snap finishes in its first update, in frame go, and the end event takes kEventDelay frames
    // to arrive.
    expected.push_back(Line(go + kEventDelay, kEnd, "Snap"));
    for (const char* name : {"Deck slide", "Ease in out", "Ease out", "Ease in", "Linear"})
        expected.push_back(Line(go + 63 + kEventDelay, kEnd, name));
    EXPECT_EQ(ByFrame(Trace()), ByFrame(expected));
}

TEST_F(RelativeTransformScenarioTest, CurveNamesReadWithoutRegardToCaseAndWriteInCapitals)
{
    Load(kScene);
    auto* step = Get<RelativeTransformScenario>("Ease in out");
    // The scene spells this name in small letters.
    EXPECT_EQ(step->m_shiftEasing, RelativeTransformScenario::kEaseInOut);
    EXPECT_EQ(WriteProperty(*step, "ShiftEasing"), "EASE_IN_OUT");
    // The whole name must match: the trailing underscore keeps "Ease_In_Out_" from counting as
    // EASE_IN_OUT, and empty or unknown text also leaves LINEAR.
    for (const char* text : {"LINEAR", "Ease_In_Out_", "", "bounce"}) {
        ReadProperty(*step, "ShiftEasing", text);
        EXPECT_EQ(WriteProperty(*step, "ShiftEasing"), "LINEAR") << text;
    }
    // Set directly to a value that is none of the curves, to reach the writer's fallback text.
    step->m_shiftEasing = 7;
    EXPECT_EQ(WriteProperty(*step, "ShiftEasing"), "ERROR");
}

}  // namespace
