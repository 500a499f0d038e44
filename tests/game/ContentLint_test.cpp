// Every scene the game ships loads in the engine with a GL device and runs two seconds of frames
// without a line on stderr: no asset, prefab or scene name it uses is missing or malformed, and
// no component fails to find an object it requires (GameplayComponent::Require reports those).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/SceneMgr.h"
#include "engine/core/Transform.h"
#include "game/levels/YelkEventRestart.h"
#include "game/levels/YelkEventSpawner.h"
#include "support/EngineHarness.h"
#include "support/SceneSource.h"
#include "support/ShippedScenes.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLintFrames = 120;

// The scene sources under content/, as the names they compile to.
std::vector<std::string> SceneSources()
{
    std::vector<std::string> out;
    const fs::path root = fs::path(TW_SOURCE_DIR) / "content" / "Assets" / "Scenes";
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
        const std::string rel = fs::relative(entry.path(), root).string();
        if (entry.is_regular_file() && rel.size() > 8 && rel.ends_with(".scn.txt"))
            out.push_back(rel.substr(0, rel.size() - 4));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Authoring traps the game runs without a word, one line each: a level-event spawner whose ship
// countdown is 0 (the ship never comes), and one that generates when it compiles beside a restart
// that generates too (the level is made twice).
std::vector<std::string> AuthoringTraps()
{
    std::vector<std::string> out;
    std::vector<GameObject*> roots;
    GetRootObjects(roots);
    std::vector<Transform*> all;
    for (GameObject* root : roots) {
        if (Transform* t = root ? root->GetTransform() : nullptr) {
            all.push_back(t);
            t->CollectDescendants(all);
        }
    }
    for (Transform* t : all) {
        GameObject* object = t->GetGameObject();
        const YelkEventSpawner* spawner = object ? object->GetComponent<YelkEventSpawner>() : nullptr;
        if (!spawner)
            continue;
        if (spawner->m_playerShipSpawnDelay == 0)
            out.push_back("YelkEventSpawner on \"" + object->GetName() + "\": PlayerShipSpawnDelay 0 never brings the ship");
        if (spawner->m_spawnOnCompile && object->GetComponent<YelkEventRestart>())
            out.push_back("YelkEventSpawner on \"" + object->GetName() +
                          "\": SpawnOnCompile beside a YelkEventRestart generates the level twice");
    }
    return out;
}

// What stderr receives while the scene at path (compiled, as the engine names it) loads with a GL
// device and runs kLintFrames frames; running says whether the game was still running then, and
// traps receives the scene's authoring traps.
std::string LintLog(const std::string& path, bool& ok, bool& running, std::vector<std::string>* traps = nullptr)
{
    EngineHarness::Options options;
    options.window = true;
    testing::internal::CaptureStderr();
    EngineHarness harness(options);
    ok = harness.Ok();
    if (ok) {
        harness.LoadScene(path);
        harness.Step(kLintFrames);
        if (traps)
            *traps = AuthoringTraps();
    }
    running = harness.engine().IsRunning();
    return testing::internal::GetCapturedStderr();
}

TEST(ContentLint, AMissingAssetIsCaught)
{
    SceneSource source;
    std::string path;
    ASSERT_TRUE(source.Compile(R"(
object "Crate"
    component Renderer
        MeshPath = Primitives.obj
        MeshName = Box
        Texture1 = NoSuchTexture.dds
)", path)) << source.Error();
    bool ok = false, running = false;
    const std::string log = LintLog(path, ok, running);
    ASSERT_TRUE(ok) << log;
    EXPECT_NE(log.find("NoSuchTexture.dds"), std::string::npos) << log;
}

TEST(ContentLint, ASpawnerThatNeverBringsTheShipOrGeneratesTwiceIsCaught)
{
    SceneSource source;
    std::string path;
    ASSERT_TRUE(source.Compile(R"(
object "No Ship"
    component YelkEventSpawner
        PlayerShipSpawnDelay = 0
object "Twice"
    component YelkEventSpawner
        SpawnOnCompile = 1
    component YelkEventRestart
object "Fine"
    component YelkEventSpawner
    component YelkEventRestart
)", path)) << source.Error();
    bool ok = false, running = false;
    std::vector<std::string> traps;
    const std::string log = LintLog(path, ok, running, &traps);
    ASSERT_TRUE(ok) << log;
    std::sort(traps.begin(), traps.end());
    EXPECT_EQ(traps, (std::vector<std::string>{
                         "YelkEventSpawner on \"No Ship\": PlayerShipSpawnDelay 0 never brings the ship",
                         "YelkEventSpawner on \"Twice\": SpawnOnCompile beside a YelkEventRestart generates the level twice"}));
}

TEST(ContentLint, EverySceneSourceIsCompiledIntoTheWorkingFolder)
{
    const std::vector<std::string> sources = SceneSources();
    ASSERT_FALSE(sources.empty());
    const std::vector<std::string> shipped = testsupport::ShippedScenes();
    for (const std::string& scene : sources)
        EXPECT_NE(std::find(shipped.begin(), shipped.end(), scene), shipped.end()) << scene << " was not compiled";
}

class ShippedScene : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedScene, LoadsAndRunsWithoutAnErrorLine)
{
    bool ok = false, running = false;
    std::vector<std::string> traps;
    const std::string log = LintLog(testsupport::ShippedScenePath(GetParam()), ok, running, &traps);
    ASSERT_TRUE(ok) << log;
    EXPECT_TRUE(running) << "the scene quit the game";
    EXPECT_EQ(log, "") << GetParam();
    EXPECT_EQ(traps, std::vector<std::string>{}) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedScene, testing::ValuesIn(testsupport::ShippedScenes()),
                         testsupport::SceneTestName);

}  // namespace
