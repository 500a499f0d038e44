// The components beside the pause menu and the player notices: PausingWhenLoseFocus pauses the
// game and every sound while the window is in the background without resuming a menu's pause,
// PauseMenuTempDisable keeps the menu from opening during a scripted part, RespawnCheat puts the
// player back on its point (a parented one too), PlayerDCNotification pulses while a playing pad
// is unplugged, and SelectionPlayerBounce drops a figure that bounces to rest.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/AppShell.h"
#include "engine/gui/GUIImageComp.h"
#include "engine/physics/RigidBody.h"
#include "game/levels/PersistentStore.h"
#include "game/menus/GamePause.h"
#include "game/menus/MenuInput.h"
#include "game/menus/PauseMenuMgr.h"
#include "game/menus/SelectionPlayerBounce.h"
#include "support/EngineHarness.h"
#include "support/SceneSource.h"

namespace {

using menutest::ComponentOf;
using menutest::kEscape;
// The key the respawn test presses; its scenes bind it with CheatInput = R.
constexpr int kR = 0x13;

// False also stands for a null group or a failed query, so only a true result proves that the
// group was found, could be asked and is paused.
bool GroupPaused(SoundChannelGroup* group)
{
    bool paused = false;
    return group && group->GetPaused(&paused) == kSoundOk && paused;
}

// Rebuilds the object's world matrix before reading the cached position, which could otherwise
// date from before the last move. The object must exist, as the lookup is not checked.
Vector3 WorldPosition(const char* object)
{
    Transform* t = FindGameObject(object)->GetTransform();
    TransformSystem::Instance()->UpdateWorldMatrix(t->m_index);
    return t->GetWorldPositionCached();
}

// Pause holds live outside the scene and would carry over from one test to the next, so they are
// dropped both before and after each one.
class PauseSupportTest : public GameTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        game_pause::ReleaseAll();
        ExpectQuietStderr();
    }
    void TearDown() override
    {
        // The scene goes first and the holds last, so that a hold still standing after the scene's
        // teardown is dropped as well.
        GameTest::TearDown();
        ResetAppShellForTests();
        game_pause::ReleaseAll();
    }

    // Tapping a key runs frames through this callback, which is why the tests read the menu's
    // state straight after TapKey without a Step of their own.
    menutest::MenuInput input{harness, [this] { Step(); }};
};

TEST_F(PauseSupportTest, LosingTheFocusPausesEverySoundAndTheGameUntilItComesBack)
{
    Load(R"(
object "Focus"
    component PausingWhenLoseFocus
)");
    Step();
    SoundChannelGroup* master = AudioSystem::Instance()->GetMasterGroup();
    NotifyFocusChange(false);
    EXPECT_TRUE(game_pause::EnginePaused());
    EXPECT_TRUE(GroupPaused(master));
    NotifyFocusChange(false);  // already lost: nothing more
    // One return undoes two losses: the focus's hold is a flag, not a count.
    NotifyFocusChange(true);
    EXPECT_FALSE(game_pause::EnginePaused());
    EXPECT_FALSE(GroupPaused(master));

    // A pause someone else holds (the menu) outlasts the focus's return.
    game_pause::Hold(game_pause::kMenu, true);
    // The menu's hold already keeps the engine paused here, so only the master sound group can
    // show that the focus loss took effect.
    NotifyFocusChange(false);
    EXPECT_TRUE(GroupPaused(master));
    NotifyFocusChange(true);
    EXPECT_TRUE(game_pause::EnginePaused()) << "coming back resumes only what the focus paused";
    // The sounds play again although the game stays paused: the menu's hold does not silence the
    // master group.
    EXPECT_FALSE(GroupPaused(master));
    // With the menu's hold gone the engine runs, which proves that the focus's own hold ended when
    // the window came back.
    game_pause::Hold(game_pause::kMenu, false);
    EXPECT_FALSE(game_pause::EnginePaused());
}

