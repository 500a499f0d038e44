#pragma once
// Input device layer: the keyboard, the mouse and four game pads, delivered as the raw records the
// input manager reads. Key states are indexed by DirectInput keyboard codes (set-1 scan codes,
// extended keys 0x80 | code); pads arrive in the XInput layout (stick Y up-positive, triggers
// 0-255, the XInput button masks). The manager only sees InputDeviceSource, so tests drive it with
// scripted frames; CreateSdlInputDevices gives the implementation over SDL2.
#include <cstdint>
#include <memory>
#include <vector>

inline constexpr int kKeyStateSize = 256;
inline constexpr int kMouseButtonBytes = 4;
inline constexpr int kMaxPads = 4;

// Mouse record: movement since the previous read and four button bytes (bit 7 set while down;
// 0 left, 1 right, 2 middle, 3 the first side button).
struct MouseState {
    int32_t x = 0;
    int32_t y = 0;
    int32_t wheel = 0;  // 120 per notch, positive away from the user
    uint8_t buttons[kMouseButtonBytes] = {};
};

// One pad in the XInput state layout.
struct PadState {
    uint32_t packet = 0;  // changes whenever the state changes
    uint16_t buttons = 0;
    uint8_t leftTrigger = 0;
    uint8_t rightTrigger = 0;
    int16_t leftX = 0;
    int16_t leftY = 0;
    int16_t rightX = 0;
    int16_t rightY = 0;
};

// XInput button masks of PadState::buttons.
enum PadButtonMask : uint16_t {
    kPadDpadUp = 0x0001,
    kPadDpadDown = 0x0002,
    kPadDpadLeft = 0x0004,
    kPadDpadRight = 0x0008,
    kPadStart = 0x0010,
    kPadBack = 0x0020,
    kPadLeftThumb = 0x0040,
    kPadRightThumb = 0x0080,
    kPadLeftShoulder = 0x0100,
    kPadRightShoulder = 0x0200,
    kPadA = 0x1000,
    kPadB = 0x2000,
    kPadX = 0x4000,
    kPadY = 0x8000,
};

// Pad read results: 0 when the pad answered, as XInput reports it.
inline constexpr uint32_t kPadReadOk = 0;
inline constexpr uint32_t kPadNotConnected = 1167;  // "device not connected"

// Outcome of a keyboard or mouse read.
enum class DeviceReadResult {
    Ok,
    NotAcquired,  // the device is not ours right now (no focus, lost, not set up): acquire again
    Failed,       // any other error
};

// The cursor in client pixels of the main window, with the client size.
struct CursorPosition {
    int32_t x = 0;
    int32_t y = 0;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
};

class InputDeviceSource {
public:
    virtual ~InputDeviceSource() = default;

    // Sets the devices up; false stops the program at start-up.
    virtual bool Open() = 0;
    // Releases everything Open set up. Safe to call twice.
    virtual void Close() = 0;
    // Takes the keyboard and the mouse again: bit 0 set when the keyboard could not be acquired,
    // bit 1 when the mouse could not.
    virtual int Acquire() = 0;

    // The 256-byte key state (bit 7 set while down). On any result but Ok the contents are
    // unspecified and the caller clears them.
    virtual DeviceReadResult ReadKeyboard(uint8_t (&keys)[kKeyStateSize]) = 0;
    // Mouse movement since the previous read and the buttons.
    virtual DeviceReadResult ReadMouse(MouseState& out) = 0;
    // Reads all four pads; results[i] is kPadReadOk when pad i answered. A pad that does not
    // answer is left zeroed by the caller.
    virtual void ReadPads(PadState (&pads)[kMaxPads], uint32_t (&results)[kMaxPads]) = 0;
    // Motor speeds 0-65535: low frequency on the left motor, high frequency on the right.
    virtual void SetPadVibration(int pad, uint16_t low, uint16_t high) = 0;

