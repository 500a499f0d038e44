// The object toggle: armed by its trigger, switching on its activation name during that event's
// dispatch and republishing it, ending without a switch on its deactivation name; which object
// of the name it switches (by hierarchy position, at the roots, globally), what else it switches,
// and the children it hands over to the root.
#include <gtest/gtest.h>

#include "ScenarioFixture.h"
#include "engine/core/Event.h"
#include "game/scenarios/EventCounterScenario.h"
#include "game/scenarios/ToggleObjectScenario.h"

namespace {

using ToggleObjectScenarioTest = ScenarioFixture;

// Reads the Event component's own flag, so an object asked about here needs an Event component in
// its scene text.
bool IsOn(const GameObject* object) { return object->GetEvent()->IsActive(); }

TEST_F(ToggleObjectScenarioTest, TheActivationNameSwitchesAtOnceTheDeactivationNameOnlyEnds)
{
    // The on switch has ActivityState = 1. The off switch leaves it out and would put the lamp out
    // if Light2 reached it in time. The counter is triggered from the start and wants five, so
    // three hearings of Light leave it running to the end.
    Load(R"(
object "Shed"
    object "Lamp"
        component Event
            Active = 0
    object "On switch"
        component ToggleObjectScenario
            TargetObjectName = Lamp
            ActivityState = 1
            ScenarioTriggerId = Go
            ScenarioStringId = "On switch"
            ActivationId = Light
            DeactivationId = Shade
    object "Off switch"
        component ToggleObjectScenario
            TargetObjectName = Lamp
            ScenarioTriggerId = Go
            ScenarioStringId = "Off switch"
            ActivationId = Light2
            DeactivationId = Dark
object "Light counter"
    component EventCounterScenario
        IsTriggered = 1
        EventNameId = Light
        EventNumberTarget = 5
)");
    GameObject* lamp = FindGameObject("Lamp");
    RunTo(0);
    Say(LEVEL_EVENT_END, "Light");  // before the trigger: it only arms the switch
    // Both names are said in frame 0 and heard in order in frame kEventDelay: Light passes while
    // the on switch is still waiting for Go, so the lamp stays dark.
    Say(LEVEL_EVENT_END, "Go");
    RunTo(kEventDelay);
    EXPECT_FALSE(IsOn(lamp));
    Say(LEVEL_EVENT_END, "Light");
    // Dark is the off switch's deactivation name. It ends that step without touching the lamp,
    // which Light has just lit in the same frame.
    Say(LEVEL_EVENT_END, "Dark");
    RunTo(2 * kEventDelay);
    EXPECT_TRUE(IsOn(lamp)) << "switched in the dispatch";
    Say(LEVEL_EVENT_END, "Light2");  // the off switch has ended: nothing
    RunTo(3 * kEventDelay + 1);
    EXPECT_TRUE(IsOn(lamp));

    const int d = kEventDelay;
    // What the test says is heard kEventDelay frames later, while the steps' own events come one
    // frame after their cause: Go at d gives the starts at d + 1, Light at 2d gives its echo at 2d
    // + 1. The counter therefore hears Light at d, 2d and 2d + 1.
    EXPECT_EQ(Trace(), TraceTable({
                           {d, kEnd, "Light"},
                           {d, kEnd, "Go"},
                           {d + 1, kStart, "On switch"},
                           {d + 1, kStart, "Off switch"},
                           {2 * d, kEnd, "Light"},
                           {2 * d, kEnd, "Dark"},
                           {2 * d + 1, kEnd, "Light"},  // republished, then its own end
                           {2 * d + 1, kEnd, "On switch"},
                           {2 * d + 1, kEnd, "Dark"},
                           {2 * d + 1, kEnd, "Off switch"},
                           {3 * d, kEnd, "Light2"},
                       }));
    // A step listening in both frames hears the activation name twice.
    EXPECT_EQ(Get<EventCounterScenario>("Light counter")->m_eventNumberCounter, 3);
}

// One Target stands on each level the search can reach: among the roots, under Town, beside Switch
// in Street and under Switch itself. Lone switch is a root without children, so position 0 leaves
// it nothing to find.
constexpr const char* kTownScene = R"(
object "Target"
    component Event
object "Town"
    object "Target"
        component Event
    object "Street"
        object "Target"
            component Event
        object "Switch"
            component ToggleObjectScenario
                TargetObjectName = Target
                ActivityState = 1
            object "Target"
                component Event
object "Lone switch"
    component ToggleObjectScenario
        TargetObjectName = Target
        ActivityState = 1
)";

