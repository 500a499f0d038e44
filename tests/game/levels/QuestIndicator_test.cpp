// The quest marker: over the target with the ship's distance while the target is on screen, an
// arrow pinned to the edge and turned toward it when the target is off screen to either side or
// behind the camera (the off-screen test a frame late), all of it the same with the camera's and
// the target's parent turned 90 degrees; standby and wake by level events; no camera or no ship
// leaves the marker where it was.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../behaviours/BehaviourScene.h"
#include "engine/gui/GUIImageComp.h"
#include "engine/gui/GUITextComp.h"
#include "engine/graphics/render/Camera.h"
#include "game/levels/QuestIndicator.h"
#include "game/common/LevelEvents.h"
#include "support/EventRecorder.h"

namespace {

constexpr float kTol = 1e-4f;

// A rig (turned by rotation) holding the camera at its origin, looking along its +Z, the ship 3.9
// behind it and the target with its three images; extra goes under the indicator's component.
std::string Rig(const char* rotation, const std::string& extra = "")
{
    return std::string("object \"Rig\"\n"
                       "    rotation ") + rotation + "\n"
           "    object \"Eye\"\n"
           "        component Camera\n"
           "            FieldOfVision = 60\n"
           "            NearClipDist = 0.5\n"
           "            FarClipDist = 300\n"
           "    object \"PlayerShip\"\n"
           "        position 0 0 -3.9\n"
           "    object \"Target\"\n"
           "        position 0 0 9\n"
           "        component QuestIndicator\n"
           "            TextOffset = 0.01 0.03\n" + extra +
           "        object \"OnScreenUI\"\n"
           "            component GUIImageComp\n"
           "        object \"OffScreenUI\"\n"
           "            component GUIImageComp\n"
           "        object \"DistTextUI\"\n"
           "            component GUITextComp\n";
}

const char* const kTurns[] = {"1 0 0 0", "0.7071068 0 0.7071068 0"};

class QuestIndicatorTest : public BehaviourScene {
protected:
    void Start(const char* rotation, const std::string& extra = "")
    {
        Load(Rig(rotation, extra));
        Step();
        indicator = Get<QuestIndicator>("Target");
        marker = Get<GUIImageComp>("OnScreenUI");
        arrow = Get<GUIImageComp>("OffScreenUI");
        text = Get<GUITextComp>("DistTextUI");
        ASSERT_TRUE(indicator && marker && arrow && text);
    }
    // Puts the target at a point of the rig's own frame and lets two frames pass (the off-screen
    // test uses the frame before's screen position).
    void Place(Vector3 local)
    {
        Transform* t = Find("Target")->GetTransform();
        t->SetPosition(local);
        Step(2);
    }
    Vector2 ScreenOfTarget() const
    {
        const Vector3 s = Get<Camera>("Eye")->WorldToScreen(Find("Target")->GetTransform()->GetWorldPosition());
        return Vector2{s.x, s.y};
    }
    static void Event(const char* name)
    {
        QueueLevelEvent(LEVEL_EVENT_END, name);
    }

    QuestIndicator* indicator = nullptr;
    GUIImageComp* marker = nullptr;
    GUIImageComp* arrow = nullptr;
    GUITextComp* text = nullptr;
};

TEST_F(QuestIndicatorTest, TheMarkerOverTheTargetOrTheArrowAtTheEdgeTurnedTowardIt)
{
    struct Case {
        const char* what;
        Vector3 local;  // in the rig's frame
        bool onScreen;
        bool behind;
        bool right;
        Vector2 arrowAt;  // x < 0: the target's own screen x mirrored
        float rotation;   // degrees
    };
    const Case cases[] = {
        {"ahead", {0.0f, 0.0f, 9.0f}, true, false, false, {}, 0.0f},
        {"off to the right", {30.0f, 0.0f, 10.0f}, false, false, true, {0.97f, 0.5f}, -270.0f},
        {"off to the left", {-30.0f, 0.0f, 10.0f}, false, false, false, {0.03f, 0.5f}, 270.0f},
        {"off to the right and high", {30.0f, 40.0f, 10.0f}, false, false, true, {0.97f, 0.03f}, -(45.0f + 180.0f)},
        {"straight behind", {0.0f, 0.0f, -20.0f}, false, true, false, {0.5f, 0.97f}, 360.0f},
        {"behind on the left", {-6.0f, 0.0f, -20.0f}, false, true, false, {-1.0f, 0.97f}, 0.0f},
    };
    for (const char* turn : kTurns) {
        SCOPED_TRACE(turn);
        Start(turn);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Place(c.local);
            EXPECT_EQ(indicator->Behind(), c.behind);
            EXPECT_EQ(indicator->OffScreen() || indicator->Behind(), !c.onScreen);
            EXPECT_EQ(indicator->Right(), c.right);
            EXPECT_EQ(marker->IsActive(), c.onScreen);
            EXPECT_EQ(text->IsActive(), c.onScreen);
            EXPECT_EQ(arrow->IsActive(), !c.onScreen);
            const Vector2 screen = ScreenOfTarget();
            if (c.onScreen) {
                EXPECT_NEAR(marker->GetPosition().x, screen.x, kTol);
                EXPECT_NEAR(marker->GetPosition().y, screen.y, kTol);
                EXPECT_NEAR(text->GetPosition().x, screen.x + 0.01f, kTol);
                EXPECT_NEAR(text->GetPosition().y, screen.y + 0.03f, kTol);
                EXPECT_EQ(text->GetText(), "12m") << "12.9 units, cut to a whole number";
                continue;
            }
            const Vector2 at = arrow->GetPosition();
            const float x = c.arrowAt.x >= 0.0f ? c.arrowAt.x : 1.0f - std::clamp(screen.x, 0.03f, 0.97f);
            EXPECT_NEAR(at.x, x, kTol);
            EXPECT_NEAR(at.y, c.arrowAt.y, kTol);
            if (c.rotation != 0.0f)
                EXPECT_NEAR(arrow->GetRotationDeg(), c.rotation, 0.05f);
            else {  // pointing down and to the left, between a three-quarter and a full turn
                EXPECT_GT(arrow->GetRotationDeg(), 270.0f);
                EXPECT_LT(arrow->GetRotationDeg(), 360.0f);
            }
        }
    }
}

