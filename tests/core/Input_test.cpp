// Input manager, bindings and actions over a scripted device layer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/InputBinding.h"
#include "engine/core/InputMgr.h"
#include "support/ScriptedDevices.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;


// A fresh folder for files the tests write.
struct TempDir : testsupport::TempDir {
    // EXPECT is used because an ASSERT needs a plain return and cannot be used in a constructor. A
    // failure is recorded and construction goes on.
    TempDir() : testsupport::TempDir("tw-input-") { EXPECT_TRUE(Ok()); }
};

// Both numbers are written to the file unchecked, so tests can also produce pairs the loader must
// refuse, such as kind 9 or code -1.
struct Pair {
    int32_t kind, code;
};

// One Input.stn record: name, one separator byte, four little-endian (kind, code) pairs.
std::string Record(const std::string& name, std::initializer_list<Pair> pairs)
{
    std::string out = name + " ";
    // Writes the low byte first. Going through uint32_t keeps the shift free of sign bits: 256
    // becomes the bytes 00 01 00 00 and -1 becomes FF FF FF FF.
    auto put = [&](int32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    };
    int n = 0;
    for (const Pair& p : pairs) {
        put(p.kind);
        put(p.code);
        ++n;
    }
    // Binding data has a fixed size of 4 pairs of 8 bytes, so a shorter list is filled up with
    // none pairs. A longer list would not be cut, so callers pass at most four.
    for (; n < 4; ++n) {
        put(kInputNone);
        put(0);
    }
    return out + "\n";
}

// The count is whatever the caller says and is not tied to the records that follow, which lets
// tests announce too many, too few or a negative number.
std::string Header(int count) { return "InputTag 1 " + std::to_string(count) + "\n"; }

// Keyboard codes as the device layer reports them. They must agree with the name table: "W" has to
// resolve to kW, and kSpace is the 57 that "SPACE" gives.
constexpr int kW = 0x11, kS = 0x1F, kA = 0x1E, kD = 0x20, kSpace = 0x39;

// Each test runs the one process-wide InputMgr on its own ScriptedDevices. Tests change the script
// through dev, call Frame() to have it polled, and then ask bindings or the manager. Since the
// manager outlives the fixture, TearDown shuts it down so that actions and device state do not
// reach the next test.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto devices = std::make_unique<ScriptedDevices>();
        // The raw pointer has to be taken before the move, because Init receives the ownership. It
        // is the test's handle on the script until the manager is shut down.
        dev = devices.get();
        testing::internal::CaptureStderr();  // the shipped Input.stn may be absent in some builds
        ASSERT_TRUE(mgr().Init(std::move(devices)));
        testing::internal::GetCapturedStderr();
    }
    // Some tests have already called Shutdown themselves, so a second call in a row has to be
    // harmless.
    void TearDown() override { mgr().Shutdown(); }

    static InputMgr& mgr() { return InputMgr::Instance(); }
    // One poll is one frame. A change to the script is not visible to bindings until the next
    // call, and pressed or released compare this poll with the one before.
    void Frame() { mgr().Update(); }
    // Loads a settings file and returns what it wrote to stderr.
    std::string Load(const std::string& bytes)
    {
        // The file name is part of the checks: tests search the captured messages for "Input.stn".
        std::string path = tmp.Write("Input.stn", bytes);
        testing::internal::CaptureStderr();
        mgr().LoadActionsFrom(path);
        return testing::internal::GetCapturedStderr();
    }

    ScriptedDevices* dev = nullptr;
    TempDir tmp;
};

TEST_F(InputTest, DeviceNamesResolveCaseInsensitively)
{
    struct Case {
        const char* name;
        int32_t kind, code;
    };
    // Several names may share a code, as SPACE and SPACEBAR do with 57. A name that is not in the
    // table, the empty one included, gives kInputNone with code 0.
    const Case cases[] = {
        {"SPACE", kInputKey, 57},          {"space", kInputKey, 57},
        {"sPaCe", kInputKey, 57},          {"SPACEBAR", kInputKey, 57},
        {"NUMPAD_DIVIDE", kInputKey, 181}, {"NUMPAD_COMMA", kInputKey, 179},
        {"\\", kInputKey, 43},             {"enter", kInputKey, 28},
        {"X_BTN_PAD_UP", kInputPadButton, 0}, {"x_btn_y", kInputPadButton, 13},
        {"X_THB_RIGHT", kInputPadStick, 1},   {"X_TGR_LEFT", kInputPadTrigger, 0},
        {"MOUSE_MID", kInputMouseButton, 2},  {"mouse_cursor", kInputMouseCursor, 0},
        {"MOUSE_WHEEL", kInputNone, 0},       {"", kInputNone, 0},
    };
    for (const Case& c : cases) {
        DeviceBinding b = InputMgr::LookupDeviceName(c.name);
        EXPECT_EQ(b.kind, c.kind) << c.name;
        EXPECT_EQ(b.code, c.code) << c.name;
    }
    EXPECT_EQ(InputMgr::KeyboardCodeByName("HOME"), 199);
    // The keyboard lookup covers keys only, so a pad button's name is as unknown to it as a
    // misspelt one.
    EXPECT_EQ(InputMgr::KeyboardCodeByName("X_BTN_A"), kUnknownKeyCode);
    // The way back from a code has to choose between SPACE and SPACEBAR, and SPACE is the one
    // expected.
    EXPECT_EQ(InputMgr::KeyboardNameByCode(57), "SPACE");
    EXPECT_EQ(InputMgr::KeyboardNameByCode(0xC7), "HOME");
    EXPECT_EQ(InputMgr::KeyboardNameByCode(kUnknownKeyCode), "");
}

