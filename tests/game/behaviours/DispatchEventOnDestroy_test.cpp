// DispatchEventOnDestroy posts LEVEL_EVENT_END with its name when its object is destroyed in play,
// heard the event delay after the frame of the destruction, and nothing when the level unloads.
#include "game/behaviours/DispatchEventOnDestroy.h"

#include <string>
#include <vector>

#include "BehaviourScene.h"
#include "support/EventRecorder.h"

namespace {

class DispatchEventOnDestroyTest : public BehaviourScene {};

TEST_F(DispatchEventOnDestroyTest, TheLevelHearsTheNameAfterTheDelay)
{
    Load(R"(
object "Buoy"
    component DispatchEventOnDestroy
        EventEndStr = Buoy burst
    component TimedDestroy
        KillTime = 0.25
object "Unnamed"
    component DispatchEventOnDestroy
    component TimedDestroy
        KillTime = 0.125
)");
    EventRecorder trace(harness);
    ASSERT_TRUE(trace.ListenLevel());
    Step(2);
    const int unnamedGone = harness.frame();  // destroyed at the end of its second update
    Step(2);
    const int buoyGone = harness.frame();
    Step(4);
    EXPECT_EQ(trace.Lines(), (std::vector<std::string>{
                                 std::to_string(unnamedGone + kEventDelay) + " level LEVEL_EVENT_END \"\"",
                                 std::to_string(buoyGone + kEventDelay) + " level LEVEL_EVENT_END \"Buoy burst\"",
                             }));
}

TEST_F(DispatchEventOnDestroyTest, NothingWhenTheLevelUnloads)
{
    Load(R"(
object "Buoy"
    component DispatchEventOnDestroy
        EventEndStr = Buoy burst
)");
    Step(2);
    std::string empty;
    ASSERT_TRUE(source.Compile("object \"Quay\"\n", empty)) << source.Error();
    harness.LoadScene(empty);
    EventRecorder trace(harness);
    ASSERT_TRUE(trace.ListenLevel());
    Step(kEventDelay + 2);
    EXPECT_TRUE(trace.Lines().empty());
    EXPECT_EQ(harness.engine().Events().ReadyCount() + harness.engine().Events().QueuedCount(), 0u);
}

}  // namespace
