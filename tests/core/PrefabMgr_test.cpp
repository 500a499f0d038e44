// The prefab registry: each file read once, a fresh tree per instantiation, references by name and
// index, and prefab references that load more prefabs while an instantiation reads.
#include "engine/core/PrefabMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/SceneStreamFixtures.h"
#include "core/SceneTestFixture.h"
#include "engine/core/Property.h"

namespace {

namespace fs = std::filesystem;

class PrefabMgrTest : public SceneFixture {
protected:
    PrefabMgrTest() : cwd(dir.path) {}
    void SetUp() override
    {
        ComponentTypeRegistry::RegisterAllProperties();
        prefabs.Shutdown();
        prefabs.Init();
        prefabs.PostLoad().Add(&CountBind);
        binds = 0;
    }
    void TearDown() override { prefabs.Shutdown(); }

    // A whole prefab file: the text and the end marker.
    fs::path WritePrefab(const std::string& name, const std::string& text)
    {
        return dir.Write("Assets/Prefabs/" + name, text + End());
    }

    static void CountBind() { ++binds; }

    StreamTempDir dir;
    ScopedCwd cwd;
    PrefabMgr& prefabs = PrefabMgr::Instance();
    static inline int binds = 0;
};

const std::string kBuoy = Go(0, "Buoy", "0 0 0 1 1 1 1 0 0 0") + Com("StreamProbe", {{"Speed", "4"}}) +
                          Go(1, "Buoy Lamp", "0 2.5 0 0.5 0.5 0.5 1 0 0 0");

TEST_F(PrefabMgrTest, InstantiatingTwiceBuildsTwoTreesFromOneRead)
{
    const fs::path file = WritePrefab("Buoy.pf", kBuoy);
    GameObject* a = prefabs.Instantiate("Buoy.pf");
    ASSERT_NE(a, nullptr);
    fs::remove(file);  // the text is kept: the second instantiation does not touch the disk
    GameObject* b = prefabs.Instantiate("Buoy.pf");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(prefabs.Count(), 1);
    EXPECT_EQ(binds, 2);
    EXPECT_EQ(AllNames(), (std::vector<std::string>{"Buoy", "Buoy Lamp", "Buoy", "Buoy Lamp"}));
    for (GameObject* root : {a, b}) {
        EXPECT_EQ(root->GetName(), "Buoy");
        ASSERT_NE(root->GetLogicComponent<StreamProbe>(), nullptr);
        EXPECT_FLOAT_EQ(root->GetLogicComponent<StreamProbe>()->m_speed, 4.0f);
        const auto children = ChildrenOf(root);
        ASSERT_EQ(children.size(), 1u);
        EXPECT_EQ(children[0]->GetTransform()->m_position, (Vector3{0, 2.5f, 0}));
    }
    EXPECT_NE(ChildrenOf(a)[0], ChildrenOf(b)[0]);

    // Preload of a registered name does not look at the disk either.
    EXPECT_TRUE(prefabs.Preload("Buoy.pf"));
    EXPECT_EQ(prefabs.Count(), 1);
}

TEST_F(PrefabMgrTest, ByIndexAndByHash)
{
    WritePrefab("Buoy.pf", kBuoy);
    WritePrefab("Sub/Mine.pf", Go(0, "Mine"));
    ASSERT_TRUE(prefabs.Load("Buoy.pf"));
    ASSERT_TRUE(prefabs.Preload("Sub\\Mine.pf"));  // game paths use '\'
    EXPECT_EQ(prefabs.FindIndex("Buoy.pf"), 0);
    EXPECT_EQ(prefabs.FindIndex("Sub\\Mine.pf"), 1);
    EXPECT_EQ(prefabs.FindIndex("Other.pf"), -1);

    GameObject* m1 = prefabs.InstantiateIndex(1);
    GameObject* m2 = prefabs.InstantiateIndex(1);
    ASSERT_NE(m1, nullptr);
    ASSERT_NE(m2, nullptr);
    EXPECT_NE(m1, m2);
    EXPECT_EQ(m1->GetName(), "Mine");
    GameObject* byHash = prefabs.InstantiateByHash(HashName("Buoy.pf"));
    ASSERT_NE(byHash, nullptr);
    EXPECT_EQ(byHash->GetName(), "Buoy");
    EXPECT_EQ(prefabs.InstantiateByHash(HashName("Other.pf")), nullptr);

    EXPECT_EQ(prefabs.InstantiateIndex(-1), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(prefabs.InstantiateIndex(2), nullptr);
    EXPECT_EQ(prefabs.InstantiateIndex(-7), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("not registered"), std::string::npos);

    // Load does not look for an existing entry.
    ASSERT_TRUE(prefabs.Load("Buoy.pf"));
    EXPECT_EQ(prefabs.Count(), 3);
    EXPECT_EQ(prefabs.FindIndex("Buoy.pf"), 2);
}

TEST_F(PrefabMgrTest, MissingEmptyAndCrlfPrefabs)
{
    testing::internal::CaptureStderr();
    EXPECT_FALSE(prefabs.Load("Missing.pf"));
    EXPECT_FALSE(prefabs.Preload("Missing.pf"));
    EXPECT_EQ(prefabs.Instantiate("Missing.pf"), nullptr);
    EXPECT_FALSE(prefabs.Load(""));  // the folder itself is no prefab
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Assets/Prefabs/Missing.pf"), std::string::npos) << err;
    EXPECT_EQ(prefabs.Count(), 0);

    // Not a prefab, and a prefab cut short: registered, and reported once, at the file's read.
    dir.Write("Assets/Prefabs/Empty.pf", "nothing but words\n");
    dir.Write("Assets/Prefabs/Cut.pf", kBuoy.substr(0, kBuoy.find("GO 1")));
    testing::internal::CaptureStderr();
    EXPECT_EQ(prefabs.Instantiate("Empty.pf"), nullptr);
    EXPECT_EQ(prefabs.Instantiate("Empty.pf"), nullptr);
    GameObject* cut = prefabs.Instantiate("Cut.pf");
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(ChildrenOf(cut).empty());
    EXPECT_NE(prefabs.Instantiate("Cut.pf"), nullptr);
    EXPECT_EQ(prefabs.Count(), 2);
    // A folder is no prefab file.
    fs::create_directories(dir.path / "Assets/Prefabs/Folder.pf");
    EXPECT_FALSE(prefabs.Load("Folder.pf"));
    const std::string damaged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(LinesNaming(damaged, "Assets/Prefabs/Empty.pf: not a prefab file"), 1) << damaged;
    EXPECT_EQ(LinesNaming(damaged, "Assets/Prefabs/Cut.pf: ends early"), 1) << damaged;
    EXPECT_EQ(LinesNaming(damaged, "Assets/Prefabs/Folder.pf: prefab file is not a file"), 1) << damaged;
    EXPECT_EQ(std::count(damaged.begin(), damaged.end(), '\n'), 3) << damaged;

    std::string crlf;
    for (char ch : kBuoy)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    WritePrefab("Crlf.pf", crlf);
    GameObject* root = prefabs.Instantiate("Crlf.pf");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "Buoy");
    EXPECT_EQ(prefabs.EntryAt(prefabs.FindIndex("Crlf.pf"))->text, kBuoy + End());
    EXPECT_EQ(Names(ChildrenOf(root)), (std::vector<std::string>{"Buoy Lamp"}));
}

TEST_F(PrefabMgrTest, PrefabReferencesResolveAndLoadByName)
{
    WritePrefab("Shell.pf", Go(0, "Shell"));
    WritePrefab("Gun.pf", Go(0, "Gun") + Com("StreamProbe", {{"Shell", "Shell.pf"}}) + Go(1, "Barrel") +
                              Com("StreamProbe", {{"Shell", "NoSuchShell.pf"}}));
    testing::internal::CaptureStderr();
    GameObject* gun = prefabs.Instantiate("Gun.pf");
    testing::internal::GetCapturedStderr();
    ASSERT_NE(gun, nullptr);
    auto* probe = gun->GetLogicComponent<StreamProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->m_shell, prefabs.FindIndex("Shell.pf"));
    EXPECT_GE(probe->m_shell, 0);
    EXPECT_EQ(scene.FindObject("Barrel")->GetLogicComponent<StreamProbe>()->m_shell, -1);
    EXPECT_EQ(prefabs.Count(), 2);  // Gun and Shell; the missing one is not registered

