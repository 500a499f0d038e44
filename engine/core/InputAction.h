#pragma once
// Device inputs as (kind, code) pairs, and the named actions of the input settings file: each
// action joins up to four device inputs (up, down, left, right), so one action can be a key and a
// pad button at once, or four keys read as a two-axis value.
#include <cstdint>
#include <string>

#include "engine/core/Maths.h"

class InputMgr;

// What a binding's code refers to.
enum InputKind : int32_t {
    kInputKey = 0,          // DirectInput keyboard code 0-255
    kInputMouseButton = 1,  // 0 left, 1 right, 2 middle (3, the side button, from files only)
    kInputMouseCursor = 2,  // cursor movement, code 0
    kInputPadButton = 3,    // button number 0-13
    kInputPadStick = 4,     // 0 left, 1 right
    kInputPadTrigger = 5,   // 0 left, 1 right
    kInputAction = 6,       // a named action, found by the binding's name
    kInputNone = 7,
};

// One device input.
struct DeviceBinding {
    int32_t kind = kInputNone;
    int32_t code = 0;
    bool operator==(const DeviceBinding&) const = default;
};

// Whether a pair read from outside names a device input that exists: a key 0-255, a mouse button
// 0-3, the cursor with code 0, a pad button 0-13, a stick or trigger 0-1, or none. Named actions
// are not valid inside an action.
bool IsValidActionBinding(const DeviceBinding& b);

// Binding slots of an action.
enum ActionSlot : int { kActionUp = 0, kActionDown = 1, kActionLeft = 2, kActionRight = 3 };

struct InputAction {
    std::string name;
    int32_t checkValue = 0;  // unique per action made in this process; stale caches see a change
    int32_t index = -1;      // position in the manager's action list
    DeviceBinding bindings[4];
    const InputMgr* owner = nullptr;  // the manager whose devices the action reads

    // Any binding down / pressed this frame / released this frame, for pad (player) 0-3.
    // Bindings of kind 6 or 7 are skipped: actions do not nest.
    bool IsDown(int pad) const;
    bool IsPressed(int pad) const;
    bool IsReleased(int pad) const;
    // y = value(up) - value(down), x = value(right) - value(left).
    Vector2 GetAxis(int pad) const;
};
