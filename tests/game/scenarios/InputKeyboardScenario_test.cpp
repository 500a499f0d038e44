// The waits for the player, on scripted keys and pads: a held key counts once, a count of 0
// announces every press and never ends, the "every pad" form needs a connected pad that presses,
// a held second binding gates the count, and the counts that the armed and loaded forms start from.
#include <gtest/gtest.h>

#include "ScenarioFixture.h"
#include "game/scenarios/InputScenario.h"
#include "game/scenarios/KeyboardScenario.h"

namespace {

using InputKeyboardTest = ScenarioFixture;

constexpr int kSpace = 0x39, kEnter = 0x1C, kShift = 0x2A;

TEST_F(InputKeyboardTest, KeysCountOncePerPressAfterTheTrigger)
{
    Load(R"(
object "Twice"
    component KeyboardScenario
        Key = SPACE
        Press Count = 2
        ScenarioTriggerId = Go
        ScenarioStringId = Twice
object "Each"
    component KeyboardScenario
        Key = ENTER
        Press Count = 0
        ScenarioTriggerId = Go
        ScenarioStringId = Each
object "Unknown"
    component KeyboardScenario
        Key = ENTER
)");
    auto* unknown = Get<KeyboardScenario>("Unknown");
    ReadProperty(*unknown, "Key", "NO_SUCH_KEY");
    EXPECT_EQ(WriteProperty(*unknown, "Key"), "ENTER") << "an unknown name keeps the key";
    auto& keys = harness.input().keys;
    keys[kSpace] = 0x80;  // before the trigger: not counted
    RunTo(0);
    keys[kSpace] = 0;
    Say(LEVEL_EVENT_END, "Go");
    RunTo(kEventDelay + 1);
    const int armed = kEventDelay + 1;
    keys[kSpace] = 0x80;  // held over three frames: one press
    keys[kEnter] = 0x80;
    RunTo(armed + 3);
    keys[kSpace] = keys[kEnter] = 0;
    RunTo(armed + 4);
    keys[kSpace] = keys[kEnter] = 0x80;  // second press of each
    RunTo(armed + 5);
    keys[kSpace] = keys[kEnter] = 0;
    RunTo(armed + 5 + kEventDelay + 2);
    EXPECT_EQ(ByFrame(Trace()), ByFrame(TraceTable({
                                    {kEventDelay, kEnd, "Go"},
                                    {armed, kStart, "Each"},
                                    {armed, kStart, "Twice"},
                                    {armed + 1 + kEventDelay, kUpdate, "Each"},
                                    {armed + 5 + kEventDelay, kUpdate, "Each"},
                                    {armed + 5 + kEventDelay, kEnd, "Twice"},
                                })));
    EXPECT_TRUE(Get<KeyboardScenario>("Each")->IsActive()) << "a count of 0 never ends";
}

TEST_F(InputKeyboardTest, BindingsCountPressesOnThePadsAndWaitForTheHeldBinding)
{
    Load(R"(
object "Any pad"
    component InputScenario
        IsTriggered = 1
        Input = X_BTN_A
        InputXboxAll = 1
        ScenarioStringId = "Any pad"
object "Keyboard on every pad"
    component InputScenario
        IsTriggered = 1
        Input = SPACE
        InputXboxAll = 1
        ScenarioStringId = "Keyboard on every pad"
object "Shifted"
    component InputScenario
        Input = SPACE
        InputSecondary = LEFTSHIFT
        Input Count = 0
        ScenarioStringId = Shifted
object "Loaded past"
    component InputScenario
        IsTriggered = 1
        Input = SPACE
        Input Count = 1
        Input Counter[Read Only] = 2
        ScenarioStringId = "Loaded past"
object "Armed at zero"
    component InputScenario
        IsTriggered = 1
        Input = SPACE
        Input Count = 0
        ScenarioStringId = "Armed at zero"
)");
    RunTo(0);
    EXPECT_FALSE(Get<InputScenario>("Armed at zero")->IsActive()) << "its counter already equals its count";
    Get<InputScenario>("Shifted")->SetIsTriggered(true);  // armed after its start, it stays on
    auto& input = harness.input();
    input.keys[kSpace] = 0x80;  // no pad connected: the every-pad forms never count; not shifted
    RunTo(1);
    input.keys[kSpace] = 0;
    RunTo(2);
    input.keys[kShift] = 0x80;
    input.keys[kSpace] = 0x80;  // shifted press
    input.connected[2] = true;
    input.pads[2].buttons = 0x1000;
    input.pads[2].packet = 1;
    RunTo(3 + kEventDelay);
    EXPECT_EQ(ByFrame(Trace()), ByFrame(TraceTable({
                                    {3 + kEventDelay, kEnd, "Any pad"},
                                    {3 + kEventDelay, kEnd, "Keyboard on every pad"},
                                    {3 + kEventDelay, kUpdate, "Shifted"},
                                })));
    EXPECT_TRUE(Get<InputScenario>("Loaded past")->IsActive()) << "a counter past the count never meets it";
}

}  // namespace
