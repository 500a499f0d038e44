// The box repeater: the children it takes over (made roots where their local values put them) and
// the copies it adds, the wrap round a box in front of the camera with the camera turned a
// quarter turn and moved far away (one box length per axis and update, toward the box), the
// vertical left alone without TestY, and tracked objects destroyed by others skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "BehaviourFixture.h"
#include "game/behaviours/ObjectBoxRepeater.h"

namespace {

// A box 20 across, 10 high and 40 deep, its centre 4 to the camera's right and 30 ahead of it.
const Vector3 kBox{20.0f, 10.0f, 40.0f};
const Vector3 kHalf = kBox * 0.5f;

std::string Field(const std::string& lines = "")
{
    return R"(
object "Eye"
    component Camera
object "Field"
    position 7 0 -3
    rotation 0.7071068 0 0.7071068 0
    component ObjectBoxRepeater
        RepeatBox = 20 10 40
        DistOffset = 4 0 30
        SpawnObject = Buoy.pf
        NumOfObjects = 25
)" + lines + R"(
    object "Rock A"
        position 1 2 13
    object "Rock B"
        position -4 0 10
)";
}

class BoxRepeaterTest : public BehaviourScene {
protected:
    void LoadField(const std::string& lines = "")
    {
        Load(Field(lines));
        ASSERT_FALSE(HasFatalFailure());
        Step();
        repeater = Get<ObjectBoxRepeater>("Field");
        ASSERT_NE(repeater, nullptr);
    }
    // Puts the camera at p, turned yawDeg about the vertical; the view follows at the end of the
    // next frame, so the repeater works to it from the frame after.
    void PlaceCamera(const Vector3& p, float yawDeg)
    {
        Transform* eye = Find("Eye")->GetTransform();
        eye->SetPosition(p);
        eye->SetEulerAnglesDeg(0.0f, yawDeg, 0.0f);
        Step();
    }
    // The centre of the box for the current view.
    Vector3 Centre()
    {
        const CameraView& v = harness.engine().Cameras().View();
        return v.position + v.right * 4.0f + v.up * 0.0f + v.forward * 30.0f;
    }
    std::vector<Transform*> Tracked() const
    {
        std::vector<Transform*> out;
        for (const char* name : {"Rock A", "Rock B", "Buoy"})
            for (GameObject* o : All(name))
                out.push_back(o->GetTransform());
        return out;
    }
    // Whether p lies within the box round c (on every axis, or all but y).
    static bool Inside(const Vector3& p, const Vector3& c, bool testY = true)
    {
        return std::fabs(p.x - c.x) <= kHalf.x && std::fabs(p.z - c.z) <= kHalf.z &&
               (!testY || std::fabs(p.y - c.y) <= kHalf.y);
    }

    ObjectBoxRepeater* repeater = nullptr;
};

TEST_F(BoxRepeaterTest, ItTakesOverItsChildrenAndAddsItsCopies)
{
    LoadField();
    EXPECT_EQ(repeater->TrackedCount(), 27u);
    EXPECT_EQ(Count("Buoy"), 25) << "the children are tracked, not copied";
    EXPECT_EQ(Find("Field")->GetTransform()->GetFirstChild(), nullptr);
    for (const char* rock : {"Rock A", "Rock B"}) {
        Transform* t = Find(rock)->GetTransform();
        EXPECT_EQ(t->GetParent(), nullptr) << rock;
    }
    // The camera at the origin looking along +z: the box is centred on (4, 0, 30), which holds
    // the rocks' local positions as they are; the copies were drawn round the origin and the
    // ones behind the box came forward a box length.
    ExpectNear(Find("Rock A")->GetTransform()->GetPosition(), {1, 2, 13});
    ExpectNear(Find("Rock B")->GetTransform()->GetPosition(), {-4, 0, 10});
    const Vector3 c = Centre();
    ExpectNear(c, {4, 0, 30});
    int moved = 0;
    for (GameObject* buoy : All("Buoy")) {
        const Vector3 p = buoy->GetTransform()->GetPosition();
        EXPECT_TRUE(Inside(p, c)) << p.x << " " << p.y << " " << p.z;
        moved += p.z > kHalf.z;
    }
    EXPECT_GT(moved, 0);
}

TEST_F(BoxRepeaterTest, AFarTurnedCameraPullsTheFieldOneBoxLengthAnUpdate)
{
    LoadField();
    // A quarter turn: the camera looks along +x, its right is -z; the box centre is 30 along +x
    // and 4 along -z of it.
    PlaceCamera({500.0f, 3.0f, -200.0f}, 90.0f);
    ExpectNear(Centre(), {530, 3, -204}, 1e-3f);
    ExpectNear(Find("Rock A")->GetTransform()->GetPosition(), {1, 2, 13}, 1e-4f, "the view was the old one");

    // Rock A at (1, 2, 13): 529 short on x, 217 past on z, within the box on y.
    Step();
    ExpectNear(Find("Rock A")->GetTransform()->GetPosition(), {21, 2, -27});
    Find("Rock B")->Destroy();  // gone from under the repeater: skipped from now on
    Step();

    const Vector3 c = Centre();
    int updates = 2;
    for (bool allInside = false; !allInside && updates < 100; ++updates) {
        std::vector<Vector3> before;
        for (Transform* t : Tracked())
            before.push_back(t->GetPosition());
        Step();
        allInside = true;
        const std::vector<Transform*> now = Tracked();
        ASSERT_EQ(now.size(), before.size());
        for (std::size_t i = 0; i < now.size(); ++i) {
            const Vector3 p = now[i]->GetPosition();
            const Vector3 d = p - before[i];
            // Each axis: unmoved, or one box length toward the centre.
            for (const auto& [step, length, offset] : {std::tuple{d.x, kBox.x, before[i].x - c.x},
                                                       std::tuple{d.y, kBox.y, before[i].y - c.y},
                                                       std::tuple{d.z, kBox.z, before[i].z - c.z}}) {
                if (step != 0.0f) {
                    EXPECT_NEAR(step, offset < 0.0f ? length : -length, 1e-3f);
                }
            }
            allInside = allInside && Inside(p, c);
        }
    }
    // The copies lie 516 to 536 short on x: 26 or 27 box lengths, one an update.
    EXPECT_GE(updates, 26);
    EXPECT_LE(updates, 27) << "the longest way in takes its updates, no more";
    ExpectNear(Find("Rock A")->GetTransform()->GetPosition(), {521, 2, -187});
    EXPECT_EQ(Count("Buoy"), 25);
}

TEST_F(BoxRepeaterTest, WithoutTestYNothingMovesUpOrDown)
{
    for (const bool testY : {false, true}) {
        SCOPED_TRACE(testY);
        LoadField(testY ? "" : "        TestY = 0\n");
        PlaceCamera({0.0f, 60.0f, 0.0f}, 0.0f);
        std::vector<float> heights;
        for (Transform* t : Tracked())
            heights.push_back(t->GetPosition().y);
        Step(12);
        const Vector3 c = Centre();
        const std::vector<Transform*> now = Tracked();
        for (std::size_t i = 0; i < now.size(); ++i) {
            const float y = now[i]->GetPosition().y;
            if (testY)
                EXPECT_LE(std::fabs(y - c.y), kHalf.y);
            else
                EXPECT_EQ(y, heights[i]);
            EXPECT_TRUE(Inside(now[i]->GetPosition(), c, false));
        }
    }
}

}  // namespace
