// The steps that restrict the player ship: the ship events they queue, in order, and when; the
// switch-off between a start and an end (names or cinematics, once or every time); the armed forms;
// and the damage step's portions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "game/scenarios/DamageTargetScenario.h"
#include "game/scenarios/DisableShipPartScenario.h"
#include "game/scenarios/DisableShipScenario.h"
#include "game/scenarios/SlowShipScenario.h"
#include "game/ship/GenericHealth.h"
#include "game/common/ShipEventType.h"

namespace {

// Adds the ship's own events to the recorded trace, so their order and frame can be checked in one
// list with the level's start and end events.
class ShipControlTest : public ScenarioFixture {
protected:
    // Listens for ship events 4 to 8 once the level is loaded but before the test runs its frames,
    // so what armed steps send at start is recorded too. A failed ASSERT_TRUE leaves only this
    // helper, not the calling test.
    void LoadShip(const std::string& text)
    {
        Load(text);
        for (int32_t id = 4; id <= 8; ++id)
            ASSERT_TRUE(recorder.ListenGlobal(ShipEventType::MakeKey(id), "ship"));
    }
    // Builds the line the recorder yields for a ship event under the "ship" label given in
    // LoadShip; both must use the same word.
    static std::string Ship(int frame, int id) { return std::to_string(frame) + " level ship " + std::to_string(id); }
};

TEST_F(ShipControlTest, PartsFollowTheBitsInOrder)
{
    struct Case {
        uint32_t bits;
        std::vector<int> ids;  // for parts 0 to 3
    };
    // Bit n decides part n: set gives event 5, clear gives event 4. So 5 (binary 0101) yields 5,
    // 4, 5, 4, while 16 sets only a bit above the four parts and yields the same as 0.
    const Case cases[] = {{0, {4, 4, 4, 4}}, {15, {5, 5, 5, 5}}, {5, {5, 4, 5, 4}}, {16, {4, 4, 4, 4}}};
    std::string text;
    for (const Case& c : cases)
        text += "object \"Parts\"\n    component DisableShipPartScenario\n        EnableBitset = " + std::to_string(c.bits) +
                "\n        ScenarioTriggerId = " + std::to_string(c.bits) + "\n        ScenarioStringId = \"Parts " +
                std::to_string(c.bits) + "\"\n";
    LoadShip(text + "object \"After\"\n    component TimerScenario\n        ScenarioTriggerId = \"Parts 5\"\n");
    RunTo(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        // Drops the earlier cases' lines; the comparison below is with the whole trace.
        recorder.Clear();
        // Taken before the event is queued: the trigger is heard kEventDelay frames from now, and
        // the step's start and its four ship events follow one frame later.
        const int at = Frame() + kEventDelay;
        Say(LEVEL_EVENT_END, std::to_string(c.bits));
        RunTo(at + 2);
        std::vector<std::string> expected = {Line(at, kEnd, std::to_string(c.bits)),
                                             Line(at + 1, kStart, "Parts " + std::to_string(c.bits))};
        for (int id : c.ids)
            expected.push_back(Ship(at + 1, id));
        EXPECT_EQ(Trace(), expected) << "no end, so the step chained on it never starts";
    }
}

TEST_F(ShipControlTest, TheShipIsOffBetweenStartAndEnd)
{
    // Once and Every share both triggers and differ only in OnlyOnce, which Once leaves at its
    // default. Moored is armed and has no end trigger, so it switches the ship off and never on
    // again.
    LoadShip(R"(
object "Once"
    component DisableShipScenario
        ScenarioTriggerStartID = Storm
        ScenarioTriggerEndID = Calm
        ScenarioStringId = Once
object "Every time"
    component DisableShipScenario
        ScenarioTriggerStartID = Storm
        ScenarioTriggerEndID = Calm
        ScenarioStringId = Every
        OnlyOnce = 0
object "Film"
    component DisableShipScenario
        ListenCinematicEvent = 1
        ScenarioStringId = Film
object "Slow"
    component SlowShipScenario
        IsTriggered = 1
        SpeedRemainDecimal = 0.5
object "Moored"
    component DisableShipScenario
        IsTriggered = 1
)");
    RunTo(0);
    // Two full pairs separate the once-only step from the repeating one. Each event is heard
    // before the next is queued.
    for (int pair = 0; pair < 2; ++pair) {
        Say(LEVEL_EVENT_START, "Storm");
        RunTo(Frame() + kEventDelay);
        Say(LEVEL_EVENT_END, "Calm");
        RunTo(Frame() + kEventDelay);
    }
    // 4 and 5 stand in the event type's place here, so they are level events, not the ship events
    // of the same numbers. Film takes 4 as its start and 5 as its end.
    Say(4, "");
    RunTo(Frame() + kEventDelay);
    Say(5, "");
    // The extra frame lets Film's own end reach the trace, one frame after its trigger is heard.
    RunTo(Frame() + kEventDelay + 1);
    const std::vector<std::string> lines = Trace();
    auto count = [&](const std::string& text) { return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
                                                    return l.find(text) != std::string::npos;
                                                }); };
    EXPECT_EQ(count("ship 8"), 1) << "the armed slow step cuts the speed once";
    EXPECT_EQ(count("START \"Once\""), 1);
    EXPECT_EQ(count("END \"Once\""), 1);
    EXPECT_EQ(count("START \"Every\""), 2);
    EXPECT_EQ(count("END \"Every\""), 2);
    EXPECT_EQ(count("START \"Film\""), 1);
    EXPECT_EQ(count("END \"Film\""), 1);
    // Off: Moored at start, Once and Every, Every, Film; on: Once, Every twice, Film.
    EXPECT_EQ(count("ship 6"), 5);
    // One less than the switch-offs, as Moored has no matching end: 1 + 2 + 1 = 4.
    EXPECT_EQ(count("ship 7"), 4);
    EXPECT_TRUE(Get<DisableShipScenario>("Once")->IsTriggered());
    // After its single pair the step stays triggered but stops listening, which is why the second
    // Storm adds nothing for it.
    EXPECT_FALSE(Get<DisableShipScenario>("Once")->IsListening());
    EXPECT_TRUE(Get<DisableShipScenario>("Every time")->IsListening());
}