TEST_F(PauseSupportTest, WithThePauseMenuOneFocusChangeIsHeardOnce)
{
    // A fatal failure inside Load would return only from Load; the wrapper ends the test too,
    // before the menu pointer is used.
    ASSERT_NO_FATAL_FAILURE(Load(R"(
include "LevelUI.pf"
object "Focus"
    component PausingWhenLoseFocus
)"));
    PauseMenuMgr* menu = ComponentOf<PauseMenuMgr>("UI_PauseMenu");
    // Waits at most 400 frames, about 6 s at 64 frames a second. The loop also ends when that runs
    // out, so the assertion after it decides.
    for (int i = 0; i < 400 && menu->CurrentState() != PauseMenuMgr::kRunning; ++i)
        Step();
    ASSERT_EQ(menu->CurrentState(), PauseMenuMgr::kRunning);
    struct Counter {
        int n = 0;
        void Heard(const EventType&) { ++n; }
    } counter;
    // The callback needs an object and a member function, hence the small counter struct.
    const MethodCallback<Counter> heardIt(&counter, &Counter::Heard);
    int& heard = counter.n;
    EventSystem::Instance()->AddObserver(LevelEventType::MakeKey(kFocusChangeEvent), heardIt);
    NotifyFocusChange(false);
    // No frame runs in between, so the event must arrive within the NotifyFocusChange call itself.
    EXPECT_EQ(heard, 1);
    // The menu opens while the focus is still lost, so two holds overlap; the focus's return may
    // then end only one of them.
    input.TapKey(kEscape);
    ASSERT_EQ(menu->CurrentState(), PauseMenuMgr::kMenuOpen);
    NotifyFocusChange(true);
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(game_pause::EnginePaused()) << "the open menu keeps the game paused";
    input.TapKey(kEscape);
    EXPECT_FALSE(game_pause::EnginePaused());
    // The callback refers to the local counter, so it must not stay registered once this function
    // has returned.
    EventSystem::Instance()->RemoveObserver(LevelEventType::MakeKey(kFocusChangeEvent), heardIt);
}

TEST_F(PauseSupportTest, TempDisableBlocksANewOpeningOnly)
{
    ASSERT_NO_FATAL_FAILURE(Load(R"(
include "LevelUI.pf"
object "Cutscene guard"
    component PauseMenuTempDisable
        DisableEvtStr = "Cutscene"
        ReenableEvtStr = "Cutscene done"
)"));
    PauseMenuMgr* menu = ComponentOf<PauseMenuMgr>("UI_PauseMenu");
    for (int i = 0; i < 400 && menu->CurrentState() != PauseMenuMgr::kRunning; ++i)
        Step();
    // Dispatches the event at once, then runs a frame so that its effect can show. The id and the
    // name both have to match for the guard to react.
    const auto say = [this](int32_t id, const char* name) {
        EventSystem::Instance()->Dispatch(LevelEventType(id, new LevelEventData(name)));
        Step();
    };
    say(LEVEL_EVENT_END, "Cutscene");  // the wrong kind
    EXPECT_TRUE(menu->Enabled());
    say(LEVEL_EVENT_START, "Cutscene");
    EXPECT_FALSE(menu->Enabled());
    input.TapKey(kEscape);
    EXPECT_EQ(menu->CurrentState(), PauseMenuMgr::kRunning) << "no opening while disabled";
    say(LEVEL_EVENT_END, "Cutscene done");
    EXPECT_TRUE(menu->Enabled());
    input.TapKey(kEscape);
    ASSERT_EQ(menu->CurrentState(), PauseMenuMgr::kMenuOpen);
    // The guard now fires with the menu already open, which must not trap the player in it.
    say(LEVEL_EVENT_START, "Cutscene");
    input.TapKey(kEscape);
    EXPECT_EQ(menu->CurrentState(), PauseMenuMgr::kRunning) << "an open menu still closes";
    EXPECT_FALSE(game_pause::EnginePaused());
}

TEST_F(PauseSupportTest, RespawnPutsThePlayerOnThePointWhateverItsParent)
{
    // Runs once with the player at the top level and once under a moved, turned and doubled
    // parent, where writing the point 3 1 4 as a local position would land somewhere else.
    for (const char* parent : {"", "    position 10 0 -2\n    rotation 0.7071068 0 0.7071068 0\n    scale 2 2 2\n"}) {
        const bool parented = parent[0] != '\0';
        std::string text = R"(
object "Respawn"
    position 3 1 4
    component RespawnCheat
        CheatInput = R
)";
        text += parented ? std::string("object \"Dock\"\n") + parent + "    object \"Plim\"\n        position 1 0 1\n        component RigidBody\n            GravityEnabled = 0\n"
                         : "object \"Plim\"\n    position -6 0 2\n    component RigidBody\n        GravityEnabled = 0\n";
        Load(text);
        RigidBody* body = ComponentOf<RigidBody>("Plim");
        // Gravity is off, so this speed is the only motion; the respawn has to cancel it too.
        body->SetVelocity(Vector3{1.0f, 0.0f, 2.0f});
        Step(3);
        // Makes sure the player is away from the point first, or the checks below could pass
        // without any respawn.
        EXPECT_GT(std::fabs(WorldPosition("Plim").x - 3.0f), 0.5f);
        harness.input().Key(kR, true);
        Step();
        harness.input().Key(kR, false);
        const Vector3 at = WorldPosition("Plim");
        EXPECT_NEAR(at.x, 3.0f, 1e-4f) << parent;
        EXPECT_NEAR(at.y, 1.0f, 1e-4f) << parent;
        EXPECT_NEAR(at.z, 4.0f, 1e-4f) << parent;
        EXPECT_EQ(body->GetVelocity(), (Vector3{0.0f, 0.0f, 0.0f}));
    }
    // No player: the key does nothing.
    Load(R"(
object "Respawn"
    component RespawnCheat
        CheatInput = R
)");
    // Nothing is left to measure here; the check is that the frame runs through and stderr stays
    // quiet, as SetUp demands.
    harness.input().Key(kR, true);
    Step();
    harness.input().Key(kR, false);
}

TEST_F(PauseSupportTest, TheUnpluggedPadNoticePulsesUntilThePadIsBack)
{
    PersistentStore::Instance().SetInt("NoOfPlayersPlaying", 3);
    harness.input().connected[0] = harness.input().connected[1] = harness.input().connected[2] = true;
    Load(R"(
object "Notice"
    component GUIImageComp
        Texture = PM_PadNotice.png
        Color = 1 1 1 1
        Active = 0
    component PlayerDCNotification
        PulseFreq = 2
        MinAlpha = 0.5
)");
    GUIImageComp* image = ComponentOf<GUIImageComp>("Notice");
    // Runs frames with all three pads present, so that the notice has seen them connected before
    // one is pulled.
    Step(3);
    EXPECT_FALSE(image->IsActive());
    harness.input().connected[1] = false;
    // Each starts at the opposite end of the alpha range, so the first frame's value replaces
    // them.
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 256; ++i) {  // 4 s, over one period of pi s
        Step();
        ASSERT_TRUE(image->IsActive());
        low = std::min(low, image->GetColor().a);
        high = std::max(high, image->GetColor().a);
    }
    EXPECT_NEAR(low, 0.5f, 0.01f);
    EXPECT_NEAR(high, 1.0f, 0.01f);
    harness.input().connected[1] = true;
    Step(2);
    EXPECT_FALSE(image->IsActive()) << "hidden once the pad is back";
    harness.input().connected[2] = false;
    Step(2);
    EXPECT_TRUE(image->IsActive()) << "the third player's pad counts too";
    // The store is shared by the whole program, so the player count is taken out again for the
    // tests that follow.
    PersistentStore::Instance().Erase("NoOfPlayersPlaying");
}