TEST_F(InputTest, ActionHidesOnlyItsExactSpelling)
{
    // The action is bound to W and not to the space bar, so the key that is down shows whether the
    // action or the device key was resolved.
    Load(Header(1) + Record("Space", {{kInputKey, kW}}));
    EXPECT_EQ(mgr().ParseBindingName("Space").kind, kInputAction);
    EXPECT_EQ(mgr().ParseBindingName("SPACE").kind, kInputKey);
    EXPECT_EQ(mgr().ParseBindingName("space").kind, kInputKey);

    InputBinding action("Space"), key("SPACE");
    dev->Key(kW, true);
    Frame();
    EXPECT_TRUE(action.IsDown(0));
    EXPECT_FALSE(key.IsDown(0));
}

TEST_F(InputTest, SetNameKeepsKindAndCodeOfAValidBindingOnAnUnknownName)
{
    // A failed SetName stores the new text but leaves the old target, so this binding is called
    // NOT_A_KEY and still answers for W. The caller learns of it from the false result alone.
    InputBinding b("W");
    EXPECT_FALSE(b.SetName("NOT_A_KEY"));
    EXPECT_EQ(b.GetName(), "NOT_A_KEY");
    EXPECT_EQ(b.Kind(), kInputKey);
    EXPECT_EQ(b.Code(), kW);

    InputBinding none;
    EXPECT_EQ(none.Kind(), kInputNone);
    EXPECT_FALSE(none.IsDown(0));
    // A binding constructed from an unknown name has no earlier target to keep, so it ends up as
    // none.
    EXPECT_EQ(InputBinding("???").Kind(), kInputNone);
}

TEST_F(InputTest, RenamedBindingFollowsItsNewAction)
{
    Load(Header(2) + Record("Up", {{kInputKey, kW}}) + Record("Down", {{kInputKey, kS}}));
    InputBinding b("Up");
    dev->Key(kS, true);
    Frame();
    // This query is also a needed step: it makes the binding look up and remember "Up" before the
    // rename. Without it the test would not show that SetName drops the remembered action.
    EXPECT_FALSE(b.IsDown(0));  // caches action "Up"
    ASSERT_TRUE(b.SetName("Down"));
    EXPECT_TRUE(b.IsDown(0));
}

TEST_F(InputTest, BindingToAnActionThatIsGoneAnswersNothing)
{
    Load(Header(1) + Record("Fire", {{kInputKey, kSpace}}));
    InputBinding fire("Fire");
    dev->Key(kSpace, true);
    Frame();
    EXPECT_TRUE(fire.IsDown(0));
    // A reload makes new actions: the cached check value goes stale and the name is looked up.
    Load(Header(1) + Record("Other", {{kInputKey, kSpace}}));
    // No frame has passed and the space bar is still down, so the answer changes only because the
    // action is gone.
    EXPECT_FALSE(fire.IsDown(0));
    Load(Header(1) + Record("Fire", {{kInputKey, kW}}));
    // "Fire" exists again but now means W, which is up. A binding still using its old action would
    // answer true from the held space bar.
    EXPECT_FALSE(fire.IsDown(0));
    dev->Key(kW, true);
    Frame();
    EXPECT_TRUE(fire.IsDown(0));
}

TEST_F(InputTest, KeyPressedHeldAndReleasedOverFrames)
{
    InputBinding b("space");
    struct Step {
        bool down;
        bool pressed, held, released;
    };
    // Each row is one frame. Pressed holds for the first frame down, held for both frames down,
    // and released for the first frame up. The last row shows that released does not last for a
    // second frame.
    const Step steps[] = {
        {false, false, false, false},
        {true, true, true, false},
        {true, false, true, false},
        {false, false, false, true},
        {false, false, false, false},
    };
    int frame = 0;
    for (const Step& s : steps) {
        dev->Key(kSpace, s.down);
        Frame();
        for (int player = 0; player < kMaxPads; ++player) {  // the keyboard is every player's
            EXPECT_EQ(b.IsPressed(player), s.pressed) << "frame " << frame;
            EXPECT_EQ(b.IsDown(player), s.held) << "frame " << frame;
            EXPECT_EQ(b.IsReleased(player), s.released) << "frame " << frame;
        }
        ++frame;
    }
}

