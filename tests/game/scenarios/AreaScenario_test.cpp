// The areas, fed stay callbacks as the collision system gives them (several in one frame): the
// completion that adds up over stable frames and pauses on standby, the tracker's announcements of
// a relation that has held, and the clearing that replaces and destroys what the tracker holds.
#include <gtest/gtest.h>

#include <vector>

#include "ScenarioFixture.h"
#include "game/scenarios/AreaClearScenario.h"
#include "game/scenarios/AreaScenario.h"
#include "game/scenarios/AreaTrackerScenario.h"
#include "support/Colliders.h"

namespace {

using AreaTest = ScenarioFixture;

// Colliders of objects made by the test, one per layer given.
std::vector<Collision3D*> Visitors(std::initializer_list<int32_t> layers)
{
    std::vector<Collision3D*> out;
    for (int32_t layer : layers)
        out.push_back(AddSphereCollider(GetSceneMgr()->CreateObject("Visitor"), 1.0f, layer));
    return out;
}

TEST_F(AreaTest, AnAreaEndsWhenItsCountHasHeldAndPausesOnStandby)
{
    Load(R"(
object "Bay"
    component AreaScenario
        IsTriggered = 1
        MaskId = 3
        MaskTwoId = 4
        CompleteCount = 2
        CompletionDelay = 0.0625
        StandbyId = Pause
        WakeId = Resume
        ScenarioStringId = Bay
)");
    auto* bay = Get<AreaScenario>("Bay");
    const std::vector<Collision3D*> v = Visitors({3, 4, 5});
    auto stay = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            for (Collision3D* c : v)
                bay->OnCollisionStay(c);  // layer 5 is not counted
            RunTo(Frame() + 1);
        }
    };
    RunTo(0);
    ASSERT_TRUE(bay->IsListeningForStandby());
    stay(2);  // the first stable frame adds its dt
    EXPECT_FLOAT_EQ(bay->m_accumulated, kFrameDt);
    Say(LEVEL_EVENT_END, "Pause");
    RunTo(Frame() + kEventDelay);
    ASSERT_TRUE(bay->m_standby);
    const float before = bay->m_accumulated;
    stay(6);  // paused: the count grows, the time does not
    EXPECT_FLOAT_EQ(bay->m_accumulated, before);
    Say(LEVEL_EVENT_END, "Resume");
    RunTo(Frame() + kEventDelay);
    ASSERT_FALSE(bay->m_standby);
    stay(1);  // compares the grown count: no progress
    EXPECT_FLOAT_EQ(bay->m_accumulated, before);
    stay(3);  // 3 stable frames reach 4/64 s
    EXPECT_FALSE(bay->IsActive());
    EXPECT_FALSE(bay->IsListeningForStandby());
    const int done = Frame();
    RunTo(done + kEventDelay);
    const std::vector<std::string> trace = Trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), Line(done + kEventDelay, kEnd, "Bay"));
}

TEST_F(AreaTest, AnEmptyAreaCountsTowardsZeroAndOneStandbyNameIsNotListenedTo)
{
    Load(R"(
object "Empty"
    component AreaScenario
        IsTriggered = 1
        MaskId = 3
        CompletionDelay = 0.03125
        StandbyId = Pause
        ScenarioStringId = Empty
)");
    auto* area = Get<AreaScenario>("Empty");
    RunTo(0);
    EXPECT_FALSE(area->IsListeningForStandby());
    RunTo(2 + kEventDelay);
    EXPECT_EQ(Trace(), TraceTable({{1 + kEventDelay, kEnd, "Empty"}}));
}

TEST_F(AreaTest, TheTrackerAnnouncesARelationThatHasHeldForItsDelay)
{
    Load(R"(
object "Pen"
    component AreaTrackerScenario
        IsTriggered = 1
        MaskId = 3
        TrackCount = 2
        EventDelay = 0.03125
        LessThanEventName = Few
        EqualToEventName = Enough
        GreaterThanEventName = Many
)");
    auto* pen = Get<AreaTrackerScenario>("Pen");
    const std::vector<Collision3D*> v = Visitors({3, 3, 3, 0});
    // Per frame, how many of the visitors stay (the first n).
    const int counts[] = {0, 1, 2, 1, 2, 2, 2, 2, 3, 3, 3, 3, 1, 1, 1, 1, 1, 1};
    RunTo(0);
    for (int n : counts) {
        for (int i = 0; i < n; ++i) {
            pen->OnCollisionStay(v[i]);
            pen->OnCollisionStay(v[i]);  // a second collider of the same object
        }
        pen->OnCollisionStay(v[3]);  // another layer
        RunTo(Frame() + 1);
    }
    EXPECT_EQ(pen->Tracked().size(), 1u);
    // Frame f takes the stays given before it. Two is seen in frame 5 and stable from frame 6: two
    // frames of 1/64 s reach the delay in frame 7.
    const int d = kEventDelay;
    EXPECT_EQ(Trace(), TraceTable({
                           {7 + d, kUpdate, "Enough"},
                           {11 + d, kUpdate, "Many"},
                           {15 + d, kUpdate, "Few"},
                       }));
}

TEST_F(AreaTest, ClearingReplacesEachTrackedObjectAndDestroysItsRootOnce)
{
    Load(R"(
object "Pen"
    component AreaTrackerScenario
        IsTriggered = 1
        MaskId = 3
    component AreaClearScenario
        PrefabReplacement = Debris.pf
        ScenarioTriggerId = Clear
        ScenarioStringId = Cleared
object "Lone clear"
    component AreaClearScenario
        ScenarioTriggerId = Clear
        ScenarioStringId = "Lone clear"
object "Hulk"
    position 0 0 4
    object "Bow"
        position 1 0 0
    object "Stern"
        position -1 0 0
)");
    auto* pen = Get<AreaTrackerScenario>("Pen");
    Collision3D* bow = AddSphereCollider(FindGameObject("Bow"), 1.0f, 3);
    Collision3D* stern = AddSphereCollider(FindGameObject("Stern"), 1.0f, 3);
    auto stay = [&](int last) {
        while (Frame() < last) {
            pen->OnCollisionStay(bow);
            pen->OnCollisionStay(stern);
            RunTo(Frame() + 1);
        }
    };
    stay(1);
    ASSERT_EQ(pen->Tracked().size(), 2u);
    const int before = Count("Debris");
    Say(LEVEL_EVENT_END, "Clear");
    stay(1 + kEventDelay);
    EXPECT_EQ(FindGameObject("Hulk"), nullptr);
    std::vector<GameObject*> wrecks = All("Debris");
    ASSERT_EQ(static_cast<int>(wrecks.size()), before + 2);
    RunTo(2 + kEventDelay);
    EXPECT_EQ(ByFrame(Trace()), ByFrame(TraceTable({
                                    {1 + kEventDelay, kEnd, "Clear"},
                                    {2 + kEventDelay, kStart, "Cleared"},
                                    {2 + kEventDelay, kStart, "Lone clear"},
                                    {2 + kEventDelay, kEnd, "Cleared"},
                                    {2 + kEventDelay, kEnd, "Lone clear"},
                                })));
}

}  // namespace
