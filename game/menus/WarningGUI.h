#pragma once
// Flashes a warning picture with a sound. It sits on the object "WarningGUI", which also carries
// the picture (GUIImageComp) and the sound (Audio); the boss's burst attack finds that object by
// name and calls StartWarning when it begins:
//
//     if (WarningGUI* warning = object->GetComponent<WarningGUI>())
//         warning->StartWarning();
//
// A warning fades the picture in and out at FlashSpeed alpha a second (one flash takes
// 2 / FlashSpeed s) and plays the Audio's own clip. At the end of each flash it stops, with the
// sound, once FlashDuration seconds have passed since it started; otherwise the next flash
// follows. With the defaults it flashes twice, 4 s in all; with FlashDuration 0 it flashes once.
// Between warnings the picture is invisible; only its alpha changes. A warning asked for before
// the component has started is kept. A missing picture or sound is skipped.
#include <cstdint>

#include "game/Gameplay.h"

class WarningGUI : public GameComponent<WarningGUI, "WarningGUI"> {
public:
    enum State : int32_t { kFadingIn = 0, kFadingOut = 1, kIdle = 2 };

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // The picture invisible, the flashing from its beginning and the sound played again; a call
    // during a warning restarts it.
    void StartWarning();

    State CurrentState() const { return m_state; }
    float Alpha() const { return m_alpha; }

    float m_flashSpeed = 1.0f;     // alpha per second
    float m_flashDuration = 3.0f;  // seconds

private:
    void TakeHandles();
    void ShowAlpha(float alpha);

    CompHandle<GUIImageComp> m_image;
    CompHandle<Audio> m_audio;
    bool m_handlesTaken = false;
    State m_state = kIdle;
    float m_elapsed = 0.0f;
    float m_alpha = 0.0f;
};
