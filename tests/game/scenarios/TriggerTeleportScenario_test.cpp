// The trigger volume and the teleport step: contacts are announced only between the volume's
// trigger and its end id, each with its own collider handle; the teleport step moves what those
// announcements name (to a local position, or by a world offset on every event) until its own end.
#include <gtest/gtest.h>

#include "ScenarioFixture.h"
#include "game/scenarios/TeleportScenario.h"
#include "game/scenarios/TriggerScenario.h"
#include "support/Colliders.h"

namespace {

using TriggerTeleportTest = ScenarioFixture;

const char* const kGate = R"(
object "Gate"
    component TriggerScenario
        ScenarioTriggerId = Open
        ScenarioEndId = Close
        ScenarioStringId = Gate
        EnterEventName = In
        ExitEventName = Out
object "Lift"
    component TeleportScenario
        ScenarioTriggerId = Open
        ScenarioEndId = Close
        ScenarioStringId = Lift
        TeleportPosition = 0 10 0
        IsTeleportOffset = 1
        TeleportEventName = In
object "Dock"
    position 5 0 0
    object "Boat"
object "Skiff"
)";

TEST_F(TriggerTeleportTest, ContactsBetweenTriggerAndEndMoveTheirObjects)
{
    Load(kGate);
    auto* gate = Get<TriggerScenario>("Gate");
    GameObject* boat = FindGameObject("Boat");
    GameObject* skiff = FindGameObject("Skiff");
    Collision3D* boatCollider = AddSphereCollider(boat, 1.0f);
    Collision3D* skiffCollider = AddSphereCollider(skiff, 1.0f);
    RunTo(0);
    gate->OnCollisionEnter(boatCollider);  // before the trigger: nothing
    Say(LEVEL_EVENT_END, "Open");
    RunTo(kEventDelay);
    // Two in one frame, in the order reported; a null collider is nothing.
    gate->OnCollisionEnter(boatCollider);
    gate->OnCollisionEnter(skiffCollider);
    gate->OnCollisionEnter(nullptr);
    gate->OnCollisionExit(skiffCollider);
    RunTo(kEventDelay + 1);
    const int heard = kEventDelay + kEventDelay;
    RunTo(heard);
    EXPECT_NEAR(boat->GetTransform()->GetWorldPosition().y, 10.0f, 1e-5f);
    EXPECT_NEAR(boat->GetTransform()->GetWorldPosition().x, 5.0f, 1e-5f) << "the offset is in world space";
    EXPECT_NEAR(skiff->GetTransform()->GetWorldPosition().y, 10.0f, 1e-5f);
    // The same object again: lifted again.
    gate->OnCollisionEnter(boatCollider);
    Say(LEVEL_EVENT_END, "Close");
    RunTo(heard + kEventDelay + 1);
    EXPECT_NEAR(boat->GetTransform()->GetWorldPosition().y, 20.0f, 1e-5f);
    // Closed: the volume is no longer Active, so the collision system calls it no more.
    RunTo(heard + 3 * kEventDelay);
    EXPECT_FALSE(gate->IsActive());
    EXPECT_FALSE(Get<TeleportScenario>("Lift")->IsActive());
    const int close = heard + kEventDelay;
    EXPECT_EQ(ByFrame(Trace()), ByFrame(TraceTable({
                                    {kEventDelay, kEnd, "Open"},
                                    {kEventDelay + 1, kStart, "Gate"},
                                    {kEventDelay + 1, kStart, "Lift"},
                                    {heard, kUpdate, "In"},
                                    {heard, kUpdate, "In"},
                                    {heard, kUpdate, "Out"},
                                    {close, kUpdate, "In"},
                                    {close, kEnd, "Close"},
                                    {close + 1, kEnd, "Gate"},
                                    {close + 1, kEnd, "Lift"},
                                })));
}

TEST_F(TriggerTeleportTest, AnArmedVolumeAnnouncesFromItsFirstFrameAndAPlainTeleportSetsTheLocalPosition)
{
    Load(R"(
object "Gate"
    component TriggerScenario
        IsTriggered = 1
        EnterEventName = In
object "Lift"
    component TeleportScenario
        IsTriggered = 1
        TeleportPosition = 1 2 3
        TeleportEventName = In
object "Dock"
    position 5 0 0
    object "Boat"
)");
    GameObject* boat = FindGameObject("Boat");
    Collision3D* collider = AddSphereCollider(boat, 1.0f);
    RunTo(0);
    Get<TriggerScenario>("Gate")->OnCollisionEnter(collider);
    RunTo(kEventDelay);
    ExpectNear(boat->GetTransform()->GetPosition(), {1, 2, 3});
    ExpectNear(boat->GetTransform()->GetWorldPosition(), {6, 2, 3});
    // A destroyed collider's announcement moves nothing; an empty end name ends both.
    Get<TriggerScenario>("Gate")->OnCollisionEnter(collider);
    boat->Destroy();
    Say(LEVEL_EVENT_END, "");
    RunTo(3 * kEventDelay);
    EXPECT_EQ(ByFrame(Trace()), ByFrame(TraceTable({
                                    {kEventDelay, kUpdate, "In"},
                                    {2 * kEventDelay, kUpdate, "In"},
                                    {2 * kEventDelay, kEnd, ""},
                                    {2 * kEventDelay + 1, kEnd, "default"},
                                    {2 * kEventDelay + 1, kEnd, "default"},
                                })));
}

}  // namespace