    // Written back as the registered name.
    int shellIndex = -1;
    for (int i = 0; i < probe->PropertyCount(); ++i)
        if (probe->PropertyName(i) == std::string("Shell"))
            shellIndex = i;
    ASSERT_GE(shellIndex, 0);
    EXPECT_EQ(PropertyToText(shellIndex, *probe), "Shell.pf");
    EXPECT_NE(prefabs.InstantiateIndex(probe->m_shell), nullptr);
}

// An instantiation whose references load more than the 256 entries reserved at start: the text
// being read must stay in place while the registry grows.
TEST_F(PrefabMgrTest, ReferencesLoadingManyPrefabsDuringAnInstantiation)
{
    constexpr int kCount = 300;
    std::string big;
    for (int i = 0; i < kCount; ++i) {
        const std::string name = "P" + std::to_string(i) + ".pf";
        WritePrefab(name, Go(0, "Shell" + std::to_string(i)));
        big += Go(i == 0 ? 0 : 1, "Holder" + std::to_string(i)) + Com("StreamProbe", {{"Shell", name}, {"Speed", "2"}});
    }
    WritePrefab("Big.pf", big);
    GameObject* root = prefabs.Instantiate("Big.pf");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(prefabs.Count(), kCount + 1);
    EXPECT_EQ(ChildrenOf(root).size(), static_cast<std::size_t>(kCount - 1));
    for (int i = 0; i < kCount; ++i) {
        GameObject* holder = scene.FindObject(("Holder" + std::to_string(i)).c_str());
        ASSERT_NE(holder, nullptr);
        auto* p = holder->GetLogicComponent<StreamProbe>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_shell, i + 1);
        EXPECT_FLOAT_EQ(p->m_speed, 2.0f);
    }
}

