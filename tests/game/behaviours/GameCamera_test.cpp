// The game camera slides its rig over the ground plane toward where the mean line of sight to its
// tracked objects meets the plane: the focus for a table of layouts (with the rig's heading turned
// too), the step toward it, which lands when near and never passes it however long the frame,
// and a group walking about that stays in the picture.
#include "game/behaviours/GameCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BehaviourFixture.h"
#include "game/GameTest.h"

namespace {

constexpr float kTol = 1e-4f;

// A rig at the origin: the pivot tilted 45 degrees down, the viewing point 10 behind it, so the
// viewing point is at (0, 7.0710678, -7.0710678) and looks at the root. %YAW% turns the root.
const char* const kRig = R"(
object "Rig"
    rotation %YAW%
    component GameCamera
    object "Mount"
        object "GameCamPivot"
            rotation 0.9238795 0.3826834 0 0
            object "Arm"
                object "GameCamChild"
                    position 0 0 -10
                    component Camera
                        FieldOfVision = 60
object "A"
object "B"
object "C"
object "D"
)";

std::string Rig(bool turned)
{
    return Filled(kRig, {{"%YAW%", turned ? "0.7071068 0 0.7071068 0" : "1 0 0 0"}});
}

class GameCameraTest : public GameTest {
protected:
    GameCamera* Camera() { return Get<GameCamera>("Rig"); }
    Transform* T(const char* name) { return Find(name)->GetTransform(); }
    void Track(std::initializer_list<const char*> names)
    {
        std::vector<CompHandle<Transform>> tracked;
        for (const char* name : names)
            tracked.push_back(CompHandle(T(name)));
        Camera()->SetTracked(tracked);
    }
    void Put(const char* name, const Vector3& p)
    {
        T(name)->SetPosition(p);
        harness.engine().Transforms().Update();
    }
    // The first frame starts the camera; with nothing tracked its focus is the world origin,
    // where the rig already stands, so it stays there.
    void StartHeld() { Step(); }
};

// The viewing point when the root is turned: the pivot's tilt follows the heading.
Vector3 ViewingPoint(bool turned)
{
    const float h = 7.0710678f;
    return turned ? Vector3{-h, h, 0.0f} : Vector3{0.0f, h, -h};
}

TEST_F(GameCameraTest, TheFocusIsWhereTheMeanLineOfSightMeetsTheGround)
{
    for (const bool turned : {false, true}) {
        Load(Rig(turned));
        StartHeld();
        const Vector3 c = ViewingPoint(turned);
        // Rig-relative layouts, given for the unturned rig (x across, z ahead) and turned with it.
        auto R = [&](float x, float y, float z) { return turned ? Vector3{z, y, -x} : Vector3{x, y, z}; };
        struct Case {
            const char* name;
            std::vector<Vector3> points;  // of A, B, ... in order
            Vector3 focus;
        } cases[] = {
            {"nothing tracked: the world origin", {}, {0, 0, 0}},
            // Straight below the viewing point, whatever its height.
            {"one object straight below", {R(0, 5, -7.0710678f)}, {c.x, 0, c.z}},
            // 30 and 60 degrees down, 15 either way of the 45-degree line of sight through the
            // root, at distances 14.1 and 8.2 from the viewing point: the focus stays on the line.
            {"two at equal angles either side, far and near", {R(0, 0, 5.1763809f), R(0, 0, -2.9885849f)}, {0, 0, 0}},
            // Mirror images across the line of sight keep the focus on it.
            {"two mirrored across", {R(-3, 0, 5), R(3, 0, 5)}, R(0, 0, 5)},
            // Only the ground point under an object counts.
            {"heights do not count", {R(0, -4, -7.0710678f), R(0, 9, -7.0710678f)}, {c.x, 0, c.z}},
        };
        const char* names[] = {"A", "B", "C", "D"};
        for (const Case& k : cases) {
            std::vector<CompHandle<Transform>> tracked;
            for (std::size_t i = 0; i < k.points.size(); ++i) {
                Put(names[i], k.points[i]);
                tracked.push_back(CompHandle(T(names[i])));
            }
            Camera()->SetTracked(tracked);
            Vector3 focus;
            ASSERT_TRUE(Camera()->Focus(focus)) << k.name;
            ExpectNear(focus, k.focus, 1e-3f, std::string(k.name) + (turned ? ", turned rig" : ""));
        }
    }
}

TEST_F(GameCameraTest, AGoneObjectIsLeftOut)
{
    Load(Rig(false));
    StartHeld();
    Put("A", {0, 0, -7.0710678f});
    Put("B", {40, 0, 40});
    Track({"A", "B"});
    harness.engine().Scene().DestroyObject(Find("B")->m_index);
    Step();  // B goes at the end of this frame; the rig heads for A's focus from the next one
    Vector3 focus;
    ASSERT_TRUE(Camera()->Focus(focus));
    ExpectNear(focus, {0, 0, -7.0710678f}, 1e-3f, "only A counts: a lone object is its own focus");
}

