// The camera shake moves the camera's parent rig toward points on a shrinking circle, in straight
// legs of Interval seconds, and sets it back at its parent's origin when the shake is over.
#include "game/behaviours/CameraShake.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BehaviourScene.h"

namespace {

constexpr float kTol = 1e-4f;

// A rig away from its origin (z 4 shows that a shake keeps local z until it stops), under a
// parent turned 90 degrees: the shake works in the rig's own parent space.
const char* const kRigScene = R"(
object "Mount"
    position 10 0 0
    rotation 0.7071068 0 0.7071068 0
    object "Rig"
        position 2 3 4
        object "Camera"
            component CameraShake
                Duration = 0.5
                Interval = 0.25
                Radius = 2
                AwakeShake = %AWAKE%
object "Loose Camera"
    position 5 6 7
    component CameraShake
        AwakeShake = 1
)";

std::string RigScene(bool awake)
{
    std::string s = kRigScene;
    s.replace(s.find("%AWAKE%"), 7, awake ? "1" : "0");
    return s;
}

class CameraShakeTest : public BehaviourScene {
protected:
    Vector3 Rig() { return Find("Rig")->GetTransform()->GetPosition(); }
    CameraShake* Shake() { return Get<CameraShake>("Camera"); }
};

float Length2D(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

TEST_F(CameraShakeTest, LegsReachPointsOnTheShrinkingCircleThenTheRigRestsAtTheOrigin)
{
    Load(RigScene(true));
    ASSERT_NE(Shake(), nullptr);
    // Duration 0.5, Interval 0.25, Radius 2 at dt 1/16: two legs of four updates each. The first
    // point lies 2 from the origin; the second 2 - 4 x 0.25 = 1 (the radius falls 4 a second).
    const Vector3 start = Rig();
    std::vector<Vector3> path;
    for (int i = 0; i < 8; ++i) {
        Step();
        path.push_back(Rig());
        EXPECT_FLOAT_EQ(path.back().z, 4.0f) << "update " << i + 1;
    }
    EXPECT_NEAR(Length2D(path[3]), 2.0f, kTol);
    EXPECT_NEAR(Length2D(path[7]), 1.0f, kTol);
    // Each leg is a straight line walked in equal steps.
    const Vector3 legs[2][2] = {{start, path[3]}, {path[3], path[7]}};
    for (int leg = 0; leg < 2; ++leg) {
        const Vector3 from = legs[leg][0], to = legs[leg][1];
        for (int k = 1; k <= 4; ++k) {
            const Vector3& p = path[static_cast<std::size_t>(leg * 4 + k - 1)];
            EXPECT_NEAR(p.x, from.x + (to.x - from.x) * k / 4.0f, kTol) << "leg " << leg << " step " << k;
            EXPECT_NEAR(p.y, from.y + (to.y - from.y) * k / 4.0f, kTol) << "leg " << leg << " step " << k;
        }
    }
    EXPECT_TRUE(Shake()->IsShaking()) << "the time ran out in the last update; the stop is in the next";
    Step();
    EXPECT_FALSE(Shake()->IsShaking());
    const Vector3 rest = Rig();
    EXPECT_EQ(rest.x, 0.0f);
    EXPECT_EQ(rest.y, 0.0f);
    EXPECT_EQ(rest.z, 0.0f);
    Step(4);
    EXPECT_EQ(Rig().x, 0.0f) << "idle: nothing moves";
    // A camera object without a parent is never moved.
    const Vector3 loose = Find("Loose Camera")->GetTransform()->GetPosition();
    EXPECT_EQ(loose.x, 5.0f);
    EXPECT_EQ(loose.y, 6.0f);
    EXPECT_EQ(loose.z, 7.0f);
}

TEST_F(CameraShakeTest, ShakeReplacesTheRunningShakeAndKeepsItsArguments)
{
    Load(RigScene(true));
    Step(2);  // half-way along the first leg
    Shake()->Shake(1.0f, 0.5f, 0.125f);
    EXPECT_FLOAT_EQ(Shake()->m_duration, 1.0f);
    EXPECT_FLOAT_EQ(Shake()->m_radius, 0.5f);
    EXPECT_FLOAT_EQ(Shake()->m_interval, 0.125f);
    Step(2);  // a new leg of two updates toward a point 0.5 from the origin
    EXPECT_NEAR(Length2D(Rig()), 0.5f, kTol);
    Step(14);  // a shake of 1 s is 16 updates
    EXPECT_TRUE(Shake()->IsShaking());
    Step();
    EXPECT_FALSE(Shake()->IsShaking());
    EXPECT_FLOAT_EQ(Shake()->m_duration, 1.0f) << "the new values stay published";
}

// Frames longer than the interval (a slow machine, dt 1/16 against legs of 0.02 s): each leg stops
// at its point instead of running past it, so the rig stays within the radius; before, every leg
// was aimed from the last one's overshoot and the rig flew off by hundreds of units.
TEST_F(CameraShakeTest, FramesLongerThanALegStopAtItsPoint)
{
    Load(RigScene(true));
    Shake()->Shake(3.0f, 2.0f, 0.02f);
    float farthest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        Step();
        farthest = std::max(farthest, Length2D(Rig()));
    }
    EXPECT_LE(farthest, 2.0f + kTol);
}

