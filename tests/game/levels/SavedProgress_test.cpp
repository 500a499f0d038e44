// Saved progress: YelkSaveProgress writes the one-entry save file and the store, YelkLoadProgress
// reads a saved scene name back (and nothing else), YelkSetPersistKey sets or erases a key, and
// SaveDataLoader brings its loader in once per run. A save killed at any moment leaves the old
// file or the new one, which the next start reads; a value saved in one run of the game is in the
// store in the next.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/DirectoryMgr.h"
#include "engine/core/PrefabMgr.h"
#include "engine/core/SettingsFile.h"
#include "game/GameFixture.h"
#include "game/levels/PersistentStore.h"
#include "game/levels/SaveDataLoader.h"
#include "game/levels/YelkLoadProgress.h"
#include "game/levels/YelkSaveProgress.h"
#include "game/levels/YelkSetPersistKey.h"
#include "game/menus/PauseMenuMgr.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedEnv;
using testsupport::TempDir;

// The save file's text as every save writes it.
std::string SaveText(const std::string& key, const std::string& value, const std::string& section = "YelkSaveLevel")
{
    return "Version: 1\n\n@" + section + "\n" + key + ": " + value + "\n\x89\n";
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string StoredText(const char* key)
{
    std::string text;
    return PersistentStore::Instance().TryGetString(key, text) ? text : std::string("<absent>");
}

// Each test with a documents folder of its own, in a level: the scene holds a pause menu (left
// switched off, so that it needs none of its partners), which makes it a level a player can leave
// and so one that saves progress.
class SavedProgressTest : public GameFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.Ok());
        GameFixture::SetUp();
        PauseMenuMgr* pause = Add<PauseMenuMgr>("UI_PauseMenu");
        ASSERT_NE(pause, nullptr);
        pause->SetActive(false);
    }
    void TearDown() override
    {
        for (const char* key : {"Progress", "Other", "NextLevelName", "sp.key", "sp.loaded"})
            store.Erase(key);
        GameFixture::TearDown();
    }

    fs::path GameFolder() const { return data.Dir() / "QuendryStudios" / "Tidewrights"; }
    fs::path SaveFile() const { return GameFolder() / "YelkGameData.mabble"; }

    YelkSaveProgress* Save(const char* key, const char* scene)
    {
        auto* save = Add<YelkSaveProgress>("Checkpoint");
        save->m_keyName = key;
        save->m_sceneName = scene;
        return save;
    }
    YelkLoadProgress* Load(const char* key)
    {
        auto* load = Add<YelkLoadProgress>("Progress Loader");
        load->m_keyName = key;
        return load;
    }

    TempDir data{"tw-save-"};
    ScopedEnv dataHome{"XDG_DATA_HOME", data.Dir().string()};
    PersistentStore& store = PersistentStore::Instance();
};

TEST_F(SavedProgressTest, ASaveReplacesTheWholeFileWithItsOneEntry)
{
    testing::internal::CaptureStderr();
    Save("Progress", "Behaviours.scn");
    Step();
    EXPECT_EQ(ReadAll(SaveFile()), SaveText("Progress", "Behaviours.scn"));
    EXPECT_EQ(StoredText("Progress"), "Behaviours.scn");

    // A second key: the file holds only it, so the first can no longer be loaded.
    Save("Other", "Ship.scn")->m_saveCategory = "Chapter";
    Step();
    EXPECT_EQ(ReadAll(SaveFile()), SaveText("Other", "Ship.scn", "Chapter"));
    store.Erase("Progress");
    Load("Progress");
    Step();
    EXPECT_EQ(StoredText("Progress"), "<absent>");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Nothing is left beside the file.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(GameFolder()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"YelkGameData.mabble"}));
}

TEST_F(SavedProgressTest, WhatASaveNeedsAndAStoreOnlySave)
{
    Save("", "Behaviours.scn");
    Save("Progress", "");
    Step();
    EXPECT_EQ(StoredText("Progress"), "<absent>");
    EXPECT_FALSE(fs::exists(data.Dir() / "QuendryStudios"));

    Save("Progress", "Behaviours.scn")->m_fileName = "";
    Step();
    EXPECT_EQ(StoredText("Progress"), "Behaviours.scn");
    EXPECT_FALSE(fs::exists(data.Dir() / "QuendryStudios")) << "no file name: the store only";
}

