// The loading scene's LoadScene: it waits its Delay, then takes the stored scene path, erases the
// key and asks for that scene; a path that names no scene file goes to the main menu instead.
#include "game/levels/LoadScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/GameFixture.h"
#include "game/levels/PersistentStore.h"

namespace {

constexpr const char* kLevel = "Assets\\Scenes\\Seascape.scn";

class LoadSceneTest : public GameFixture {
protected:
    void TearDown() override
    {
        store.Erase("NextLevelName");
        GameFixture::TearDown();
    }

    // The number of updates after which a scene was asked for (0 when none within limit).
    int UpdatesUntilRequest(int limit)
    {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (!RequestedScene().empty())
                return i;
        }
        return 0;
    }

    PersistentStore& store = PersistentStore::Instance();
};

TEST_F(LoadSceneTest, TheRequestComesOnceTheTimerHasReachedTheDelay)
{
    struct Case {
        const char* what;
        float delay;
        int updates;
    };
    // Each update either counts the timer up (clamped to the delay) or, once it is there, asks.
    const Case cases[] = {
        {"no delay: the first update", 0.0f, 1},
        {"the default 1/32 s: two updates count, the third asks", LoadScene().m_delay, 3},
        {"a delay of ten frames", 10.5f * kFrameDt, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness.LoadScene("Assets\\Scenes\\InputProbe.scn");  // a fresh level
        store.SetString("NextLevelName", kLevel);
        LoadScene* load = Add<LoadScene>("loadscene");
        ASSERT_NE(load, nullptr);
        load->m_delay = c.delay;
        EXPECT_EQ(UpdatesUntilRequest(30), c.updates);
        EXPECT_EQ(RequestedScene(), kLevel);
        EXPECT_FALSE(store.Contains("NextLevelName")) << "the key is erased when it is taken";
    }
}

TEST_F(LoadSceneTest, ADelayRaisedWhileWaitingIsWaitedFor)
{
    store.SetString("NextLevelName", kLevel);
    LoadScene* load = Add<LoadScene>("loadscene");
    ASSERT_NE(load, nullptr);
    load->m_delay = 0.5f;
    Step(10);
    load->m_delay = 1.0f;  // as the loading screen's animation sets it
    const int updates = UpdatesUntilRequest(120);
    EXPECT_NEAR((10 + updates) * kFrameDt, 1.0f, 2.0f * kFrameDt);
}

TEST_F(LoadSceneTest, WithoutAStoredPathItWaitsAndOfTwoOnlyOneTakesIt)
{
    LoadScene* first = Add<LoadScene>("loadscene");
    LoadScene* second = Add<LoadScene>("loadscene");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->m_delay = second->m_delay = 0.0f;
    Step(20);
    EXPECT_EQ(RequestedScene(), "") << "no hand-over: the loading scene stays";

    store.SetString("NextLevelName", kLevel);
    testing::internal::CaptureStderr();
    Step();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the second finds nothing and says nothing";
    EXPECT_EQ(RequestedScene(), kLevel);
    EXPECT_FALSE(store.Contains("NextLevelName"));
}

TEST_F(LoadSceneTest, APathThatNamesNoSceneFileGoesToTheMainMenu)
{
    for (const char* path : {"", "Assets\\Scenes\\NoSuchLevel.scn", "Assets\\Scenes\\"}) {
        SCOPED_TRACE(path);
        harness.LoadScene("Assets\\Scenes\\InputProbe.scn");
        store.SetString("NextLevelName", path);
        LoadScene* load = Add<LoadScene>("loadscene");
        ASSERT_NE(load, nullptr);
        load->m_delay = 0.0f;
        testing::internal::CaptureStderr();
        Step();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("LoadScene on \"loadscene\": no scene file"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(RequestedScene(), "Assets\\Scenes\\mainmenu.scn");
        EXPECT_FALSE(store.Contains("NextLevelName"));
    }
}

}  // namespace