TEST_F(InputTest, PadButtonsAnswerPerPlayer)
{
    InputBinding a("X_BTN_A"), start("X_BTN_START");
    dev->connected[0] = dev->connected[1] = true;
    // Both pads are connected but only pad 1 has buttons down, so an answer taken from the wrong
    // pad would show.
    dev->pads[1].buttons = kPadA | kPadStart;
    Frame();
    EXPECT_TRUE(a.IsPressed(1));
    EXPECT_TRUE(start.IsDown(1));
    EXPECT_FALSE(a.IsDown(0));
    // Players run from 0 to 3. An index outside that range is answered with false and must not
    // reach the pad arrays.
    EXPECT_FALSE(a.IsDown(4));
    EXPECT_FALSE(a.IsDown(-1));
    // The next three calls go just outside the code ranges: pad buttons end at 13, keys end at
    // 255, and mouse buttons start at 0.
    EXPECT_FALSE(mgr().DeviceDown(kInputPadButton, 14, 1));
    EXPECT_FALSE(mgr().DeviceDown(kInputKey, 256, 0));
    EXPECT_FALSE(mgr().DeviceDown(kInputMouseButton, -1, 0));
    EXPECT_EQ(mgr().ConnectedPadCount(), 2);

    // A goes up while START stays down, so one is released and the other, being held, must not
    // count as pressed again.
    dev->pads[1].buttons = kPadStart;
    Frame();
    EXPECT_TRUE(a.IsReleased(1));
    EXPECT_FALSE(start.IsPressed(1));
}

TEST_F(InputTest, UnpluggedPadReadsReleasedAndOthersKeepTheirState)
{
    InputBinding a("X_BTN_A");
    dev->connected[0] = dev->connected[1] = true;
    dev->pads[0].buttons = kPadA;
    dev->pads[1].buttons = kPadA;
    Frame();
    // The second frame turns both presses into held buttons, so what follows can only come from
    // the unplugging.
    Frame();
    dev->connected[0] = false;  // pad 0 unplugged; its last record is still in the source
    Frame();
    // The script still has A set for pad 0. The release therefore has to come from the lost
    // connection, and a game waiting for the button to go up is not left hanging.
    EXPECT_TRUE(a.IsReleased(0));
    EXPECT_FALSE(a.IsDown(0));
    EXPECT_TRUE(a.IsDown(1));
    EXPECT_FALSE(a.IsReleased(1));
    EXPECT_EQ(mgr().ConnectedPadCount(), 1);
    EXPECT_FALSE(mgr().Pads().Connected(0));
}

TEST_F(InputTest, TriggersAndSticksReleaseOnlyTheirOwnSide)
{
    dev->connected[0] = true;
    // For triggers and sticks alike, code 0 is the left side and code 1 the right. Only the right
    // trigger and the left stick move here, so a mixed-up side shows in one of the checks.
    dev->pads[0].rightTrigger = 200;
    dev->pads[0].leftX = 20000;
    Frame();
    EXPECT_TRUE(mgr().DevicePressed(kInputPadTrigger, 1, 0));
    EXPECT_FALSE(mgr().DevicePressed(kInputPadTrigger, 0, 0));
    EXPECT_TRUE(mgr().DevicePressed(kInputPadStick, 0, 0));
    dev->pads[0] = PadState{};
    Frame();
    EXPECT_TRUE(mgr().DeviceReleased(kInputPadTrigger, 1, 0));
    EXPECT_FALSE(mgr().DeviceReleased(kInputPadTrigger, 0, 0));
    EXPECT_TRUE(mgr().DeviceReleased(kInputPadStick, 0, 0));
    EXPECT_FALSE(mgr().DeviceReleased(kInputPadStick, 1, 0));

    // Movement inside the dead zone is neither pressed nor released.
    dev->pads[0].rightX = 5000;
    // Both values are just too small to count: 5000 / 32767 is about 0.153, under the stick's
    // 0.175, and 15 / 255 is about 0.059, under the trigger's 0.06.
    dev->pads[0].leftTrigger = 15;
    Frame();
    dev->pads[0] = PadState{};
    Frame();
    for (int side = 0; side < 2; ++side) {
        EXPECT_FALSE(mgr().DevicePressed(kInputPadStick, side, 0));
        EXPECT_FALSE(mgr().DeviceReleased(kInputPadStick, side, 0));
        EXPECT_FALSE(mgr().DeviceReleased(kInputPadTrigger, side, 0));
    }
}

TEST_F(InputTest, StickAndTriggerValues)
{
    dev->connected[2] = true;
    dev->pads[2].leftX = 32767;
    // The negative range is one step longer than the positive one, so -32768 / 32767 would fall
    // slightly below -1 and has to come out as exactly -1.
    dev->pads[2].leftY = -32768;
    dev->pads[2].rightX = 16384;
    // 5734 / 32767 is about 0.17499, which is just inside the dead zone of 0.175, so this axis
    // must read exactly 0.
    dev->pads[2].rightY = 5734;
    dev->pads[2].rightTrigger = 255;
    dev->pads[2].leftTrigger = 15;
    Frame();
    InputBinding left("X_THB_LEFT"), right("X_THB_RIGHT"), rt("X_TGR_RIGHT"), lt("X_TGR_LEFT");
    EXPECT_FLOAT_EQ(left.GetAxis(2).x, 1.0f);
    EXPECT_FLOAT_EQ(left.GetAxis(2).y, -1.0f);
    // Travel beyond the dead zone is stretched to the full range: 16384 / 32767 = 0.50002, and
    // (0.50002 - 0.175) / 0.825 is about 0.394. This way the value starts from 0 at the edge
    // instead of jumping to 0.175.
    EXPECT_NEAR(right.GetAxis(2).x, (0.50002f - 0.175f) / 0.825f, 1e-5f);
    EXPECT_EQ(right.GetAxis(2).y, 0.0f);
    // A trigger has a single value, and GetAxis gives it in both x and y.
    EXPECT_FLOAT_EQ(rt.GetAxis(2).x, 1.0f);
    EXPECT_FLOAT_EQ(rt.GetAxis(2).y, 1.0f);
    EXPECT_EQ(lt.GetAxis(2).x, 0.0f);
    EXPECT_FALSE(lt.IsDown(2));
    // The value of a stick is the length of its vector and is not limited to 1: x = 1 and y = -1
    // give the square root of 2.
    EXPECT_FLOAT_EQ(mgr().DeviceValue(kInputPadStick, 0, 2), std::sqrt(2.0f));
    EXPECT_EQ(left.GetAxis(1).x, 0.0f);  // another player's pad
}

