// The event counter: what it counts (after its trigger, one kind and one exact name), when it
// ends, and its targets and loaded counts.
#include <gtest/gtest.h>

#include "ScenarioFixture.h"
#include "game/scenarios/EventCounterScenario.h"

namespace {

using EventCounterScenarioTest = ScenarioFixture;

// Drives one counter through a target of 3, with decoys around each real hit. The trace pins the
// frames of its start and end, and the final count shows that nothing outside its window was
// added.
TEST_F(EventCounterScenarioTest, ItEndsInTheDispatchOfTheThirdMatchingEventAndKeepsItsCount)
{
    Load(R"(
object "Count"
    component EventCounterScenario
        ScenarioTriggerId = Go
        ScenarioStringId = Count
        EventNameId = Hit
        EventNumberTarget = 3
)");
    RunTo(0);
    Say(LEVEL_EVENT_END, "Hit");  // before the trigger: not counted
    // Order matters within a frame: the three events said here are delivered in frame d in the
    // order queued, so "Go" arms the counter between two hits and only the later one counts.
    Say(LEVEL_EVENT_END, "Go");
    Say(LEVEL_EVENT_END, "Hit");  // 1
    RunTo(kEventDelay);
    Say(LEVEL_EVENT_UPDATE, "Hit");  // another kind
    Say(LEVEL_EVENT_END, "hit");     // another name
    Say(LEVEL_EVENT_END, "Miss");
    Say(LEVEL_EVENT_END, "Hit");  // 2
    RunTo(2 * kEventDelay);
    Say(LEVEL_EVENT_END, "Hit");  // 3: the end
    Say(LEVEL_EVENT_END, "Hit");  // after the end, in the same frame: not counted
    // Two frames past the last delivery, because the counter's own end is heard one frame after
    // the hit that caused it (3 * d + 1). A second end, caused by the surplus hit, would show up
    // here too.
    RunTo(3 * kEventDelay + 2);

    const int d = kEventDelay;
    EXPECT_EQ(Trace(), TraceTable({
                           {d, kEnd, "Hit"},
                           {d, kEnd, "Go"},
                           {d, kEnd, "Hit"},
                           {d + 1, kStart, "Count"},
                           {2 * d, kUpdate, "Hit"},
                           {2 * d, kEnd, "hit"},
                           {2 * d, kEnd, "Miss"},
                           {2 * d, kEnd, "Hit"},
                           {3 * d, kEnd, "Hit"},
                           {3 * d, kEnd, "Hit"},
                           {3 * d + 1, kEnd, "Count"},
                       }));
    auto* counter = Get<EventCounterScenario>("Count");
    EXPECT_EQ(counter->m_eventNumberCounter, 3) << "kept for the pause menu";
    EXPECT_FALSE(counter->IsActive());
}

// Six counters share the same events, so each differs from the others only by its settings.
TEST_F(EventCounterScenarioTest, TargetsLoadedCountsArmedCountersAndKinds)
{
    Load(R"(
object "Zero"
    component EventCounterScenario
        ScenarioTriggerId = Go
        ScenarioStringId = Zero
        EventNameId = Hit
object "One"
    component EventCounterScenario
        ScenarioTriggerId = Go
        ScenarioStringId = One
        EventNameId = Hit
        EventNumberTarget = 1
object "Negative"
    component EventCounterScenario
        ScenarioTriggerId = Go
        ScenarioStringId = Negative
        EventNameId = Hit
        EventNumberTarget = -1
object "Loaded"
    component EventCounterScenario
        ScenarioTriggerId = Go
        ScenarioStringId = Loaded
        EventNameId = Hit
        EventNumberTarget = 3
        EventNumberCounter = 2
object "Armed"
    component EventCounterScenario
        IsTriggered = 1
        ScenarioStringId = Armed
        EventNameId = Hit
        EventNumberTarget = 2
object "Updates"
    component EventCounterScenario
        ScenarioTriggerId = Go
        ScenarioStringId = Updates
        EventNameId = Hit
        EventType = LEVEL_EVENT_UPDATE
        EventNumberTarget = 1
)");
    RunTo(0);
    // Queued ahead of "Go", so the counters waiting for that trigger are not listening yet.
    // "Armed" goes to 1 here and reaches its target of 2 with the next hit.
    Say(LEVEL_EVENT_END, "Hit");  // only the armed counter counts it
    Say(LEVEL_EVENT_END, "Go");
    RunTo(kEventDelay);
    Say(LEVEL_EVENT_END, "Hit");
    Say(LEVEL_EVENT_UPDATE, "Hit");
    RunTo(2 * kEventDelay + 2);

    // A target of 0 still needs one hit: "Zero" ends at count 1, not on its trigger. "Negative"
    // counts the same hit but stays active, so a count above the target is not enough when the
    // target is below 0. "Loaded" carries on from 2, and one hit makes 3.
    const struct {
        const char* name;
        int32_t counted;
        bool ended;
    } cases[] = {
        {"Zero", 1, true},      {"One", 1, true},   {"Negative", 1, false},
        {"Loaded", 3, true},    {"Armed", 2, true}, {"Updates", 1, true},
    };
    for (const auto& c : cases) {
        auto* counter = Get<EventCounterScenario>(c.name);
        EXPECT_EQ(counter->m_eventNumberCounter, c.counted) << c.name;
        EXPECT_EQ(counter->IsActive(), !c.ended) << c.name;
        // FrameOf gives -1 for an event never heard. Those that end all do so on the second batch,
        // heard at 2 * kEventDelay + 1.
        EXPECT_EQ(recorder.FrameOf("level", LEVEL_EVENT_END, c.name), c.ended ? 2 * kEventDelay + 1 : -1) << c.name;
    }
    EXPECT_EQ(recorder.FrameOf("level", LEVEL_EVENT_START, "Armed"), -1) << "armed: no start";

    // Only the three kinds a counter hears are read.
    auto* counter = Get<EventCounterScenario>("Negative");
    // A kind outside the three leaves the setting as it was, here the LEVEL_EVENT_END that
    // "Negative" has without naming an EventType.
    ReadProperty(*counter, "EventType", "LEVEL_START");
    EXPECT_EQ(counter->EventId(), LEVEL_EVENT_END);
    ReadProperty(*counter, "EventType", "LEVEL_EVENT_START");
    EXPECT_EQ(WriteProperty(*counter, "EventType"), "LEVEL_EVENT_START");
}

}  // namespace
