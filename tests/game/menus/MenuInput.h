#pragma once
// Scripted menu input for the menu tests: keys and pad buttons tapped (down one frame, released
// the next, so the release is seen in the second), and thumbsticks held, on the harness's devices;
// whether a channel group the options mute is muted; and the menu elements' state by object name.
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/SceneMgr.h"
#include "engine/gui/GUIButtonComp.h"
#include "engine/gui/GUIImageComp.h"
#include "engine/gui/GUITextComp.h"
#include "engine/platform/InputDevices.h"
#include "engine/platform/SoundSystem.h"
#include "game/GameTest.h"
#include "support/EngineHarness.h"

namespace menutest {

// DirectInput codes of the keys the menus use.
constexpr int kEnter = 0x1C;
constexpr int kEscape = 0x01;
constexpr int kSpace = 0x39;
constexpr int kUp = 0xC8;
constexpr int kDown = 0xD0;
constexpr int kW = 0x11;
constexpr int kS = 0x1F;

// A component of the newest object of that name, or null (GameTest.h).
using ::ComponentOf;

// Whether the menu element on the object (an image, a text or a button) is shown.
inline bool Shown(const char* object)
{
    if (auto* image = ComponentOf<GUIImageComp>(object))
        return image->IsActive();
    if (auto* text = ComponentOf<GUITextComp>(object))
        return text->IsActive();
    auto* button = ComponentOf<GUIButtonComp>(object);
    return button && button->IsActive();
}

// The screen position of the menu element on the object; (-9, -9) when there is none.
inline Vector2 PositionOf(const char* object)
{
    if (auto* image = ComponentOf<GUIImageComp>(object))
        return image->GetPosition();
    auto* button = ComponentOf<GUIButtonComp>(object);
    return button ? button->GetPosition() : Vector2{-9.0f, -9.0f};
}

inline bool Muted(SoundChannelGroup* group)
{
    bool muted = false;
    return group && group->GetMute(&muted) == kSoundOk && muted;
}

class MenuInput {
public:
    MenuInput(EngineHarness& harness, std::function<void()> step) : m_harness(harness), m_step(std::move(step)) {}

    // Down for one frame, released in the next.
    void TapKey(int key)
    {
        m_harness.input().Key(key, true);
        m_step();
        m_harness.input().Key(key, false);
        m_step();
    }
    void TapButton(int pad, uint16_t mask)
    {
        PadState& state = Pad(pad);
        state.buttons |= mask;
        ++state.packet;
        m_step();
        state.buttons &= static_cast<uint16_t>(~mask);
        ++state.packet;
        m_step();
    }
    // Holds the left (stick 0) or right (stick 1) thumbstick at (x, y), each -1 to 1, from the
    // next frame on; (0, 0) lets it go.
    void HoldStick(int pad, int stick, float x, float y)
    {
        PadState& state = Pad(pad);
        const auto axis = [](float v) { return static_cast<int16_t>(v * 32767.0f); };
        (stick == 0 ? state.leftX : state.rightX) = axis(x);
        (stick == 0 ? state.leftY : state.rightY) = axis(y);
        ++state.packet;
    }
    void Connect(int pad) { m_harness.input().connected[pad] = true; }

private:
    PadState& Pad(int pad)
    {
        Connect(pad);
        return m_harness.input().pads[pad];
    }

    EngineHarness& m_harness;
    std::function<void()> m_step;
};

}  // namespace menutest