TEST_F(InputTest, ActionAxisFromKeysAndPad)
{
    // For an axis the four slots mean up, down, left and right in that order. W adds 1 to y, S
    // takes 1 away, A takes 1 from x and D adds 1. The same order applies to Aim, with its pad
    // buttons as up and down and its triggers as left and right.
    Load(Header(2) + Record("Move", {{kInputKey, kW}, {kInputKey, kS}, {kInputKey, kA}, {kInputKey, kD}}) +
         Record("Aim", {{kInputPadButton, 0}, {kInputPadButton, 1}, {kInputPadTrigger, 0}, {kInputPadTrigger, 1}}));
    InputBinding move("Move"), aim("Aim");

    dev->Key(kW, true);
    dev->Key(kS, true);
    dev->Key(kD, true);
    Frame();
    Vector2 v = move.GetAxis(0);
    EXPECT_EQ(v.y, 0.0f);  // up and down cancel
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_TRUE(move.IsPressed(0));

    // S is still held from before, so y is now -1 with nothing to cancel it, and A alone gives x =
    // -1.
    dev->Key(kW, false);
    dev->Key(kD, false);
    dev->Key(kA, true);
    Frame();
    // The keys were set for no player in particular, and player 3 gets the same axis as player 0.
    v = move.GetAxis(3);
    EXPECT_EQ(v.y, -1.0f);
    EXPECT_EQ(v.x, -1.0f);
    // An action asks its bindings one by one, so in a single frame it can be both released and
    // pressed. Code that treats the two as exclusive would miss one.
    EXPECT_TRUE(move.IsReleased(0));  // W went up
    EXPECT_TRUE(move.IsPressed(0));   // A went down

    dev->connected[3] = true;
    dev->pads[3].buttons = kPadDpadUp;
    dev->pads[3].rightTrigger = 255;
    Frame();
    v = aim.GetAxis(3);
    EXPECT_EQ(v.y, 1.0f);
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    // Player 0 has no pad connected, so pad 3's input must not show here.
    EXPECT_EQ(aim.GetAxis(0).y, 0.0f);
}

TEST_F(InputTest, MouseCursorMovementAndButtons)
{
    InputBinding cursor("MOUSE_CURSOR"), left("MOUSE_LEFT");
    dev->mouse.x = 3;
    dev->mouse.y = 4;
    dev->mouse.buttons[0] = 0x80;
    Frame();
    EXPECT_TRUE(cursor.IsPressed(0));
    EXPECT_TRUE(cursor.IsDown(0));
    // The cursor's value is the distance moved in the frame: 3 across and 4 down give 5.
    EXPECT_FLOAT_EQ(mgr().DeviceValue(kInputMouseCursor, 0, 0), 5.0f);
    EXPECT_EQ(cursor.GetAxis(0).x, 3.0f);
    EXPECT_TRUE(left.IsPressed(0));

    dev->mouse.x = 0;  // still moving in y only
    dev->mouse.buttons[0] = 0;
    Frame();
    // Each direction counts by itself: x went from 3 to 0, which is a release, while y is still 4,
    // which keeps the binding down. Released therefore does not mean that the mouse has stopped.
    EXPECT_TRUE(cursor.IsReleased(0));
    EXPECT_TRUE(cursor.IsDown(0));
    EXPECT_TRUE(left.IsReleased(0));

    dev->mouse.y = 0;
    Frame();
    EXPECT_FALSE(cursor.IsDown(0));
    EXPECT_TRUE(cursor.IsReleased(0));
}

