// The game from its start: the launch settings' start scene flashes the studio logo, the title
// follows, then the main menu; a level handed over as the menus hand it goes through the loading
// scene, which animates and then loads it. A new player gets from the logo to the first level with
// the keyboard through the main menu. A skip key on the logo goes to the main menu at once. Driven
// with a fixed frame time; no line reaches stderr on the way.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/LaunchSettings.h"
#include "engine/core/SceneMgr.h"
#include "engine/gui/GUIImage.h"
#include "engine/gui/GUIImageComp.h"
#include "game/levels/PersistentStore.h"
#include "game/menus/PelkoTransitScreen.h"
#include "game/GameTest.h"

namespace {

constexpr int kEscape = 0x01;

// Which of the game's scenes is loaded, by an object only it has.
std::string CurrentScene()
{
    const struct {
        const char* object;
        const char* scene;
    } marks[] = {{"Studio Logo", "logo"},        {"Title Reveal", "title"},   {"Harbour", "mainmenu"},
                 {"loadscene", "loadlevel"},      {"GUI Demo", "Seascape"},    {"Level1Trace", "level1"}};
    for (const auto& mark : marks)
        if (FindGameObject(mark.object))
            return mark.scene;
    return "?";
}

class StartToLevelTest : public GameTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        PersistentStore::Instance().Erase("Game Loaded");
        ExpectQuietStderr();
        // As the program starts: the launch settings' start scene, with the folder prefix.
        const LaunchSettings::LaunchInfo info = LaunchSettings::Load();
        RequestSceneLoad(info.startScene.c_str(), true);
        harness.Step();
    }
    // Steps until another of the game's scenes than from is loaded (the frames between, with no
    // scene, included), calling eachFrame after each frame still in from; the seconds that took
    // (-1 after limit seconds).
    float SecondsUntilSceneAfter(const std::string& from, float limit, const std::function<void()>& eachFrame = nullptr)
    {
        for (int i = 1; i <= static_cast<int>(limit / kFrameDt); ++i) {
            Step();
            const std::string now = CurrentScene();
            if (now == from) {
                if (eachFrame)
                    eachFrame();
            } else if (now != "?") {
                return i * kFrameDt;
            }
        }
        return -1.0f;
    }
};

TEST_F(StartToLevelTest, FromTheLogoThroughTheTitleToTheMainMenuAndALevel)
{
    ASSERT_EQ(CurrentScene(), "logo");
    GUIImageComp* logo = ComponentOf<GUIImageComp>("Logo");
    ASSERT_NE(logo, nullptr);
    int lit = 0;
    bool wasLit = false;
    const float logoSeconds = SecondsUntilSceneAfter("logo", 8.0f, [&] {
        const bool isLit = logo->GetColor() == Color{1.0f, 1.0f, 1.0f, 1.0f};
        lit += isLit && !wasLit;
        wasLit = isLit;
    });
    EXPECT_EQ(lit, 4) << "the logo flashed";
    EXPECT_NEAR(logoSeconds, 4.6f, 0.2f);
    ASSERT_EQ(CurrentScene(), "title");

    // The title's black square turns away, the name fades in and out, and the main menu follows.
    GUIImageComp* black = ComponentOf<GUIImageComp>("BlackOverlay");
    ASSERT_NE(black, nullptr);
    const float startScale = black->GetScale().x;
    Step(16);
    EXPECT_LT(black->GetScale().x, startScale);
    EXPECT_GT(ComponentOf<GUIImageComp>("Title")->GetColor().a, 0.2f);
    const float titleSeconds = SecondsUntilSceneAfter("title", 8.0f);
    EXPECT_NEAR(titleSeconds, 3.6f, 0.3f);
    ASSERT_EQ(CurrentScene(), "mainmenu");

    // A menu hands the level over: its path in the store, then the loading scene.
    PersistentStore::Instance().SetString("NextLevelName", "Assets\\Scenes\\Seascape.scn");
    RequestSceneLoad("loadlevel.scn", true);
    ASSERT_EQ(SecondsUntilSceneAfter("mainmenu", 1.0f), 3 * kFrameDt) << "the frame that asks, unload, start";
    ASSERT_EQ(CurrentScene(), "loadlevel");

    // The screen opens as the slices fly out, and the dots of "Loading" count.
    Step();  // the first running frame starts the scene's components
    auto* transit = ComponentOf<PelkoTransitScreen>("TransitScreen");
    GUIImageComp* text = ComponentOf<GUIImageComp>("Loading Text");
    ASSERT_NE(transit, nullptr);
    ASSERT_NE(text, nullptr);
    ASSERT_FALSE(transit->Slices().empty());
    GUIImageComp* slice = transit->Slices()[0].Get();
    const PelkoTransitScreen::SliceGeometry way = transit->Geometry()[0];
    std::vector<float> travelled;  // slice 0's share of its way out, each tenth of a second
    std::vector<int64_t> frames;
    int frame = 0;
    const float loadingSeconds = SecondsUntilSceneAfter("loadlevel", 5.0f, [&] {
        if (++frame % 6 == 0 && slice)
            travelled.push_back((slice->GetPixelOffset().x - way.x) / way.dx);
        const int64_t shown = text->Image()->CurrentFrame();
        if (frames.empty() || frames.back() != shown)
            frames.push_back(shown);
    });
    ASSERT_GE(travelled.size(), 12u);
    EXPECT_GT(travelled[0], 0.0f);
    EXPECT_LT(travelled[0], 0.2f);
    EXPECT_LT(travelled[4], travelled[8]) << "moving out";
    EXPECT_FLOAT_EQ(travelled.back(), 1.0f) << "and out of the way";
    ASSERT_GE(frames.size(), 5u);
    EXPECT_EQ(std::vector<int64_t>(frames.begin(), frames.begin() + 5), (std::vector<int64_t>{0, 1, 2, 3, 0}))
        << "a dot every half second, then round again";
    EXPECT_NEAR(loadingSeconds + kFrameDt, 2.5f, 0.1f);
    EXPECT_EQ(CurrentScene(), "Seascape");
    EXPECT_FALSE(PersistentStore::Instance().Contains("NextLevelName"));
}

