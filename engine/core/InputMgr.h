#pragma once
// The input manager: the one place the game reads the keyboard, the mouse and up to four game
// pads. Once per frame it polls the devices, keeping the current and the previous state of each,
// so any device input can be asked whether it is held, went down this frame or went up this frame.
// Gameplay normally asks through an InputBinding (a named device input or a named action of the
// input settings file "Assets/Input.stn") per player; the raw records are public for the few
// places that read them directly.
//
// Calling order (main thread only):
//   InputMgr::Instance().Init(devices)   at engine start; false -> "Unable to set up input."
//   AcquireDevices()                     after the main window is shown
//   Reset()                              at every level start
//   Update()                             every frame, before the engine's frame function
//   UpdateVibration(scaled dt)           every frame, after the engine's frame function
//   Shutdown()                           at engine shutdown
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/InputAction.h"
#include "engine/core/InputState.h"
#include "engine/core/Maths.h"
#include "engine/platform/InputDevices.h"

// A timed vibration: full strength until its last `fade` seconds, then a linear fade to nothing.
struct VibrationRequest {
    float low = 0.0f;        // low-frequency (left) motor level, 0-1
    float high = 0.0f;       // high-frequency (right) motor level, 0-1
    float remaining = 0.0f;  // seconds
    float fade = 0.0f;       // seconds
    int32_t pad = 0;         // 0-3
};

// Codes the name tables answer for a missing name.
inline constexpr int32_t kUnknownKeyCode = 222;
inline constexpr int32_t kUnknownPadButton = 14;
inline constexpr int32_t kUnknownStick = 2;
inline constexpr int32_t kUnknownTrigger = 2;
inline constexpr int32_t kUnknownMouseButton = 3;

// The file the actions are read from, as the game names it.
inline constexpr const char* kInputSettingsPath = "Assets\\Input.stn";

class InputMgr {
public:
    InputMgr();
    ~InputMgr();
    InputMgr(const InputMgr&) = delete;
    InputMgr& operator=(const InputMgr&) = delete;

    // The program's manager, created on first use and released at exit; g_inputMgr points to it.
    static InputMgr& Instance();

    // Lifecycle ------------------------------------------------------------------------------

    // Takes the device layer (the SDL one when none is given), reads the actions of
    // "Assets/Input.stn" and opens the devices; returns whether the devices could be set up.
    bool Init(std::unique_ptr<InputDeviceSource> devices = nullptr);
    // Polls keyboard and mouse, then the pads, then the cursor.
    void Update();
    // Ages the vibration requests, sums them into the motor levels, sends the levels to the pads
    // and clears them.
    void UpdateVibration(float dt);
    // Level start: clears the keyboard and pad states, the pads' read results, the vibration
    // requests and the motor levels, then polls once.
    void Reset();
    // Bit 0 set when the keyboard could not be acquired, bit 1 when the mouse could not.
    int AcquireDevices();
    // Releases the devices, frees the action list and forgets the back-buffer size. Init may run
    // again afterwards.
    void Shutdown();
    bool IsInitialised() const { return m_devices != nullptr; }

    int ConnectedPadCount() const;

    // Names ----------------------------------------------------------------------------------

    // The keyboard code of a key name (any case), 222 when unknown.
    static int32_t KeyboardCodeByName(std::string_view name);
    // The name of a keyboard code as the table spells it; empty when no name has that code.
    static std::string KeyboardNameByCode(int32_t code);
    // A device name (any case) as (kind, code): keyboard, pad button, stick, mouse button,
    // trigger, then "MOUSE_CURSOR"; (7, 0) when it names none.
    static DeviceBinding LookupDeviceName(std::string_view name);
    // (6, 0) when an action has exactly this name, else LookupDeviceName.
    DeviceBinding ParseBindingName(std::string_view name) const;

    // Actions ----------------------------------------------------------------------------------

    // Linear search by exact name; null when absent.
    const InputAction* FindAction(std::string_view name) const;
    // The action with exactly this name, or a new one with (7, 0) bindings appended.
    InputAction& FindOrAddAction(std::string_view name);
    const std::vector<InputAction>& Actions() const { return m_actions; }
    // Reads "Assets/Input.stn" (Init does this once).
    void LoadActions();
    // Reads an input settings file. A missing, mistagged or wrong-version file leaves the list
    // as it is; damaged records are reported on stderr and what can be read is kept.
    void LoadActionsFrom(const std::string& path);

    // Device queries (kind, code, pad 0-3; the pad is ignored for keyboard and mouse). Kinds 6
    // and 7, codes outside their range and pads outside 0-3 answer false or zero.
    bool DeviceDown(int32_t kind, int32_t code, int pad) const;
    bool DevicePressed(int32_t kind, int32_t code, int pad) const;
    bool DeviceReleased(int32_t kind, int32_t code, int pad) const;
    float DeviceValue(int32_t kind, int32_t code, int pad) const;
    Vector2 DeviceAxis(int32_t kind, int32_t code, int pad) const;

    // Vibration --------------------------------------------------------------------------------

    // Queues a timed vibration; a request for a pad outside 0-3 is dropped.
    void AddVibration(const VibrationRequest& request);
    // Adds to a pad's motor levels for the current frame (pads outside 0-3 are ignored).
    void AddMotorLevels(int pad, float low, float high);
    const std::vector<VibrationRequest>& VibrationRequests() const { return m_vibration; }
    float LowMotorLevel(int pad) const { return PadStates::ValidPad(pad) ? m_lowMotor[pad] : 0.0f; }
    float HighMotorLevel(int pad) const { return PadStates::ValidPad(pad) ? m_highMotor[pad] : 0.0f; }

    // Cursor -----------------------------------------------------------------------------------

    int32_t CursorX() const { return m_cursorX; }
    int32_t CursorY() const { return m_cursorY; }
    // The cursor scaled to the back buffer.
    float CursorBackBufferX() const { return m_cursorBackBufferX; }
    float CursorBackBufferY() const { return m_cursorBackBufferY; }
    // The back-buffer size the cursor is scaled to; until it is set the client size is used.
    void SetBackBufferSize(int32_t width, int32_t height);
    bool CursorShown() const { return m_cursorShown != 0; }
    // Records whether the system cursor is shown and shows or hides it.
    void SetCursorShown(bool shown);

    // Raw device records ---------------------------------------------------------------------

    const KeyboardMouseDevices& KeyboardMouse() const { return m_keyboardMouse; }
    PadStates& Pads() { return m_pads; }
    const PadStates& Pads() const { return m_pads; }

private:
    void ReadCursor();
    // A new action of that name at the end of the list (no look-up).
    InputAction& AppendAction(std::string_view name);

    uint8_t m_cursorShown = 1;
    int32_t m_cursorX = 0;
    int32_t m_cursorY = 0;
    float m_cursorBackBufferX = 0.0f;
    float m_cursorBackBufferY = 0.0f;
    int32_t m_backBufferWidth = 0;
    int32_t m_backBufferHeight = 0;
    std::unique_ptr<InputDeviceSource> m_devices;
    KeyboardMouseDevices m_keyboardMouse;
    PadStates m_pads;
    std::vector<InputAction> m_actions;
    std::vector<VibrationRequest> m_vibration;
    float m_lowMotor[kMaxPads] = {};
    float m_highMotor[kMaxPads] = {};
};

// The program's input manager once InputMgr::Instance has run.
extern InputMgr* g_inputMgr;
