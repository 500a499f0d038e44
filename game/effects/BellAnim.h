#pragma once
// Swings its object about its own z axis with a decaying sine while its amplitude is above 0:
// angle = sin(frequency x t) x amplitude, the amplitude losing DecayRate radians a second. At
// rest it holds the object at no rotation. Start sets the frequency and the amplitude to 0 and
// nothing sets them again, so a bell never swings: InitialAmplitudeForce and InitialSpeed are
// published for the content files and not read.
#include "game/Gameplay.h"

class BellAnim : public GameComponent<BellAnim, "BellAnim"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    float Time() const { return m_time; }
    float Amplitude() const { return m_amplitude; }

    float m_initialAmplitudeForce = 1.0f;
    float m_initialSpeed = 5.0f;
    float m_decayRate = 0.5f;  // radians per second

private:
    float m_frequency = 0.0f;  // radians per second
    float m_amplitude = 0.0f;  // radians
    float m_time = 0.0f;
};
