// The box repeater: the copies it makes fill its box, and as the camera moves and turns every
// object it keeps is brought back into the box round the camera; its own children are taken over,
// not copied, and without TestY nothing moves up or down. Rain is its use: drops falling through a
// box that travels with the camera.
#include <gtest/gtest.h>

#include <string>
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

}  // namespace
