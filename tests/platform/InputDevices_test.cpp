// The input device layer: key codes, pad slots, the XInput layout, presses and releases kept
// between reads, and the SDL source with nothing set up under it, with a software pad, and with
// real key presses and clicks on an X server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/InputAction.h"
#include "engine/core/InputMgr.h"
#include "engine/platform/InputDevices.h"
#include "engine/platform/Window.h"
#include "support/XSession.h"

namespace {

// Every key name of the input manager: the USB HID usage (SDL scancode) of the key it names, and
// its DirectInput code.
struct KeyRow {
    const char* name;
    int scancode;
    int dik;
};

constexpr KeyRow kKeys[] = {
    {"A", 4, 0x1E}, {"B", 5, 0x30}, {"C", 6, 0x2E}, {"D", 7, 0x20}, {"E", 8, 0x12},
    {"F", 9, 0x21}, {"G", 10, 0x22}, {"H", 11, 0x23}, {"I", 12, 0x17}, {"J", 13, 0x24},
    {"K", 14, 0x25}, {"L", 15, 0x26}, {"M", 16, 0x32}, {"N", 17, 0x31}, {"O", 18, 0x18},
    {"P", 19, 0x19}, {"Q", 20, 0x10}, {"R", 21, 0x13}, {"S", 22, 0x1F}, {"T", 23, 0x14},
    {"U", 24, 0x16}, {"V", 25, 0x2F}, {"W", 26, 0x11}, {"X", 27, 0x2D}, {"Y", 28, 0x15},
    {"Z", 29, 0x2C},
    {"1", 30, 2}, {"2", 31, 3}, {"3", 32, 4}, {"4", 33, 5}, {"5", 34, 6}, {"6", 35, 7},
    {"7", 36, 8}, {"8", 37, 9}, {"9", 38, 10}, {"0", 39, 11},
    {"ENTER", 40, 28}, {"ESCAPE", 41, 1}, {"BACKSPACE", 42, 14}, {"TAB", 43, 15},
    {"SPACE", 44, 57}, {"SPACEBAR", 44, 57}, {"-", 45, 12}, {"=", 46, 13}, {"[", 47, 0x1A},
    {"]", 48, 0x1B}, {"\\", 49, 43}, {"GRAVE", 53, 41}, {",", 54, 0x33}, {".", 55, 0x34},
    {"/", 56, 0x35}, {"CAPSLOCK", 57, 0x3A},
    {"F1", 58, 0x3B}, {"F2", 59, 0x3C}, {"F3", 60, 0x3D}, {"F4", 61, 0x3E}, {"F5", 62, 0x3F},
    {"F6", 63, 0x40}, {"F7", 64, 0x41}, {"F8", 65, 0x42}, {"F9", 66, 0x43}, {"F10", 67, 0x44},
    {"F11", 68, 87}, {"F12", 69, 88},
    {"SYSSQ", 70, 183}, {"SCROLLLOCK", 71, 0x46}, {"INSERT", 73, 0xD2}, {"HOME", 74, 0xC7},
    {"PAGEUP", 75, 201}, {"DELETE", 76, 0xD3}, {"END", 77, 0xCF}, {"PAGEDOWN", 78, 209},
    {"RIGHT_ARROW", 79, 205}, {"LEFT_ARROW", 80, 203}, {"DOWN_ARROW", 81, 208},
    {"UP_ARROW", 82, 200},
    {"NUMLOCK", 83, 0x45}, {"NUMPAD_DIVIDE", 84, 181}, {"NUMPAD_MULTIPLY", 85, 55},
    {"NUMPAD_MINUS", 86, 74}, {"NUMPAD_ADD", 87, 78}, {"NUMPAD_1", 89, 0x4F},
    {"NUMPAD_2", 90, 0x50}, {"NUMPAD_3", 91, 0x51}, {"NUMPAD_4", 92, 0x4B}, {"NUMPAD_5", 93, 0x4C},
    {"NUMPAD_6", 94, 0x4D}, {"NUMPAD_7", 95, 0x47}, {"NUMPAD_8", 96, 0x48}, {"NUMPAD_9", 97, 0x49},
    {"NUMPAD_0", 98, 0x52}, {"NUMPAD_DECIMAL", 99, 83}, {"APPMENU", 101, 221},
    {"NUMPAD_COMMA", 133, 179},
    {"LEFTCTRL", 224, 29}, {"LEFTSHIFT", 225, 0x2A}, {"LEFTALT", 226, 56}, {"LEFTWIN", 227, 219},
    {"RIGHTCTRL", 228, 157}, {"RIGHTSHIFT", 229, 0x36}, {"RIGHTALT", 230, 184},
    {"RIGHTWIN", 231, 220},
};

TEST(InputDevices, EveryKeyNameHasItsDirectInputCodeOnBothSides)
{
    EXPECT_EQ(std::size(kKeys), 102u);  // the 101 names and the "SPACEBAR" alias
    for (const KeyRow& k : kKeys) {
        EXPECT_EQ(InputMgr::KeyboardCodeByName(k.name), k.dik) << k.name;
        EXPECT_EQ(DirectInputCodeFromScancode(k.scancode), k.dik) << k.name;
    }
    // The raw codes menus read directly.
    EXPECT_EQ(DirectInputCodeFromScancode(40), 0x1C);  // Return
    EXPECT_EQ(DirectInputCodeFromScancode(41), 0x01);  // Escape
    EXPECT_EQ(DirectInputCodeFromScancode(88), 0x9C);  // keypad enter: a code with no name
    EXPECT_EQ(DirectInputCodeFromScancode(0), 0);
    EXPECT_EQ(DirectInputCodeFromScancode(-1), 0);
    EXPECT_EQ(DirectInputCodeFromScancode(100000), 0);
}

TEST(InputDevices, PadKeepsItsSlotWhenAnotherIsUnplugged)
{
    PadSlotTable slots;
    EXPECT_EQ(slots.Attach(70), 0);
    EXPECT_EQ(slots.Attach(71), 1);
    EXPECT_EQ(slots.Attach(72), 2);
    EXPECT_EQ(slots.Attach(71), 1);  // attaching again changes nothing

    EXPECT_TRUE(slots.Detach(70));
    EXPECT_EQ(slots.SlotOf(71), 1);
    EXPECT_EQ(slots.SlotOf(72), 2);
    EXPECT_EQ(slots.DeviceAt(0), -1);

    EXPECT_EQ(slots.Attach(73), 0);  // the lowest free slot
    EXPECT_EQ(slots.Attach(74), 3);
    EXPECT_TRUE(slots.Full());
    EXPECT_EQ(slots.Attach(75), -1);  // a fifth pad waits for a free slot
    EXPECT_FALSE(slots.Detach(75));
    EXPECT_TRUE(slots.Detach(72));
    EXPECT_EQ(slots.Attach(75), 2);
    EXPECT_EQ(slots.DeviceAt(4), -1);
    EXPECT_EQ(slots.DeviceAt(-1), -1);
}

TEST(InputDevices, ControllerReadingInXInputLayout)
{
    ControllerReading r;
    r.axes[0] = -1234;
    r.axes[1] = 1000;    // SDL: stick pushed down
    r.axes[2] = 32767;
    r.axes[3] = -32768;  // SDL: stick fully up
    r.axes[4] = 32767;
    r.axes[5] = -5;
    PadState s = PadStateFromReading(r);
    EXPECT_EQ(s.leftX, -1234);
    EXPECT_EQ(s.leftY, -1000);
    EXPECT_EQ(s.rightX, 32767);
    EXPECT_EQ(s.rightY, 32767);
    EXPECT_EQ(s.leftTrigger, 255);
    EXPECT_EQ(s.rightTrigger, 0);
    r.axes[3] = 32767;
    r.axes[4] = 16384;
    s = PadStateFromReading(r);
    EXPECT_EQ(s.rightY, -32767);
    EXPECT_EQ(s.leftTrigger, 128);

    // SDL button order -> XInput mask; guide (5) has none.
    const uint16_t masks[ControllerReading::kButtons] = {
        kPadA, kPadB, kPadX, kPadY, kPadBack, 0, kPadStart, kPadLeftThumb, kPadRightThumb,
        kPadLeftShoulder, kPadRightShoulder, kPadDpadUp, kPadDpadDown, kPadDpadLeft, kPadDpadRight,
    };
    for (int b = 0; b < ControllerReading::kButtons; ++b) {
        ControllerReading one;
        one.buttons[b] = true;
        EXPECT_EQ(PadStateFromReading(one).buttons, masks[b]) << "button " << b;
    }
    EXPECT_EQ(masks[11], 0x0001);
    EXPECT_EQ(masks[0], 0x1000);
}

TEST(InputDevices, SdlSourceReadsNothingWithoutVideoOrPads)
{
    auto devices = CreateSdlInputDevices();
    ASSERT_TRUE(devices->Open());
    uint8_t keys[kKeyStateSize] = {};
    EXPECT_EQ(devices->ReadKeyboard(keys), DeviceReadResult::NotAcquired);
    MouseState mouse;
    EXPECT_EQ(devices->ReadMouse(mouse), DeviceReadResult::NotAcquired);
    CursorPosition cursor;
    EXPECT_FALSE(devices->ReadCursor(cursor));
    EXPECT_EQ(devices->Acquire(), 3);
    PadState pads[kMaxPads];
    uint32_t results[kMaxPads];
    devices->ReadPads(pads, results);
    for (int i = 0; i < kMaxPads; ++i) {
        EXPECT_EQ(results[i], kPadNotConnected);  // the test machines have no pads
        EXPECT_EQ(pads[i].buttons, 0);
    }
    devices->SetPadVibration(0, 65535, 65535);
    devices->SetPadVibration(7, 1, 1);
    devices->ShowSystemCursor(false);
    devices->Close();
    devices->Close();

    // The manager over it starts and polls nothing.
    InputMgr mgr;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(mgr.Init());
    testing::internal::GetCapturedStderr();
    mgr.Update();
    mgr.UpdateVibration(0.016f);
    EXPECT_EQ(mgr.ConnectedPadCount(), 0);
    EXPECT_FALSE(mgr.DeviceDown(kInputKey, 0x39, 0));
    mgr.Shutdown();
}

// Each read of one input: the events since the read before ('D' down, 'U' up, in order), what
// the device reads now, and what the latch reports.
struct LatchStep {
    const char* events;
    bool now;
    bool reported;
};

TEST(InputDevices, PressesAndReleasesBetweenReadsAreKept)
{
    const struct {
        const char* what;
        std::vector<LatchStep> steps;
    } cases[] = {
        {"pressed and let go within one frame", {{"DU", false, true}, {"", false, false}, {"", false, false}}},
        {"held over frames", {{"D", true, true}, {"", true, true}, {"U", false, false}}},
        {"let go and pressed again within one frame", {{"D", true, true}, {"UD", true, false}, {"", true, true}}},
        {"two quick presses in one frame count once", {{"DUDU", false, true}, {"", false, false}}},
        {"quick presses frame after frame", {{"DU", false, true}, {"DU", false, false}, {"DU", false, true}}},
        {"held since before the first read", {{"", true, true}, {"U", false, false}}},
        {"let go without a press seen", {{"U", false, false}, {"", false, false}}},
    };
    for (const auto& c : cases) {
        EdgeLatch latch(4);
        int frame = 0;
        for (const LatchStep& step : c.steps) {
            for (const char* e = step.events; *e; ++e)
                *e == 'D' ? latch.Down(2) : latch.Up(2);
            EXPECT_EQ(latch.Read(2, step.now), step.reported) << c.what << ", read " << frame;
            EXPECT_FALSE(latch.Read(1, false)) << "another input stays as it reads";
            ++frame;
        }
    }

    EdgeLatch latch(4);
    latch.Down(0);
    latch.Reset();  // the device was lost: the press goes with it
    EXPECT_FALSE(latch.Read(0, false));
    latch.Down(-1);
    latch.Down(4);
    latch.Up(100);
    EXPECT_TRUE(latch.Read(4, true)) << "inputs outside the latch read as they are";
    EXPECT_FALSE(latch.Read(-1, false));
}

// The pad path without hardware: a press and release between two reads is a press in the first
// frame and a release in the next, ten times over, and a quick re-press of a held button shows
// as a release and a press.
TEST(InputDevices, QuickPadPressesBetweenReadsAreSeen)
{
    SoftwarePad pad;
    ASSERT_TRUE(pad.Attached());
    InputMgr mgr;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(mgr.Init());
    testing::internal::GetCapturedStderr();
    mgr.Update();
    ASSERT_EQ(mgr.ConnectedPadCount(), 1);
    constexpr int kA = 0;        // SDL's game-controller button A
    constexpr int kButtonA = 10;  // the input manager's number of A
    int pressed = 0, released = 0;
    for (int i = 0; i < 10; ++i) {
        pad.SetButton(kA, true);
        pad.SetButton(kA, false);
        mgr.Update();
        pressed += mgr.DevicePressed(kInputPadButton, kButtonA, 0);
        mgr.Update();
        released += mgr.DeviceReleased(kInputPadButton, kButtonA, 0);
        EXPECT_FALSE(mgr.DeviceDown(kInputPadButton, kButtonA, 0));
    }
    EXPECT_EQ(pressed, 10);
    EXPECT_EQ(released, 10);

    pad.SetButton(kA, true);
    mgr.Update();
    EXPECT_TRUE(mgr.DevicePressed(kInputPadButton, kButtonA, 0));
    pad.SetButton(kA, false);
    pad.SetButton(kA, true);
    mgr.Update();
    EXPECT_TRUE(mgr.DeviceReleased(kInputPadButton, kButtonA, 0));
    mgr.Update();
    EXPECT_TRUE(mgr.DevicePressed(kInputPadButton, kButtonA, 0));
    pad.SetButton(kA, false);
    mgr.Update();
    EXPECT_TRUE(mgr.DeviceReleased(kInputPadButton, kButtonA, 0));
    mgr.Shutdown();
}

// ---- key presses and clicks on an X server ---------------------------------------------------


TEST(InputOnX, QuickClicksAndKeyPressesAreSeen)
{
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool is not installed";
    const xsession::ChildRun run = xsession::RunSelfUnderXvfb("640x480x24", "InputOnXChild.*");
    if (!run.ran)
        GTEST_SKIP() << "no X server could be started:\n" << run.log;
    EXPECT_TRUE(run.passed) << run.log;
}

// Runs the window's event pump the way the game's loop does before a frame, after giving the X
// server time to deliver what was sent (xdotool has waited for the server to take its input when
// it exits; the wait is a margin for the events to reach this program).
void PumpAfter(Window& w, int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    WindowEvent e;
    for (int n = 0; n < 10000 && w.PollEvent(e); ++n) {
    }
}

// Ten clicks and ten key presses, each pressed and let go between two reads of the input manager
// (the pump sees both events before the read): each is a press in one frame and a release in the
// next.
TEST(InputOnXChild, QuickClicksAndKeyPressesBody)
{
    if (!xsession::EnterChild())
        GTEST_SKIP() << "run by InputOnX.QuickClicksAndKeyPressesAreSeen under an X server";
    Window w;
    ASSERT_TRUE(w.Create("Tidewrights input", 320, 240));
    w.Show();
    InputMgr mgr;
    ASSERT_TRUE(mgr.Init(CreateSdlInputDevices(w.Id())));
    for (int i = 0; i < 200 && mgr.AcquireDevices() != 0; ++i) {
        w.Focus();
        PumpAfter(w, 10);
    }
    ASSERT_EQ(mgr.AcquireDevices(), 0) << "the window has the keyboard and the mouse";
    int wx = 0, wy = 0;
    w.Position(wx, wy);
    const std::string over = "xdotool mousemove " + std::to_string(wx + 100) + " " + std::to_string(wy + 100);
    ASSERT_EQ(std::system(over.c_str()), 0);
    PumpAfter(w, 50);
    mgr.Update();

    constexpr int kSpace = 57;
    const struct {
        const char* command;
        int kind;
        int code;
    } inputs[] = {
        {"xdotool click 1", kInputMouseButton, 0},
        {"xdotool click 3", kInputMouseButton, 1},
        {"xdotool key space", kInputKey, kSpace},
    };
    for (const auto& input : inputs) {
        int pressed = 0, released = 0;
        for (int i = 0; i < 10; ++i) {
            ASSERT_EQ(std::system(input.command), 0);
            PumpAfter(w, 50);
            mgr.Update();
            pressed += mgr.DevicePressed(input.kind, input.code, 0);
            PumpAfter(w, 0);
            mgr.Update();
            released += mgr.DeviceReleased(input.kind, input.code, 0);
        }
        EXPECT_EQ(pressed, 10) << input.command;
        EXPECT_EQ(released, 10) << input.command;
    }
    mgr.Shutdown();
    w.Destroy();
}

}  // namespace
