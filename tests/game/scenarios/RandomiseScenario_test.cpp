// The random branch: the roll from a generator value, the branch a fixed seed gives and the draw
// again after a reactivation, when it draws (never at its trigger; at once when armed without a
// completion name), and its trigger wanting LEVEL_START named.
#include <gtest/gtest.h>

#include "ScenarioFixture.h"
#include "game/GameRand.h"
#include "game/scenarios/RandomiseScenario.h"

namespace {

// The C library generator seeded with 1 gives these first (mod 10000: 9383, 886, 2777).
constexpr int kSeed1Draws[] = {1804289383, 846930886, 1681692777};

using RandomiseScenarioTest = ScenarioFixture;

TEST(RandomiseScenarioRoll, TheTrueBranchTakesRollsUpToThePercentage)
{
    const struct {
        int r;
        float percent;
        bool isTrue;
    } cases[] = {
        {0, 0.0f, true},     {1, 0.0f, false},    {10000, 0.0f, true},  {5000, 50.0f, true},
        {5001, 50.0f, false}, {9999, 50.0f, false}, {15000, 50.0f, true}, {9999, 100.0f, true},
        {kSeed1Draws[0], 93.83f, true}, {kSeed1Draws[0], 93.82f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RandomiseScenario::IsTrueBranch(c.r, c.percent), c.isTrue) << c.r << " at " << c.percent;

    RandomiseScenario step;
    for (const auto& [in, out] : {std::pair{150.0f, 100.0f}, {-5.0f, 0.0f}, {42.5f, 42.5f}}) {
        step.SetActivationPercentage(in);
        EXPECT_EQ(step.GetActivationPercentage(), out) << in;
    }
}

TEST_F(RandomiseScenarioTest, AFixedSeedPicksTheBranchAndAReactivatedStepDrawsAgain)
{
    GameRand::Seed(1);
    Load(R"(
object "Coin"
    component RandomiseScenario
        ActivationPercentage = 50
        ScenarioTriggerId = Go
        ScenarioStringId = Coin
        EventCompleteId = Done
        RandomisedTrueId = Heads
        RandomisedFalseId = Tails
)");
    RunTo(0);
    Say(LEVEL_EVENT_END, "Go");
    Say(LEVEL_EVENT_END, "Done");  // in the trigger's own frame, after it
    RunTo(kEventDelay + 1);
    Say(LEVEL_EVENT_END, "Done");  // ended: ignored
    RunTo(2 * kEventDelay + 1);
    Get<RandomiseScenario>("Coin")->SetActive(true);
    Say(LEVEL_EVENT_END, "Done");
    RunTo(3 * kEventDelay + 2);

    const int d = kEventDelay;
    EXPECT_EQ(Trace(), TraceTable({
                           {d, kEnd, "Go"},
                           {d, kEnd, "Done"},
                           {d + 1, kStart, "Coin"},
                           {d + 1, kEnd, "Tails"},  // 93.83 > 50; the branch comes before the end
                           {d + 1, kEnd, "Coin"},
                           {2 * d + 1, kEnd, "Done"},
                           {3 * d + 1, kEnd, "Done"},
                           {3 * d + 2, kEnd, "Heads"},  // 8.86
                           {3 * d + 2, kEnd, "Coin"},
                       }));
    EXPECT_EQ(GameRand::Next(), kSeed1Draws[2]) << "two draws";
}

TEST_F(RandomiseScenarioTest, ArmedStepsDrawAtOnceOrWaitAndATriggerNeverDraws)
{
    GameRand::Seed(1);
    Load(R"(
object "Armed now"
    component RandomiseScenario
        IsTriggered = 1
        ActivationPercentage = 100
        ScenarioStringId = "Armed now"
        RandomisedTrueId = "Now true"
object "Armed waiting"
    component RandomiseScenario
        IsTriggered = 1
        ScenarioStringId = "Armed waiting"
        EventCompleteId = Done
        RandomisedFalseId = "Later false"
object "Blank"
    component RandomiseScenario
        ActivationPercentage = 100
        ScenarioStringId = Blank
        RandomisedTrueId = "Blank true"
)");
    RunTo(0);
    Say(LEVEL_START, "x");  // an empty trigger name wants LEVEL_START named ""
    Say(LEVEL_START, "");
    Say(LEVEL_EVENT_END, "Done");
    RunTo(kEventDelay);
    EXPECT_TRUE(Get<RandomiseScenario>("Blank")->IsActive()) << "the trigger does not draw";
    Say(LEVEL_EVENT_END, "");  // Blank's completion has an empty name
    RunTo(2 * kEventDelay + 2);

    const int d = kEventDelay;
    EXPECT_EQ(Trace(), TraceTable({
                           {d, kEnd, "Now true"},  // drawn in its Start, frame 0
                           {d, kEnd, "Armed now"},
                           {d, "LEVEL_START", "x"},
                           {d, "LEVEL_START", ""},
                           {d, kEnd, "Done"},
                           {d + 1, kStart, "Blank"},
                           {d + 1, kEnd, "Later false"},
                           {d + 1, kEnd, "Armed waiting"},
                           {2 * d, kEnd, ""},
                           {2 * d + 1, kEnd, "Blank true"},
                           {2 * d + 1, kEnd, "Blank"},
                       }));
    EXPECT_EQ(GameRand::Next(), kSeed1Draws[1]) << "one draw: none at 100 %";
}

}  // namespace