TEST_F(InputTest, LostFocusReadsReleasedAndAcquiresAgain)
{
    InputBinding b("SPACE"), m("MOUSE_RIGHT");
    dev->Key(kSpace, true);
    dev->mouse.buttons[1] = 0x80;
    Frame();
    // Setting up has already called acquire, so the check below counts from here.
    int before = dev->acquireCalls;
    dev->keyboardResult = DeviceReadResult::NotAcquired;
    dev->mouseResult = DeviceReadResult::NotAcquired;
    Frame();
    // The script still has the space bar and the right button down. Both read as released because
    // a device that cannot be read counts as having nothing held.
    EXPECT_TRUE(b.IsReleased(0));
    EXPECT_TRUE(m.IsReleased(0));
    // One new attempt for each of the two devices within the same frame.
    EXPECT_EQ(dev->acquireCalls, before + 2);
    EXPECT_EQ(mgr().AcquireDevices(), 3);

    // Any other keyboard error clears the keys and leaves the mouse unread for the frame.
    dev->keyboardResult = DeviceReadResult::Failed;
    // The right button is still 0x80 in the script, so a mouse read in this frame would report it
    // as down.
    dev->mouseResult = DeviceReadResult::Ok;
    Frame();
    EXPECT_FALSE(b.IsDown(0));
    EXPECT_FALSE(m.IsDown(0));
}

TEST_F(InputTest, VibrationFadesSumsAndExpires)
{
    // The third number is the duration in seconds, the fourth the length of the fade at its end,
    // and the last the pad. This request runs for 1 second and fades over its final 0.75.
    mgr().AddVibration({1.0f, 1.0f, 1.0f, 0.75f, 0});
    mgr().AddVibration({0.25f, 0.5f, 1.0f, 0.0f, 1});
    mgr().AddVibration({0.25f, 0.0f, 1.0f, 0.0f, 1});
    mgr().AddVibration({1.0f, 1.0f, 1.0f, 0.0f, 4});  // no such pad: dropped
    mgr().AddVibration({1.0f, 1.0f, 1.0f, 0.0f, -1});
    // The requests for pads 4 and -1 are refused when added, not when played, so three of the five
    // remain.
    EXPECT_EQ(mgr().VibrationRequests().size(), 3u);

    // The time steps in this test are sums of powers of two, so the remaining times are exact and
    // the comparisons do not depend on rounding.
    mgr().UpdateVibration(0.25f);  // remaining 0.75: not yet fading
    EXPECT_EQ(dev->LastRumble(0).low, 65535);
    // 0.25 + 0.25 = 0.5 on one motor and 0.5 + 0 = 0.5 on the other. Half of 65535 is 32767.5, and
    // the fraction is cut off.
    EXPECT_EQ(dev->LastRumble(1).low, 32767);  // two requests add up
    EXPECT_EQ(dev->LastRumble(1).high, 32767);
    EXPECT_EQ(dev->LastRumble(2).low, 0);

    // 0.375 left of a 0.75 fade gives a factor of 0.5, hence 32767 again from a request at full
    // strength.
    mgr().UpdateVibration(0.375f);  // remaining 0.375: half way through the fade
    EXPECT_EQ(dev->LastRumble(0).high, 32767);
    mgr().AddMotorLevels(2, 0.7f, 0.7f);
    // The first motor adds up to 1.4 and is sent as 65535. The second comes to 0.7 - 1.0 = -0.3
    // and is sent as 0. Converted to 16 bits without the limit, either could turn into an
    // unrelated strength.
    mgr().AddMotorLevels(2, 0.7f, -1.0f);  // beyond 0-1: clamped, never wrapped
    mgr().AddMotorLevels(9, 1.0f, 1.0f);
    mgr().UpdateVibration(0.125f);
    EXPECT_EQ(dev->LastRumble(2).low, 65535);
    EXPECT_EQ(dev->LastRumble(2).high, 0);
    EXPECT_EQ(mgr().LowMotorLevel(2), 0.0f);  // levels are for one frame

    // The four steps add up to 1 second, the length of every request. The motors must also be sent
    // a 0 now, or they would keep running at their last level.
    mgr().UpdateVibration(0.25f);  // every request has run out
    EXPECT_TRUE(mgr().VibrationRequests().empty());
    EXPECT_EQ(dev->LastRumble(0).low, 0);
    EXPECT_EQ(dev->LastRumble(1).low, 0);
}

TEST_F(InputTest, CursorScalesToTheBackBufferAndSurvivesAnEmptyClientArea)
{
    // The numbers are the cursor's x and y, then the client area's width and height.
    dev->cursor = {100, 50, 800, 600};
    Frame();
    EXPECT_EQ(mgr().CursorX(), 100);
    EXPECT_FLOAT_EQ(mgr().CursorBackBufferX(), 100.0f);  // no back-buffer size yet: client size

    mgr().SetBackBufferSize(1600, 1200);
    Frame();
    // The back buffer is twice the client area both ways, 1600 / 800 and 1200 / 600, so (100, 50)
    // becomes (200, 100).
    EXPECT_FLOAT_EQ(mgr().CursorBackBufferX(), 200.0f);
    EXPECT_FLOAT_EQ(mgr().CursorBackBufferY(), 100.0f);

    dev->cursor = {0, 0, 0, 0};  // minimised
    Frame();
    // A width of 0 cannot be divided by, so the last usable position of 200 stays in place until
    // there is a client area again.
    EXPECT_TRUE(std::isfinite(mgr().CursorBackBufferX()));
    EXPECT_FLOAT_EQ(mgr().CursorBackBufferX(), 200.0f);

    mgr().SetCursorShown(false);
    EXPECT_FALSE(mgr().CursorShown());
    ASSERT_FALSE(dev->cursorShown.empty());
    EXPECT_FALSE(dev->cursorShown.back());
    mgr().SetCursorShown(true);

    // A run without graphics after one with them (a new engine in the same process) reports the
    // cursor in client pixels again: shutdown forgets the back-buffer size.
    mgr().Shutdown();
    // SetUp creates new devices and points dev at them, which is why the cursor has to be scripted
    // again before the frame.
    SetUp();
    dev->cursor = {100, 50, 800, 600};
    Frame();
    EXPECT_FLOAT_EQ(mgr().CursorBackBufferX(), 100.0f);
}

