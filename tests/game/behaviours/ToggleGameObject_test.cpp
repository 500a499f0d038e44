// The object toggle: where it looks for its target for each climb (its own children, its
// siblings, higher up, and the root objects once the climb runs past the top), the target's
// direct children switched with it and its grandchildren left alone, a switched-off target's
// gameplay stopping, the toggle switching itself off after one update (and acting again when
// switched back on), and the activation chance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BehaviourScene.h"
#include "engine/core/Random.h"
#include "game/behaviours/ToggleGameObject.h"

namespace {

// A lamp named "Lamp" at every level of a harbour's tree, each under a differently named parent,
// and the toggle on "Switch" at the bottom (Harbour > Pier > Post > Switch, a Lamp under each and
// one at the root). Every lamp's renderer is on; the toggle's default ActivityState switches one
// off.
std::string Harbour(const std::string& toggle)
{
    return R"(
object "Harbour"
    object "Lamp"
        component Renderer
    object "Pier"
        object "Lamp"
            component Renderer
        object "Post"
            object "Lamp"
                component Renderer
            object "Switch"
                component ToggleGameObject
                    TargetObjectName = Lamp
)" + toggle + R"(
                object "Lamp"
                    component Renderer
object "Lamp"
    component Renderer
)";
}

class ToggleTest : public BehaviourScene {
protected:
    // The name of the parent of the first lamp switched off, "" for the root lamp, "none" when
    // every lamp is still on, "several" when more than one went off.
    static std::string LampSwitchedOff()
    {
        std::vector<std::string> off;
        for (GameObject* lamp : All("Lamp")) {
            if (lamp->GetRenderer()->IsActive())
                continue;
            const GameObject* parent = lamp->GetTransform()->GetParentObject();
            off.push_back(parent ? parent->GetName() : "");
        }
        return off.empty() ? "none" : off.size() > 1 ? "several" : off.front();
    }
};

TEST_F(ToggleTest, TheClimbDecidesWhereTheTargetIsSought)
{
    struct Row {
        int climb;
        const char* parent;  // of the lamp switched off; "" the root lamp
    };
    for (const Row& row : {Row{0, "Switch"}, Row{-1, "Post"}, Row{1, "Post"}, Row{2, "Pier"}, Row{-2, "Pier"},
                           Row{3, "Harbour"}, Row{4, ""}, Row{-9, ""}}) {
        SCOPED_TRACE(row.climb);
        Load(Harbour("                    HierarchyPosition = " + std::to_string(row.climb) + "\n"));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(Count("Lamp"), 5);
        Step();
        EXPECT_EQ(LampSwitchedOff(), row.parent);
        EXPECT_FALSE(Get<ToggleGameObject>("Switch")->IsActive()) << "it switches itself off";
    }
}

TEST_F(ToggleTest, AfterOneUpdateItRestsUntilSwitchedOnAgain)
{
    // "Spare" is placed switched off; a root object, its climb of one runs past the top, so it
    // seeks among the root objects.
    Load(Harbour("") + R"(
object "Spare"
    component ToggleGameObject
        Active = 0
        TargetObjectName = Buoy
        ActivityState = 1
object "Buoy"
    component Renderer
        Active = 0
)");
    Step();
    ASSERT_EQ(LampSwitchedOff(), "Post");
    GameObject* lamp = nullptr;
    for (GameObject* l : All("Lamp"))
        if (!l->GetRenderer()->IsActive())
            lamp = l;
    lamp->GetRenderer()->SetActive(true);
    Step(4);
    EXPECT_EQ(LampSwitchedOff(), "none") << "once only";
    EXPECT_FALSE(Find("Buoy")->GetRenderer()->IsActive()) << "the spare waits while switched off";

    // Switched on (as a scenario step would), a toggle acts in its next update and rests again.
    auto* spare = Get<ToggleGameObject>("Spare");
    spare->SetActive(true);
    Get<ToggleGameObject>("Switch")->SetActive(true);
    Step();
    EXPECT_TRUE(Find("Buoy")->GetRenderer()->IsActive());
    EXPECT_EQ(LampSwitchedOff(), "Post");
    EXPECT_FALSE(spare->IsActive());

    spare->m_targetObjectName = "Nowhere";
    spare->SetActive(true);
    Step();
    EXPECT_FALSE(spare->IsActive()) << "no target of the name: it still switches itself off";
}

TEST_F(ToggleTest, TheTargetsChildrenGoWithItButNotItsGrandchildrenAndItsGameplayStops)
{
    const std::string box = R"(
        component Renderer
            MeshPath = Primitives.obj
            MeshName = Box
)";
    Load(R"(
object "Switch"
    component ToggleGameObject
        TargetObjectName = Raft
        TargetChildren = 1
object "Raft"
    component TimedDestroy
        KillTime = 0.5
    object "Cargo")" +
         box + R"(        object "Tag"
            component Renderer
                MeshPath = Primitives.obj
                MeshName = Box
    object "Mast")" +
         box);
    Step();
    GameObject* raft = Find("Raft");
    ASSERT_NE(raft, nullptr);
    EXPECT_FALSE(Find("Cargo")->GetRenderer()->IsActive());
    EXPECT_FALSE(Find("Mast")->GetRenderer()->IsActive());
    EXPECT_TRUE(Find("Tag")->GetRenderer()->IsActive()) << "a grandchild is not touched";
    Step(3 * kStepsPerSecond);
    EXPECT_NE(Find("Raft"), nullptr) << "its timed destroy was switched off with it";
}

TEST_F(ToggleTest, TheActivationChanceIsHeldToAPercentage)
{
    Load(Harbour(""));
    auto* toggle = Get<ToggleGameObject>("Switch");
    struct Row {
        float set, stored;
    };
    for (const Row& row : {Row{150, 100}, Row{-5, 0}, Row{42.5f, 42.5f}, Row{100, 100}}) {
        toggle->SetActivationPercentage(row.set);
        EXPECT_EQ(toggle->GetActivationPercentage(), row.stored) << row.set;
    }

    // 0 never toggles, 100 always, 50 about half the time: the toggle is switched on again for
    // each try, with the lamp it switches off lit again.
    Random::Generator().seed(5u);
    for (const float percent : {0.0f, 50.0f, 100.0f}) {
        SCOPED_TRACE(percent);
        toggle->SetActivationPercentage(percent);
        int toggled = 0;
        constexpr int kTries = 60;
        for (int run = 0; run < kTries; ++run) {
            toggle->SetActive(true);
            Step();
            EXPECT_FALSE(toggle->IsActive());
            for (GameObject* lamp : All("Lamp")) {
                toggled += !lamp->GetRenderer()->IsActive();
                lamp->GetRenderer()->SetActive(true);
            }
        }
        if (percent == 0.0f)
            EXPECT_EQ(toggled, 0);
        else if (percent == 100.0f)
            EXPECT_EQ(toggled, kTries);
        else
            EXPECT_TRUE(toggled > 18 && toggled < 42) << toggled;
    }
}

}  // namespace
