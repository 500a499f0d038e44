// The tile mount looks for the object named "DM" when it starts and says so when there is none.
#include "game/behaviours/MountToTile.h"

#include <gtest/gtest.h>

#include "BehaviourFixture.h"

namespace {

class MountToTileTest : public BehaviourFixture {};

TEST_F(MountToTileTest, AMissingDMIsReportedOnce)
{
    Make("Tile")->AddComponent<MountToTile>();
    testing::internal::CaptureStderr();
    Step(3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "MountToTile on \"Tile\": no object named \"DM\"\n");

    Make("DM");
    Make("Second tile")->AddComponent<MountToTile>();
    testing::internal::CaptureStderr();
    Step(3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