    // The cursor relative to the main window's client area; false when there is no window.
    virtual bool ReadCursor(CursorPosition& out) = 0;
    // Shows or hides the system cursor over the main window.
    virtual void ShowSystemCursor(bool shown) = 0;
};

// Keeps a press or a release that comes and goes between two reads. The device events of a frame
// arrive one by one, the reads see only where they ended: a button pressed and let go within one
// frame reads down at the next read and up at the one after, and one let go and pressed again
// reads up once, then down. Inputs are numbered 0 to count - 1; others are ignored.
class EdgeLatch {
public:
    explicit EdgeLatch(int count);
    // Events: the input went down or up.
    void Down(int input);
    void Up(int input);
    // The state to report for an input whose device reads now, with the events since the last
    // read taken into account; the answer is what the next read starts from.
    bool Read(int input, bool now);
    // Forgets every input (the device was lost or went away): all read as up and unseen.
    void Reset();

private:
    struct Entry {
        bool reported = false;  // what the last read gave
        bool sawDown = false;   // since the last read
        bool sawUp = false;
    };
    std::vector<Entry> m_entries;
};

// The SDL2 implementation. Initialises only the game-controller and haptic subsystems; the
// keyboard, the mouse and the cursor are read from the video subsystem when someone else has
// started it and read as released and unmoved otherwise, or while no window of the program has
// the keyboard focus. Pads read in the background. Key, mouse-button and pad-button events are
// latched between reads (EdgeLatch), so a quick press is never lost. windowId names the main
// window (an SDL window id); 0 follows whichever window of the program has the focus.
std::unique_ptr<InputDeviceSource> CreateSdlInputDevices(uint32_t windowId = 0);

// DirectInput keyboard code of an SDL scancode (a USB HID keyboard usage); 0 for keys that have no
// DirectInput code.
uint8_t DirectInputCodeFromScancode(int scancode);

// Game-pad slots 0-3: a pad keeps its slot while it stays plugged in, whatever happens to the
// others; a new pad takes the lowest free slot.
class PadSlotTable {
public:
    PadSlotTable();
    // Slot of the device, or -1.
    int SlotOf(int64_t deviceId) const;
    // The device's slot, taking the lowest free one when it has none; -1 when all four are taken.
    int Attach(int64_t deviceId);
    // Frees the device's slot; false when it had none.
    bool Detach(int64_t deviceId);
    // Device in a slot, or -1 for a free slot or an index outside 0-3.
    int64_t DeviceAt(int slot) const;
    bool Full() const;

private:
    int64_t m_devices[kMaxPads];
};

// One controller as SDL reads it: buttons in SDL's game-controller order (A, B, X, Y, back, guide,
// start, left stick, right stick, left shoulder, right shoulder, d-pad up, down, left, right) and
// axes in SDL's order (left x, left y, right x, right y, left trigger, right trigger), with SDL's
// signs (stick Y positive down, triggers 0-32767).
struct ControllerReading {
    static constexpr int kButtons = 15;
    static constexpr int kAxes = 6;
    bool buttons[kButtons] = {};
    int16_t axes[kAxes] = {};
};

// The XInput-layout state of a controller reading (packet left 0).
PadState PadStateFromReading(const ControllerReading& reading);

// A game pad made in software, which the SDL source finds and opens like a plugged-in controller:
// for driving the pad path without hardware (tests, input probes). Buttons are numbered in SDL's
// game-controller order (ControllerReading).
class SoftwarePad {
public:
    SoftwarePad();  // attached at once; see Attached
    ~SoftwarePad();
    SoftwarePad(const SoftwarePad&) = delete;
    SoftwarePad& operator=(const SoftwarePad&) = delete;

    bool Attached() const { return m_joystick != nullptr; }
    // Sets a button, then runs SDL's event pump once, as the window's event loop does between
    // frames: the change reaches the event handlers at once, the pad reads at the next read.
    void SetButton(int button, bool down);

private:
    void* m_joystick = nullptr;  // SDL_Joystick
    bool m_subsystem = false;
};
