// SDL2 implementation of the input device layer, and the pure conversions it rests on.
#include "engine/platform/InputDevices.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

// ---------------------------------------------------------------------------------------------
// SDL scancode -> DirectInput keyboard code

namespace {

// Reads keyboard, mouse, game pads and cursor through SDL and reports them in DirectInput and
// XInput terms. Key and button reads poll SDL's current state, while an event watch records in
// EdgeLatch entries what was pressed or released between two reads; EdgeLatch::Read merges both,
// so a quick tap is still seen once. The watch and the reads share the latches, the wheel total
// and the pad slots under one mutex. Open has to run first for the watch and the pads to work, and
// Close undoes it. SoftwarePad feeds a virtual joystick into the same path.
struct ScancodeToDik {
    int scancode;
    uint8_t dik;
};

// Set-1 codes; keys behind the E0 prefix are 0x80 | code.
constexpr ScancodeToDik kScancodeTable[] = {
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_F, 0x21}, {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_Z, 0x2C},

    {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B},

    {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F}, {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_NONUSHASH, 0x2B}, {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},

    {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},

    {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_SYSREQ, 0xB7}, {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_PAUSE, 0xC5}, {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_PAGEUP, 0xC9}, {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_UP, 0xC8},

    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_KP_COMMA, 0xB3},
    {SDL_SCANCODE_KP_EQUALS, 0x8D},

    {SDL_SCANCODE_APPLICATION, 0xDD}, {SDL_SCANCODE_LCTRL, 0x1D}, {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_RGUI, 0xDC},

    {SDL_SCANCODE_INTERNATIONAL1, 0x73}, {SDL_SCANCODE_INTERNATIONAL2, 0x70},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D}, {SDL_SCANCODE_INTERNATIONAL4, 0x79},
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_MUTE, 0xA0}, {SDL_SCANCODE_VOLUMEUP, 0xB0}, {SDL_SCANCODE_VOLUMEDOWN, 0xAE},
    {SDL_SCANCODE_AUDIOMUTE, 0xA0}, {SDL_SCANCODE_AUDIONEXT, 0x99}, {SDL_SCANCODE_AUDIOPREV, 0x90},
    {SDL_SCANCODE_AUDIOSTOP, 0xA4}, {SDL_SCANCODE_AUDIOPLAY, 0xA2},
};

// Spreads the pair list into an array indexed by scancode. Scancodes not in the list stay 0, which
// callers take as having no DirectInput code.
const std::array<uint8_t, SDL_NUM_SCANCODES>& ScancodeTable()
{
    // Built on the first call; the language guarantees a single initialisation even if the event
    // watch and a read get here from different threads.
    static const std::array<uint8_t, SDL_NUM_SCANCODES> table = [] {
        std::array<uint8_t, SDL_NUM_SCANCODES> t{};
        for (const ScancodeToDik& e : kScancodeTable)
            t[static_cast<size_t>(e.scancode)] = e.dik;
        return t;
    }();
    return table;
}

}  // namespace

uint8_t DirectInputCodeFromScancode(int scancode)
{
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return 0;
    return ScancodeTable()[static_cast<size_t>(scancode)];
}

// ---------------------------------------------------------------------------------------------
// Pad slots and the XInput layout

PadSlotTable::PadSlotTable()
{
    std::fill(std::begin(m_devices), std::end(m_devices), int64_t{-1});
}

// Negative ids are turned away first because -1 marks a free slot; a search for -1 would otherwise
// return a free slot as if a device were in it.
int PadSlotTable::SlotOf(int64_t deviceId) const
{
    if (deviceId < 0)
        return -1;
    for (int i = 0; i < kMaxPads; ++i)
        if (m_devices[i] == deviceId)
            return i;
    return -1;
}

// Attaching a known device returns the slot it already has. With slots 0 and 2 taken, a new device
// gets slot 1. The result is -1 for a negative id or when no slot is free.
int PadSlotTable::Attach(int64_t deviceId)
{
    if (deviceId < 0)
        return -1;
    int slot = SlotOf(deviceId);
    if (slot >= 0)
        return slot;
    for (int i = 0; i < kMaxPads; ++i) {
        if (m_devices[i] < 0) {
            m_devices[i] = deviceId;
            return i;
        }
    }
    return -1;
}

bool PadSlotTable::Detach(int64_t deviceId)
{
    int slot = SlotOf(deviceId);
    if (slot < 0)
        return false;
    // The other entries do not move up, so unplugging one pad leaves the rest with their numbers.
    m_devices[slot] = -1;
    return true;
}