TEST_F(QuestIndicatorTest, TheArrowTakesOverAFrameAfterTheTargetLeavesTheScreen)
{
    Start(kTurns[1]);
    Place({0.0f, 0.0f, 9.0f});
    ASSERT_TRUE(marker->IsActive());
    Find("Target")->GetTransform()->SetPosition(Vector3{30.0f, 0.0f, 10.0f});
    Step();
    EXPECT_TRUE(marker->IsActive()) << "the last frame's screen position was on screen";
    EXPECT_GT(marker->GetPosition().x, 1.0f);
    Step();
    EXPECT_FALSE(marker->IsActive());
    EXPECT_TRUE(arrow->IsActive());
}

TEST_F(QuestIndicatorTest, StandbyHidesEverythingUntilTheWakeAndTheImagesKeepMoving)
{
    Start(kTurns[0], "            StandbyId = Hide\n            WakeId = Wake\n            ShowOffScreen = 0\n");
    Place({0.0f, 0.0f, 9.0f});
    Event("Hide");
    Step(kEventDelay + 1);
    EXPECT_FALSE(marker->IsActive());
    EXPECT_FALSE(text->IsActive());
    EXPECT_FALSE(arrow->IsActive());
    Place({1.0f, 0.5f, 9.0f});
    EXPECT_NEAR(marker->GetPosition().x, ScreenOfTarget().x, kTol) << "placed while hidden";
    Event("Wake");
    Step(kEventDelay);
    EXPECT_TRUE(marker->IsActive());
    EXPECT_TRUE(text->IsActive());
    // ShowOffScreen 0: no arrow for a target off the screen.
    Place({-30.0f, 0.0f, 10.0f});
    EXPECT_FALSE(marker->IsActive());
    EXPECT_FALSE(arrow->IsActive());
}

TEST_F(QuestIndicatorTest, AStandbyNameWithoutAWakeNameListensToNothing)
{
    Start(kTurns[0], "            StandbyId = Hide\n");
    Place({0.0f, 0.0f, 9.0f});
    Event("Hide");
    Step(kEventDelay + 1);
    EXPECT_TRUE(marker->IsActive());
    EXPECT_FALSE(indicator->m_standby);
}

TEST_F(QuestIndicatorTest, ItsObserverGoesWithItEvenWhenANameWasClearedSince)
{
    Start(kTurns[0], "            StandbyId = Hide\n            WakeId = Wake\n");
    const uint32_t listening = EventSystem::Instance()->GlobalObserverCount();
    indicator->m_wakeId.clear();
    GetSceneMgr()->DestroyObject(Find("Target")->GetIndex());
    Step();
    EXPECT_EQ(EventSystem::Instance()->GlobalObserverCount(), listening - 1);
}

TEST_F(QuestIndicatorTest, WithoutACameraOrAShipTheMarkerStaysWhereItWas)
{
    Start(kTurns[0]);
    Place({0.0f, 0.0f, 9.0f});
    // The camera switched off is no longer current from the next frame.
    Get<Camera>("Eye")->SetActive(false);
    Step();
    const Vector2 before = marker->GetPosition();
    Place({3.0f, 1.0f, 9.0f});
    EXPECT_NEAR(marker->GetPosition().x, before.x, kTol);
    EXPECT_NEAR(marker->GetPosition().y, before.y, kTol);
    EXPECT_TRUE(marker->IsActive());
    Get<Camera>("Eye")->SetActive(true);
    Step(2);
    EXPECT_EQ(text->GetText(), "13m");

    // Without a ship nothing is measured; a new ship is found and measured from.
    GetSceneMgr()->DestroyObject(Find("PlayerShip")->GetIndex());
    Step();
    const Vector2 stood = marker->GetPosition();
    Place({0.0f, 0.0f, 9.0f});
    EXPECT_NEAR(marker->GetPosition().x, stood.x, kTol);
    EXPECT_EQ(text->GetText(), "13m") << "the distance stays as it was";
    GameObject* ship = GetSceneMgr()->CreateObject("PlayerShip");
    ship->GetTransform()->SetPosition(Vector3{0.0f, 0.0f, -1.0f});
    Step(2);
    EXPECT_EQ(text->GetText(), "10m");
    EXPECT_NEAR(marker->GetPosition().x, 0.5f, kTol);
}

}  // namespace
