// The timed destroy step: when its target goes (the end of the frame in which its delay is
// reached) and its end is heard, which object of a name it takes (the newest in the scene, or the
// first depth first from its parent), and the steps that find nothing and still end.
#include <gtest/gtest.h>

#include "ScenarioFixture.h"
#include "game/scenarios/TimedDestroyScenario.h"

namespace {

using TimedDestroyScenarioTest = ScenarioFixture;

// Objects named by their path, so that two of one name can be told apart.
GameObject* Under(const char* parent, const char* name)
{
    GameObject* p = FindGameObject(parent);
    TransformSystem* transforms = TransformSystem::Instance();
    if (!p || !transforms)
        return nullptr;
    for (int32_t index : p->GetTransform()->m_children) {
        GameObject* o = transforms->Get(index)->GetGameObject();
        if (o && o->IsAlive() && o->GetName() == name)
            return o;
    }
    return nullptr;
}

TEST_F(TimedDestroyScenarioTest, TargetsGoAtTheEndOfTheFrameTheirDelayIsReached)
{
    Load(R"(
object "Yard"
    object "Crate"
    object "Remover"
        component TimedDestroyScenario
            TargetName = Crate
            ScenarioTriggerId = Go
            ScenarioStringId = Remover
        object "Crate"
object "Root remover"
    component TimedDestroyScenario
        TargetName = Crate
        Duration = 0
        ScenarioTriggerId = Go
        ScenarioStringId = "Root remover"
object "Pier"
    object "Self"
        component TimedDestroyScenario
            TargetName = Self
            Duration = 0
            ScenarioTriggerId = Go
            ScenarioStringId = Self
    object "Post"
    object "Early"
        component TimedDestroyScenario
            TargetName = Post
            Duration = -1
            ScenarioTriggerId = Go
            ScenarioStringId = Early
    object ""
    object "Blank"
        component TimedDestroyScenario
            Duration = 0
            ScenarioTriggerId = Go
            ScenarioStringId = Blank
object "Global remover"
    component TimedDestroyScenario
        TargetName = Crate
        GlobalTarget = 1
        Duration = 0
        ScenarioTriggerId = Go
        ScenarioStringId = "Global remover"
object "Crate"
)");
    GameObject* newest = FindGameObject("Crate");
    ASSERT_EQ(newest->GetTransform()->GetParent(), nullptr) << "the root crate is the newest";
    GameObject* first = Under("Yard", "Crate");
    GameObject* nested = Under("Remover", "Crate");
    RunTo(0);
    Say(LEVEL_EVENT_END, "Go");
    const int go = kEventDelay;
    RunTo(go);
    // Zero and negative delays: destroyed at the end of the trigger's frame. A step on a root
    // object finds nothing nearby; an empty name names nothing (not the unnamed object).
    EXPECT_FALSE(newest->IsAlive());
    EXPECT_EQ(FindGameObject("Self"), nullptr) << "its own object, with itself";
    EXPECT_EQ(Under("Pier", "Post"), nullptr);
    EXPECT_NE(Under("Pier", ""), nullptr);
    EXPECT_TRUE(first->IsAlive());

    // The default second: 64 updates of 1/64 s from the trigger's frame.
    RunTo(go + 62);
    EXPECT_TRUE(first->IsAlive());
    RunTo(go + 63);
    EXPECT_FALSE(first->IsAlive()) << "the first crate depth first from the step's parent";
    EXPECT_TRUE(nested->IsAlive());
    RunTo(go + 63 + kEventDelay);

    // Made Active again, it destroys (the next crate now) and ends again at its next update.
    Get<TimedDestroyScenario>("Remover")->SetActive(true);
    RunTo(go + 64 + kEventDelay);
    EXPECT_FALSE(nested->IsAlive());
    RunTo(go + 64 + 2 * kEventDelay);

    EXPECT_EQ(Trace(), TraceTable({
                           {go, kEnd, "Go"},
                           {go + 1, kStart, "Global remover"},
                           {go + 1, kStart, "Remover"},
                           {go + 1, kStart, "Root remover"},
                           {go + 1, kStart, "Self"},
                           {go + 1, kStart, "Early"},
                           {go + 1, kStart, "Blank"},
                           {go + kEventDelay, kEnd, "Global remover"},
                           {go + kEventDelay, kEnd, "Root remover"},
                           {go + kEventDelay, kEnd, "Self"},
                           {go + kEventDelay, kEnd, "Early"},
                           {go + kEventDelay, kEnd, "Blank"},
                           {go + 63 + kEventDelay, kEnd, "Remover"},
                           {go + 64 + 2 * kEventDelay, kEnd, "Remover"},
                       }));
}

}  // namespace