TEST_F(GameCameraTest, AViewingPointAtThePlanesHeightLeavesTheRigAlone)
{
    Load(R"(
object "Rig"
    position 1 0 2
    component GameCamera
    object "GameCamPivot"
        object "GameCamChild"
            position 0 0 -10
object "A"
    position 5 0 5
)");
    Track({"A"});
    Step(3);
    Vector3 focus;
    EXPECT_FALSE(Camera()->Focus(focus)) << "no line of sight meets the plane";
    ExpectNear(T("Rig")->GetWorldPosition(), {1, 0, 2}, kTol, "the rig stays, its position finite");
}

TEST_F(GameCameraTest, EachStepIsTheSquaredDistancePlusTenTimesTheFrameAndNeverPassesTheFocus)
{
    // The viewing point 10 straight above the root's origin (no tilt), so a tracked object on the
    // ground is the focus itself, at its distance from the root.
    const char* scene = R"(
object "Rig"
    component GameCamera
    object "GameCamPivot"
        object "GameCamChild"
            position 0 10 0
object "A"
)";
    struct Case {
        const char* name;
        float distance, dt;
        float moved;  // along the way to the focus
    } cases[] = {
        {"distance 1: 11 x dt", 1.0f, kFrameDt, 11.0f * kFrameDt},
        {"distance 3: 19 x dt", 3.0f, kFrameDt, 19.0f * kFrameDt},
        {"at 0.5 it lands", 0.5f, kFrameDt, 0.5f},
        // (25 + 10) x 0.25 = 8.75 would carry it 3.75 past the focus; it lands instead.
        {"a long frame lands instead of passing", 5.0f, 0.25f, 5.0f},
        {"far away: lands, not thrown past", 200.0f, kFrameDt, 200.0f},
    };
    for (const Case& k : cases) {
        Load(scene);
        StartHeld();
        Put("A", {0, 0, k.distance});
        Track({"A"});
        Find("Rig")->GetComponent<GameCamera>()->Update(k.dt);
        ExpectNear(T("Rig")->GetPosition(), {0, 0, k.moved}, 1e-5f * std::max(10.0f, k.distance), k.name);
    }
}

TEST_F(GameCameraTest, FromFarAwayTheRigSettlesOnTheFocusWithoutSwinging)
{
    Load(Rig(true));
    Put("A", {300, 0, -150});
    Track({"A"});
    Step();
    float last = 1e9f;
    for (int i = 0; i < 4 * 64; ++i) {
        Step();
        Vector3 focus;
        ASSERT_TRUE(Camera()->Focus(focus));
        const float gap = (focus - T("Rig")->GetWorldPosition()).Length();
        EXPECT_LE(gap, last + kTol) << "frame " << i;
        last = gap;
    }
    EXPECT_LT(last, 0.01f);
    const Vector3 c = T("GameCamChild")->GetWorldPosition();
    EXPECT_NEAR(c.x, 300.0f - 7.0710678f, 0.05f) << "the viewing point ends above and behind A";
    EXPECT_NEAR(c.z, -150.0f, 0.05f);
}

// A crew of four spread over a deck walks off in one direction and then another; once the rig has
// caught up, every one of them stays inside the picture, the rig turned or not.
TEST_F(GameCameraTest, AWalkingGroupStaysInThePicture)
{
    for (const bool turned : {false, true}) {
        Load(Rig(turned));
        const char* names[] = {"A", "B", "C", "D"};
        const Vector3 start[] = {{-2, 0.5f, -2}, {2, 0.5f, -2}, {-2, 0.5f, 2}, {3, 0.5f, 3}};
        for (int i = 0; i < 4; ++i)
            Put(names[i], start[i]);
        Track({"A", "B", "C", "D"});
        ::Camera* camera = Find("GameCamChild")->GetComponent<::Camera>();
        ASSERT_NE(camera, nullptr);
        int checked = 0;
        for (int frame = 0; frame < 10 * 64; ++frame) {
            // Four seconds one way at 4 units a second, then across, then two of them lag behind.
            const Vector3 walk = frame < 256 ? Vector3{4, 0, 1} : frame < 512 ? Vector3{-1, 0, 4} : Vector3{2, 0, -3};
            for (int i = 0; i < 4; ++i) {
                const float pace = frame >= 512 && i < 2 ? 0.5f : 1.0f;
                Put(names[i], T(names[i])->GetPosition() + walk * (kFrameDt * pace));
            }
            Step();
            if (frame < 64)
                continue;  // catching up
            for (const char* name : names) {
                const Vector3 s = camera->WorldToScreen(T(name)->GetWorldPosition());
                EXPECT_TRUE(s.x > 0.05f && s.x < 0.95f && s.y > 0.05f && s.y < 0.95f && s.z > 0.0f)
                    << name << " at frame " << frame << (turned ? ", turned rig" : "") << ": " << s.x << " " << s.y;
            }
            ++checked;
        }
        EXPECT_GT(checked, 0);
        // The picture is the camera's: a point far off to one side is outside it.
        const Vector3 aside = camera->WorldToScreen(T("A")->GetWorldPosition() + Vector3{60, 0, -60});
        EXPECT_FALSE(aside.x > 0.0f && aside.x < 1.0f && aside.y > 0.0f && aside.y < 1.0f);
    }
}

}  // namespace
