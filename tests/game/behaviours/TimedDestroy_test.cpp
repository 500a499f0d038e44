// TimedDestroy counts its KillTime down in place while it is Active and destroys the object when
// the count reaches zero.
#include "game/behaviours/TimedDestroy.h"

#include "BehaviourScene.h"

namespace {

class TimedDestroyTest : public BehaviourScene {};

TEST_F(TimedDestroyTest, DestroyFrameTable)
{
    struct Case {
        const char* killTime;
        int lastUpdateAlive;  // updates after which the object is still there
    };
    // dt 1/16: 0.25 s is four updates; the object goes at the end of the update that reaches 0.
    const Case cases[] = {{"0", 0}, {"-1", 0}, {"0.0625", 0}, {"0.25", 3}, {"0.26", 4}};
    for (const Case& c : cases) {
        Load(std::string("object \"Crate\"\n    component TimedDestroy\n        KillTime = ") + c.killTime + "\n");
        Step(c.lastUpdateAlive);
        EXPECT_NE(Find("Crate"), nullptr) << "KillTime " << c.killTime;
        Step();
        EXPECT_EQ(Find("Crate"), nullptr) << "KillTime " << c.killTime;
    }
}

TEST_F(TimedDestroyTest, TheTimeLeftReadsBackAndAnInactiveTimerWaits)
{
    Load(R"(
object "Crate"
    component TimedDestroy
        KillTime = 1
object "Trail"
    component TimedDestroy
        Active = 0
        KillTime = 0.125
)");
    Step(4);
    EXPECT_FLOAT_EQ(Get<TimedDestroy>("Crate")->m_killTime, 0.75f);
    auto* trail = Get<TimedDestroy>("Trail");
    ASSERT_NE(trail, nullptr) << "an inactive timer does not run";
    EXPECT_FLOAT_EQ(trail->m_killTime, 0.125f);
    trail->SetActive(true);  // switched on by another component
    Step();
    EXPECT_NE(Find("Trail"), nullptr);
    Step();
    EXPECT_EQ(Find("Trail"), nullptr);
}

}  // namespace
