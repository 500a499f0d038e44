// The shipped Story scene played by the keyboard as player 1: the briefing's two pages, the quest
// set and the quest's music, the cinematic's letterbox in and out with the marker over the buoy,
// the tool tip that holds the game paused until Enter is let go, the edge arrow that turns back
// into the marker with its distance as the ship turns toward the buoy, the quest ticked and
// replaced on reaching it with the banner in and out, the buoy recoloured and the sea's music back,
// and the story's end, with its trace of level events and nothing on stderr.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../PlaythroughScene.h"
#include "engine/gui/GUIImageComp.h"
#include "engine/gui/GUITextComp.h"
#include "game/levels/NarrativeMgr.h"
#include "game/levels/QuestIndicator.h"
#include "game/menus/CinematicMgr.h"
#include "game/menus/GamePause.h"
#include "game/menus/QuestLogMgr.h"
#include "game/menus/ToolTipUI.h"
#include "game/ship/ShipScene.h"

namespace {

using namespace shipkeys;

constexpr int kEnter = 0x1C;

class StoryPlaythroughTest : public PlaythroughScene {
protected:
    void TearDown() override
    {
        game_pause::ReleaseAll();
        PlaythroughScene::TearDown();
    }

    // The angle (radians, positive to the left) from the ship's bow to the buoy, in the sea's plane.
    static float BearingToBuoy()
    {
        Transform* ship = FindGameObject("PlayerShip")->GetTransform();
        const Vector3 from = ship->GetWorldPosition();
        const Vector3 to = FindGameObject("Quest buoy")->GetTransform()->GetWorldPosition();
        Vector3 ahead = ship->GetForward();
        const float dx = to.x - from.x, dz = to.z - from.z;
        return std::atan2(ahead.x * dz - ahead.z * dx, ahead.x * dx + ahead.z * dz);
    }
    void Key(int code, bool down) { harness.input().Key(code, down); }
};

TEST_F(StoryPlaythroughTest, FromTheBriefingToTheBuoyAndTheStorysEnd)
{
    ExpectQuietStderr();
    LoadFile("Assets\\Scenes\\Story.scn");
    ASSERT_TRUE(trace.ListenLevel());
    NarrativeMgr* box = Get<NarrativeMgr>("NarrativeContainer");
    QuestLogMgr* log = Get<QuestLogMgr>("QuestLog");
    ToolTipUI* tip = Get<ToolTipUI>("ToolTipUI");
    CinematicMgr* letterbox = Get<CinematicMgr>("CinematicMgr");
    QuestIndicator* marker = Get<QuestIndicator>("QuestTarget");
    ASSERT_TRUE(box && log && tip && letterbox && marker);

    // The briefing: four lines of Toven's, a page of three and then a page of one.
    ASSERT_TRUE(StepUntil([&] { return box->CurrentState() == NarrativeMgr::kPageShown; }, 5 * kStepsPerSecond));
    EXPECT_EQ(box->CurrentEmote(), 10);
    EXPECT_EQ(Get<GUITextComp>("Row_3")->GetText(), "The red one drifted past the rocks.");
    ASSERT_TRUE(StepUntil([&] { return box->NextLine() == 4; }, 8 * kStepsPerSecond));
    EXPECT_EQ(Get<GUITextComp>("Row_1")->GetText(), "Bring it home before the tide turns.");
    EXPECT_EQ(Get<GUITextComp>("Row_2")->GetText(), "");

    // The cinematic: the quest set, the letterbox in, the marker over the buoy seen from the
    // buoy camera, with the distance from the ship.
    ASSERT_TRUE(StepUntil([&] { return Heard("Buoy view in"); }, 20 * kStepsPerSecond));
    Audio* music = FindGameObject("Level_BGM")->GetEngineComponent<Audio>();
    ASSERT_TRUE(StepUntil([&] { return Heard("Quest music"); }, 4 * kStepsPerSecond));
    EXPECT_EQ(music->GetClipName(), "Music_Quest.ogg");
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.5f);
    ASSERT_TRUE(StepUntil([&] { return letterbox->CurrentState() == CinematicMgr::kPlaying; }, 2 * kStepsPerSecond));
    EXPECT_EQ(log->ShownQuest(), "FIND THE BUOY");
    ASSERT_TRUE(StepUntil([&] { return Get<GUIImageComp>("OnScreenUI")->IsActive(); }, 4 * kStepsPerSecond));
    EXPECT_FALSE(marker->Behind());
    EXPECT_FALSE(Get<GUIImageComp>("OffScreenUI")->IsActive());
    EXPECT_EQ(Get<GUITextComp>("DistTextUI")->GetText(), std::to_string(marker->Distance()) + "m");
    EXPECT_GT(marker->Distance(), 70u);

    // Back at the ship's camera the buoy is off the screen to the left: the edge arrow. The tool
    // tip opens once the letterbox is out of view, and holds the game paused.
    ASSERT_TRUE(StepUntil([&] { return tip->CurrentState() == ToolTipUI::kPrompting; }, 20 * kStepsPerSecond));
    EXPECT_EQ(letterbox->CurrentState(), CinematicMgr::kIdle);
    EXPECT_TRUE(game_pause::EnginePaused());
    EXPECT_TRUE(marker->OffScreen() || marker->Behind());
    EXPECT_FALSE(marker->Right());
    EXPECT_TRUE(Get<GUIImageComp>("OffScreenUI")->IsActive());
    EXPECT_FALSE(Get<GUIImageComp>("OnScreenUI")->IsActive());
    EXPECT_LT(Get<GUIImageComp>("OffScreenUI")->GetPosition().x, 0.5f);