TEST_F(InputTest, ResetClearsStateAndPollsAgain)
{
    InputBinding b("SPACE");
    dev->Key(kSpace, true);
    Frame();
    // After two frames the key is held and no longer newly pressed, so a press seen after Reset
    // can only come from Reset.
    Frame();
    EXPECT_FALSE(b.IsPressed(0));
    mgr().AddVibration({1.0f, 1.0f, 5.0f, 0.0f, 0});
    // Reset polls by itself: there is no Frame() call between it and the press expected next.
    mgr().Reset();
    EXPECT_TRUE(b.IsPressed(0));  // the held key is new to the level
    EXPECT_TRUE(mgr().VibrationRequests().empty());
}

TEST_F(InputTest, ShutdownClosesTheDevicesAndDropsTheActions)
{
    Load(Header(1) + Record("Fire", {{kInputKey, kSpace}}));
    bool closed = false;
    // The flag lives in the test and not in the device, so it can still be read after the manager
    // has let the device go.
    dev->closedFlag = &closed;
    mgr().Shutdown();
    // The manager owned the devices, so the pointer must not be used after Shutdown.
    dev = nullptr;
    EXPECT_TRUE(closed);
    EXPECT_EQ(mgr().FindAction("Fire"), nullptr);
    EXPECT_FALSE(InputBinding("Fire").IsDown(0));
    mgr().Update();  // polling without devices reads nothing
    EXPECT_EQ(mgr().ConnectedPadCount(), 0);
}

TEST_F(InputTest, BindingPropertyTextIsItsName)
{
    Load(Header(1) + Record("Fire", {{kInputKey, kSpace}}));
    std::stringstream ss;
    std::string text;
    using Codec = PropertyCodec<InputBinding, kPropInputBinding>;
    // The number identifies the property type, so changing it stops the build here.
    static_assert(DefaultPropertyCode<InputBinding>::value == 17);
    Codec::Write(InputBinding("Fire"), text, ss);
    EXPECT_EQ(text, "Fire");

    InputBinding b("W");
    ASSERT_TRUE(Codec::Read("X_BTN_B", ss, b));
    EXPECT_EQ(b.Kind(), kInputPadButton);
    EXPECT_EQ(b.Code(), 11);
    ASSERT_TRUE(Codec::Read("Fire", ss, b));
    EXPECT_EQ(b.Kind(), kInputAction);
    // Reading builds a new binding, so an unknown name binds nothing.
    ASSERT_TRUE(Codec::Read("nothing", ss, b));
    // Before this read b was bound to the action "Fire". SetName would have kept that, while Read
    // replaces the whole binding and still reports success.
    EXPECT_EQ(b.Kind(), kInputNone);
    EXPECT_EQ(b.GetName(), "nothing");
}

// ---------------------------------------------------------------------------------------------
// The input settings file

TEST_F(InputTest, SettingsFileLoadsNamedActions)
{
    std::string err = Load(Header(3) +
                           Record("Fire", {{kInputKey, kSpace}, {kInputPadButton, 10}, {kInputMouseButton, 0}}) +
                           Record("Look", {{kInputMouseCursor, 0}, {kInputPadStick, 1}}) +
                           Record("Fire", {{kInputPadTrigger, 1}}));  // a name given twice
    // A repeated name is accepted without a message.
    EXPECT_EQ(err, "");
    ASSERT_EQ(mgr().Actions().size(), 2u);
    const InputAction* fire = mgr().FindAction("Fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->index, 0);  // first position, last record's bindings
    EXPECT_EQ(fire->bindings[0], (DeviceBinding{kInputPadTrigger, 1}));
    // The later record replaces all four slots. Nothing of the first record's mouse button or pad
    // button is merged in.
    EXPECT_EQ(fire->bindings[1], (DeviceBinding{kInputNone, 0}));
    const InputAction* look = mgr().FindAction("Look");
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->index, 1);
    // Fire's last record comes after Look's, yet its check value stays the lower one: replacing
    // the bindings does not make a new action.
    EXPECT_GT(look->checkValue, fire->checkValue);
    EXPECT_EQ(look->bindings[1], (DeviceBinding{kInputPadStick, 1}));
}

