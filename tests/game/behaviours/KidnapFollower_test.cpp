// Keeping one transform on another's world position: nothing until both are given, every frame
// once they are (the moved one under a turned parent), and nothing once the target is gone.
#include "game/behaviours/KidnapFollower.h"

#include <gtest/gtest.h>

#include <string>

#include "BehaviourFixture.h"

namespace {

class KidnapFollowerTest : public BehaviourFixture {};

TEST_F(KidnapFollowerTest, TheMovedTransformKeepsToTheTargetOnceBothAreGiven)
{
    GameObject* kraken = Make("Kraken", {0, 0, 8});
    AddBody(kraken, {2, 0, 1});
    GameObject* hold = Make("Hold", {3, 0, 3}, 90.0f);
    GameObject* crate = Make("Crate", {1, 2, 0}, 0.0f, hold);
    auto* kidnap = crate->AddComponent<KidnapFollower>();
    const Vector3 start = WorldPosition(crate);

    kidnap->SetTarget(ObjectHandle(kraken));
    Step(3);
    ExpectNear(WorldPosition(crate), start, 1e-6f, "only the target given");

    kidnap->SetMoved(ObjectHandle(crate));
    for (int frame = 1; frame <= 10; ++frame) {
        Step();
        ExpectNear(WorldPosition(crate), WorldPosition(kraken), 1e-5f, "frame " + std::to_string(frame));
    }
    EXPECT_EQ(crate->GetTransform()->GetParent(), hold->GetTransform()) << "kept where it hangs";

    const ObjectHandle gone(kraken);
    engine().Scene().DestroyObject(kraken->m_index);
    Step();  // the object goes at the end of this frame
    const Vector3 last = WorldPosition(crate);
    Step(3);
    ExpectNear(WorldPosition(crate), last, 1e-6f, "the target gone");
    kidnap->SetTarget(gone);
    Step();
    ExpectNear(WorldPosition(crate), last, 1e-6f, "a stale handle");
}

}  // namespace
