// WaitChildren destroys its object in the first update that finds it without children.
#include "game/behaviours/WaitChildren.h"

#include "BehaviourScene.h"

namespace {

class WaitChildrenTest : public BehaviourScene {};

TEST_F(WaitChildrenTest, TheParentGoesInTheUpdateAfterItsLastChild)
{
    Load(R"(
object "Empty"
    component WaitChildren
object "Convoy"
    component WaitChildren
    object "Barge A"
    object "Barge B"
        object "Crate"
)");
    Step();
    EXPECT_EQ(Find("Empty"), nullptr) << "created without children: gone in its first update";
    ASSERT_NE(Find("Convoy"), nullptr);

    Find("Barge A")->Destroy();
    Step();
    EXPECT_NE(Find("Convoy"), nullptr) << "one child left";
    Find("Crate")->Destroy();  // a grandchild does not count
    Step();
    EXPECT_NE(Find("Convoy"), nullptr);
    Find("Barge B")->Destroy();
    Step();  // the last child goes at the end of this frame
    EXPECT_NE(Find("Convoy"), nullptr);
    Step();
    EXPECT_EQ(Find("Convoy"), nullptr);
}

}  // namespace