TEST_F(InputTest, SettingsFileWithTheWrongTagOrVersionIsIgnored)
{
    // Loaded first so that the test can tell a refused file, which leaves the current actions
    // alone, from one that clears them.
    Load(Header(1) + Record("Keep", {{kInputKey, kW}}));
    const std::string body = Record("New", {{kInputKey, kS}});
    // In order: another version, one wrong letter in the tag, a version that is not a number, and
    // an empty file.
    const std::string files[] = {
        "InputTag 2 1\n" + body,
        "InputTog 1 1\n" + body,
        "InputTag x 1\n" + body,
        "",
    };
    for (const std::string& f : files) {
        std::string err = Load(f);
        EXPECT_NE(err.find("Input.stn"), std::string::npos) << err;
        EXPECT_NE(mgr().FindAction("Keep"), nullptr);
        EXPECT_EQ(mgr().FindAction("New"), nullptr);
    }
    testing::internal::CaptureStderr();
    // Called directly because Load() would first write the file. The message has to give the full
    // path that was tried.
    mgr().LoadActionsFrom("/nonexistent/Input.stn");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("/nonexistent/Input.stn"), std::string::npos);
    EXPECT_NE(mgr().FindAction("Keep"), nullptr);
}

TEST_F(InputTest, DamagedSettingsFileLoadsWhatItCan)
{
    const std::string good = Record("A1", {{kInputKey, kW}});
    const std::string good2 = Record("A2", {{kInputPadButton, 13}});
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;  // actions expected afterwards
    };
    // A2's record is 36 bytes: 2 for the name, 1 separator, 32 of bindings and a line feed.
    // Without the last 10 only 23 binding bytes are left, so the record is incomplete and must be
    // dropped whole.
    std::string cut = good2.substr(0, good2.size() - 10);
    // Unlike a wrong tag or version, a bad count does not keep the earlier actions: the
    // overflowing and the negative count follow a case that loaded A1, and both must leave the
    // list empty. The huge count shows that reading ends with the data and not with the number
    // announced.
    const Case cases[] = {
        {"count above the records", Header(5) + good + good2, {"A1", "A2"}},
        {"huge count", "InputTag 1 2000000000\n" + good, {"A1"}},
        {"count overflowing int", "InputTag 1 99999999999999999999\n" + good, {}},
        {"negative count", "InputTag 1 -3\n" + good, {}},
        {"count below the records", Header(1) + good + good2, {"A1"}},
        {"record cut short", Header(2) + good + cut, {"A1"}},
        {"name with no bindings", Header(2) + good + "A3", {"A1"}},
    };
    for (const Case& c : cases) {
        std::string err = Load(c.bytes);
        EXPECT_NE(err.find("Input.stn"), std::string::npos) << c.what;
        // However much is wrong with a file, it is reported on a single line.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
        std::vector<std::string> names;
        for (const InputAction& a : mgr().Actions())
            names.push_back(a.name);
        EXPECT_EQ(names, c.names) << c.what;
    }
}

TEST_F(InputTest, InvalidBindingsBecomeNoneAndTheRestLoads)
{
    // Seven of the eight pairs are out of range: key 256, kind 9, mouse button 4, pad button 14,
    // stick 2, trigger -1, and an action, since an action cannot be bound to another action.
    std::string err = Load(Header(2) +
                           Record("Bad", {{kInputKey, 256}, {kInputKey, kW}, {9, 0}, {kInputMouseButton, 4}}) +
                           Record("Worse", {{kInputPadButton, 14}, {kInputPadStick, 2}, {kInputPadTrigger, -1},
                                            {kInputAction, 0}}));
    EXPECT_NE(err.find("Input.stn"), std::string::npos);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    const InputAction* bad = mgr().FindAction("Bad");
    const InputAction* worse = mgr().FindAction("Worse");
    ASSERT_NE(bad, nullptr);
    ASSERT_NE(worse, nullptr);
    EXPECT_EQ(bad->bindings[0], DeviceBinding{});
    // The valid pair stays in its second slot. Moving it up would change its direction, because
    // the slot decides that when an action is used as an axis.
    EXPECT_EQ(bad->bindings[1], (DeviceBinding{kInputKey, kW}));
    EXPECT_EQ(bad->bindings[2], DeviceBinding{});
    EXPECT_EQ(bad->bindings[3], DeviceBinding{});
    for (const DeviceBinding& b : worse->bindings)
        EXPECT_EQ(b, DeviceBinding{});

    dev->Key(kW, true);
    Frame();
    EXPECT_TRUE(InputBinding("Bad").IsDown(0));
    EXPECT_FALSE(InputBinding("Worse").IsDown(0));
}

// Names are whatever bytes the file holds: a message shows them escaped, never raw to the terminal.
TEST_F(InputTest, NamesInMessagesAreEscaped)
{
    // The name is 115 bytes long and has no blanks, so it is read as one name. It mixes control
    // bytes, a byte above 0x7F and enough letters to go over the length a message shows.
    const std::string name = "\x1b]0;owned\x07\x1b[2J\xff" + std::string(100, 'n');
    // Key code 999 is out of range, which is what makes the loader print a message with the name
    // in it.
    const std::string err = Load(Header(1) + Record(name, {{kInputKey, 999}}));
    EXPECT_NE(mgr().FindAction(name), nullptr);  // the action keeps its name as read
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("\"\\x1b]0;owned\\x07\\x1b[2J\\xffnnn"), std::string::npos) << err;
    EXPECT_NE(err.find("n...\""), std::string::npos) << err;  // cut
    for (const char c : err)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(static_cast<unsigned char>(c));
}

