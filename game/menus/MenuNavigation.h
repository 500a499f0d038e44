#pragma once
// What the pad-and-keyboard menus (MenuCommonItems, MainMenuMgr_QX) share: the thumbstick rule
// that moves a highlight, and the small steps on the GUI components they show, hide and move;
// and what every menu's sound options read (GroupMuted, MainMenuMgr's too).
//
// A thumbstick counts as tilted when x squared plus y squared is at least 0.3; a tilt moves the
// highlight only when its vertical part is above 0.1 either way (up when positive), and a held
// stick repeats at most once every 0.3 seconds.
#include <cmath>

#include "game/Gameplay.h"

namespace menu {

inline constexpr float kStickTilt = 0.3f;
inline constexpr float kStickVertical = 0.1f;
inline constexpr float kStickRepeat = 0.3f;

// Whether the sound group is muted; false without a group.
inline bool GroupMuted(SoundChannelGroup* group)
{
    bool muted = false;
    return group && group->GetMute(&muted) == kSoundOk && muted;
}

inline bool StickTilted(Vector2 axis) { return axis.x * axis.x + axis.y * axis.y >= kStickTilt; }

// The highlight step a tilt asks for: -1 up (toward the first item), +1 down, 0 for a tilt that
// is mostly sideways.
inline int StickStep(Vector2 axis)
{
    if (!(std::fabs(axis.y) > kStickVertical))
        return 0;
    return axis.y > 0.0f ? -1 : 1;
}

// Steps on a GUI component kept by handle; each does nothing once the component is gone (or was
// never found).
template <class T>
void Show(const CompHandle<T>& handle, bool shown)
{
    if (T* component = handle.Get())
        component->SetActive(shown);
}

template <class T>
void PlaceAt(const CompHandle<T>& handle, Vector2 position)
{
    if (T* component = handle.Get())
        component->SetPosition(position);
}

template <class T>
Vector2 PositionOf(const CompHandle<T>& handle, Vector2 otherwise = Vector2{})
{
    const T* component = handle.Get();
    return component ? component->GetPosition() : otherwise;
}

// Plays a clip once on the object's Audio, when it has one.
inline void PlayOnce(const CompHandle<Audio>& audio, const AudioClip& clip)
{
    if (Audio* source = audio.Get())
        source->PlayClip(clip);
}

// Plays the Audio's own clip, when there is one.
inline void PlayOwnClip(const CompHandle<Audio>& audio)
{
    if (Audio* source = audio.Get())
        source->Play();
}

}  // namespace menu
