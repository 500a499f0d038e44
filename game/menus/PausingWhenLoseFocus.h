#pragma once
// Pauses the game and every sound (the master channel group, "UNPAUSABLE_EFF" included) while the
// window has lost the focus, and resumes them when it comes back. Its pause is the lost focus's
// hold (GamePause.h): coming back never resumes a game that a menu holds paused.
#include "game/Gameplay.h"

class PausingWhenLoseFocus : public GameComponent<PausingWhenLoseFocus, "PausingWhenLoseFocus"> {
public:
    static void RegisterProperties() {}
    void Start() override;
    void OnDestroy() override;
    void OnFocusEvent(const EventType& event);

private:
    bool m_listening = false;
};
