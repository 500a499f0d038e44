// The shipped credits scene played headless to its end: the credits' music started by the music
// step (armed in the scene, so it announces only its end), the title faded in, the roll up the screen with "Thanks for playing!" coming to rest in
// the middle at the time its distance and speed give, and the way back to the main menu through
// the transit screen and the loading scene, with its trace of level events and nothing on stderr.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../PlaythroughScene.h"
#include "engine/gui/GUIImageComp.h"
#include "game/menus/PelkoTransitScreen.h"
#include "game/scenarios/GUIScrollUpScenario.h"

namespace {

class CreditsPlaythroughTest : public PlaythroughScene {
protected:
    static float OffsetY(const char* image) { return ComponentOf<GUIImageComp>(image)->GetPixelOffset().y; }
};

TEST_F(CreditsPlaythroughTest, TheCreditsRollToTheirEndAndTheGameGoesBackToTheMainMenu)
{
    ExpectQuietStderr();
    LoadFile("Assets\\Scenes\\credits.scn");
    ASSERT_TRUE(trace.ListenLevel());
    const int start = harness.frame();
    Audio* music = FindGameObject("Level_BGM")->GetEngineComponent<Audio>();
    GUIImageComp* logo = Get<GUIImageComp>("FadeInLogo");
    auto* roll = Get<GUIScrollUpScenario>("Roll");
    ASSERT_TRUE(music && logo && roll);

    // The music step starts the credits' piece at once; the title fades in from the first second.
    ASSERT_TRUE(StepUntil([&] { return Heard("Credits music"); }, kStepsPerSecond));
    EXPECT_EQ(music->GetClipName(), "Music_Credits.ogg");
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.6f);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FLOAT_EQ(logo->GetColor().a, 0.0f);
    ASSERT_TRUE(StepUntil([&] { return Heard("Logo shown"); }, 4 * kStepsPerSecond));
    EXPECT_FLOAT_EQ(logo->GetColor().a, 1.0f);
    // The roll starts in the frame the fade's end is heard: everything moved up 5 (80 / 16) once.
    EXPECT_TRUE(roll->IsScrolling());
    EXPECT_FLOAT_EQ(OffsetY("FadeInLogo"), -5.0f);
    EXPECT_FLOAT_EQ(OffsetY("Credits5"), 3055.0f) << "the last page below the screen";

    // 3060 design pixels at 80 a second: 38.25 s of roll, the last page centred at its end.
    const int rollFrom = harness.frame() - 1;
    bool firstPageSeen = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            const float y = OffsetY("Credits1");
            firstPageSeen = firstPageSeen || (y > -200.0f && y < 200.0f);
            return !roll->IsScrolling();
        },
        45 * kStepsPerSecond));
    EXPECT_TRUE(firstPageSeen);
    EXPECT_NEAR((harness.frame() - rollFrom) * kStepDt, 38.25f, 2 * kStepDt);
    EXPECT_FLOAT_EQ(OffsetY("Credits5"), 0.0f);
    EXPECT_LT(OffsetY("Credits4"), -500.0f) << "the page before it is off the top";

    // Three seconds on, the transit screen covers the screen and the loading scene takes the game
    // to the main menu.
    ASSERT_TRUE(StepUntil([&] { return Heard("Back to the menu"); }, 4 * kStepsPerSecond));
    EXPECT_TRUE(Get<PelkoTransitScreen>("TransitScreen")->Covering());
    EXPECT_EQ(NamedStartsAndEnds(), (std::vector<std::string>{
                          "END Credits music", "END Boot",
                          "START Logo shown", "END Logo shown",
                          "END Credits rolled",
                          "START Credits done", "END Credits done",
                          "START Back to the menu", "END Back to the menu",
                      }));
    ASSERT_TRUE(StepUntil([&] { return GetSceneMgr()->IsSceneChangeRequested(); }, 4 * kStepsPerSecond));
    EXPECT_EQ(GetSceneMgr()->PendingScenePath(), "Assets\\Scenes\\loadlevel.scn");
    ASSERT_TRUE(StepUntil([&] { return FindGameObject("MainMenu") != nullptr; }, 20 * kStepsPerSecond))
        << "the main menu";
    EXPECT_LT((harness.frame() - start) * kStepDt, 60.0f) << "within a minute of play";
}

}  // namespace