int64_t PadSlotTable::DeviceAt(int slot) const
{
    return (slot >= 0 && slot < kMaxPads) ? m_devices[slot] : -1;
}

bool PadSlotTable::Full() const
{
    for (int64_t d : m_devices)
        if (d < 0)
            return false;
    return true;
}

// Converts one raw reading without touching SDL or any stored state. The packet number is left at
// its default for ReadPads to fill in.
PadState PadStateFromReading(const ControllerReading& r)
{
    // SDL_GameControllerButton order -> XInput mask (guide has none).
    static constexpr uint16_t kMasks[ControllerReading::kButtons] = {
        kPadA, kPadB, kPadX, kPadY, kPadBack, 0, kPadStart, kPadLeftThumb, kPadRightThumb,
        kPadLeftShoulder, kPadRightShoulder, kPadDpadUp, kPadDpadDown, kPadDpadLeft, kPadDpadRight,
    };
    PadState s;
    for (int i = 0; i < ControllerReading::kButtons; ++i)
        if (r.buttons[i])
            s.buttons = static_cast<uint16_t>(s.buttons | kMasks[i]);
    // SDL's Y grows downwards, XInput's upwards; -(-32768) does not fit and becomes 32767.
    auto flipY = [](int16_t v) { return static_cast<int16_t>(v == INT16_MIN ? INT16_MAX : -v); };
    // Triggers run 0-32767 in SDL and 0-255 in XInput.
    auto trigger = [](int16_t v) {
        int t = std::clamp<int>(v, 0, 32767);
        // Adding half the divisor rounds to the nearest step: 64 gives 0, 65 gives 1, 16384 gives
        // 128 and 32767 gives 255.
        return static_cast<uint8_t>((t * 255 + 16383) / 32767);
    };
    // The axis indexes follow SDL_GameControllerAxis: left X, left Y, right X, right Y, left
    // trigger, right trigger.
    s.leftX = r.axes[0];
    s.leftY = flipY(r.axes[1]);
    s.rightX = r.axes[2];
    s.rightY = flipY(r.axes[3]);
    s.leftTrigger = trigger(r.axes[4]);
    s.rightTrigger = trigger(r.axes[5]);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Presses and releases between reads

EdgeLatch::EdgeLatch(int count) : m_entries(static_cast<size_t>(std::max(count, 0))) {}

void EdgeLatch::Down(int input)
{
    if (input >= 0 && static_cast<size_t>(input) < m_entries.size())
        m_entries[static_cast<size_t>(input)].sawDown = true;
}

void EdgeLatch::Up(int input)
{
    if (input >= 0 && static_cast<size_t>(input) < m_entries.size())
        m_entries[static_cast<size_t>(input)].sawUp = true;
}

// Merges the polled state with the edges seen since the last read. For a key last reported up,
// then pressed and released before this read, now is false but sawDown makes the result true; the
// next read finds no edges and returns false. An input outside the table is passed through
// unlatched.
bool EdgeLatch::Read(int input, bool now)
{
    if (input < 0 || static_cast<size_t>(input) >= m_entries.size())
        return now;
    Entry& e = m_entries[static_cast<size_t>(input)];
    bool state = now;
    if (e.reported && e.sawUp)
        state = false;  // let go since the last read: up for one read, even if down again
    else if (!e.reported && e.sawDown)
        state = true;   // pressed since the last read: down for one read, even if up again
    // Remembers what the caller was told, not the polled value, and drops both edges so that each
    // affects one read at most.
    e = Entry{state, false, false};
    return state;
}

// Every input counts as last reported up, with no edges pending.
void EdgeLatch::Reset()
{
    std::fill(m_entries.begin(), m_entries.end(), Entry{});
}

// ---------------------------------------------------------------------------------------------
// The SDL source

namespace {

// How long one rumble request lasts; the request is renewed well before it runs out.
constexpr Uint32 kRumbleMs = 250;
constexpr Uint32 kRumbleRenewMs = 100;

class SdlInputDevices final : public InputDeviceSource {
public:
    explicit SdlInputDevices(uint32_t windowId) : m_windowId(windowId) {}
    ~SdlInputDevices() override { Close(); }

    // Succeeds even when pads or haptics cannot be started, so keyboard and mouse still work. A
    // second call returns at once and does not try the pads again; that takes a Close first.
    bool Open() override
    {
        if (m_open)
            return true;
        m_open = true;
        // XInput reads pads whatever window has the focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // SDL counts subsystem initialisations, so m_padsInit records that Close owes one matching
        // quit.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            m_padsInit = true;
        } else {
            std::fprintf(stderr, "input: game pads unavailable: %s\n", SDL_GetError());
        }
        // Rumble goes through the controller; haptics only widen what SDL can drive.
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0)
            m_hapticInit = true;
        SDL_AddEventWatch(&SdlInputDevices::WatchEvents, this);
        m_watching = true;
        return true;
    }

    // Can be called repeatedly, and the destructor relies on that: each step checks its own flag
    // or pointer, and the flags are cleared afterwards.
    void Close() override
    {
        if (m_watching) {
            // The watch goes first because its callback uses this object's pads and slots, which
            // are cleared below without the lock.
            SDL_DelEventWatch(&SdlInputDevices::WatchEvents, this);
            m_watching = false;
        }
        // After SDL_Quit the controllers are already closed and must not be touched again.
        bool alive = SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0;
        for (int i = 0; i < kMaxPads; ++i) {
            if (m_pads[i].controller && alive) {
                // Stops the motors now instead of leaving them to run until the last rumble
                // request expires.
                SDL_GameControllerRumble(m_pads[i].controller, 0, 0, 0);
                SDL_GameControllerClose(m_pads[i].controller);
            }
            m_pads[i] = Pad{};
        }
        m_slots = PadSlotTable();
        m_failed.clear();
        if (m_hapticInit && SDL_WasInit(SDL_INIT_HAPTIC))
            SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        // Comes after the loop, since the controllers have to be closed while their subsystem is
        // still up.
        if (m_padsInit && alive)
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        m_hapticInit = m_padsInit = false;
        m_open = false;
    }

    // Nothing is taken over here; the result only tells whether the window has the keyboard focus,
    // 0 if so and 3 if not.
    int Acquire() override { return HasFocus() ? 0 : 3; }

    // Fills keys with 0x80 for down and 0 for up, indexed by DirectInput code. keys is written
    // only when the result is Ok. SDL's key array changes as events are pumped, which this method
    // does not do itself.
    DeviceReadResult ReadKeyboard(uint8_t (&keys)[kKeyStateSize]) override
    {
        std::lock_guard<std::mutex> lock(m_latchMutex);
        if (!HasFocus()) {
            // Without this, a key pressed before the focus was lost could show up as a press on
            // the first read after it returns.
            m_keyLatch.Reset();
            return DeviceReadResult::NotAcquired;
        }
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        if (!state)
            return DeviceReadResult::Failed;
        bool down[kKeyStateSize] = {};
        count = std::min(count, static_cast<int>(SDL_NUM_SCANCODES));
        // Gathered in a separate array first because two scancodes can share a code: backslash and
        // the non-US hash key both give 0x2B, and either one held must count as down.
        for (int sc = 0; sc < count; ++sc)
            if (state[sc])
                down[DirectInputCodeFromScancode(sc)] = true;
        down[0] = false;  // keys without a DirectInput code
        for (int dik = 0; dik < kKeyStateSize; ++dik)
            keys[dik] = m_keyLatch.Read(dik, down[dik]) ? 0x80 : 0;
        return DeviceReadResult::Ok;
    }

    // Movement and wheel are totals since the previous call, so calling this twice in a frame
    // splits them between the calls. out is left alone unless the result is Ok.
    DeviceReadResult ReadMouse(MouseState& out) override
    {
        // Movement gathered while the window was in the background is dropped, not replayed.
        int dx = 0, dy = 0;
        bool video = VideoUp();
        if (video)
            SDL_GetRelativeMouseState(&dx, &dy);
        std::lock_guard<std::mutex> lock(m_latchMutex);
        // The total is kept in 64 bits and limited to what the 32-bit result holds; it is cleared
        // before the focus test so that background scrolling is dropped too.
        int32_t wheel = static_cast<int32_t>(std::clamp<int64_t>(m_wheel, INT32_MIN, INT32_MAX));
        m_wheel = 0;
        if (!video || !HasFocus()) {
            m_mouseLatch.Reset();
            return DeviceReadResult::NotAcquired;
        }
        const Uint32 b = SDL_GetMouseState(nullptr, nullptr);
        // Left, right, middle, first side button: the same byte order that WatchEvents uses for
        // its latch indexes.
        const Uint32 masks[kMouseButtonBytes] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK,
                                                 SDL_BUTTON_X1MASK};
        out = MouseState{};
        out.x = dx;
        out.y = dy;
        out.wheel = wheel;
        for (int i = 0; i < kMouseButtonBytes; ++i)
            out.buttons[i] = m_mouseLatch.Read(i, (b & masks[i]) != 0) ? 0x80 : 0;
        return DeviceReadResult::Ok;
    }

    // Unlike the keyboard and mouse reads, this does not ask for focus. Every slot starts as not
    // connected, so an early return or an empty slot needs no further handling.
    void ReadPads(PadState (&pads)[kMaxPads], uint32_t (&results)[kMaxPads]) override
    {
        for (int i = 0; i < kMaxPads; ++i) {
            pads[i] = PadState{};
            results[i] = kPadNotConnected;
        }
        if (!m_padsInit || !SDL_WasInit(SDL_INIT_GAMECONTROLLER))
            return;
        // Has to run without the lock: it can queue button events, which call WatchEvents on this
        // thread, and that takes the same non-recursive mutex.
        SDL_GameControllerUpdate();
        RefreshSlots();
        for (int i = 0; i < kMaxPads; ++i) {
            Pad& pad = m_pads[i];
            if (!pad.controller)
                continue;
            ControllerReading r;
            for (int b = 0; b < ControllerReading::kButtons; ++b)
                r.buttons[b] = SDL_GameControllerGetButton(
                                   pad.controller, static_cast<SDL_GameControllerButton>(b)) != 0;
            for (int a = 0; a < ControllerReading::kAxes; ++a)
                r.axes[a] = SDL_GameControllerGetAxis(pad.controller,
                                                      static_cast<SDL_GameControllerAxis>(a));
            {
                // Held only for the latches, after the SDL queries are done. Axes are not latched
                // and show their current position.
                std::lock_guard<std::mutex> lock(m_latchMutex);
                for (int b = 0; b < ControllerReading::kButtons; ++b)
                    r.buttons[b] = pad.latch.Read(b, r.buttons[b]);
            }
            PadState s = PadStateFromReading(r);
            // Compares from buttons to the end of the struct, so members declared before buttons
            // do not count as a change. With the axes steady, a tap between reads raises the
            // packet number by one when it is reported down and by one more when it is reported
            // up.
            if (std::memcmp(&s.buttons, &pad.last.buttons,
                            sizeof(PadState) - offsetof(PadState, buttons)) != 0)
                ++pad.packet;
            s.packet = pad.packet;
            pad.last = s;
            pads[i] = s;
            results[i] = kPadReadOk;
        }
    }

    // Sends a request only when the strengths change or a running rumble is due for renewal. The
    // caller has to keep calling while it wants rumble: once calls stop, the motors stop when the
    // last 250 ms request runs out. A call for an empty slot is ignored and not remembered for a
    // pad plugged in later.
    void SetPadVibration(int index, uint16_t low, uint16_t high) override
    {
        if (index < 0 || index >= kMaxPads)
            return;
        Pad& pad = m_pads[index];
        if (!pad.controller)
            return;
        Uint32 now = SDL_GetTicks();
        bool changed = low != pad.low || high != pad.high;
        bool running = pad.low || pad.high;
        // With calls every 16 ms and steady strengths, the request is repeated at 112 ms, the
        // first call past 100. The unsigned difference stays right when the tick counter wraps:
        // from 0xFFFFFFCE to 50 is 100.
        if (!changed && !(running && now - pad.sentAt >= kRumbleRenewMs))
            return;
        SDL_GameControllerRumble(pad.controller, low, high, (low || high) ? kRumbleMs : 0);
        pad.low = low;
        pad.high = high;
        pad.sentAt = now;
    }

    // Needs a window but not the keyboard focus. False means that video is down or no window was
    // found, and out is then unchanged.
    bool ReadCursor(CursorPosition& out) override
    {
        if (!VideoUp())
            return false;
        SDL_Window* window = MainWindow();
        if (!window)
            return false;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        int x = 0, y = 0;
        if (SDL_GetMouseFocus() == window) {
            SDL_GetMouseState(&x, &y);
        } else {
            // Outside the window the cursor is still reported, relative to the client area.
            int gx = 0, gy = 0, wx = 0, wy = 0;
            SDL_GetGlobalMouseState(&gx, &gy);
            SDL_GetWindowPosition(window, &wx, &wy);
            // Can be negative or beyond the client size: a cursor at 150, 120 with the window at
            // 200, 100 gives -50, 20.
            x = gx - wx;
            y = gy - wy;
        }
        out.x = x;
        out.y = y;
        out.clientWidth = w;
        out.clientHeight = h;
        return true;
    }

    void ShowSystemCursor(bool shown) override
    {
        if (VideoUp())
            SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    }

