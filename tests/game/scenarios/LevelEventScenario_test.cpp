// The level event relay: its start, its end and the relayed event in one dispatch, LEVEL_START
// relayed to the steps without a trigger name, a relay ignoring its trigger while inactive, and the
// kind of event read from its text form.
#include <gtest/gtest.h>

#include "ScenarioFixture.h"
#include "game/scenarios/LevelEventScenario.h"
#include "game/scenarios/RandomiseScenario.h"
#include "game/scenarios/TimerScenario.h"

namespace {

using LevelEventScenarioTest = ScenarioFixture;

TEST_F(LevelEventScenarioTest, ARelayPublishesItsStartItsEndAndTheRelayedEventTogether)
{
    Load(R"(
object "Go"
    component TimerScenario
        IsTriggered = 1
        ScenarioStringId = Go
object "Fan"
    component LevelEventScenario
        ScenarioTriggerId = Go
        ScenarioStringId = B
        EventNameId = C
object "Kick"
    component LevelEventScenario
        ScenarioTriggerId = Go
        ScenarioStringId = Kick
        EventType = LEVEL_START
        EventNameId = Named
object "After B"
    component TimerScenario
        Duration = 10
        ScenarioTriggerId = B
        ScenarioStringId = "After B"
object "After C"
    component TimerScenario
        Duration = 10
        ScenarioTriggerId = C
        ScenarioStringId = "After C"
object "Unnamed timer"
    component TimerScenario
        Duration = 10
        ScenarioStringId = "Unnamed timer"
object "Unnamed branch"
    component RandomiseScenario
        ScenarioStringId = "Unnamed branch"
)");
    RunTo(10);
    // The timer armed with no duration ends in frame 0. Steps waiting for B and for C start in
    // the same frame; LEVEL_START starts the timer without a trigger name whatever the name, but
    // not the random branch, which wants LEVEL_START named as its (empty) trigger name.
    const int go = kEventDelay;
    EXPECT_EQ(Trace(), TraceTable({
                           {go, kEnd, "Go"},
                           {go + 1, kStart, "B"},
                           {go + 1, kEnd, "B"},
                           {go + 1, kEnd, "C"},
                           {go + 1, kStart, "Kick"},
                           {go + 1, kEnd, "Kick"},
                           {go + 1, "LEVEL_START", "Named"},
                           {go + 2, kStart, "After B"},
                           {go + 2, kStart, "After C"},
                           {go + 2, kStart, "Unnamed timer"},
                       }));
    EXPECT_TRUE(Get<RandomiseScenario>("Unnamed branch")->IsWaiting());
    for (const char* relay : {"Fan", "Kick"}) {
        EXPECT_FALSE(Get<LevelEventScenario>(relay)->IsActive()) << relay;
        EXPECT_TRUE(Get<LevelEventScenario>(relay)->IsTriggered()) << relay;
    }
}

TEST_F(LevelEventScenarioTest, AnInactiveRelayKeepsWaitingAndFiresOnceActiveAgain)
{
    Load(R"(
object "Sleeper"
    component LevelEventScenario
        ScenarioTriggerId = Wake
        ScenarioStringId = Sleeper
        EventType = LEVEL_EVENT_UPDATE
        EventNameId = Progress
)");
    RunTo(0);
    auto* relay = Get<LevelEventScenario>("Sleeper");
    relay->SetActive(false);
    Say(LEVEL_EVENT_END, "Wake");
    RunTo(kEventDelay + 1);
    EXPECT_TRUE(relay->IsWaiting());
    EXPECT_FALSE(relay->IsTriggered());

    relay->SetActive(true);
    Say(LEVEL_EVENT_END, "Wake");
    RunTo(2 * kEventDelay + 2);
    const int second = 2 * kEventDelay + 1;
    EXPECT_EQ(Trace(), TraceTable({
                           {kEventDelay, kEnd, "Wake"},
                           {second, kEnd, "Wake"},
                           {second + 1, kStart, "Sleeper"},
                           {second + 1, kEnd, "Sleeper"},
                           {second + 1, kUpdate, "Progress"},
                       }));
}

TEST_F(LevelEventScenarioTest, TheKindIsReadOnlyFromAnExactKindName)
{
    Load("object \"Relay\"\n    component LevelEventScenario\n");
    auto* relay = Get<LevelEventScenario>("Relay");
    EXPECT_EQ(WriteProperty(*relay, "EventType"), "LEVEL_EVENT_END");
    const struct {
        const char* text;
        int32_t id;
    } cases[] = {
        {"LEVEL_END", LEVEL_END},
        {"level_start", LEVEL_END},  // another letter case keeps the kind
        {"LEVEL_START ", LEVEL_END},
        {"", LEVEL_END},
        {"LEVEL_START", LEVEL_START},
        {"LEVEL_EVENT_START", LEVEL_EVENT_START},
        {kUpdate, LEVEL_EVENT_UPDATE},
        {"Level_Event_End", LEVEL_EVENT_UPDATE},
        {"LEVEL_EVENT_END", LEVEL_EVENT_END},
    };
    for (const auto& c : cases) {
        ReadProperty(*relay, "EventType", c.text);
        EXPECT_EQ(relay->EventId(), c.id) << c.text;
        EXPECT_EQ(WriteProperty(*relay, "EventType"), LevelEventIdName(c.id)) << c.text;
    }
    relay->SetEventType(nullptr);
    EXPECT_EQ(relay->EventId(), LEVEL_EVENT_END);
}

}  // namespace
