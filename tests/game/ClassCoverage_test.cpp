// Every gameplay component class is met in the shipped game: each one that the game's code
// registers (every class registered from a source file under game/, but for game/debug's
// hand-check helpers) appears in at least one compiled scene or prefab of the working folder.
// The list of classes comes from the registry itself and the content from the compiled files, so
// a new class or a new scene is counted without a word here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/FileBytes.h"
#include "engine/core/HashName.h"
#include "engine/core/ObjectStream.h"
#include "engine/core/SceneReader.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxCompiledFileBytes = 64u << 20;

// The registering file's path below the source folder ("game/ship/ShipCore.cpp"), as the compiler
// named it: absolute, or relative to the build folder, where the compiler runs (a compiler cache
// may rewrite absolute paths so); the path as given when it lies outside the source folder.
std::string SourceRelative(const std::string& file)
{
    fs::path path(file);
    if (path.is_relative())
        path = fs::path(TW_RUN_DIR).parent_path() / path;
    const std::string root = fs::path(TW_SOURCE_DIR).lexically_normal().generic_string() + "/";
    const std::string normal = path.lexically_normal().generic_string();
    return normal.starts_with(root) ? normal.substr(root.size()) : file;
}

bool IsGameplaySource(const std::string& file)
{
    const std::string rel = SourceRelative(file);
    return rel.starts_with("game/") && !rel.starts_with("game/debug/");
}

// Gameplay classes by type id, with their names.
std::vector<const ComponentTypeEntry*> GameplayClasses()
{
    std::vector<const ComponentTypeEntry*> out;
    for (const auto& [id, entry] : ComponentTypeRegistry::Entries())
        if (IsGameplaySource(entry.sourceFile))
            out.push_back(&entry);
    std::sort(out.begin(), out.end(),
              [](const ComponentTypeEntry* a, const ComponentTypeEntry* b) { return std::string(a->name) < b->name; });
    return out;
}

// The compiled files of the working folder below folder whose names end in extension.
std::vector<fs::path> CompiledFiles(const char* folder, const char* extension)
{
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TW_RUN_DIR) / "Assets" / folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Every component type that a shipped scene or prefab holds.
std::set<uint32_t> ShippedComponentTypes()
{
    std::set<uint32_t> used;
    for (const fs::path& scene : CompiledFiles("Scenes", ".scn"))
        for (uint32_t type : SceneReader::SceneFileComponentTypes(scene.string()))
            used.insert(type);
    for (const fs::path& prefab : CompiledFiles("Prefabs", ".pf")) {
        std::string text;
        EXPECT_EQ(ReadWholeFile(prefab.string(), text, kMaxCompiledFileBytes), FileReadStatus::Ok) << prefab;
        for (uint32_t type : ObjectStreamComponentTypes(text, 0))
            used.insert(type);
    }
    return used;
}

TEST(ClassCoverage, GameplayClassesAreThoseTheGameRegisters)
{
    const std::vector<const ComponentTypeEntry*> classes = GameplayClasses();
    std::vector<std::string> names;
    for (const ComponentTypeEntry* entry : classes)
        names.emplace_back(entry->name);
    auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    // One of each subsystem's folders is in; the engine's own logic components (the GUI
    // components, the cloth) and game/debug's helpers are not.
    for (const char* name : {"ShipCore", "EnemyBoss", "TimerScenario", "PauseMenuMgr", "YelkEventSpawner",
                             "CameraShake", "Effect_ManyExplosion"})
        EXPECT_TRUE(has(name)) << name;
    for (const char* name : {"GUIImageComp", "GUITextComp", "ClothObject", "Renderer", "EventTrace", "TargetDummy"})
        EXPECT_FALSE(has(name)) << name;
    EXPECT_GE(classes.size(), 235u);
    EXPECT_EQ(SourceRelative(TW_SOURCE_DIR "/game/ship/ShipCore.cpp"), "game/ship/ShipCore.cpp");
    const std::string fromBuild =
        fs::path(TW_SOURCE_DIR "/game/ship/ShipCore.cpp").lexically_relative(fs::path(TW_RUN_DIR).parent_path()).string();
    EXPECT_EQ(SourceRelative(fromBuild), "game/ship/ShipCore.cpp") << fromBuild;
}

TEST(ClassCoverage, EveryGameplayClassIsUsedByShippedContent)
{
    const std::set<uint32_t> used = ShippedComponentTypes();
    ASSERT_FALSE(GameplayClasses().empty());
    ASSERT_TRUE(used.count(HashName("ShipCore"))) << "no compiled content found under " << TW_RUN_DIR;
    std::vector<std::string> unused;
    for (const ComponentTypeEntry* entry : GameplayClasses())
        if (!used.count(entry->typeId))
            unused.emplace_back(entry->name);
    EXPECT_EQ(unused, std::vector<std::string>{}) << unused.size() << " gameplay classes no scene or prefab uses";
}

}  // namespace