using DamageTargetTest = ScenarioFixture;

TEST_F(DamageTargetTest, PortionsComeEachIntervalAndTheLastIsCut)
{
    // Fire, Blast and Wrong sign share one target and one trigger, so Hull's health shows their
    // sum. Blast gives no interval, and the step on Mooring names no target and so damages its own
    // object.
    Load(R"(
object "Hull"
    component GenericHealth
        Health = 100
object "Fire"
    component DamageTargetScenario
        TargetName = Hull
        DamageLimit = 10
        DamagePerInterval = 3
        DamageInterval = 0.25
        ScenarioTriggerId = Go
        ScenarioStringId = Fire
object "Blast"
    component DamageTargetScenario
        TargetName = Hull
        DamageLimit = 150
        DamagePerInterval = 1
        ScenarioTriggerId = Go
        ScenarioStringId = Blast
object "Wrong sign"
    component DamageTargetScenario
        TargetName = Hull
        DamageLimit = 10
        DamagePerInterval = -1
        DamageInterval = 1
        ScenarioTriggerId = Go
        ScenarioStringId = "Wrong sign"
object "Mooring"
    component GenericHealth
        Health = 20
    component DamageTargetScenario
        DamageLimit = 5
        DamagePerInterval = 1
        DamageInterval = 0.0078125
        ScenarioTriggerId = Go
        ScenarioStringId = Sparks
object "Nowhere"
    component DamageTargetScenario
        TargetName = Nobody
        DamageLimit = 1
        DamagePerInterval = 1
        ScenarioTriggerId = Go
        ScenarioStringId = Nowhere
)");
    auto* hull = FindGameObject("Hull")->GetComponent<GenericHealth>();
    auto* fire = Get<DamageTargetScenario>("Fire");
    RunTo(0);
    Say(LEVEL_EVENT_END, "Go");
    const int go = kEventDelay;
    RunTo(go);
    // 100 - 150: Blast deals its whole limit in the trigger's frame, whatever its portion size,
    // and Fire has dealt nothing yet.
    EXPECT_FLOAT_EQ(hull->GetHealth(), -50.0f) << "all at once, with no floor";
    // Half-frame intervals on its own object: two portions a frame, then the last one cut to 1.
    auto* sparks = Get<DamageTargetScenario>("Mooring");
    auto* mooring = FindGameObject("Mooring")->GetComponent<GenericHealth>();
    EXPECT_FLOAT_EQ(sparks->DamageDealt(), 2.0f);
    // One frame is 2/128 s and the interval 1/128 s, so both intervals are used up together.
    // Taking one at a time while strictly past the interval would stop at 1/128 with only one
    // portion dealt.
    EXPECT_FLOAT_EQ(sparks->m_intervalAccumulator, 0.0f);
    RunTo(go + 1);
    EXPECT_FLOAT_EQ(mooring->GetHealth(), 16.0f);
    EXPECT_TRUE(sparks->IsActive());
    RunTo(go + 2);
    // Two more portions would make 6, over the limit of 5, so only 1 is dealt: 20 - 5 = 15.
    EXPECT_FLOAT_EQ(mooring->GetHealth(), 15.0f);
    EXPECT_FALSE(sparks->IsActive());
    // 0.25 s = 16 frames; the accumulator must pass the interval, so a portion every 17th frame at
    // first (the trigger's frame runs an update too); 1/64 s steps leave no remainder to carry.
    RunTo(go + 15);
    EXPECT_FLOAT_EQ(fire->DamageDealt(), 0.0f) << "exactly one interval deals nothing yet";
    RunTo(go + 16);
    // The 17th update brings the accumulator to 17/64 s, past the 16/64 s interval.
    EXPECT_FLOAT_EQ(fire->DamageDealt(), 3.0f);
    RunTo(go + 100 + kEventDelay);
    // Three portions make 9 and the fourth is cut from 3 to 1, so the total lands exactly on the
    // limit.
    EXPECT_FLOAT_EQ(fire->DamageDealt(), 10.0f);
    EXPECT_FALSE(fire->IsActive());
    // A portion whose sign opposes the limit could never reach it, and Nowhere has no object to
    // damage: both steps go inactive, and the loop below checks that neither publishes an end.
    EXPECT_FALSE(Get<DamageTargetScenario>("Wrong sign")->IsActive());
    EXPECT_FALSE(Get<DamageTargetScenario>("Nowhere")->IsActive());
    const std::vector<std::string> lines = Trace();
    // Compares whole lines, so this checks the frame as well as the single occurrence: the end
    // comes one frame after the damage.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), Line(go + 1, kEnd, "Blast")), 1);
    for (const char* refused : {"Wrong sign", "Nowhere"})
        for (const std::string& l : lines)
            EXPECT_EQ(l.find(std::string("END \"") + refused), std::string::npos) << l;
}

}  // namespace