// Nobody has a pad: the menus still count one player, the keyboard's, whose pad was never there.
TEST_F(PauseSupportTest, TheNoticeStaysHiddenForAPadNeverConnected)
{
    PersistentStore::Instance().SetInt("NoOfPlayersPlaying", 2);
    harness.input().connected[0] = false;
    harness.input().connected[1] = false;
    Load(R"(
object "Notice"
    component GUIImageComp
        Texture = PM_PadNotice.png
        Color = 1 1 1 1
        Active = 0
    component PlayerDCNotification
)");
    GUIImageComp* image = ComponentOf<GUIImageComp>("Notice");
    Step(8);
    EXPECT_FALSE(image->IsActive());
    // Plugging the pad in shows nothing by itself, but from now on its loss counts.
    harness.input().connected[1] = true;
    Step(2);
    EXPECT_FALSE(image->IsActive());
    harness.input().connected[1] = false;
    Step(2);
    EXPECT_TRUE(image->IsActive()) << "a pad plugged in during the level and pulled again counts";
    PersistentStore::Instance().Erase("NoOfPlayersPlaying");
}

TEST_F(PauseSupportTest, ADroppedFigureBouncesWithHalfItsSpeedAndSettlesOnTheFloor)
{
    // The second form hangs the figure under a raised and turned parent. The heights 5 and 1 are
    // world heights in both, so local coordinates alone would not do.
    for (const char* parent : {"", "object \"Stand\"\n    position 0 2 5\n    rotation 0.7071068 0 0 0.7071068\n"}) {
        const bool parented = parent[0] != '\0';
        std::string figure = std::string(parented ? "    " : "") + "object \"Figure\"\n";
        const std::string in = parented ? "        " : "    ";
        figure += in + "position 3 0 0\n" + in + "component RigidBody\n" + in + "    GravityEnabled = 0\n" + in +
                  "component SelectionPlayerBounce\n" + in + "    InitialHeight = 5\n" + in + "    FinalHeight = 1\n";
        Load(std::string(parent) + figure);
        Step();
        const Vector3 start = WorldPosition("Figure");
        EXPECT_NEAR(start.y, 5.0f, 0.2f) << parent;
        auto* bounce = ComponentOf<SelectionPlayerBounce>("Figure");
        RigidBody* body = ComponentOf<RigidBody>("Figure");
        // The scene text switches gravity off; the bounce component turns it on for the drop.
        EXPECT_TRUE(body->IsGravityEnabled());
        // Each frame the bodies move, the figure's update bounces it, then gravity adds g dt: an
        // upward speed u after an impact at speed w is w / 2 - g dt.
        const float fall0 = body->GetRelativeVelocity().y;
        // One frame of free fall, still far above the floor, measures what gravity adds per frame,
        // so the test needs no gravity constant.
        Step();
        const float gdt = fall0 - body->GetRelativeVelocity().y;
        ASSERT_GT(gdt, 0.0f);
        int bounces = 0;
        float lastVy = body->GetRelativeVelocity().y;
        // Capped at 20 s of frames, so a figure that never settles fails below instead of hanging
        // the test.
        for (int i = 0; i < 64 * 20 && bounce->Bouncing(); ++i) {
            Step();
            const float vy = body->GetRelativeVelocity().y;
            // A bounce shows as a change from falling to rising. The impact that ends in rest is
            // left out, since the speed is cleared there instead of halved.
            if (vy > 0.0f && lastVy <= 0.0f && bounce->Bouncing()) {
                // Falling at -8 before the impact, the figure should show 4 - gdt afterwards;
                // adding gdt back gives 4, half the speed.
                EXPECT_NEAR(vy + gdt, -0.5f * lastVy, 1e-3f) << parent << " bounce " << bounces;
                ++bounces;
            }
            lastVy = vy;
            // The figure moves in whole frames and can dip below the floor before the impact is
            // handled, hence the half unit of slack.
            EXPECT_GE(WorldPosition("Figure").y, 1.0f - 0.5f) << parent;
        }
        EXPECT_FALSE(bounce->Bouncing()) << parent;
        EXPECT_GE(bounces, 3) << parent;
        EXPECT_FALSE(body->IsGravityEnabled());
        EXPECT_EQ(body->GetVelocity(), (Vector3{0.0f, 0.0f, 0.0f}));
        const Vector3 rest = WorldPosition("Figure");
        EXPECT_NEAR(rest.y, 1.0f, 1e-4f) << parent;
        // Only the height may change: under the turned parent, a bounce along a local axis would
        // shift x or z.
        EXPECT_NEAR(rest.x, start.x, 1e-4f) << parent;
        EXPECT_NEAR(rest.z, start.z, 1e-4f) << parent;
    }
}

}  // namespace
