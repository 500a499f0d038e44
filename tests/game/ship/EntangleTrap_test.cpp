// The entangle trap's cycle, who it catches at the moment it springs, and the mash count it gives.
#include "game/ship/EntangleTrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ShipScene.h"

namespace {

// A trap at the origin with a box of half-size 2, and its property lines.
std::string Trap(const std::string& properties = "")
{
    return "object \"Trap\"\n"
           "    component Collision3D\n"
           "        Type = 1\n"
           "        Dimensions = 2 2 2\n"
           "        MaskLayer = 0\n"
           "    component EntangleTrap\n" +
           properties;
}

// A target standing at x with a small sphere collider on layer 0, not moving.
std::string Standing(const std::string& name, float x, bool withStatus = true)
{
    return "object \"" + name + "\"\n    position " + std::to_string(x) + " 0 0\n" +
           "    component Event\n" + (withStatus ? "    component GenericEffectStatus\n" : "") +
           "    component Collision3D\n"
           "        Type = 0\n"
           "        Dimensions = 0.5 0.5 0.5\n"
           "        MaskLayer = 0\n";
}

class EntangleTrapTest : public ShipScene {
protected:
    // The frames (counted from the start frame) in which the listened object was caught.
    std::vector<int> CatchFrames() const
    {
        std::vector<int> out;
        for (const auto& e : trace.Entries())
            if (e.id == kEffectAppliedEvent)
                out.push_back(e.frame - started);
        return out;
    }
    void StartTrap(const std::string& text, const char* listen)
    {
        Start(text, listen);
        started = harness.frame() - 1;  // the start frame's update is the first tick
        trap = Get<EntangleTrap>("Trap");
        ASSERT_NE(trap, nullptr);
    }
    int started = 0;
    EntangleTrap* trap = nullptr;
};

TEST_F(EntangleTrapTest, WithTheDefaultsItSpringsAfterTwoSecondsThenEveryFive)
{
    StartTrap(Trap() + Standing("Caught", 0.5f), "Caught");
    Step(kStepsPerSecond * 12 - 1);
    // 1 s waiting and 1 s charging; then 3 s sprung, 1 waiting, 1 charging.
    EXPECT_EQ(CatchFrames(), (std::vector<int>{32, 112, 192})) << ::testing::PrintToString(trace.Lines());
    const auto* status = Get<GenericEffectStatus>("Caught");
    ASSERT_TRUE(status->Holds(kEffectEntangle));
    EXPECT_EQ(status->m_mashCount, 20);
    EXPECT_FLOAT_EQ(status->m_entangleRemaining, 3.0f);
}

TEST_F(EntangleTrapTest, TheMashCountIsTruncatedAndNeverBelowZero)
{
    StartTrap(Trap() + Standing("Caught", 0.5f), "Caught");
    struct Row {
        float property;
        int32_t given;
    };
    for (const Row& row : {Row{20, 20}, Row{7.9f, 7}, Row{0.5f, 0}, Row{-3, 0}, Row{1e12f, INT32_MAX}}) {
        trap->m_mashCount = row.property;
        trap->Spring();
        EXPECT_EQ(Get<GenericEffectStatus>("Caught")->m_mashCount, row.given) << row.property;
    }
}

TEST_F(EntangleTrapTest, OnlyWhatTouchesItWhenItSpringsIsCaught)
{
    StartTrap(Trap("        Interval = 0.5\n        ChargeDuration = 0.5\n") + Standing("Left", -1.0f) +
                  Standing("Right", 1.0f) + Standing("Far", 10.0f) + Standing("Plain", 0.0f, false),
              "Left");
    ASSERT_TRUE(trace.ListenObject(Find("Right")));
    ASSERT_TRUE(trace.ListenObject(Find("Far")));
    Step(15);
    EXPECT_EQ(trap->GetState(), EntangleTrap::kSprung);
    // Far walks in while the trap is sprung.
    Find("Far")->GetTransform()->SetPosition({1.5f, 0, 0});
    Step(kStepsPerSecond * 2);
    std::vector<std::string> caught;
    for (const auto& e : trace.Entries())
        if (e.id == kEffectAppliedEvent)
            caught.push_back(e.where);
    std::sort(caught.begin(), caught.end());
    EXPECT_EQ(caught, (std::vector<std::string>{"Left", "Right"}));
}

TEST_F(EntangleTrapTest, ALongFrameMovesOneStateAtATime)
{
    StartTrap(Trap() + Standing("Caught", 0.5f), "Caught");
    EXPECT_EQ(trap->GetState(), EntangleTrap::kWaiting);
    harness.Step(1, 10.0f);
    EXPECT_EQ(trap->GetState(), EntangleTrap::kCharging);
    EXPECT_EQ(trap->GetTimer(), 0.0f);
    harness.Step(1, 10.0f);
    EXPECT_EQ(trap->GetState(), EntangleTrap::kSprung);
    harness.Step(1, 10.0f);
    EXPECT_EQ(trap->GetState(), EntangleTrap::kWaiting);
    harness.Step(1, 0.5f);
    EXPECT_FLOAT_EQ(trap->GetTimer(), 0.5f);
}

TEST_F(EntangleTrapTest, WithNothingTouchingTheCycleGoesOn)
{
    StartTrap(Trap() + Standing("Away", 10.0f), "Away");
    Step(kStepsPerSecond * 4);  // one second into the sprung state
    EXPECT_TRUE(CatchFrames().empty());
    EXPECT_EQ(trap->GetState(), EntangleTrap::kSprung);
    EXPECT_FALSE(Get<GenericEffectStatus>("Away")->Holds(kEffectEntangle));
}

}  // namespace
