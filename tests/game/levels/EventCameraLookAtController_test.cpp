// The camera look-at trigger: it fires once the camera faces its target across the horizontal
// plane within its angle (heights and the camera's tilt do not count), then removes its object.
#include "game/levels/EventCameraLookAtController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "LevelEventsFixture.h"

namespace {

class EventCameraLookAtControllerTest : public LevelEventsFixture {
protected:
    // The camera at (2, 5, 3) facing +Z, tilted down by tiltDeg; the target 10 away on the sea at
    // degrees off its heading (toward +X), 8 below the camera or 8 above.
    void LoadView(float degrees, float tiltDeg = 0.0f, float height = -8.0f, const std::string& more = "")
    {
        const float r = degrees * kDegToRad;
        const float x = 2.0f + 10.0f * std::sin(r), z = 3.0f + 10.0f * std::cos(r);
        const float t = tiltDeg * kDegToRad * 0.5f;
        Load("object \"ShipCamera\"\n"
             "    position 2 5 3\n"
             "    rotation " + std::to_string(std::cos(t)) + " " + std::to_string(std::sin(t)) + " 0 0\n"
             "object \"LookTarget\"\n"
             "    position " + std::to_string(x) + " " + std::to_string(5.0f + height) + " " + std::to_string(z) + "\n"
             "object \"Watch\"\n"
             "    component EventCameraLookAtController\n" + more);
    }
    int Fired() const { return recorder.Count("level", LEVEL_EVENT_END, "HarvestEventEnd"); }
};

TEST_F(EventCameraLookAtControllerTest, FiresOnceWithinItsAngleAcrossTheSea)
{
    struct Case {
        float degrees;
        float tilt;
        float height;
        bool fires;
    };
    for (const Case c : {Case{0, 0, -8, true}, Case{0, 30, 8, true}, Case{20, 0, -8, true}, Case{-19.9f, 25, -8, true},
                         Case{25, 0, -8, false}, Case{-25, 40, 0, false}, Case{90, 0, -8, false}, Case{180, 0, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees, tilt " << c.tilt);
        const int before = Fired();
        LoadView(c.degrees, c.tilt, c.height);
        RunTo(20);
        EXPECT_EQ(Fired() - before, c.fires ? 1 : 0);
        EXPECT_EQ(Find("Watch") == nullptr, c.fires) << "gone once it fired";
    }
}

TEST_F(EventCameraLookAtControllerTest, ItsAngleAndNamesAreItsOwn)
{
    LoadView(30.0f, 0.0f, -8.0f, "        CameraAngle = 35\n");
    RunTo(5);
    EXPECT_EQ(Fired(), 1);

    // Behind or exactly aside counts for nothing, whatever the angle allows.
    LoadView(90.0f, 0.0f, -8.0f, "        CameraAngle = 180\n");
    RunTo(5);
    EXPECT_EQ(Fired(), 1) << "no more";

    // Missing objects are not looked for again.
    Load(R"(
object "Watch"
    component EventCameraLookAtController
        LookAtTargetName = Beacon
        CameraName = Eye
        EventEndStr = Seen
object "Late"
    component SpawnScenario
        IsTriggered = 1
        SpawnPrefab = WanderPoint.pf
)");
    RunTo(10);
    EXPECT_NE(Find("Watch"), nullptr);
}

}  // namespace