TEST_F(ToggleObjectScenarioTest, TheHierarchyPositionPicksWhoseChildrenAreSearched)
{
    Load(kTownScene);
    // The list runs from the newest object to the oldest, the reverse of the scene text. The two
    // assertions below pin both ends of that order, since the table relies on these indices.
    std::vector<GameObject*> targets = All("Target");
    ASSERT_EQ(targets.size(), 4u);
    GameObject* own = targets[0];  // the newest: Switch's child
    GameObject* sibling = targets[1];
    GameObject* town = targets[2];
    GameObject* root = targets[3];
    ASSERT_EQ(own->GetTransform()->GetParentObject(), FindGameObject("Switch"));
    ASSERT_EQ(root->GetTransform()->GetParent(), nullptr);

    // The sign of the position is ignored: 1 and -1 both search the parent's children, 2 levels up
    // is Town, and 3 passes the top and means the roots. The smallest int32_t has no positive
    // counterpart, yet must end at the roots too. A global search ignores the position and takes
    // the newest object.
    const struct {
        const char* step;
        int32_t position;
        bool global;
        GameObject* switched;
    } cases[] = {
        {"Switch", -1, false, sibling}, {"Switch", 1, false, sibling},   {"Switch", 0, false, own},
        {"Switch", -2, false, town},    {"Switch", 3, false, root},      {"Switch", -2147483647 - 1, false, root},
        {"Switch", -1, true, own},      {"Lone switch", -1, false, root}, {"Lone switch", 0, false, nullptr},
    };
    testing::internal::CaptureStderr();  // the last case finds nothing and says so
    for (const auto& c : cases) {
        // ActivityState is 1 on both switches, so with all four off beforehand, whichever is on
        // afterwards is the one this case switched.
        for (GameObject* t : targets)
            t->SetActive(false);
        auto* step = Get<ToggleObjectScenario>(c.step);
        step->m_hierarchyPosition = c.position;
        step->m_globalObject = c.global;
        // Called directly, without trigger or events, so each case takes effect at once and no
        // frames need to run.
        step->ToggleTarget();
        // With a null expectation no target matches, so all four must still be off.
        for (GameObject* t : targets)
            EXPECT_EQ(IsOn(t), t == c.switched) << c.step << " at " << c.position << (c.global ? " global" : "");
    }
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ToggleObjectScenarioTest, ChildrenAreSwitchedOrHandedToTheRootAsAsked)
{
    // The boat is turned a quarter about y and doubled in size, so a child's local and world
    // positions differ. The flag is a grandchild, which separates direct children from the whole
    // tree.
    Load(R"(
object "Dock"
    object "Boat"
        position 1 0 0
        rotation 0.7071068 0 0.7071068 0
        scale 2 2 2
        component Event
        object "Mast"
            position 0 1 0
            rotation 0.9659258 0.2588190 0 0
            scale 3 3 3
            component Event
            object "Flag"
                component Event
        object "Oar"
            position 1 0 0
            component Event
    object "Switch"
        component ToggleObjectScenario
            TargetObjectName = Boat
)");
    GameObject* boat = FindGameObject("Boat");
    GameObject* mast = FindGameObject("Mast");
    GameObject* flag = FindGameObject("Flag");
    GameObject* oar = FindGameObject("Oar");
    auto* step = Get<ToggleObjectScenario>("Switch");

    // ActivityState is off: what is switched goes off.
    const struct {
        // m_allChildren only widens m_targetChildren: alone it switches nothing below the boat,
        // while m_targetChildren alone reaches the mast and the oar but not the flag.
        bool children, all;
        bool mastOff, flagOff;
    } cases[] = {{false, true, false, false}, {true, false, true, false}, {true, true, true, true}};
    for (const auto& c : cases) {
        // The previous case left objects off, so they all go back on first.
        for (GameObject* o : {boat, mast, flag, oar})
            o->SetActive(true);
        step->m_targetChildren = c.children;
        step->m_allChildren = c.all;
        step->ToggleTarget();
        EXPECT_FALSE(IsOn(boat));
        EXPECT_EQ(!IsOn(mast), c.mastOff) << c.children << c.all;
        EXPECT_EQ(!IsOn(oar), c.mastOff) << c.children << c.all;
        EXPECT_EQ(!IsOn(flag), c.flagOff) << c.children << c.all;
    }

    // Found globally, the children stay where they are.
    step->m_shiftChildrenToRoot = true;
    step->m_globalObject = true;
    step->ToggleTarget();
    EXPECT_EQ(mast->GetTransform()->GetParentObject(), boat);

    // Found locally, the direct children go to the root at their world positions, keeping their
    // local rotation and scale; their own children go with them.
    const Vector3 mastWorld = mast->GetTransform()->GetWorldPosition();
    // World positions are taken before the toggle, because the children lose the boat's transform
    // when they move.
    const Vector3 oarWorld = oar->GetTransform()->GetWorldPosition();
    const Quaternion mastRotation = mast->GetTransform()->GetRotation();
    step->m_globalObject = false;
    step->ToggleTarget();
    // Without a parent the local position is the world position, so the two can be compared
    // directly.
    for (auto [object, world] : {std::pair{mast, mastWorld}, {oar, oarWorld}}) {
        Transform* t = object->GetTransform();
        EXPECT_EQ(t->GetParent(), nullptr) << object->GetName();
        EXPECT_NEAR(t->GetPosition().x, world.x, 1e-5f) << object->GetName();
        EXPECT_NEAR(t->GetPosition().y, world.y, 1e-5f) << object->GetName();
        EXPECT_NEAR(t->GetPosition().z, world.z, 1e-5f) << object->GetName();
    }
    // The mast's local height of 1 times the boat's scale of 2 gives 2. Had only the local
    // position been kept, it would stand at 1.
    EXPECT_NEAR(mastWorld.y, 2.0f, 1e-5f) << "the boat's scale moved the mast up";
    EXPECT_EQ(mast->GetTransform()->GetRotation(), mastRotation);
    EXPECT_EQ(mast->GetTransform()->GetScale(), (Vector3{3.0f, 3.0f, 3.0f}));
    EXPECT_EQ(flag->GetTransform()->GetParentObject(), mast);
    // The boat's own list must let go of both children as well, not only their parent links.
    EXPECT_TRUE(boat->GetTransform()->m_children.empty());
}

TEST_F(ToggleObjectScenarioTest, ATargetThatIsNotThereIsReportedOnce)
{
    Load(R"(
object "Switch"
    component ToggleObjectScenario
        TargetObjectName = Nobody
        GlobalObject = 1
)");
    auto* step = Get<ToggleObjectScenario>("Switch");
    testing::internal::CaptureStderr();
    step->ToggleTarget();
    step->ToggleTarget();
    // The report is remembered per step, not per kind of search: changing to the local search adds
    // no second line, and the exact comparison below would catch one.
    step->m_globalObject = false;
    step->ToggleTarget();
    step->m_targetObjectName.clear();  // no name: nothing is looked up, nothing reported
    step->ToggleTarget();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ToggleObjectScenario on \"Switch\": no object named \"Nobody\"\n");
}

}  // namespace