    // Enter held does not close it; its release does, and the game runs again.
    Key(kEnter, true);
    Step(kStepsPerSecond);
    EXPECT_EQ(tip->CurrentState(), ToolTipUI::kPrompting);
    Key(kEnter, false);
    Step();
    EXPECT_EQ(tip->CurrentState(), ToolTipUI::kShrinking);
    ASSERT_TRUE(StepUntil([&] { return tip->CurrentState() == ToolTipUI::kIdle; }, kStepsPerSecond));
    EXPECT_FALSE(game_pause::EnginePaused());

    // Row and steer for the buoy; the arrow gives way to the marker as the bow comes round.
    bool markerSeen = false;
    float lastBearing = BearingToBuoy();
    Vector3 lastAt = FindGameObject("PlayerShip")->GetTransform()->GetWorldPosition();
    ASSERT_TRUE(StepUntil(
        [&] {
            const float bearing = BearingToBuoy();
            // Steer on where the bearing will be half a second on, the ship turning as it does; row
            // while the buoy is roughly ahead or the ship is slow (it turns only under way).
            const float ahead = bearing + (bearing - lastBearing) * (kStepsPerSecond / 2);
            lastBearing = bearing;
            const Vector3 at = FindGameObject("PlayerShip")->GetTransform()->GetWorldPosition();
            const float speed = std::hypot(at.x - lastAt.x, at.z - lastAt.z) * kStepsPerSecond;
            lastAt = at;
            Key(kLeft, ahead > 0.08f);
            Key(kRight, ahead < -0.08f);
            Key(kUp, std::fabs(bearing) < 0.8f || speed < 12.0f);
            if (Get<GUIImageComp>("OnScreenUI")->IsActive() && !markerSeen) {
                markerSeen = true;
                EXPECT_FALSE(Get<GUIImageComp>("OffScreenUI")->IsActive());
                EXPECT_TRUE(Get<GUITextComp>("DistTextUI")->IsActive());
            }
            return Heard("Buoy reached");
        },
        40 * kStepsPerSecond));
    Key(kUp, false);
    Key(kLeft, false);
    Key(kRight, false);
    EXPECT_TRUE(markerSeen);

    // The banner grows and fades in over the middle of the screen.
    GUIImageComp* banner = Get<GUIImageComp>("Banner");
    ASSERT_TRUE(StepUntil([&] { return Heard("Banner in"); }, 2 * kStepsPerSecond));
    EXPECT_FLOAT_EQ(banner->GetColor().a, 1.0f);
    EXPECT_NEAR(banner->GetScale().x, 0.45f, 1e-5f);

    // The quest ticked and replaced; the marker gone; the cheer and Toven's answer end the story.
    ASSERT_TRUE(StepUntil([&] { return log->ShownQuest() == "TOW IT HOME" && log->m_logState == 0; }, 8 * kStepsPerSecond));
    EXPECT_TRUE(log->MarkIsTick());
    EXPECT_FALSE(Get<GUIImageComp>("OnScreenUI")->IsActive());
    EXPECT_FALSE(Get<GUIImageComp>("OffScreenUI")->IsActive());
    ASSERT_TRUE(StepUntil([&] { return Heard("Story done"); }, 20 * kStepsPerSecond));
    ASSERT_TRUE(StepUntil([&] { return box->CurrentState() == NarrativeMgr::kIdle; }, 4 * kStepsPerSecond));

    // The buoy green and chequered, the banner gone, the sea's music back.
    const Color buoy = FindGameObject("Quest buoy Float")->GetRenderer()->GetColor();
    EXPECT_FLOAT_EQ(buoy.r, 0.2f);
    EXPECT_FLOAT_EQ(buoy.g, 0.85f);
    EXPECT_FLOAT_EQ(banner->GetColor().a, 0.0f);
    EXPECT_EQ(music->GetClipName(), "Music_Sea.ogg");

    // The orders are still on show when the buoy is reached: the cheer's voice ends them.
    EXPECT_EQ(NamedStartsAndEnds(), (std::vector<std::string>{
                           "END Boot",
                           "START First quest", "START Show quest log", "END Show quest log", "START QuestLogShow",
                           "START Briefing", "END Briefing",
                           "START Quest music", "START Marker on", "END Marker on", "END QuestMarkerOn",
                           "START Buoy view in", "END First quest", "START CineMgrPlay", "START Second quest",
                           "END CineMgrPlay", "END Quest music", "END Buoy view in",
                           "START Pigeon spoke", "END Pigeon spoke",
                           "START Buoy view out", "END Buoy view out", "START CineMgrIdle", "END CineMgrIdle",
                           "END Marker tip",
                           "START Buoy reached", "START Orders", "END Buoy reached",
                           "START Marker off", "END Marker off", "END QuestMarkerOff",
                           "START Buoy home", "START Cheer", "START Home music", "START Banner grown", "START Banner in",
                           "END Second quest", "END Orders", "END Banner grown", "END Banner in",
                           "START Banner held", "END Home music", "END Buoy home", "END Banner held", "START Banner out",
                           "END Cheer", "START Story done", "END Banner out", "END Story done",
                       }));
    EXPECT_LT(harness.frame(), 120 * kStepsPerSecond) << "within two minutes of play";
}

}  // namespace
