// The frames in which the running engine delivers events, as the test recorder sees them: a
// global event queued during a frame's logic is heard kEventDelay frames later; an entity event
// is heard in the frame that raises it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameplayComponent.h"
#include "support/AttachLogic.h"
#include "support/EngineHarness.h"
#include "support/EventRecorder.h"

namespace {

// Not registered: attached by hand. Raises both kinds of event in the update of frame m_at.
class Announcer : public GameplayComponent {
public:
    explicit Announcer(const EngineHarness& harness, int at) : m_harness(harness), m_at(at) {}
    void Update(float) override
    {
        if (m_harness.frame() != m_at)
            return;
        QueueEvent(new LevelEventType(LEVEL_EVENT_END, new LevelEventData("Announced")));
        if (Event* own = GetGameObject()->GetEvent())
            own->Dispatch(GenericEventType(4));
    }

private:
    const EngineHarness& m_harness;
    int m_at;
};

TEST(EventTiming, QueuedGlobalEventsArriveAfterTheDelayEntityEventsAtOnce)
{
    EngineHarness harness;
    ASSERT_TRUE(harness.Ok());
    harness.Step();  // level start with no scene: an empty level
    GameObject* herald = harness.engine().Scene().CreateObject("Herald");
    herald->AddComponent<Event>();
    const int at = harness.frame() + 3;
    AttachLogic(harness.engine().Logic(), herald, new Announcer(harness, at));

    EventRecorder trace(harness);
    ASSERT_TRUE(trace.ListenLevel());
    ASSERT_TRUE(trace.ListenObject(herald));
    harness.Step(10);
    EXPECT_EQ(trace.Lines(), (std::vector<std::string>{
                                 std::to_string(at) + " Herald GenericEventType 4",
                                 std::to_string(at + kEventDelay) + " level LEVEL_EVENT_END \"Announced\"",
                             }));
    EXPECT_EQ(trace.FrameOf("level", LEVEL_EVENT_END, "Announced"), at + kEventDelay);
    EXPECT_EQ(trace.FrameOf("level", LEVEL_EVENT_END, "Other"), -1);
}

}  // namespace
