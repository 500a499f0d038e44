#pragma once
// A debug component for hearing the sound system by hand: moves its object on a circle around the
// origin (so a 3-D sound on it passes from ear to ear of a listener there) and pauses or resumes
// the game when its binding is pressed. Give it "Pausable" 0 so it still runs while paused.
#include "game/Gameplay.h"

class AudioDemo : public GameComponent<AudioDemo, "AudioDemo"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    float m_radius = 8.0f;
    float m_speed = 0.8f;  // radians per second
    InputBinding m_pauseToggle;

private:
    float m_angle = 0.0f;
    bool m_paused = false;
};