// Many records, with names given again: each keeps its first position and takes the last bindings.
TEST_F(InputTest, ManyRecordsLoadWithEachNameOnce)
{
    constexpr int kNames = 5000;
    std::string body;
    for (int i = 0; i < kNames; ++i)
        body += Record("Action" + std::to_string(i), {{kInputKey, i % 256}});
    for (int i = 0; i < kNames; i += 7)
        body += Record("Action" + std::to_string(i), {{kInputPadButton, i % 14}});
    // Every seventh name from 0 on comes a second time, which is 5000 / 7 rounded up: (5000 + 6) /
    // 7 = 715. The header announces 5715 records, and 5000 actions remain.
    EXPECT_EQ(Load(Header(kNames + (kNames + 6) / 7) + body), "");
    ASSERT_EQ(mgr().Actions().size(), static_cast<size_t>(kNames));
    for (int i = 0; i < kNames; ++i) {
        const InputAction& a = mgr().Actions()[static_cast<size_t>(i)];
        ASSERT_EQ(a.name, "Action" + std::to_string(i));
        EXPECT_EQ(a.index, i);
        // For example, Action7 was given again and must have pad button 7, while Action8 keeps key
        // 8.
        const DeviceBinding want = i % 7 == 0 ? DeviceBinding{kInputPadButton, i % 14} : DeviceBinding{kInputKey, i % 256};
        EXPECT_EQ(a.bindings[0], want) << a.name;
    }
    // The result points into the list itself and is not a copy, so it must not be kept across a
    // reload.
    EXPECT_EQ(mgr().FindAction("Action4999"), &mgr().Actions().back());
}

// The header is separated by a mix of blanks, a tab and line ends, all of which count as white
// space. Record("") begins with its separator, and substr(1) removes it because "Raw " already has
// one. A second blank would shift all binding bytes by one.
TEST_F(InputTest, SettingsFileBytesAreReadVerbatim)
{
    // Codes 10, 13 and 26 are line feed, carriage return and end-of-file bytes in text mode.
    std::string err = Load("\r\n  InputTag\t1\r\n1\r\nRaw " +
                           Record("", {{kInputKey, 10}, {kInputKey, 13}, {kInputKey, 26}, {kInputKey, 32}})
                               .substr(1));
    EXPECT_EQ(err, "");
    const InputAction* raw = mgr().FindAction("Raw");
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->bindings[0].code, 10);
    EXPECT_EQ(raw->bindings[1].code, 13);
    EXPECT_EQ(raw->bindings[2].code, 26);
    // 32 is a blank, which separates fields in the header but is plain data among the binding
    // bytes.
    EXPECT_EQ(raw->bindings[3].code, 32);
}

// ---------------------------------------------------------------------------------------------
// Dead zones

TEST(PadDeadZone, StickAxes)
{
    EXPECT_FLOAT_EQ(PadAxisWithDeadZone(32767, 0.175f), 1.0f);
    EXPECT_FLOAT_EQ(PadAxisWithDeadZone(-32768, 0.175f), -1.0f);
    // 0.175 * 32767 is about 5734.2, so 5734 is the last step inside the dead zone, on either side
    // of the centre.
    EXPECT_EQ(PadAxisWithDeadZone(5734, 0.175f), 0.0f);
    EXPECT_EQ(PadAxisWithDeadZone(-5734, 0.175f), 0.0f);
    EXPECT_EQ(PadAxisWithDeadZone(0, 0.175f), 0.0f);
    EXPECT_NEAR(PadAxisWithDeadZone(16384, 0.175f), (0.50002f - 0.175f) / 0.825f, 1e-5f);
    EXPECT_NEAR(PadAxisWithDeadZone(-16384, 0.175f), -(0.50002f - 0.175f) / 0.825f, 1e-5f);
    // Here the stretch would divide by 1 - 1 = 0, so this case needs its own answer of 0.
    EXPECT_EQ(PadAxisWithDeadZone(32767, 1.0f), 0.0f);  // a dead zone over the whole travel
}

TEST(PadDeadZone, Triggers)
{
    // The edge lies between these two steps: 15 / 255 is about 0.0588 and 16 / 255 about 0.0627,
    // on either side of 0.06.
    EXPECT_EQ(TriggerWithDeadZone(15, 0.06f), 0.0f);
    EXPECT_GT(TriggerWithDeadZone(16, 0.06f), 0.0f);
    EXPECT_FLOAT_EQ(TriggerWithDeadZone(255, 0.06f), 1.0f);
}

TEST(PadDeadZone, DefaultsAndSigns)
{
    // Nothing has been loaded or polled, so these are the values a new PadStates starts with. The
    // dead zones and signs are kept per pad, hence the loop.
    PadStates pads;
    for (int i = 0; i < kMaxPads; ++i) {
        EXPECT_EQ(pads.stickDeadZone[i].leftY, 0.175f);
        EXPECT_EQ(pads.triggerDeadZone[i].right, 0.06f);
        EXPECT_EQ(pads.leftStickYSign[i], 1);
        EXPECT_EQ(pads.rightStickYSign[i], 1);
    }
}

}  // namespace
