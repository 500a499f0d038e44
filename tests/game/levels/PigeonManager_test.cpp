// The deferred spawn queue: requests are carried out in the manager's next update, newest first,
// placed, scaled and turned as asked; only the first request after a start raises "First Blood".
#include "game/levels/PigeonManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/PrefabMgr.h"
#include "game/behaviours/BehaviourScene.h"
#include "support/EventRecorder.h"

namespace {

class PigeonManagerTest : public BehaviourScene {
protected:
    void SetUp() override
    {
        Load(R"(
object "PigeonManager"
    component PigeonManager
)");
        ASSERT_TRUE(trace.ListenLevel());
        Step();
        pigeons = Get<PigeonManager>("PigeonManager");
        ASSERT_NE(pigeons, nullptr);
        ASSERT_TRUE(PrefabMgr::Instance().Preload("Buoy.pf"));
        prefab = PrefabMgr::Instance().FindIndex("Buoy.pf");
        ASSERT_GE(prefab, 0);
    }
    int FirstBloods() const { return trace.Count("level", LEVEL_EVENT_END, "First Blood"); }

    EventRecorder trace{harness};
    PigeonManager* pigeons = nullptr;
    int32_t prefab = -1;
};

TEST_F(PigeonManagerTest, RequestsAreServedNextUpdateNewestFirst)
{
    pigeons->QueueSpawn(prefab, {1, 0, 0}, {1, 1, 1}, {0, 0, 0});
    pigeons->QueueSpawn(-1, {9, 9, 9}, {1, 1, 1}, {0, 0, 0});  // spawns nothing
    pigeons->QueueSpawn(prefab, {2, 0, 0}, {2, 2, 2}, {0, 90, 0});
    pigeons->QueueSpawn(prefab, {3, 0, 0}, {3, 3, 3}, {0, 0, 0});
    EXPECT_EQ(Count("Buoy"), 0);
    Step();
    EXPECT_EQ(pigeons->Queued(), 0u);
    std::vector<GameObject*> spawned = All("Buoy");
    ASSERT_EQ(spawned.size(), 3u);
    std::sort(spawned.begin(), spawned.end(), [](GameObject* a, GameObject* b) { return a->m_index < b->m_index; });
    // Creation order: the last request first.
    const float xs[] = {3, 2, 1};
    for (int i = 0; i < 3; ++i) {
        Transform* t = spawned[i]->GetTransform();
        EXPECT_FLOAT_EQ(t->GetPosition().x, xs[i]);
        EXPECT_FLOAT_EQ(t->GetScale().x, xs[i]);
    }
    const Vector3 forward = spawned[1]->GetTransform()->GetForward();
    EXPECT_NEAR(std::fabs(forward.x), 1.0f, 1e-5f);  // turned a quarter turn about y

    Step(kEventDelay + 1);
    EXPECT_EQ(FirstBloods(), 1);
    pigeons->QueueSpawn(prefab, {4, 0, 0}, {1, 1, 1}, {0, 0, 0});
    Step(kEventDelay + 1);
    EXPECT_EQ(FirstBloods(), 1);

    // A new start counts again from nothing.
    pigeons->Start();
    pigeons->QueueSpawn(-1, {}, {1, 1, 1}, {});
    Step(kEventDelay + 1);
    EXPECT_EQ(FirstBloods(), 2);
}

}  // namespace
