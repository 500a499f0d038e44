/*
 * Keeps two successive polls of each device so that presses and releases can be found by comparing
 * them. Each poll moves the current reading into the previous one before overwriting it, so a
 * second poll in the same frame hides the edges of the first. Stick and trigger queries apply the
 * dead zones when asked, to both readings alike, and treat a change between exact zero and nonzero
 * as an edge. The keyboard and mouse remember the source given to Open, while the pads are handed
 * theirs at every poll.
 */
#include "engine/core/InputState.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// Keyboard and mouse

bool KeyboardMouseDevices::Open(InputDeviceSource* source)
{
    // Both generations are cleared, so a key held before reopening gives no release edge on the
    // first poll.
    std::memset(keys, 0, sizeof keys);
    std::memset(prevKeys, 0, sizeof prevKeys);
    mouse = MouseState{};
    prevMouse = MouseState{};
    devices = source;
    if (!devices)
        return false;
    if (!devices->Open())
        return false;
    devices->Acquire();  // the result is ignored: the first polls acquire again
    return true;
}

bool KeyboardMouseDevices::Poll()
{
    // The copy comes before any read or early return. A key held when reading fails is therefore
    // released once, then stays up.
    std::memcpy(prevKeys, keys, sizeof keys);
    prevMouse = mouse;
    if (!devices) {
        std::memset(keys, 0, sizeof keys);
        mouse = MouseState{};
        return false;
    }

    DeviceReadResult k = devices->ReadKeyboard(keys);
    // Not acquired is recoverable: the keys read as up for this poll, the devices are acquired
    // again and the mouse is still read. Another error returns at once, leaving mouse equal to
    // prevMouse.
    if (k != DeviceReadResult::Ok) {
        std::memset(keys, 0, sizeof keys);
        if (k != DeviceReadResult::NotAcquired)
            return false;
        devices->Acquire();
    }

    DeviceReadResult m = devices->ReadMouse(mouse);
    if (m != DeviceReadResult::Ok) {
        mouse = MouseState{};
        if (m != DeviceReadResult::NotAcquired)
            return false;
        devices->Acquire();
    }
    // True also covers a poll in which a device was not acquired and its state was zeroed.
    return true;
}

void KeyboardMouseDevices::Close()
{
    if (devices)
        devices->Close();
    devices = nullptr;
}

int KeyboardMouseDevices::Acquire()
{
    // Without a source both failure bits are set, hence 3.
    return devices ? devices->Acquire() : 3;
}

// ---------------------------------------------------------------------------------------------
// Pads

void PadStates::Poll(InputDeviceSource* source)
{
    std::copy(std::begin(current), std::end(current), std::begin(previous));
    for (int i = 0; i < kMaxPads; ++i) {
        current[i] = PadState{};
        readResult[i] = kPadNotConnected;
    }
    if (!source)
        return;
    // The results start as not connected, so an entry that the source leaves untouched counts as
    // an absent pad.
    PadState read[kMaxPads];
    uint32_t results[kMaxPads];
    for (int i = 0; i < kMaxPads; ++i)
        results[i] = kPadNotConnected;
    source->ReadPads(read, results);
    for (int i = 0; i < kMaxPads; ++i) {
        readResult[i] = results[i];
        // A pad that does not answer reads as released and centred.
        current[i] = results[i] == kPadReadOk ? read[i] : PadState{};
    }
}

// Dead zones and stick signs are settings rather than readings, so they survive a clear.
void PadStates::Clear()
{
    for (int i = 0; i < kMaxPads; ++i) {
        current[i] = PadState{};
        previous[i] = PadState{};
        readResult[i] = 0;
    }
}

namespace {

// Each axis is filtered by itself, so a push along one axis ignores small drift on the other. Any
// stick but 0 means the right one; callers check the range first.
Vector2 StickOf(const PadState& s, const StickDeadZones& dz, int stick)
{
    if (stick == 0)
        return Vector2(PadAxisWithDeadZone(s.leftX, dz.leftX), PadAxisWithDeadZone(s.leftY, dz.leftY));
    return Vector2(PadAxisWithDeadZone(s.rightX, dz.rightX), PadAxisWithDeadZone(s.rightY, dz.rightY));
}

float TriggerOf(const PadState& s, const TriggerDeadZones& dz, int trigger)
{
    return trigger == 0 ? TriggerWithDeadZone(s.leftTrigger, dz.left)
                        : TriggerWithDeadZone(s.rightTrigger, dz.right);
}

// Exact comparison works because the dead-zone functions return a true zero inside the zone, and
// negative zero compares equal too.
bool IsZero(const Vector2& v) { return v.x == 0.0f && v.y == 0.0f; }
bool ValidSide(int side) { return side == 0 || side == 1; }

}  // namespace