private:
    // What belongs to one plugged-in controller. Assigning Pad{} clears it as a whole, so the next
    // device in the slot inherits no edges, packet number or rumble.
    struct Pad {
        SDL_GameController* controller = nullptr;
        EdgeLatch latch{ControllerReading::kButtons};
        PadState last;
        uint32_t packet = 0;
        uint16_t low = 0;
        uint16_t high = 0;
        Uint32 sentAt = 0;
    };

    static bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

    // Without a fixed window id, this takes the window with keyboard focus, then the one under the
    // mouse. The result is null if there is neither, or if the id no longer names a window.
    SDL_Window* MainWindow() const
    {
        if (m_windowId)
            return SDL_GetWindowFromID(m_windowId);
        if (SDL_Window* w = SDL_GetKeyboardFocus())
            return w;
        return SDL_GetMouseFocus();
    }

    // With window id 0, focus on any of this program's SDL windows is enough.
    bool HasFocus() const
    {
        if (!VideoUp())
            return false;
        SDL_Window* focus = SDL_GetKeyboardFocus();
        if (!focus)
            return false;
        return m_windowId == 0 || SDL_GetWindowID(focus) == m_windowId;
    }

    // Closes pads that went away and gives newly plugged ones the lowest free slot.
    void RefreshSlots()
    {
        for (int i = 0; i < kMaxPads; ++i) {
            Pad& pad = m_pads[i];
            if (pad.controller && !SDL_GameControllerGetAttached(pad.controller)) {
                // Closed before the lock is taken, because SDL may queue events while closing. The
                // watch can still find the old pointer until the slot is cleared, but it only
                // tests it for null.
                SDL_GameControllerClose(pad.controller);
                std::lock_guard<std::mutex> lock(m_latchMutex);
                m_slots.Detach(m_slots.DeviceAt(i));
                pad = Pad{};
            }
        }
        int count = SDL_NumJoysticks();
        for (int d = 0; d < count && !m_slots.Full(); ++d) {
            // d is a position in SDL's current list and shifts as devices come and go; the
            // instance id stays with the device while it is plugged in, so slots are keyed by
            // that.
            SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(d);
            if (id < 0 || m_slots.SlotOf(id) >= 0 || !SDL_IsGameController(d))
                continue;
            if (std::find(m_failed.begin(), m_failed.end(), id) != m_failed.end())
                continue;
            SDL_GameController* c = SDL_GameControllerOpen(d);
            if (!c) {
                // Keeps every later read from trying to open it again. A device that is unplugged
                // and returns has a new instance id and so gets a fresh attempt.
                m_failed.push_back(id);
                continue;
            }
            std::lock_guard<std::mutex> lock(m_latchMutex);
            // Attach finds a slot here: the loop runs only while one is free, and id was checked
            // to be non-negative and not yet attached.
            int slot = m_slots.Attach(id);
            m_pads[slot] = Pad{};
            m_pads[slot].controller = c;
        }
    }

    bool ForMainWindow(Uint32 windowId) const { return m_windowId == 0 || windowId == m_windowId; }

    // Sees every event as SDL queues it, between the reads: the wheel movement, and the presses
    // and releases the latches keep until the next read.
    static int SDLCALL WatchEvents(void* self, SDL_Event* e)
    {
        auto* me = static_cast<SdlInputDevices*>(self);
        std::lock_guard<std::mutex> lock(me->m_latchMutex);
        switch (e->type) {
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports the opposite sign, so it is turned back to make up positive
            // on every system.
            int y = e->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e->wheel.y : e->wheel.y;
            // Each step counts 120, so two steps up and one down leave 120. Past the limit further
            // movement is ignored until the next mouse read, which keeps the sum from overflowing
            // if nothing reads it.
            if (me->m_wheel > -(int64_t{1} << 40) && me->m_wheel < (int64_t{1} << 40))
                me->m_wheel += int64_t{y} * 120;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat sends key-down again for a key that is merely held, which is not a new
            // press.
            if (e->key.repeat || !me->ForMainWindow(e->key.windowID))
                break;
            // Keys without a code are skipped, since they would all share entry 0.
            if (const uint8_t dik = DirectInputCodeFromScancode(e->key.keysym.scancode)) {
                if (e->type == SDL_KEYDOWN)
                    me->m_keyLatch.Down(dik);
                else
                    me->m_keyLatch.Up(dik);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (!me->ForMainWindow(e->button.windowID))
                break;
            // SDL's button numbers: 1 left, 2 middle, 3 right, 4 the first side button.
            static constexpr int kByte[] = {-1, 0, 2, 1, 3};
            // Maps to the byte order of ReadMouse: button 3, the right one, becomes index 1.
            // Button 0 and those past the table become -1, which the latch ignores.
            const int index = e->button.button < std::size(kByte) ? kByte[e->button.button] : -1;
            if (e->type == SDL_MOUSEBUTTONDOWN)
                me->m_mouseLatch.Down(index);
            else
                me->m_mouseLatch.Up(index);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // The event carries the instance id, the same key RefreshSlots attached, so events
            // from controllers without a slot are dropped here.
            const int slot = me->m_slots.SlotOf(e->cbutton.which);
            if (slot < 0 || !me->m_pads[slot].controller)
                break;
            // Button numbers are in SDL's order, as in the ReadPads loop; any beyond the latch's
            // size are ignored by its range check.
            if (e->type == SDL_CONTROLLERBUTTONDOWN)
                me->m_pads[slot].latch.Down(e->cbutton.button);
            else
                me->m_pads[slot].latch.Up(e->cbutton.button);
            break;
        }
        default:
            break;
        }
        // SDL ignores the result of an event watch, so this does not filter the event.
        return 0;
    }

    // 0 means not tied to one window: focus and events of any window are then accepted.
    uint32_t m_windowId = 0;
    bool m_open = false;
    bool m_padsInit = false;
    bool m_hapticInit = false;
    bool m_watching = false;
    // The event watch runs on whichever thread queues an event; it and the reads share the
    // latches, the wheel and the pad slots under this lock. No SDL call that may queue an event
    // is made while it is held.
    std::mutex m_latchMutex;
    int64_t m_wheel = 0;  // wheel movement since the last mouse read
    EdgeLatch m_keyLatch{kKeyStateSize};
    EdgeLatch m_mouseLatch{kMouseButtonBytes};
    Pad m_pads[kMaxPads];
    PadSlotTable m_slots;
    std::vector<SDL_JoystickID> m_failed;  // devices SDL would not open; not retried
};

}  // namespace

