// Every scene the game ships runs its frames between spawns without a heap allocation. Run
// headless for a few hundred frames after a short settling, a watched frame is "between spawns"
// when it creates no game object (no prefab instance, no object made by gameplay) and the level
// is still running at its end; such a frame must make no allocation at all. A frame that creates
// objects may allocate what its new objects and components need, the storage they will draw on
// when they start and subscribe included (the engine tops its small-object pool up in that frame).
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneMgr.h"
#include "support/EngineHarness.h"
#include "support/ShippedScenes.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {

// Frames a scene runs before it is watched (its first spawns and the lists that grow to their
// working size), and the frames watched.
constexpr int kSettleFrames = 60;
constexpr int kWatchedFrames = 300;

class ShippedSceneFrames : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedSceneFrames, AllocateNothingBetweenSpawns)
{
    if (!AllocationsCounted())
        GTEST_SKIP() << "allocations are counted in the plain build";
    testing::internal::CaptureStderr();
    EngineHarness harness;
    ASSERT_TRUE(harness.Ok());
    harness.LoadScene(testsupport::ShippedScenePath(GetParam()));
    harness.Step(kSettleFrames);
    std::string allocating;
    int quiet = 0;
    for (int f = 0; f < kWatchedFrames && harness.engine().IsRunning(); ++f) {
        const SceneMgr& scene = harness.engine().Scene();
        const uint64_t created = scene.ObjectsCreated();
        const uint64_t before = AllocationCount();
        harness.Step();
        const uint64_t made = AllocationCount() - before;
        if (scene.ObjectsCreated() != created || harness.engine().CurrentState() != Engine::FrameState::Running)
            continue;  // a spawn, or the scene changed
        ++quiet;
        if (made != 0)
            allocating += " frame " + std::to_string(kSettleFrames + f + 1) + ": " + std::to_string(made) + ";";
    }
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(allocating.empty()) << GetParam() << " allocated between spawns:" << allocating;
    EXPECT_GT(quiet, 0) << GetParam() << " created objects in every frame";
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedSceneFrames, testing::ValuesIn(testsupport::ShippedScenes()),
                         testsupport::SceneTestName);

}  // namespace
