// The spawn step: where the copy goes (its own world position or the one given, in the parent's
// space when it has one, or at the root when the parent is not there), and the trace of the
// triggered and armed forms.
#include <gtest/gtest.h>

#include "ScenarioFixture.h"
#include "game/scenarios/SpawnScenario.h"

namespace {

using SpawnScenarioTest = ScenarioFixture;

TEST_F(SpawnScenarioTest, CopiesGoWhereTheStepSaysInTheirParentsSpace)
{
    Load(R"(
object "Harbour"
    position 10 0 0
    scale 2 2 2
object "Spawner"
    position 0 0 6
    object "Here"
        position 4 0 0
        component SpawnScenario
            SpawnPrefab = Buoy.pf
            SpawnParent = Harbour
            ScenarioTriggerId = Go
            ScenarioStringId = Here
object "There"
    component SpawnScenario
        SpawnPrefab = Buoy.pf
        SpawnAtThis = 0
        SpawnPosition = 1 2 3
        SpawnParent = Nowhere
        ScenarioTriggerId = Go
        ScenarioStringId = There
object "Armed"
    component SpawnScenario
        IsTriggered = 1
        ScenarioStringId = Armed
)");
    GameObject* harbour = FindGameObject("Harbour");
    RunTo(0);
    Say(LEVEL_EVENT_END, "Go");
    RunTo(kEventDelay + 2);
    std::vector<GameObject*> buoys = All("Buoy");
    ASSERT_EQ(buoys.size(), 2u);
    GameObject* under = nullptr;
    GameObject* root = nullptr;
    for (GameObject* b : buoys)
        (b->GetTransform()->GetParentObject() == harbour ? under : root) = b;
    ASSERT_NE(under, nullptr);
    ASSERT_NE(root, nullptr);
    ExpectNear(under->GetTransform()->GetPosition(), {-3, 0, 3});
    ExpectNear(under->GetTransform()->GetWorldPosition(), {4, 0, 6});
    EXPECT_EQ(root->GetTransform()->GetParent(), nullptr);
    ExpectNear(root->GetTransform()->GetWorldPosition(), {1, 2, 3});
    EXPECT_EQ(ByFrame(Trace()), ByFrame(TraceTable({
                                    {kEventDelay, kEnd, "Armed"},
                                    {kEventDelay, kEnd, "Go"},
                                    {kEventDelay + 1, kStart, "Here"},
                                    {kEventDelay + 1, kStart, "There"},
                                    {kEventDelay + 1, kEnd, "Here"},
                                    {kEventDelay + 1, kEnd, "There"},
                                })));
}

}  // namespace
