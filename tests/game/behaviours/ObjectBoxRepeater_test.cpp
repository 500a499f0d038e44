// The box repeater: the copies it makes fill its box, and as the camera moves and turns every
// object it keeps is brought back into the box round the camera; its own children are taken over,
// not copied, and without TestY nothing moves up or down. Rain is its use: drops falling through a
// box that travels with the camera. With the camera turned a quarter turn and far away, the box
// centre takes the camera's right axis too, each update moves an object one box length per axis
// toward the box, and a tracked object destroyed by others is skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "BehaviourFixture.h"
#include "engine/core/Random.h"
#include "game/behaviours/ObjectBoxRepeater.h"

namespace {

class BoxRepeaterTest : public BehaviourFixture {
protected:
    void SetUp() override
    {
        BehaviourFixture::SetUp();
        Random::Generator().seed(20261227u);
    }
    // A camera "Eye" and a repeater of 40 rain drops in a 20 x 10 x 30 box centred 10 units ahead
    // of the camera, wrapping on x and z only, with the extra lines under it.
    void LoadRain(const std::string& extra = "")
    {
        Load(R"(
object "Eye"
    component Camera
object "Rain"
    component ObjectBoxRepeater
        RepeatBox = 20 10 30
        DistOffset = 0 0 10
        TestY = 0
        SpawnObject = RainDrop.pf
        NumOfObjects = 40
)" + extra);
    }
    static std::vector<Vector3> Drops()
    {
        std::vector<Vector3> out;
        for (GameObject* o : All("RainDrop"))
            out.push_back(o->GetTransform()->GetPosition());
        return out;
    }
    // Every drop within half a box of the centre along x and z.
    static void ExpectInBox(const Vector3& centre, const std::string& what)
    {
        const std::vector<Vector3> drops = Drops();
        ASSERT_EQ(drops.size(), 40u) << what;
        for (const Vector3& p : drops) {
            EXPECT_LE(std::fabs(p.x - centre.x), 10.0f + 1e-3f) << what;
            EXPECT_LE(std::fabs(p.z - centre.z), 15.0f + 1e-3f) << what;
        }
    }
};

TEST_F(BoxRepeaterTest, RainFillsItsBoxAndTheBoxTravelsAndTurnsWithTheCamera)
{
    LoadRain();
    Step();
    // The copies are made round the world origin and brought into the camera's box at once.
    ExpectInBox({0.0f, 0.0f, 10.0f}, "at start");

    // The camera goes 200 units off and turns 90 degrees to the right: the box lies 10 units along
    // its new forward axis (+X). One update moves a drop by at most one box length per axis, so the
    // field takes a few updates to catch up, and then holds.
    Transform* eye = Find("Eye")->GetTransform();
    const struct {
        Vector3 position;
        float yaw;
        Vector3 centre;
    } moves[] = {
        {{100.0f, 8.0f, 200.0f}, 0.0f, {100.0f, 0.0f, 210.0f}},
        {{100.0f, 8.0f, 200.0f}, 90.0f, {110.0f, 0.0f, 200.0f}},
        {{-60.0f, 0.0f, 150.0f}, 90.0f, {-50.0f, 0.0f, 150.0f}},
    };
    for (const auto& m : moves) {
        eye->SetPosition(m.position);
        eye->SetEulerAnglesDeg(0.0f, m.yaw, 0.0f);
        Step(12);
        ExpectInBox(m.centre, "camera yaw " + std::to_string(m.yaw) + " at x " + std::to_string(m.position.x));
    }
}

TEST_F(BoxRepeaterTest, ItsChildrenAreTakenOverAndWithoutTestYNothingMovesVertically)
{
    LoadRain(R"(    object "Gull"
        position 3 60 -80
)");
    Step();
    GameObject* gull = Find("Gull");
    EXPECT_EQ(gull->GetTransform()->GetParent(), nullptr) << "a root now";
    EXPECT_EQ(Count("Gull"), 1) << "taken over, not copied";
    EXPECT_EQ(Get<ObjectBoxRepeater>("Rain")->TrackedCount(), 41u);
    Step(12);
    const Vector3 p = gull->GetTransform()->GetPosition();
    EXPECT_EQ(p.y, 60.0f) << "far above the box, left at its height";
    EXPECT_LE(std::fabs(p.z - 10.0f), 15.0f) << "brought into the box along z";
    EXPECT_EQ(p.x, 3.0f);
}

TEST_F(BoxRepeaterTest, WithTestYObjectsWrapVerticallyToo)
{
    Load(R"(
object "Eye"
    component Camera
object "Field"
    component ObjectBoxRepeater
        RepeatBox = 10 10 10
        DistOffset = 0 0 0
    object "Float"
        position 0 23 0
)");
    Step(3);
    EXPECT_FLOAT_EQ(Find("Float")->GetTransform()->GetPosition().y, 3.0f) << "two box lengths down";
}

TEST_F(BoxRepeaterTest, AHugeCountIsHeldToTheMaximum)
{
    testing::internal::CaptureStderr();
    Load(R"(
object "Eye"
    component Camera
object "Field"
    component ObjectBoxRepeater
        SpawnObject = RainDrop.pf
        NumOfObjects = 4000000000
)");
    Step();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count("RainDrop"), static_cast<int>(ObjectBoxRepeater::kMaxObjects));
    EXPECT_NE(err.find("NumOfObjects 4000000000 is more than 4096"), std::string::npos) << err;
}

// ---- The wrap, update by update ----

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

class BoxRepeaterWrapTest : public BehaviourScene {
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
    // Whether p lies within the box round c.
    static bool Inside(const Vector3& p, const Vector3& c)
    {
        return std::fabs(p.x - c.x) <= kHalf.x && std::fabs(p.z - c.z) <= kHalf.z &&
               std::fabs(p.y - c.y) <= kHalf.y;
    }

    ObjectBoxRepeater* repeater = nullptr;
};

TEST_F(BoxRepeaterWrapTest, AFarTurnedCameraPullsTheFieldOneBoxLengthAnUpdate)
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

}  // namespace
