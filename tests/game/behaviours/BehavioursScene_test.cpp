// The shipped Behaviours scene does what its header says: SPACE shakes the camera and the rig comes
// back to rest; the crates sink and splash, the rocket bursts, the cargo goes box by box and then
// the raft, and each tells the level its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BehaviourScene.h"
#include "game/behaviours/CameraShake.h"
#include "support/EventRecorder.h"

namespace {

constexpr int kKeySpace = 0x39;

class BehavioursSceneTest : public BehaviourScene {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        harness.LoadScene("Assets\\Scenes\\Behaviours.scn");
        loaded = harness.frame();
    }
    // Names of the level events heard so far, in order.
    std::vector<std::string> Names(const EventRecorder& trace) const
    {
        std::vector<std::string> out;
        for (const auto& e : trace.Entries())
            out.push_back(e.name);
        return out;
    }
    int loaded = 0;
};

TEST_F(BehavioursSceneTest, SpaceShakesTheCameraRigAndItComesBackToRest)
{
    Transform* rig = Find("Camera Rig")->GetTransform();
    auto* shake = Get<CameraShake>("Main Camera");
    ASSERT_NE(shake, nullptr);
    Step(2);
    EXPECT_FALSE(shake->IsShaking());
    harness.input().keys[kKeySpace] = 0x80;
    Step();
    harness.input().keys[kKeySpace] = 0;
    EXPECT_TRUE(shake->IsShaking());
    float farthest = 0.0f;
    for (int i = 0; i < 8; ++i) {
        Step();
        const Vector3 p = rig->GetPosition();
        farthest = std::max(farthest, std::sqrt(p.x * p.x + p.y * p.y));
    }
    EXPECT_GT(farthest, 0.1f) << "the rig moved";
    Step(8);  // the shake lasts 0.6 s
    EXPECT_FALSE(shake->IsShaking());
    EXPECT_EQ(rig->GetPosition().x, 0.0f);
    EXPECT_EQ(rig->GetPosition().y, 0.0f);
}

TEST_F(BehavioursSceneTest, EverythingThatShouldGoGoesAndTellsTheLevel)
{
    EventRecorder trace(harness);
    ASSERT_TRUE(trace.ListenLevel());
    for (const char* name : {"Falling Crate 1", "Falling Crate 4", "Signal Rocket", "Raft", "Cargo 3"})
        ASSERT_NE(Find(name), nullptr) << name;

    Step(4);  // a quarter second: the lowest crate is still in the air
    EXPECT_NE(Find("Falling Crate 1"), nullptr);
    int bursts = 0, splashes = 0;  // the most seen at once
    for (int i = 0; i < 12 * kStepsPerSecond; ++i) {  // twelve seconds
        Step();
        bursts = std::max(bursts, Count("Rocket Burst"));
        splashes = std::max(splashes, Count("Splash"));
    }
    EXPECT_EQ(bursts, 1);
    EXPECT_GE(splashes, 1);
    for (const char* name : {"Falling Crate 1", "Falling Crate 2", "Falling Crate 3", "Falling Crate 4",
                             "Signal Rocket", "Cargo 1", "Cargo 2", "Cargo 3", "Raft"})
        EXPECT_EQ(Find(name), nullptr) << name << " is still there";

    std::vector<std::string> names = Names(trace);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Crate sank"), 4);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Rocket burst"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Cargo gone"), 3);
    ASSERT_EQ(names.size(), 9u) << ::testing::PrintToString(trace.Lines());
    EXPECT_EQ(names.back(), "Raft cleared");

    // The cargo's timers: 3, 6 and 9 s are 48, 96 and 144 updates of 1/16 s; the raft goes in the
    // update after the last box.
    std::vector<int> cargo;
    int raft = -1;
    for (const auto& e : trace.Entries()) {
        EXPECT_EQ(e.id, LEVEL_EVENT_END);
        if (e.name == "Cargo gone")
            cargo.push_back(e.frame);
        if (e.name == "Raft cleared")
            raft = e.frame;
    }
    EXPECT_EQ(cargo, (std::vector<int>{loaded + 48 + kEventDelay, loaded + 96 + kEventDelay, loaded + 144 + kEventDelay}));
    EXPECT_EQ(raft, loaded + 145 + kEventDelay);
    EXPECT_EQ(Count("Rocket Burst"), 0) << "the spark shower clears itself away";
    EXPECT_EQ(Count("Splash"), 0) << "the splashes clear themselves away too";
}

}  // namespace