TEST_F(SavedProgressTest, OnlyALevelAPlayerCanLeaveSavesProgress)
{
    // A level naming a scene without the pause menu (a demo scene), or a scene that is none.
    for (const char* scene : {"Seascape.scn", "NoSuchLevel.scn"}) {
        SCOPED_TRACE(scene);
        Save("Progress", scene);
        testing::internal::CaptureStderr();
        Step();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("is not a level with a pause menu"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // A demo scene, with no pause menu, saving a level.
    FindGameObject("UI_PauseMenu")->Destroy();
    Step();
    Save("Progress", "Behaviours.scn");
    testing::internal::CaptureStderr();
    Step();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("YelkSaveProgress on \"Checkpoint\": this scene has no pause menu"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(StoredText("Progress"), "<absent>") << "nothing stored";
    EXPECT_FALSE(fs::exists(data.Dir() / "QuendryStudios")) << "nothing written";
}

TEST_F(SavedProgressTest, ALoadTakesOnlyASavedSceneOfTheGame)
{
    struct Case {
        const char* what;
        std::string file;       // the save file's bytes; "-" for no file
        std::string stored;     // what "Progress" holds afterwards
        const char* errorPart;  // in the one stderr line, or null for none
    };
    const std::string longName(300, 'a');
    const std::vector<Case> cases = {
        {"a saved scene", SaveText("Progress", "Seascape.scn"), "Seascape.scn", nullptr},
        {"a file with CRLF line ends",
         "Version: 1\r\n\r\n@YelkSaveLevel\r\nProgress: Seascape.scn\r\n\x89\r\n", "Seascape.scn", nullptr},
        {"another version number", "Version: 7\n@YelkSaveLevel\nProgress: Showcase.scn\n", "Showcase.scn", nullptr},
        {"no file", "-", "Before.scn", nullptr},
        {"another section", SaveText("Progress", "Seascape.scn", "Elsewhere"), "Before.scn", nullptr},
        {"another entry", SaveText("Score", "Seascape.scn"), "Before.scn", nullptr},
        {"an empty value", SaveText("Progress", ""), "Before.scn", nullptr},
        {"an empty file", "", "Before.scn", "YelkGameData.mabble"},
        {"not a settings text", "\x01\x02garbage\n", "Before.scn", "YelkGameData.mabble"},
        {"a scene the game does not have", SaveText("Progress", "NoSuchLevel.scn"), "Before.scn", "not a scene"},
        {"a path up and out", SaveText("Progress", "..\\..\\Seascape.scn"), "Before.scn", "not a scene"},
        {"a path into a folder", SaveText("Progress", "Scenes/Seascape.scn"), "Before.scn", "not a scene"},
        {"an absolute path", SaveText("Progress", "/etc/passwd"), "Before.scn", "not a scene"},
        {"a file that is no scene", SaveText("Progress", "Input.stn"), "Before.scn", "not a scene"},
        {"a trailing blank", SaveText("Progress", "Seascape.scn "), "Before.scn", "not a scene"},
        {"a long value", SaveText("Progress", longName + ".scn"), "Before.scn", "not a scene"},
        {"a control character", SaveText("Progress", "Sea\x1b[2Jscape.scn"), "Before.scn", "Sea\\x1b[2Jscape.scn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data.Dir() / "QuendryStudios");
        if (c.file != "-")
            WriteAll(SaveFile(), c.file);
        store.SetString("Progress", "Before.scn");
        Load("Progress");
        testing::internal::CaptureStderr();
        Step();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(StoredText("Progress"), c.stored);
        if (!c.errorPart) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find(c.errorPart), std::string::npos) << err;
            EXPECT_NE(err.find(SaveFile().string()), std::string::npos) << "the line names the file: " << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
}

TEST_F(SavedProgressTest, WithoutADocumentsFolderNothingIsSavedOrReadAndItIsSaid)
{
    ScopedEnv noData("XDG_DATA_HOME", std::nullopt);
    ScopedEnv noHome("HOME", std::nullopt);
    Save("Progress", "Behaviours.scn");
    Load("Other");
    testing::internal::CaptureStderr();
    Step();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("YelkSaveProgress on \"Checkpoint\": no documents folder"), std::string::npos) << err;
    EXPECT_NE(err.find("YelkLoadProgress on \"Progress Loader\": no documents folder"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_EQ(StoredText("Progress"), "Behaviours.scn") << "the store holds the value anyway";
}

TEST_F(SavedProgressTest, ASaveFolderThatCannotBeMadeIsReported)
{
    WriteAll(GameFolder(), "a file where the game's folder belongs");
    Save("Progress", "Behaviours.scn");
    testing::internal::CaptureStderr();
    Step();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("YelkSaveProgress on \"Checkpoint\": cannot make the save folder " + GameFolder().string()),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(ReadAll(GameFolder()), "a file where the game's folder belongs");
    EXPECT_EQ(StoredText("Progress"), "Behaviours.scn");
}

TEST_F(SavedProgressTest, SetPersistKeySetsOrErasesAKey)
{
    struct Case {
        const char* what;
        const char* key;
        const char* data;
        bool isSceneName;
        std::string stored;  // "sp.key" afterwards
    };
    const Case cases[] = {
        {"a scene name", "sp.key", "level1.scn", true, "Assets\\Scenes\\level1.scn"},
        {"plain text", "sp.key", "level1.scn", false, "level1.scn"},
        {"no data: the key is erased", "sp.key", "", true, "<absent>"},
        {"no key: nothing happens", "", "level1.scn", true, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.SetString("sp.key", "before");
        auto* set = Add<YelkSetPersistKey>("Next Level");
        set->m_keyName = c.key;
        set->m_dataName = c.data;
        set->m_isSceneName = c.isSceneName;
        Step();
        EXPECT_EQ(StoredText("sp.key"), c.stored);
    }
}

TEST_F(SavedProgressTest, TheLoaderPrefabComesOncePerRunUnderItsLoader)
{
    WriteAll(SaveFile(), SaveText("Progress", "Seascape.scn"));
    auto* loader = Add<SaveDataLoader>("Save Data");
    loader->m_loadKeyName = "sp.loaded";
    ASSERT_TRUE(PrefabMgr::Instance().Preload("ProgressLoader.pf"));
    const int32_t prefab = PrefabMgr::Instance().FindIndex("ProgressLoader.pf");
    loader->m_loaderPrefab = prefab;
    Step();
    bool flag = false;
    EXPECT_TRUE(store.TryGetBool("sp.loaded", flag) && flag);
    GameObject* instance = FindGameObject("Progress Loader");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetTransform()->GetParent(), loader->GetTransform());
    EXPECT_EQ(StoredText("Progress"), "<absent>") << "the prefab's components start in the next frame";
    Step();
    EXPECT_EQ(StoredText("Progress"), "Seascape.scn");

    // A later scene's loader finds the flag and brings nothing.
    harness.LoadScene("Assets\\Scenes\\InputProbe.scn");
    auto* again = Add<SaveDataLoader>("Save Data");
    again->m_loadKeyName = "sp.loaded";
    again->m_loaderPrefab = prefab;
    Step(2);
    EXPECT_EQ(FindGameObject("Progress Loader"), nullptr);
}

TEST_F(SavedProgressTest, ALoaderWithoutAPrefabStillMarksTheRun)
{
    Add<SaveDataLoader>("Save Data")->m_loadKeyName = "sp.loaded";
    Step();
    EXPECT_TRUE(store.Contains("sp.loaded"));
}

// ---- a save killed at random moments -----------------------------------------------------------

// Levels of the game, saved in turn; the file must always hold one of them whole.
const char* const kSavedScenes[] = {"Behaviours.scn", "Scenario.scn", "Ship.scn", "Boss.scn"};

// The child's work: saves the scenes in turn, as fast as it can, until it is killed. It writes a
// byte to ready once the first save is done.
[[noreturn]] void SaveForever(int ready)
{
    YelkSaveProgress save;
    save.m_keyName = "Progress";
    for (unsigned i = 0;; ++i) {
        save.m_sceneName = kSavedScenes[i % std::size(kSavedScenes)];
        save.Start();
        if (i == 0) {
            const char byte = 1;
            if (write(ready, &byte, 1) != 1)
                _exit(3);
        }
    }
}

TEST_F(SavedProgressTest, ASaveKilledAtAnyMomentLeavesTheOldFileOrTheNewOne)
{
    constexpr int kKills = 60;
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    std::vector<std::string> whole;
    for (const char* scene : kSavedScenes)
        whole.push_back(SaveText("Progress", scene));
    WriteAll(SaveFile(), SaveText("Progress", "Behaviours.scn"));

    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            SaveForever(pipeFds[1]);
        }
        close(pipeFds[1]);
        char byte = 0;
        const bool started = read(pipeFds[0], &byte, 1) == 1;
        close(pipeFds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(started);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        // The file is one whole save, never empty or cut short...
        const std::string text = ReadAll(SaveFile());
        ASSERT_NE(std::find(whole.begin(), whole.end(), text), whole.end()) << "\"" << text << "\"";
        // ...and the next start reads it and clears away a temporary file the kill left.
        store.Erase("Progress");
        YelkLoadProgress load;
        load.m_keyName = "Progress";
        load.Start();
        EXPECT_EQ(SaveText("Progress", StoredText("Progress")), text);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(GameFolder()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, (std::vector<std::string>{"YelkGameData.mabble"}));
    }
}

// A process id that no program has now: a child's that has ended.
pid_t EndedProcessId()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

TEST_F(SavedProgressTest, TheNextSaveRemovesOnlyItsOwnStaleTemporaryFiles)
{
    const std::string dead = std::to_string(EndedProcessId());
    const std::string alive = std::to_string(getppid());
    const std::vector<std::string> stale = {"YelkGameData.mabble.tmp" + dead + "-0",
                                            "YelkGameData.mabble.tmp" + dead + "-17"};
    const std::vector<std::string> kept = {
        "YelkGameData.mabble.tmp" + alive + "-2",  // a writer still running
        "Other.mabble.tmp" + dead + "-0",          // another file's
        "YelkGameData.mabble.tmp",                 // not a temporary name
        "YelkGameData.mabble.tmp" + dead,
        "YelkGameData.mabble.tmpx-1",
    };
    for (const std::string& name : stale)
        WriteAll(GameFolder() / name, "Version: 1\n");
    for (const std::string& name : kept)
        WriteAll(GameFolder() / name, "Version: 1\n");
    testing::internal::CaptureStderr();
    Save("Progress", "Behaviours.scn");
    Step();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (const std::string& name : stale)
        EXPECT_FALSE(fs::exists(GameFolder() / name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(GameFolder() / name)) << name;
    EXPECT_EQ(ReadAll(SaveFile()), SaveText("Progress", "Behaviours.scn"));
}

// ---- two runs of the game --------------------------------------------------------------------

fs::path StudioFolder()
{
    return fs::path(DirectoryMgr::GetDocumentsFolder()) / "QuendryStudios";
}

// One run of the game from its start scene: the logo screen's loader reads the save. Exits 0
// when the store then holds expected under "Progress", 1 when it holds something else, 2 when
// nothing. With fresh set, the run begins without any save.
[[noreturn]] void StartTheGameAndExpect(const char* expected, bool fresh = false)
{
    if (fresh) {
        std::error_code ec;
        fs::remove_all(StudioFolder(), ec);
    }
    EngineHarness harness;
    if (!harness.Ok())
        std::exit(10);
    harness.LoadScene("Assets\\Scenes\\logo.scn");
    harness.Step(3);
    std::string text;
    if (!PersistentStore::Instance().TryGetString("Progress", text))
        std::exit(2);
    std::exit(text == expected ? 0 : 1);
}

// One run that plays through a checkpoint (the first level saves itself as the progress).
[[noreturn]] void PlayThroughACheckpoint()
{
    EngineHarness harness;
    if (!harness.Ok())
        std::exit(10);
    harness.LoadScene("Assets\\Scenes\\Behaviours.scn");
    harness.Step(3);
    std::exit(0);
}

// Each run is a program of its own (a death test that starts this test program afresh and runs
// this test up to its statement, so everything with an effect is inside the statements), sharing
// the test program's documents folder.
TEST(SavedProgressRuns, AValueSavedInOneRunIsInTheStoreInTheNext)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_FALSE(DirectoryMgr::GetDocumentsFolder().empty());
    EXPECT_EXIT(StartTheGameAndExpect("Behaviours.scn", true), testing::ExitedWithCode(2), "") << "no save yet";
    EXPECT_EXIT(PlayThroughACheckpoint(), testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadAll(StudioFolder() / "Tidewrights" / "YelkGameData.mabble"), SaveText("Progress", "Behaviours.scn"));
    EXPECT_EXIT(StartTheGameAndExpect("Behaviours.scn"), testing::ExitedWithCode(0), "");
}

}  // namespace