// A new player's way in, on the keyboard alone: the logo and the title play out, "press start"
// shows on the main menu, Enter brings the items, Down and Enter pick Start, and the ship's launch,
// the cover and the loading scene lead to the first level.
TEST_F(StartToLevelTest, ANewPlayerStartsTheGameFromTheMainMenuWithTheKeyboard)
{
    constexpr int kEnter = 0x1C;
    constexpr int kDown = 0xD0;
    const auto tap = [this](int key) {
        harness.input().Key(key, true);
        Step();
        harness.input().Key(key, false);
        Step();
    };
    std::vector<std::string> scenes = {CurrentScene()};
    ASSERT_GT(SecondsUntilSceneAfter("logo", 8.0f), 0.0f);
    scenes.push_back(CurrentScene());
    ASSERT_GT(SecondsUntilSceneAfter("title", 8.0f), 0.0f);
    scenes.push_back(CurrentScene());
    ASSERT_EQ(CurrentScene(), "mainmenu");

    // The screen uncovers, then "press start" shows.
    GUIImageComp* pressStart = nullptr;
    for (int i = 0; i < 200 && !(pressStart && pressStart->IsActive()); ++i) {
        Step();
        pressStart = ComponentOf<GUIImageComp>("UI_PressToStart");
    }
    ASSERT_TRUE(pressStart && pressStart->IsActive());
    tap(kEnter);
    GUIImageComp* tile = ComponentOf<GUIImageComp>("UI_BackTileImg");
    ASSERT_NE(tile, nullptr);
    for (int i = 0; i < 100 && !tile->IsActive(); ++i)
        Step();
    ASSERT_TRUE(tile->IsActive()) << "the items are in place";
    tap(kDown);
    tap(kEnter);

    ASSERT_GT(SecondsUntilSceneAfter("mainmenu", 8.0f), 0.0f);
    scenes.push_back(CurrentScene());
    ASSERT_GT(SecondsUntilSceneAfter("loadlevel", 5.0f), 0.0f);
    scenes.push_back(CurrentScene());
    EXPECT_EQ(scenes, (std::vector<std::string>{"logo", "title", "mainmenu", "loadlevel", "level1"}));
}

TEST_F(StartToLevelTest, EscapeOnTheLogoGoesToTheMainMenu)
{
    Step(20);
    harness.input().Key(kEscape, true);
    Step();
    harness.input().Key(kEscape, false);
    const float seconds = SecondsUntilSceneAfter("logo", 2.0f);
    EXPECT_NEAR(seconds, 0.5f, 0.1f) << "the black fade of a skip";
    EXPECT_EQ(CurrentScene(), "mainmenu");
}

}  // namespace