Vector2 PadStates::StickVector(int pad, int stick) const
{
    if (!ValidPad(pad) || !ValidSide(stick))
        return Vector2(0.0f, 0.0f);
    return StickOf(current[pad], stickDeadZone[pad], stick);
}

Vector2 PadStates::PreviousStickVector(int pad, int stick) const
{
    if (!ValidPad(pad) || !ValidSide(stick))
        return Vector2(0.0f, 0.0f);
    return StickOf(previous[pad], stickDeadZone[pad], stick);
}

// The edge belongs to the whole stick: rolling from one axis to the other without passing through
// the centre is no new press.
bool PadStates::StickPressed(int pad, int stick) const
{
    return ValidPad(pad) && ValidSide(stick) && IsZero(PreviousStickVector(pad, stick)) &&
           !IsZero(StickVector(pad, stick));
}

bool PadStates::StickReleased(int pad, int stick) const
{
    return ValidPad(pad) && ValidSide(stick) && !IsZero(PreviousStickVector(pad, stick)) &&
           IsZero(StickVector(pad, stick));
}

float PadStates::TriggerValue(int pad, int trigger) const
{
    if (!ValidPad(pad) || !ValidSide(trigger))
        return 0.0f;
    return TriggerOf(current[pad], triggerDeadZone[pad], trigger);
}

float PadStates::PreviousTriggerValue(int pad, int trigger) const
{
    if (!ValidPad(pad) || !ValidSide(trigger))
        return 0.0f;
    return TriggerOf(previous[pad], triggerDeadZone[pad], trigger);
}

bool PadStates::TriggerPressed(int pad, int trigger) const
{
    return ValidPad(pad) && ValidSide(trigger) && PreviousTriggerValue(pad, trigger) == 0.0f &&
           TriggerValue(pad, trigger) != 0.0f;
}

bool PadStates::TriggerReleased(int pad, int trigger) const
{
    return ValidPad(pad) && ValidSide(trigger) && PreviousTriggerValue(pad, trigger) != 0.0f &&
           TriggerValue(pad, trigger) == 0.0f;
}

float PadAxisWithDeadZone(int16_t raw, float deadZone)
{
    // The factor is about 1/32767, so raw -32768 lands just below -1 and needs the clamp.
    float v = static_cast<float>(raw) * 3.0518509e-5f;
    if (v <= -1.0f)
        v = -1.0f;
    float a = std::fabs(v);
    float magnitude = 0.0f;
    // With a dead zone of 0.175, raw 16384 gives 0.5, then (0.5 - 0.175) / 0.825 = 0.394. A dead
    // zone of 1 or more skips the division and yields zero.
    if (a > deadZone && deadZone < 1.0f)
        magnitude = std::fmin((a - deadZone) / (1.0f - deadZone), 1.0f);
    return raw > 0 ? magnitude : -magnitude;
}

float TriggerWithDeadZone(uint8_t raw, float deadZone)
{
    // The factor is 1/255. With a dead zone of 0.06, raw 15 (0.0588) gives 0 and raw 128 (0.502)
    // gives about 0.47.
    float v = static_cast<float>(raw) * 0.003921569f;
    if (deadZone >= v)
        return 0.0f;
    return (v - deadZone) / (1.0f - deadZone);
}

uint16_t PadButtonMaskFromNumber(int number)
{
    if (number >= 0 && number <= 9)
        return static_cast<uint16_t>(1u << number);
    // XInput leaves bits 10 and 11 out of its named buttons, so number 10 jumps to 0x1000 and 13
    // reaches 0x8000. A zero mask, as for number 14, never tests as down.
    if (number >= 10 && number <= 13)
        return static_cast<uint16_t>(0x1000u << (number - 10));
    return 0;
}