// A prefab's text is read into records by the first instantiation of a level: a problem in the
// text is reported then, once, while a problem of building (a second component of one type on an
// object) comes with every instantiation. Level unload drops the records; the next level reads
// the text again.
TEST_F(PrefabMgrTest, TextReadOncePerLevelAndBuiltAtEveryInstantiation)
{
    WritePrefab("Odd.pf", Go(0, "Odd", "1 2 x 1 1 1 1 0 0 0") + Com("StreamProbe", {{"Speed", "3"}}) +
                              Com("StreamProbe", {{"Speed", "5"}}));
    auto spawn = [this]() -> std::string {
        testing::internal::CaptureStderr();
        GameObject* o = prefabs.Instantiate("Odd.pf");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(o, nullptr);
        if (o) {
            EXPECT_EQ(o->GetTransform()->m_position, (Vector3{1, 2, 0}));
            const StreamProbe* probe = o->GetLogicComponent<StreamProbe>();
            EXPECT_NE(probe, nullptr);
            if (probe)
                EXPECT_FLOAT_EQ(probe->m_speed, 3.0f);
        }
        return log;
    };
    const std::string first = spawn();
    EXPECT_NE(first.find("transform numbers"), std::string::npos) << first;
    EXPECT_NE(first.find("a second"), std::string::npos) << first;
    const std::string second = spawn();
    EXPECT_EQ(second.find("transform numbers"), std::string::npos) << second;
    EXPECT_NE(second.find("a second"), std::string::npos) << second;
    prefabs.DropParsed();
    const std::string third = spawn();
    EXPECT_NE(third.find("transform numbers"), std::string::npos) << third;
    EXPECT_EQ(prefabs.Count(), 1);
    EXPECT_EQ(binds, 3);
}

}  // namespace
