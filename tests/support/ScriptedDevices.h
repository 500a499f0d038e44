#pragma once
// A scripted input device layer: tests write the next frame into its public fields.
#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/platform/InputDevices.h"

// Device layer whose next frame the test writes into its public fields.
class ScriptedDevices : public InputDeviceSource {
public:
    uint8_t keys[kKeyStateSize] = {};
    MouseState mouse;
    PadState pads[kMaxPads] = {};
    bool connected[kMaxPads] = {};
    DeviceReadResult keyboardResult = DeviceReadResult::Ok;
    DeviceReadResult mouseResult = DeviceReadResult::Ok;
    CursorPosition cursor;
    bool hasWindow = true;
    int acquireCalls = 0;
    bool* closedFlag = nullptr;  // outlives the source, which the manager deletes at shutdown
    struct Rumble {
        int pad;
        uint16_t low, high;
    };
    std::vector<Rumble> rumble;
    std::vector<bool> cursorShown;

    // The records have room for long runs, so that recording them allocates nothing in the frames
    // of a test that counts allocations.
    ScriptedDevices()
    {
        rumble.reserve(kRecordRoom);
        cursorShown.reserve(kRecordRoom);
    }
    static constexpr std::size_t kRecordRoom = 1 << 14;

    bool Open() override { return true; }
    void Close() override
    {
        if (closedFlag)
            *closedFlag = true;
    }
    int Acquire() override
    {
        ++acquireCalls;
        return (keyboardResult == DeviceReadResult::Ok ? 0 : 1) | (mouseResult == DeviceReadResult::Ok ? 0 : 2);
    }
    DeviceReadResult ReadKeyboard(uint8_t (&out)[kKeyStateSize]) override
    {
        std::copy(std::begin(keys), std::end(keys), std::begin(out));
        return keyboardResult;
    }
    DeviceReadResult ReadMouse(MouseState& out) override
    {
        out = mouse;
        return mouseResult;
    }
    void ReadPads(PadState (&out)[kMaxPads], uint32_t (&results)[kMaxPads]) override
    {
        for (int i = 0; i < kMaxPads; ++i) {
            out[i] = pads[i];
            results[i] = connected[i] ? kPadReadOk : kPadNotConnected;
        }
    }
    void SetPadVibration(int pad, uint16_t low, uint16_t high) override { rumble.push_back({pad, low, high}); }
    bool ReadCursor(CursorPosition& out) override
    {
        out = cursor;
        return hasWindow;
    }
    void ShowSystemCursor(bool shown) override { cursorShown.push_back(shown); }

    void Key(int code, bool down) { keys[code] = down ? 0x80 : 0; }
    // The rumble sent to a pad by the last UpdateVibration.
    Rumble LastRumble(int pad) const
    {
        for (auto it = rumble.rbegin(); it != rumble.rend(); ++it)
            if (it->pad == pad)
                return *it;
        return {pad, 0, 0};
    }
};