TEST_F(CameraShakeTest, StartWipesAnEarlierShake)
{
    Load(RigScene(false));
    Shake()->Shake(1.0f, 1.0f, 0.125f);  // before the component's first frame
    Step(3);
    EXPECT_FALSE(Shake()->IsShaking());
    EXPECT_FLOAT_EQ(Rig().x, 2.0f);
    EXPECT_FLOAT_EQ(Rig().y, 3.0f);
}

TEST_F(CameraShakeTest, EdgeArgumentsTable)
{
    struct Case {
        const char* what;
        float duration, magnitude, interval;
        int updates;        // updates after the call
        bool shaking;       // still shaking then
        float radius;       // distance of the rig from its origin then (x-y)
    };
    const Case cases[] = {
        {"no duration stops in the next update, at the origin", 0.0f, 1.0f, 0.125f, 1, false, 0.0f},
        {"a negative duration likewise", -1.0f, 1.0f, 0.125f, 1, false, 0.0f},
        {"no interval: on a new point of the circle every update", 0.5f, 2.0f, 0.0f, 1, true, 2.0f},
        {"no interval, later updates: the shrinking circle", 0.5f, 2.0f, 0.0f, 3, true, 2.0f - 4.0f * 2 * kStepDt},
        {"a negative interval acts as none", 0.5f, 2.0f, -0.5f, 2, true, 2.0f - 4.0f * kStepDt},
    };
    for (const Case& c : cases) {
        Load(RigScene(false));
        Step();  // started, idle
        Shake()->Shake(c.duration, c.magnitude, c.interval);
        Step(c.updates);
        EXPECT_EQ(Shake()->IsShaking(), c.shaking) << c.what;
        const Vector3 p = Rig();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.what;
        EXPECT_NEAR(Length2D(p), c.radius, kTol) << c.what;
        EXPECT_FLOAT_EQ(p.z, c.shaking ? 4.0f : 0.0f) << c.what;
    }
}

TEST_F(CameraShakeTest, AnInactiveComponentKeepsTheShakeArmed)
{
    Load(RigScene(false));
    Step();
    Shake()->SetActive(false);
    Shake()->Shake(0.25f, 1.0f, 0.25f);
    Step(3);
    EXPECT_FLOAT_EQ(Rig().x, 2.0f);
    Shake()->SetActive(true);
    Step(4);
    EXPECT_NEAR(Length2D(Rig()), 1.0f, kTol);
    Step();
    EXPECT_FALSE(Shake()->IsShaking());
}

}  // namespace
