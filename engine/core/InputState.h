#pragma once
// Double-buffered device state under the input manager: the keyboard-and-mouse record and the pad
// state block, each keeping the current and the previous poll, and the pads' dead zones.
#include <cstdint>

#include "engine/core/Maths.h"
#include "engine/platform/InputDevices.h"

// Keyboard and mouse. A key or button is down when bit 7 of its byte is set.
struct KeyboardMouseDevices {
    InputDeviceSource* devices = nullptr;  // not owned
    uint8_t keys[kKeyStateSize] = {};
    uint8_t prevKeys[kKeyStateSize] = {};
    MouseState mouse;
    MouseState prevMouse;

    // Clears both key states and opens the devices; false when they cannot be set up.
    bool Open(InputDeviceSource* source);
    // Copies current into previous, then reads the keyboard and the mouse. A device that cannot
    // be read reads as released and unmoved and is acquired again; false for any other error
    // (the keyboard's stops the mouse read).
    bool Poll();
    void Close();
    // Bit 0 set when the keyboard could not be acquired, bit 1 when the mouse could not.
    int Acquire();

    bool KeyDown(int code) const { return code >= 0 && code < kKeyStateSize && (keys[code] & 0x80); }
    bool KeyWasDown(int code) const
    {
        return code >= 0 && code < kKeyStateSize && (prevKeys[code] & 0x80);
    }
};

struct StickDeadZones {
    float leftX = 0.175f;
    float leftY = 0.175f;
    float rightX = 0.175f;
    float rightY = 0.175f;
};

struct TriggerDeadZones {
    float left = 0.06f;
    float right = 0.06f;
};

// The four pads. Stick 0 is the left stick, 1 the right; trigger 0 the left, 1 the right.
// Every query answers false or zero for a pad outside 0-3 or a stick or trigger outside 0-1.
struct PadStates {
    PadState current[kMaxPads] = {};
    PadState previous[kMaxPads] = {};
    uint32_t readResult[kMaxPads] = {};
    StickDeadZones stickDeadZone[kMaxPads];
    TriggerDeadZones triggerDeadZone[kMaxPads];
    // Signs gameplay applies to the vertical axis of each stick (1 or -1); the manager itself
    // never applies them.
    int32_t leftStickYSign[kMaxPads] = {1, 1, 1, 1};
    int32_t rightStickYSign[kMaxPads] = {1, 1, 1, 1};

    // Copies current into previous, then reads all four pads; a pad that does not answer reads
    // zero: no buttons, sticks centred, triggers released.
    void Poll(InputDeviceSource* source);
    // Zeroes the current and previous states and the read results.
    void Clear();

    bool Connected(int pad) const { return ValidPad(pad) && readResult[pad] == kPadReadOk; }
    bool ButtonDown(int pad, uint16_t mask) const
    {
        return ValidPad(pad) && (current[pad].buttons & mask) != 0;
    }
    bool ButtonWasDown(int pad, uint16_t mask) const
    {
        return ValidPad(pad) && (previous[pad].buttons & mask) != 0;
    }

    Vector2 StickVector(int pad, int stick) const;
    Vector2 PreviousStickVector(int pad, int stick) const;
    bool StickPressed(int pad, int stick) const;
    bool StickReleased(int pad, int stick) const;
    float TriggerValue(int pad, int trigger) const;
    float PreviousTriggerValue(int pad, int trigger) const;
    bool TriggerPressed(int pad, int trigger) const;
    bool TriggerReleased(int pad, int trigger) const;

    static bool ValidPad(int pad) { return pad >= 0 && pad < kMaxPads; }
};

// A raw stick axis scaled to [-1, 1] with a square dead zone: 0 within the dead zone, the rest of
// the travel stretched to reach 1 at the end.
float PadAxisWithDeadZone(int16_t raw, float deadZone);
// A trigger byte scaled to [0, 1] with its dead zone.
float TriggerWithDeadZone(uint8_t raw, float deadZone);
// The XInput mask of button number 0-13 (d-pad up, down, left, right, start, back, left and right
// stick click, left and right shoulder, A, B, X, Y); 0 for any other number.
uint16_t PadButtonMaskFromNumber(int number);