// Only stores the window id; SDL is not touched until Open.
std::unique_ptr<InputDeviceSource> CreateSdlInputDevices(uint32_t windowId)
{
    return std::make_unique<SdlInputDevices>(windowId);
}

// ---------------------------------------------------------------------------------------------
// A pad made in software

SoftwarePad::SoftwarePad()
{
    // On failure no joystick is opened, m_subsystem is not set and the destructor owes SDL
    // nothing.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return;
    m_subsystem = true;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // One axis and one button for each that SDL's controller layout defines, so the device can be
    // read as a full game pad.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Software pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index >= 0)
        m_joystick = SDL_JoystickOpen(index);
    // Lets SDL process the new device now, so its arrival does not wait for the next pump
    // elsewhere.
    SDL_PumpEvents();
}

SoftwarePad::~SoftwarePad()
{
    // Once SDL has shut its joysticks down the handle is no longer valid, so it is neither closed
    // nor queried.
    if (m_joystick && SDL_WasInit(SDL_INIT_JOYSTICK)) {
        // Read before closing, while the handle can still be asked for it.
        const SDL_JoystickID id = SDL_JoystickInstanceID(static_cast<SDL_Joystick*>(m_joystick));
        SDL_JoystickClose(static_cast<SDL_Joystick*>(m_joystick));
        // Detaching takes a list position, which may have changed since the constructor, so the
        // device is looked up again by its id.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        SDL_PumpEvents();
    }
    if (m_subsystem)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SoftwarePad::SetButton(int button, bool down)
{
    if (!m_joystick)
        return;
    // SDL only notes the new value here; the pump that follows turns it into a button event.
    // Pumping on each call keeps a press and a release made between two pad reads as separate
    // events, so the latch still reports the press.
    SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(m_joystick), button, down ? 1 : 0);
    SDL_PumpEvents();
}
