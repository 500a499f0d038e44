// Tool tips: a tip opens on its event, grows, pauses the game and switches the pause menu off;
// after its wait a prompt shows, and a confirm let go (not one held down) shrinks it away, raises
// its end event and runs the game again. The first registered tip of a name opens; a tip of no
// length opens and closes at once; the keyboard's Enter and Space always confirm; a lost and
// regained window focus never resumes a game a tip holds paused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../behaviours/BehaviourScene.h"
#include "engine/gui/GUIImageComp.h"
#include "engine/platform/InputDevices.h"
#include "game/menus/GamePause.h"
#include "game/menus/PauseMenuMgr.h"
#include "game/menus/ToolTipUI.h"
#include "game/menus/ToolTipUIEvtAdder.h"
#include "game/common/LevelEvents.h"
#include "support/EventRecorder.h"

namespace {

constexpr int kEnter = 0x1C;
constexpr int kSpace = 0x39;

// The level interface (with its tool-tip player: it grows in 0.35 s, 6 frames, and prompts after
// 1 s, 16 frames) and four adders: two for "Show A", one without a picture, one without a name.
const char* const kTips = R"(include "LevelUI.pf"
object "Tip A"
    component ToolTipUIEvtAdder
        TexturePath = ToolTip_QuestMarker.png
        TriggerEvtStr = "Show A"
        EndDispatchEvtStr = "A done"
object "Tip A again"
    component ToolTipUIEvtAdder
        TexturePath = UI_ToolTipFrame.png
        TriggerEvtStr = "Show A"
        EndDispatchEvtStr = "A again done"
object "Tip B"
    component ToolTipUIEvtAdder
        TriggerEvtStr = "Show B"
        EndDispatchEvtStr = "B done"
object "Nameless"
    component ToolTipUIEvtAdder
        TexturePath = UI_ToolTipFrame.png
)";

class ToolTipTest : public BehaviourScene {
protected:
    void TearDown() override
    {
        game_pause::ReleaseAll();
        BehaviourScene::TearDown();
    }
    void Start()
    {
        Load(kTips);
        Step(2);  // started, then the adders' first update
        tips = Get<ToolTipUI>("ToolTipUI");
        picture = Get<GUIImageComp>("UI_ToolTipImg");
        prompt = Get<GUIImageComp>("UI_ToolTipCont");
        menu = Get<PauseMenuMgr>("UI_PauseMenu");
        ASSERT_TRUE(tips && picture && prompt && menu);
        ASSERT_TRUE(trace.ListenLevel());
    }
    // Raises the tip's event and steps until the tip grows.
    void Open(const char* name)
    {
        QueueLevelEvent(LEVEL_EVENT_END, name);
        for (int i = 0; i < kEventDelay && tips->CurrentState() == ToolTipUI::kIdle; ++i)
            Step();
    }
    // Steps until the prompt shows (at most 2 s).
    bool StepToPrompt()
    {
        for (int i = 0; i < 32 && tips->CurrentState() != ToolTipUI::kPrompting; ++i)
            Step();
        return tips->CurrentState() == ToolTipUI::kPrompting;
    }
    bool HeardEnd(const char* name) const { return trace.Find("level", LEVEL_EVENT_END, name) != nullptr; }
    void Pad(int pad, uint16_t buttons)
    {
        harness.input().connected[pad] = true;
        harness.input().pads[pad].buttons = buttons;
        ++harness.input().pads[pad].packet;
    }

    EventRecorder trace{harness};
    ToolTipUI* tips = nullptr;
    GUIImageComp* picture = nullptr;
    GUIImageComp* prompt = nullptr;
    PauseMenuMgr* menu = nullptr;
};

TEST_F(ToolTipTest, ThePlayerIsNotPausable)
{
    Load("object \"Holder\"\n"
         "    component ToolTipUI\n");
    Step();
    EXPECT_FALSE(Get<ToolTipUI>("Holder")->IsPausable());
}

