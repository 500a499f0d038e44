// Damage, healing and death through GenericHealth: the clamp at 0 and at the maximum, one event
// per call that is not refused, the refusals, and a target that dies once.
#include "game/ship/GenericHealth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "ShipScene.h"

namespace {

class GenericHealthTest : public ShipScene {};

TEST_F(GenericHealthTest, DamageAndHealingClampAndRaiseOneEventPerCall)
{
    Start(TargetObject("Target", "", "100"));
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->GetMaxHealth(), 100.0f);
    struct Row {
        float before;
        bool damage;
        float amount;
        float after;
    };
    const Row rows[] = {
        {30, true, 45, 0},     // past 0: floored
        {0, true, 10, 0},      // at 0 already: still an event
        {30, true, 0, 30},     // nothing dealt: still an event
        {50, true, -70, 120},  // negative damage heals past the maximum
        {80, false, 45, 100},  // healing stops at the maximum
        {100, false, 5, 100},  // already full: still an event
        {20, false, 30, 50},
    };
    for (const Row& row : rows) {
        health->m_health = row.before;
        trace.Clear();
        if (row.damage)
            health->TakeDamage(row.amount);
        else
            health->Heal(row.amount);
        const std::string what = (row.damage ? "damage " : "heal ") + std::to_string(row.amount) + " on " +
                                 std::to_string(row.before);
        EXPECT_EQ(health->m_health, row.after) << what;
        EXPECT_EQ(Ids(), std::vector<int>{row.damage ? kHealthDamagedEvent : kHealthHealedEvent}) << what;
    }
}

TEST_F(GenericHealthTest, InvulnerableRefusesDamageButNotHealingAndInactiveRefusesBoth)
{
    Start(TargetObject("Target", "", "100"));
    health->m_health = 50;
    status->ApplyEffect(kEffectInvulnerable, InvulEffect(0.0f, 1));
    Step(20);  // indefinite: it does not run out
    trace.Clear();
    health->TakeDamage(20);
    EXPECT_EQ(health->m_health, 50.0f);
    EXPECT_TRUE(Ids().empty());
    health->Heal(10);
    EXPECT_EQ(health->m_health, 60.0f);
    EXPECT_EQ(Ids(), std::vector<int>{kHealthHealedEvent});

    status->RemoveEffect(kEffectInvulnerable);
    trace.Clear();
    health->TakeDamage(20);
    EXPECT_EQ(health->m_health, 40.0f);
    EXPECT_EQ(Ids(), std::vector<int>{kHealthDamagedEvent});

    health->SetActive(false);
    trace.Clear();
    health->TakeDamage(20);
    health->Heal(20);
    health->ResetToMax();
    EXPECT_EQ(health->m_health, 40.0f);
    EXPECT_TRUE(Ids().empty());
}

TEST_F(GenericHealthTest, TheMaximumIsTheHealthAtStartAndStaysFixed)
{
    Start(TargetObject("Target", "", "80"));
    // Writing the property later changes the current health only.
    std::stringstream scratch;
    for (int i = 0; i < health->PropertyCount(); ++i)
        if (std::string(health->PropertyName(i)) == "Health")
            health->ReadProperty(i, "55", scratch);
    EXPECT_EQ(health->m_health, 55.0f);
    EXPECT_EQ(health->GetMaxHealth(), 80.0f);
    health->Heal(100);
    EXPECT_EQ(health->m_health, 80.0f);
    health->TakeDamage(70);
    trace.Clear();
    health->ResetToMax();
    EXPECT_EQ(health->m_health, 80.0f);
    EXPECT_TRUE(Ids().empty()) << "resetting raises nothing";
}

TEST_F(GenericHealthTest, WithoutAnEventComponentTheHealthStillChanges)
{
    Load("object \"Bare\"\n    component GenericHealth\n        Health = 10\n");
    Step();
    auto* bare = Get<GenericHealth>("Bare");
    ASSERT_NE(bare, nullptr);
    bare->TakeDamage(4);
    EXPECT_EQ(bare->m_health, 6.0f);
}

TEST_F(GenericHealthTest, ATargetDummyDiesOnceAndTellsTheLevelOnce)
{
    Start(TargetObject("Target",
                       "    component TargetDummy\n"
                       "    component DispatchEventOnDestroy\n"
                       "        EventEndStr = Dummy down\n",
                       "30"));
    EventRecorder level(harness);
    ASSERT_TRUE(level.ListenLevel());
    health->TakeDamage(20);
    Step();
    EXPECT_NE(Find("Target"), nullptr) << "10 left";
    health->TakeDamage(45);
    health->TakeDamage(10);  // again at 0, in the same frame
    Step();
    EXPECT_EQ(Find("Target"), nullptr);
    Step(kEventDelay + 4);
    int downs = 0;
    for (const auto& e : level.Entries())
        downs += e.name == "Dummy down";
    EXPECT_EQ(downs, 1) << ::testing::PrintToString(level.Lines());
}

}  // namespace
