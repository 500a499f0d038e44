// The event trace: one line on stdout per level or ship event heard, with the frame counted from
// its start (paused frames too), the type, the id and the payload; it stops listening when removed.
#include <gtest/gtest.h>

#include <string>

#include "../scenarios/ScenarioFixture.h"
#include "game/debug/EventTrace.h"
#include "game/common/ShipEventType.h"

namespace {

using EventTraceTest = ScenarioFixture;

TEST_F(EventTraceTest, PrintsEveryLevelAndShipEventItHearsWithItsFrame)
{
    Load("object \"Trace\"\n    component EventTrace\n");
    const uint32_t before = harness.engine().Events().GlobalObserverCount();
    RunTo(0);
    testing::internal::CaptureStdout();
    Say(LEVEL_EVENT_END, "Gate open");
    Say(2, "Odd");  // an id without a text form
    GameplayComponent::QueueEvent(new LevelEventType(LEVEL_START));
    GameplayComponent::QueueEvent(new ShipEventType(3, new ShipEventData(1, 0x5, 0.5f, 2)));
    GameplayComponent::QueueEvent(new ShipEventType(6));
    RunTo(kEventDelay);
    SetSystemsPaused(true);
    RunTo(kEventDelay + 5);
    SetSystemsPaused(false);
    Say(LEVEL_END, "");
    RunTo(kEventDelay + 5 + kEventDelay);
    const std::string d = std::to_string(kEventDelay);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "EventTrace " + d + " LevelEventType LEVEL_EVENT_END \"Gate open\"\n"
              "EventTrace " + d + " LevelEventType 2 \"Odd\"\n"
              "EventTrace " + d + " LevelEventType LEVEL_START\n"
              "EventTrace " + d + " ShipEventType 3 index 1 mask 0x5 value 0.5 player 2\n"
              "EventTrace " + d + " ShipEventType 6\n"
              "EventTrace " + std::to_string(kEventDelay + 5 + kEventDelay) + " LevelEventType LEVEL_END \"\"\n");

    FindGameObject("Trace")->RemoveComponent<EventTrace>();
    EXPECT_EQ(harness.engine().Events().GlobalObserverCount(), before);
}

}  // namespace