TEST_F(ToolTipTest, OpeningPausesTheGameAndAReleasedConfirmClosesItAndResumes)
{
    Start();
    // Every adder ran once and switched off; the nameless one registered nothing.
    ASSERT_EQ(tips->Tips().size(), 3u);
    EXPECT_FALSE(Get<ToolTipUIEvtAdder>("Tip A")->IsActive());
    EXPECT_FALSE(Get<ToolTipUIEvtAdder>("Nameless")->IsActive());
    EXPECT_FALSE(picture->IsActive());
    EXPECT_FALSE(game_pause::EnginePaused());

    Open("Show A");
    EXPECT_EQ(tips->Showing(), 0) << "the first registered tip of the name";
    EXPECT_TRUE(picture->IsActive());
    EXPECT_FALSE(prompt->IsActive());
    EXPECT_TRUE(game_pause::EnginePaused());
    EXPECT_FALSE(menu->IsActive()) << "no pause menu over a tip";
    const float grown = picture->GetScale().x;
    EXPECT_GT(grown, 0.0f);
    EXPECT_LT(grown, 0.5f);

    // Enter goes down while the tip grows and is held while the prompt shows: nothing closes.
    harness.input().Key(kEnter, true);
    ASSERT_TRUE(StepToPrompt());
    EXPECT_FLOAT_EQ(picture->GetScale().x, 0.5f);
    EXPECT_FLOAT_EQ(picture->GetScale().y, 0.5f);
    EXPECT_TRUE(prompt->IsActive());
    Step(8);
    EXPECT_EQ(tips->CurrentState(), ToolTipUI::kPrompting);

    // Let go: the tip shrinks away, tells the level, and the game runs with its pause menu.
    harness.input().Key(kEnter, false);
    Step();
    EXPECT_EQ(tips->CurrentState(), ToolTipUI::kShrinking);
    EXPECT_FALSE(prompt->IsActive());
    for (int i = 0; i < 8 && tips->CurrentState() != ToolTipUI::kIdle; ++i)
        Step();
    EXPECT_EQ(tips->CurrentState(), ToolTipUI::kIdle);
    EXPECT_FALSE(picture->IsActive());
    EXPECT_FALSE(game_pause::EnginePaused());
    EXPECT_TRUE(menu->IsActive());
    Step(kEventDelay);
    EXPECT_TRUE(HeardEnd("A done"));
    EXPECT_FALSE(HeardEnd("A again done"));
}

TEST_F(ToolTipTest, EveryConfirmCountsAndTheKeyboardsEnterAndSpaceAlwaysDo)
{
    struct Case {
        const char* what;
        bool breakBindings;  // the tip's own bindings name nothing
        int key;             // a keyboard code, or -1
        int pad;             // a pad whose A is let go, or -1
    };
    const Case cases[] = {
        {"the keyboard binding (Enter)", false, kEnter, -1},
        {"pad 3's A", false, -1, 2},
        {"Space with bindings that name nothing", true, kSpace, -1},
        {"Enter with bindings that name nothing", true, kEnter, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        if (c.breakBindings) {
            tips->m_enterKey = InputBinding("NO_SUCH_KEY");
            tips->m_kbEnterKey = InputBinding("NO_SUCH_KEY");
        }
        Open("Show B");
        ASSERT_TRUE(StepToPrompt());
        if (c.key >= 0)
            harness.input().Key(c.key, true);
        else
            Pad(c.pad, kPadA);
        Step();
        EXPECT_EQ(tips->CurrentState(), ToolTipUI::kPrompting) << "down is not yet a confirm";
        if (c.key >= 0)
            harness.input().Key(c.key, false);
        else
            Pad(c.pad, 0);
        Step();
        EXPECT_EQ(tips->CurrentState(), ToolTipUI::kShrinking);
        Step(8);
        EXPECT_FALSE(game_pause::EnginePaused());
    }
}

TEST_F(ToolTipTest, ATipOfNoLengthOpensAndClosesAtOnce)
{
    Start();
    tips->m_scaleDuration = 0.0f;
    tips->m_origScale = Vector2{0.0f, 0.3f};
    tips->m_waitDuration = 0.0f;
    Open("Show B");
    EXPECT_EQ(tips->CurrentState(), ToolTipUI::kWaiting) << "full size on its first growing frame";
    EXPECT_FLOAT_EQ(picture->GetScale().y, 0.3f);
    Step();
    EXPECT_EQ(tips->CurrentState(), ToolTipUI::kPrompting);
    harness.input().Key(kEnter, true);
    Step();
    harness.input().Key(kEnter, false);
    Step(2);
    EXPECT_EQ(tips->CurrentState(), ToolTipUI::kIdle);
    EXPECT_FALSE(game_pause::EnginePaused());
    EXPECT_TRUE(std::isfinite(picture->GetScale().x));
    Step(kEventDelay);
    EXPECT_TRUE(HeardEnd("B done"));
}

TEST_F(ToolTipTest, TheRegainedFocusDoesNotResumeAGameATipHoldsPaused)
{
    Start();
    Open("Show A");
    ASSERT_TRUE(game_pause::EnginePaused());
    game_pause::Hold(game_pause::kFocus, true);
    game_pause::Hold(game_pause::kFocus, false);
    EXPECT_TRUE(game_pause::EnginePaused());
    // Nor does a level that goes away with the tip open leave the game paused.
    GetSceneMgr()->DestroyObject(Find("ToolTipUI")->GetIndex());
    Step();
    EXPECT_FALSE(game_pause::IsHeld(game_pause::kToolTip));
}

TEST_F(ToolTipTest, WithoutAToolTipPlayerTheAddersSwitchOff)
{
    Load("object \"Tip A\"\n"
         "    component ToolTipUIEvtAdder\n"
         "        TriggerEvtStr = \"Show A\"\n");
    Step(2);
    EXPECT_FALSE(Get<ToolTipUIEvtAdder>("Tip A")->IsActive());
    QueueLevelEvent(LEVEL_EVENT_END, "Show A");
    Step(kEventDelay + 1);
    EXPECT_FALSE(game_pause::EnginePaused());
}

}  // namespace
